#pragma once

#include <sys/types.h>

#include <string>

/// How a capture server differs from a plain one.
struct CaptureServerOptions {
  std::string security = "none";  // "starttls" requires STARTTLS before MAIL; "tls" is TLS from the start
  std::string certFile;           // the server's certificate chain and key, for starttls and tls
  std::string keyFile;
  std::string login;               // "user:password": AUTH inside TLS required before MAIL; empty for none
  bool loginOnly = false;          // offers AUTH LOGIN but not PLAIN
  std::string host = "127.0.0.1";  // the loopback address to listen on, "::1" for IPv6
};

/// A real mail server for tests: aiosmtpd (under /usr/bin/python3) on a loopback port picked by the
/// system, recording every byte each client sent and each message as it understood it.
class SmtpCaptureServer {
 public:
  SmtpCaptureServer() = default;
  SmtpCaptureServer(const SmtpCaptureServer&) = delete;
  SmtpCaptureServer& operator=(const SmtpCaptureServer&) = delete;
  /// Stops the server and removes its capture folder.
  ~SmtpCaptureServer();

  /// Starts the server with a fresh capture folder; false with `error` set when it does not come up.
  bool Start(std::string* error) { return Start(CaptureServerOptions(), error); }
  bool Start(const CaptureServerOptions& options, std::string* error);
  /// Stops the server; the captured files stay readable until destruction.
  void Stop();

  int Port() const { return m_port; }
  const std::string& CaptureDir() const { return m_captureDir; }

  /// Connections made so far (each gets a session number from 1).
  int SessionCount() const;
  /// Messages accepted so far (each gets a message number from 1).
  int MessageCount() const;
  /// Every byte the client of `session` sent, in order.
  std::string RawBytes(int session = 1) const;
  /// The content of message `number` after the server undid the period doubling: headers and body.
  std::string Message(int number = 1) const;
  /// Every message as aiosmtpd's Mailbox handler stored it, and the same in an mbox.
  std::string MaildirPath() const { return m_captureDir + "/Maildir"; }
  std::string MboxPath() const { return m_captureDir + "/mbox"; }
  /// "helo ARG", "from ADDRESS" and "to ADDRESS" lines for message `number`, each ending in LF.
  std::string Envelope(int number = 1) const;
  /// The Subject field of message `number` as Python's mail parser decodes it, in UTF-8.
  std::string Subject(int number = 1) const;
  /// The server name the last TLS client asked for (SNI); empty when none did.
  std::string RequestedServerName() const { return ReadCaptured("server-name.txt"); }

 private:
  int CountFiles(const std::string& prefix) const;
  std::string ReadCaptured(const std::string& name) const;

  pid_t m_pid = -1;
  int m_stdin = -1;  // closing it tells the server to stop
  int m_port = 0;
  std::string m_captureDir;
};
