#include "smtp_transport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "smtp_capture_server.h"
#include "test_certificates.h"

namespace {

// Guards against SIGPIPE inside TLS: a server gone while the client sends is an error of the send,
// not a signal that ends the program.
TEST(SmtpTransport, ServerGoneWhileSendingInsideTls) {
  TestCertificates certificates;
  std::string error;
  ASSERT_TRUE(certificates.Make(&error)) << error;
  SmtpCaptureServer server;
  CaptureServerOptions options;
  options.security = "tls";
  options.certFile = certificates.CertFile();
  options.keyFile = certificates.KeyFile();
  ASSERT_TRUE(server.Start(options, &error)) << error;

  CSmtpTransport transport;
  const auto deadline = CSmtpTransport::Clock::now() + std::chrono::seconds(10);
  int code = 0;
  ASSERT_EQ(transport.Connect("localhost", server.Port(), deadline, code),
            CSmtpTransport::ConnectResult::Connected)
      << code;
  std::string reason;
  ASSERT_EQ(transport.StartTls("localhost", certificates.CaFile(), deadline, reason),
            CSmtpTransport::TlsResult::Secured)
      << reason;
  char greeting[256];
  ASSERT_GT(transport.Receive(greeting, sizeof greeting, deadline), 0);
  server.Stop();

  const std::string huge(16 << 20, 'x');  // more than the socket buffers hold, so the reset is met
  errno = 0;
  EXPECT_FALSE(transport.Send(huge.data(), huge.size(), deadline));
  EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << errno;
}

}  // namespace
