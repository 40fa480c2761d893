#include "submit_worker.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "scripted_smtp_peer.h"
#include "smtp_capture_server.h"

namespace {

constexpr char kSentBox[] =
    "box Submit complete: Your project has been sent.\nCHECK YOUR EMAIL to verify that the project was "
    "received correctly.\nIf you do not receive a response with the next few hours, contact your GSI.";
constexpr char kFailedBox[] =
    "box Submit failed: Submit failed.  Be sure you are connected to the internet.\n";

// The dialog's side, recorded call by call.
class FakeForm : public ISubmitForm {
 public:
  explicit FakeForm(std::string server) : m_server(std::move(server)) {}
  void SetFormBusy(bool busy) override { m_calls.push_back(busy ? "busy" : "idle"); }
  void ShowBox(const std::string& text, const std::string& title) override {
    m_calls.push_back("box " + title + ": " + text);
  }
  std::string MailServerName() override { return m_server; }
  void EndDialog(int result) override { m_calls.push_back("end " + std::to_string(result)); }

  std::vector<std::string> m_calls;

 private:
  std::string m_server;
};

class SubmitWorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() / ("submit_worker_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(m_folder);
    m_settings.senderAddress = "lee@example.edu";
    m_settings.fileName = (m_folder / "p3.asm").string();
    m_settings.programNumber = "3";
    m_settings.discussion = "002 - Instructor 1";
    std::ofstream(m_settings.fileName, std::ios::binary) << ".ORIG x3000\nHALT\n.END\n";
    m_deployment = DefaultDeploymentSettings();
    m_deployment.connectTimeoutSeconds = m_deployment.replyTimeoutSeconds = 10;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  void StartServer() {
    std::string error;
    ASSERT_TRUE(m_server.Start(&error)) << error;
    m_deployment.port = m_server.Port();
  }

  std::filesystem::path m_folder;
  FormSettings m_settings;
  DeploymentSettings m_deployment;
  SmtpCaptureServer m_server;
};

// Guards the outcome of a good submission: subject, sender, recipient, then idle, box and the end.
TEST_F(SubmitWorkerTest, SubmitsTheFileAndEndsTheDialog) {
  StartServer();
  FakeForm form("127.0.0.1");
  EXPECT_EQ(SubmitWorker(m_settings, m_deployment, form), 0);
  EXPECT_EQ(form.m_calls, (std::vector<std::string>{"idle", kSentBox, "end 0"}));
  EXPECT_EQ(m_server.Message(), "To: " + m_deployment.recipientMailbox +
                                    "\r\nSubject:" + m_settings.fileName +
                                    " -- 3 -- 002 - Instructor 1\r\n\r\n.ORIG x3000\r\nHALT\r\n.END\r\n");
  EXPECT_EQ(m_server.Envelope(),
            "helo 127.0.0.1\nfrom lee@example.edu\nto " + m_deployment.recipientMailbox + "\n");
}

// Guards the choice of server: only the default pattern exactly gets the sender's first letter.
TEST_F(SubmitWorkerTest, ServerNameRule) {
  StartServer();
  struct ServerCase {
    const char* name;
    const char* suffix;
    const char* formServer;
    const char* sender;
    bool sent;
  } const cases[] = {
      {"default pattern takes the letter", "ocalhost", "?ocalhost", "lee@example.edu", true},
      {"another letter, another host", "ocalhost", "?ocalhost", "jdoe@example.edu", false},
      {"a typed name with ? is used as typed", ".mail.example.edu", "?ocalhost", "lee@example.edu", false},
      {"a typed name is used unchanged", "ocalhost", "localhost", "jdoe@example.edu", true},
  };
  for (const ServerCase& server : cases) {
    SCOPED_TRACE(server.name);
    m_deployment.serverSuffix = server.suffix;
    m_settings.senderAddress = server.sender;
    FakeForm form(server.formServer);
    SubmitWorker(m_settings, m_deployment, form);
    ASSERT_FALSE(form.m_calls.empty());
    if (server.sent) {
      EXPECT_EQ(form.m_calls.back(), "end 0");
    } else {
      EXPECT_EQ(form.m_calls[1].rfind(std::string(kFailedBox) + "Unable to resolve server name (", 0), 0u)
          << form.m_calls[1];
    }
  }
}

// Guards that a file that cannot be opened stops the worker before any connection is made.
TEST_F(SubmitWorkerTest, MissingFileMakesNoConnection) {
  std::filesystem::create_directory(m_folder / "p4");
  for (const char* name : {"no-such-file.asm", "p4"}) {
    SCOPED_TRACE(name);
    ScriptedSmtpPeer peer({"220 ready\r\n"});
    m_deployment.port = peer.Port();
    m_settings.fileName = (m_folder / name).string();
    FakeForm form("127.0.0.1");
    EXPECT_EQ(SubmitWorker(m_settings, m_deployment, form), 0);
    EXPECT_EQ(form.m_calls,
              (std::vector<std::string>{"idle", "box Submit error: Unable to open specified file."}));
    peer.Received();
    EXPECT_FALSE(peer.Accepted());
  }
  EXPECT_FALSE(std::filesystem::exists(m_folder / "no-such-file.asm")) << "the worker created the file";
}

// Guards that a failure gives the form back idle with the error shown, and a second try works.
TEST_F(SubmitWorkerTest, FailureLeavesTheFormIdleForAnotherTry) {
  {
    ScriptedSmtpPeer peer({"220 ready\r\n", "250 hello\r\n", "550 unknown sender\r\n"});
    m_deployment.port = peer.Port();
    FakeForm form("127.0.0.1");
    SubmitWorker(m_settings, m_deployment, form);
    EXPECT_EQ(form.m_calls,
              (std::vector<std::string>{"idle", std::string(kFailedBox) + "Server denied sender (0)"}));
  }
  StartServer();
  FakeForm form("127.0.0.1");
  SubmitWorker(m_settings, m_deployment, form);
  EXPECT_EQ(form.m_calls, (std::vector<std::string>{"idle", kSentBox, "end 0"}));
}

// Guards the failure text with its system error code.
TEST_F(SubmitWorkerTest, FailureBoxCarriesTheCode) {
  // A port that was free a moment ago refuses the connection.
  const int refusingPort = RefusingLoopbackPort();
  ASSERT_NE(refusingPort, 0);
  m_deployment.port = refusingPort;
  FakeForm form("127.0.0.1");
  SubmitWorker(m_settings, m_deployment, form);
  EXPECT_EQ(form.m_calls,
            (std::vector<std::string>{"idle", std::string(kFailedBox) + "Unable to connect to server (" +
                                                  std::to_string(ECONNREFUSED) + ")"}));
}

// Guards against reporting success for a file that could not be read to its end.
TEST_F(SubmitWorkerTest, UnreadableFileIsNotDelivered) {
  StartServer();
  m_settings.fileName = "/proc/self/mem";  // opens, but a read at its start fails
  FakeForm form("127.0.0.1");
  SubmitWorker(m_settings, m_deployment, form);
  EXPECT_EQ(form.m_calls,
            (std::vector<std::string>{
                "idle", std::string(kFailedBox) + "File transfer failed (" + std::to_string(EIO) + ")"}));
  EXPECT_EQ(m_server.MessageCount(), 0);
}

// Guards the subject buffer: longer subjects are cut to 1023 characters.
TEST_F(SubmitWorkerTest, SubjectIsCutTo1023Characters) {
  StartServer();
  m_settings.discussion = std::string(1023, 'd');
  FakeForm form("127.0.0.1");
  SubmitWorker(m_settings, m_deployment, form);
  std::string subject = (m_settings.fileName + " -- 3 -- " + m_settings.discussion).substr(0, 1023);
  EXPECT_EQ(m_server.Message().find("\r\nSubject:" + subject + "\r\n\r\n"),
            m_deployment.recipientMailbox.size() + 4);
}

}  // namespace
