/*
 * Exercises the settings loader through real files: the shipped one, a missing one, a well-formed
 * one, a series of bad ones and a path that cannot be read as a file. The tests compare whole
 * DeploymentSettings objects, so a change to a member that no line named shows up as well. The
 * fixture gives them one temporary path, which exists only once a test creates something there.
 */
#include "deployment_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// The process id in the file name keeps test processes that run at the same time from overwriting
// each other's file.
class DeploymentSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    m_path = std::filesystem::temp_directory_path() /
             ("deployment_settings_test_" + std::to_string(getpid()) + ".conf");
  }
  // Also works when the test made nothing at the path, or made an empty directory there.
  void TearDown() override { std::filesystem::remove(m_path); }

  // Replaces what an earlier call wrote. The stream is a temporary, closed at the end of its
  // statement, so the text is in the file before the path is returned. Binary mode keeps CR LF as
  // written.
  std::string Write(const std::string& text) {
    std::ofstream(m_path, std::ios::binary) << text;
    return m_path.string();
  }

  std::filesystem::path m_path;
};

// Guards the shipped file against a missing key or a value that differs from the built-in one.
TEST_F(DeploymentSettingsTest, ShippedFileHoldsEveryKeyWithTheDefaults) {
  DeploymentSettings blank;
  // The member initialiser is already 25, the default, so without this a file lacking the port key
  // would still compare equal.
  blank.port = 0;
  std::string error;
  ASSERT_TRUE(LoadDeploymentSettings(CARROWBY_SHIPPED_SETTINGS, blank, &error)) << error;
  EXPECT_EQ(blank, DefaultDeploymentSettings());
  EXPECT_EQ(DefaultDeploymentSettings().DefaultServerPattern(), "?.mail.example.edu");
}

// Guards that a deployment without a settings file still runs, on the defaults.
TEST_F(DeploymentSettingsTest, MissingFileKeepsDefaults) {
  DeploymentSettings settings = DefaultDeploymentSettings();
  std::string error;
  EXPECT_TRUE(LoadDeploymentSettings(m_path.string(), settings, &error));
  EXPECT_EQ(settings, DefaultDeploymentSettings());
}

// Guards the file's syntax: blanks, CR LF, comments, and keys left out keeping their value.
TEST_F(DeploymentSettingsTest, ReadsValuesOverDefaults) {
  DeploymentSettings settings = DefaultDeploymentSettings();
  std::string error;
  ASSERT_TRUE(
      LoadDeploymentSettings(Write("# course\r\n\r\n  recipient_mailbox =  eecs100@uni.example \r\n"
                                   "instructor_14=Ada M. Lovelace\nport=2525\n"
                                   "reply_timeout_seconds = 1\nsecurity = starttls\nauth = login\n"
                                   "auth_user_suffix = @umich.example\nca_file = /etc/course/ca.pem\n"),
                             settings, &error))
      << error;
  // Starts from the defaults and changes just the members the text names; instructor_14 is index
  // 13.
  DeploymentSettings expected = DefaultDeploymentSettings();
  expected.recipientMailbox = "eecs100@uni.example";
  expected.instructors[13] = "Ada M. Lovelace";
  expected.port = 2525;
  expected.replyTimeoutSeconds = 1;
  expected.security = MailSecurity::StartTls;
  expected.login = true;
  expected.authUserSuffix = "@umich.example";
  expected.caFile = "/etc/course/ca.pem";
  EXPECT_EQ(settings, expected);
}

// Guards that a mistyped file is reported with its line and changes nothing.
TEST_F(DeploymentSettingsTest, RefusesBadLines) {
  // `where` is matched as a part of the message, because the message begins with the temporary
  // path. It starts at the colon before the line number, so a wrong line fails the case too.
  struct BadCase {
    const char* text;
    const char* where;
  } const cases[] = {
      {"port = 25\nprot = 25\n", ":2: unknown key prot"},
      {"recipient_mailbox lc2@example.edu\n", ":1: not a key=value line"},
      {"port = 0\n", ":1: port must be a number from 1 to 65535"},
      {"port = 65536\n", ":1: port must be"},
      {"port = 25x\n", ":1: port must be"},
      {"connect_timeout_seconds = 0\n", ":1: connect_timeout_seconds must be a number from 1 to 3600"},
      {"reply_timeout_seconds = -5\n", ":1: reply_timeout_seconds must be"},
      {"instructor_15 = Nobody\n", ":1: unknown key instructor_15"},
      {"server_suffix =\n", ":1: empty value for server_suffix"},
      {"domain_label_2 = example.edu\n", ":1: domain_label_2 must begin with @"},
      {"security = ssl\n", ":1: security must be none, starttls or tls"},
      {"auth = plain\n", ":1: auth must be none or login"},
      {"port = 587\nauth = login\n", ":2: auth = login needs security = starttls or tls"},
      {"auth = login\nsecurity = tls\nsecurity = none\n", ":1: auth = login needs security"},
  };
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.text);
    // Fresh for each case, so the last check shows that even good lines before the bad one left no
    // trace, such as auth = login ahead of security = none.
    DeploymentSettings settings = DefaultDeploymentSettings();
    std::string error;
    EXPECT_FALSE(LoadDeploymentSettings(Write(bad.text), settings, &error));
    EXPECT_NE(error.find(bad.where), std::string::npos) << error;
    EXPECT_EQ(settings, DefaultDeploymentSettings());
  }
}

// Guards that an unreadable file is an error, not a silent fall-back to the defaults.
TEST_F(DeploymentSettingsTest, UnreadableFileIsAnError) {
  // A directory exists, so the load cannot take it for a missing file, yet its content cannot be
  // read as text. Unlike a file without read permission, it fails for root too.
  std::filesystem::create_directory(m_path);
  DeploymentSettings settings = DefaultDeploymentSettings();
  std::string error;
  EXPECT_FALSE(LoadDeploymentSettings(m_path.string(), settings, &error));
  // The wording is left open, since it depends on whether opening or reading fails.
  EXPECT_FALSE(error.empty());
}

}  // namespace
