/*
 * Runs the SMTP client against capture servers and compares what the client reports with what the
 * server received. The fixture makes one set of certificates for the suite and a fresh body file
 * for each test; ServerOptions and Deployment build matching settings for the two ends, and Send
 * drives one submission. Each test starts its server first, because the client's settings need the
 * port from server.Port(). The table tests use a new server and connection for each row, so no row
 * sees what another sent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base64.h"
#include "smtp_capture_server.h"
#include "smtp_connection.h"
#include "test_certificates.h"

namespace {

constexpr char kSender[] = "jdoe@example.edu";
constexpr char kMailbox[] = "lc2-submit@example.edu";
constexpr char kUser[] = "jdoe";
constexpr char kPassword[] = "s3cret-Pa55";

// The real servers of these tests, with certificates made once for all of them.
class SmtpTlsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_certificates = new TestCertificates;
    std::string error;
    // A failure is kept here and asserted in SetUp, so each test stops with the reason before it
    // uses a certificate file that was not made.
    if (!s_certificates->Make(&error)) s_certificateError = error;
  }
  static void TearDownTestSuite() {
    delete s_certificates;
    s_certificates = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_certificateError.empty()) << s_certificateError;
    // The process id in the name keeps two runs of the tests at the same time from sharing, or
    // removing, each other's body file.
    m_body = std::filesystem::temp_directory_path() / ("smtp_tls_test_" + std::to_string(getpid()) + ".asm");
    // Two of the three lines start with a dot, which SMTP data must treat specially, since a dot
    // alone on a line ends the message. The line ends are bare LF, so the delivery test can see
    // that they arrive as CRLF.
    std::ofstream(m_body, std::ios::binary) << ".ORIG x3000\nHALT\n.END\n";
  }
  void TearDown() override { std::filesystem::remove(m_body); }

  CaptureServerOptions ServerOptions(const std::string& security, bool login = true) const {
    CaptureServerOptions options;
    options.security = security;
    options.certFile = s_certificates->CertFile();
    options.keyFile = s_certificates->KeyFile();
    if (login) options.login = std::string(kUser) + ":" + kPassword;
    return options;
  }

  DeploymentSettings Deployment(int port, MailSecurity security, bool login = true) const {
    DeploymentSettings deployment = DefaultDeploymentSettings();
    deployment.recipientMailbox = kMailbox;
    deployment.port = port;
    deployment.connectTimeoutSeconds = deployment.replyTimeoutSeconds = 10;
    deployment.security = security;
    // Without this CA the handshake has only the system's trust store to check against, which is
    // the untrusted certificate case of Failures.
    deployment.caFile = s_certificates->CaFile();
    deployment.login = login;
    return deployment;
  }

  // Sends the body file to `host` with `connection`; the password, when there is one, is the test's.
  bool Send(CSmtpConnection& connection, const std::string& host, const std::string& password = kPassword) {
    connection.SetLogin(kUser, password);
    // Opened anew for each call, so each submission reads the file from its beginning.
    CTextFile body;
    EXPECT_TRUE(body.Open(m_body.string()));
    return connection.Send(host, kSender, kMailbox, "p1.asm -- 1 -- 002 - Ames", body);
  }

  static inline TestCertificates* s_certificates = nullptr;
  static inline std::string s_certificateError;
  std::filesystem::path m_body;
};

// Guards the protected roads that today's servers require: each delivers the file whole, speaks
// the commands it must in order, names the server for SNI, and never sends the password in clear.
TEST_F(SmtpTlsTest, DeliversThroughTls) {
  struct TlsCase {
    const char* name;
    CaptureServerOptions server;
    MailSecurity security;
    std::vector<std::string> commands;  // the order of the client's commands, as their first words
  };
  CaptureServerOptions loginOnly = ServerOptions("tls");
  loginOnly.loginOnly = true;
  const TlsCase cases[] = {
      {"STARTTLS and AUTH PLAIN",
       ServerOptions("starttls"),
       MailSecurity::StartTls,
       {"EHLO", "STARTTLS", "EHLO", "AUTH PLAIN", "MAIL", "RCPT", "DATA", "QUIT"}},
      {"TLS from the start and AUTH PLAIN",
       ServerOptions("tls"),
       MailSecurity::Tls,
       {"EHLO", "AUTH PLAIN", "MAIL", "RCPT", "DATA", "QUIT"}},
      {"TLS and AUTH LOGIN alone",
       loginOnly,
       MailSecurity::Tls,
       {"EHLO", "AUTH LOGIN", Base64(kUser), Base64(kPassword), "MAIL", "RCPT", "DATA", "QUIT"}},
      {"STARTTLS without login",
       ServerOptions("starttls", false),
       MailSecurity::StartTls,
       {"EHLO", "STARTTLS", "EHLO", "MAIL", "RCPT", "DATA", "QUIT"}},
  };
  for (const TlsCase& tls : cases) {
    SCOPED_TRACE(tls.name);
    SmtpCaptureServer server;
    std::string error;
    ASSERT_TRUE(server.Start(tls.server, &error)) << error;
    CSmtpConnection connection(Deployment(server.Port(), tls.security, !tls.server.login.empty()));
    ASSERT_TRUE(Send(connection, "localhost"))
        << connection.GetErrorText() << " (" << connection.GetErrorCode() << ") "
        << connection.GetErrorReason() << connection.GetServerReply();
    EXPECT_EQ(server.MessageCount(), 1);
    // The empty line ends the headers; after it the three body lines must stand complete, each LF
    // now a CRLF, and nothing may follow them.
    EXPECT_TRUE(server.Message().ends_with("\r\n\r\n.ORIG x3000\r\nHALT\r\n.END\r\n")) << server.Message();
    EXPECT_EQ(server.RequestedServerName(), "localhost");

    // These bytes include the commands given inside TLS, since the lists expect AUTH and MAIL
    // after STARTTLS. The password may therefore appear in them in its Base64 form, but not as
    // typed.
    const std::string wire = server.RawBytes();
    std::vector<std::string> commands;
    for (size_t at = 0; at < wire.size();) {
      size_t end = wire.find("\r\n", at);
      std::string line = wire.substr(at, end - at);
      // Message text is no command, so for DATA the end moves past the whole body. The find gives
      // the CRLF before the closing dot; 3 further on is the CRLF after that dot, and the step of
      // 2 below then lands on the next command, QUIT.
      if (line.starts_with("DATA")) end = wire.find("\r\n.\r\n", at) + 3;
      // AUTH keeps its first ten characters, which take in the mechanism but not the credentials,
      // as in "AUTH PLAIN". Other lines are cut at the first space, and a line without one, such
      // as a Base64 answer, stays whole.
      commands.push_back(line.starts_with("AUTH") ? line.substr(0, 10) : line.substr(0, line.find(' ')));
      at = end + 2;
    }
    EXPECT_EQ(commands, tls.commands);
    EXPECT_EQ(wire.find(kPassword), std::string::npos) << "the password went out in clear";
  }
}

// Guards the refusals: each fails with its own text and reason, and nothing is delivered.
TEST_F(SmtpTlsTest, Failures) {
  struct FailureCase {
    const char* name;
    CaptureServerOptions server;
    MailSecurity security;
    std::string host;
    std::string password;
    bool ownCa;
    const char* text;
    std::string detail;  // found in the reason or the reply
  };
  const FailureCase cases[] = {
      {"wrong password", ServerOptions("starttls"), MailSecurity::StartTls, "localhost", "wrong", true,
       "Server refused the login", "535"},
      {"untrusted certificate", ServerOptions("starttls"), MailSecurity::StartTls, "localhost", kPassword,
       false, "Server certificate refused", "unable to get local issuer certificate"},
      {"wrong host name", ServerOptions("tls"), MailSecurity::Tls, "127.0.0.1", kPassword, true,
       "Server certificate refused", "IP address mismatch"},
      {"server without STARTTLS", CaptureServerOptions(), MailSecurity::StartTls, "localhost", kPassword,
       true, "Server does not offer STARTTLS", "does not offer STARTTLS"},
      {"plain server for TLS", CaptureServerOptions(), MailSecurity::Tls, "localhost", kPassword, true,
       "TLS handshake failed", "wrong version number"},
  };
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.name);
    SmtpCaptureServer server;
    std::string error;
    ASSERT_TRUE(server.Start(failure.server, &error)) << error;
    DeploymentSettings deployment = Deployment(server.Port(), failure.security);
    if (!failure.ownCa) deployment.caFile.clear();
    CSmtpConnection connection(deployment);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Send(connection, failure.host, failure.password));
    const std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_STREQ(connection.GetErrorText(), failure.text);
    EXPECT_NE((connection.GetErrorReason() + connection.GetServerReply()).find(failure.detail),
              std::string::npos)
        << connection.GetErrorCode() << " " << connection.GetErrorReason() << " | "
        << connection.GetServerReply();
    server.Stop();
    EXPECT_EQ(server.MessageCount(), 0);
    const std::string wire = server.RawBytes();
    // Each of these failures comes before the envelope, so no sender address may have been given.
    EXPECT_EQ(wire.find("MAIL FROM"), std::string::npos) << wire;
    // The search is for this row's password, so the first row looks for the wrong one it sent and
    // the others for the test's.
    for (const std::string& shown :
         {wire, printed, connection.GetErrorReason(), connection.GetServerReply()}) {
      EXPECT_EQ(shown.find(failure.password), std::string::npos) << "the password was shown: " << shown;
    }
  }
}

// Guards IPv6: the client reaches a server on ::1 and greets it with an IPv6 address literal.
TEST_F(SmtpTlsTest, ReachesAServerOnIpv6) {
  SmtpCaptureServer server;
  CaptureServerOptions options;
  options.host = "::1";
  std::string error;
  ASSERT_TRUE(server.Start(options, &error)) << error;
  CSmtpConnection connection(Deployment(server.Port(), MailSecurity::None, false));
  ASSERT_TRUE(Send(connection, "::1"))
      << connection.GetErrorText() << " (" << connection.GetErrorCode() << ")";
  // The literal is the local end of the connection. On loopback that is ::1 as well, and put after
  // "[IPv6:" it gives three colons in a row.
  EXPECT_EQ(server.Envelope(), std::string("helo [IPv6:::1]\nfrom ") + kSender + "\nto " + kMailbox + "\n");
}

}  // namespace
