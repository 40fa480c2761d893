#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "deployment_settings.h"
#include "smtp_transport.h"
#include "text_file.h"

struct MailBody;

/// The client side of one SMTP dialogue: delivers one message to one recipient through a mail server.
class CSmtpConnection {
 public:
  /// Takes the port, the time limits, the security and the mailbox of the "To: " line from `deployment`.
  explicit CSmtpConnection(const DeploymentSettings& deployment);
  CSmtpConnection(const CSmtpConnection&) = delete;
  CSmtpConnection& operator=(const CSmtpConnection&) = delete;
  /// Wipes the password, should Send not have run.
  ~CSmtpConnection();

  /// The user name and password for a deployment that logs in; the password is wiped once Send has
  /// used it.
  void SetLogin(const std::string& user, const std::string& password);

  /// Runs the whole dialogue, with the lines of `body` as the message body. The body is read first:
  /// a file that cannot be read whole, or holds a line too long for mail, makes no connection.
  /// True when the server accepted the message and QUIT; false with the error text and code set.
  /// `body` stays open.
  bool Send(const std::string& server, const std::string& sender, const std::string& recipient,
            const std::string& subject, CTextFile& body);

  /// The text of the error that ended the dialogue; empty while there is none.
  const char* GetErrorText() const { return m_errorText; }
  /// The code set with the error text: a system error number, or 0.
  int GetErrorCode() const { return m_errorCode; }
  /// The first line of the reply that refused a step, without control bytes and cut to 200
  /// characters; empty when no reply refused.
  const std::string& GetServerReply() const { return m_serverReply; }
  /// Why TLS or the login failed, as OpenSSL or the client says it; empty otherwise.
  const std::string& GetErrorReason() const { return m_errorReason; }
  /// The number of the body line longer than mail allows, when that stopped Send; else 0.
  size_t GetOverlongLine() const { return m_overlongLine; }
  /// Whether the last Send got as far as looking for the server.
  bool TriedServer() const { return m_triedServer; }

  /// Capacity of every reply buffer, the terminating zero included.
  static constexpr size_t kReplySize = 1024;

 private:
  using Clock = CSmtpTransport::Clock;

  bool Connect(const std::string& server);
  bool Secure(const std::string& server);
  bool Greet();
  /// EHLO (HELO for a plain server that knows no EHLO), and the extensions the server offers.
  bool Hello();
  bool StartTls(const std::string& server);
  bool Login();
  bool LoginPlain();
  bool LoginWithPrompts();
  bool Sender(const std::string& sender);
  bool Recipient(const std::string& recipient);
  bool Message(const std::string& sender, const std::string& subject, const MailBody& body);
  bool Quit();
  /// After a refused step: QUIT, waiting a short time for its reply, so the server can close cleanly.
  void QuitAfterRefusal();
  /// Reads and judges the reply to MAIL, RCPT or QUIT; `refusal` is the error text of a refused one.
  bool ReadAndJudge(const char* refusal);
  /// Sends DATA or the closing dot and judges the reply; every failure is the transfer's.
  bool SendAndJudge(const char* line);
  /// Sends one command and reads its reply; false with `failure` set when either fails.
  bool Command(const std::string& line, const char* failure, char (&reply)[kReplySize]);

  /// Sends `size` bytes; false with errno set when a send fails or the reply limit runs out.
  bool SendBytes(const char* bytes, size_t size);
  bool SendText(const std::string& text) { return SendBytes(text.data(), text.size()); }
  /// Reads one whole reply into `reply` within `limit`; false with errno set when the server fails
  /// to give it.
  bool ReadReply(char (&reply)[kReplySize], std::chrono::milliseconds limit);
  bool ReadReply(char (&reply)[kReplySize]) { return ReadReply(reply, m_replyLimit); }
  static int ReplyCode(const char (&reply)[kReplySize]);
  static bool IsAccepted(const char (&reply)[kReplySize]);

  void SetError(const char* text, int code);
  /// Sets the error of a step that `reply` refused.
  void SetRefusal(const char* text, const char (&reply)[kReplySize]);

  std::string m_toMailbox;
  int m_port;
  std::chrono::milliseconds m_connectLimit;
  std::chrono::milliseconds m_replyLimit;
  MailSecurity m_security;
  std::string m_caFile;
  bool m_login;
  std::string m_user;
  std::string m_password;

  CSmtpTransport m_transport;
  bool m_offersStartTls = false;
  bool m_offersPlain = false;
  bool m_offersLogin = false;

  const char* m_errorText = "";
  int m_errorCode = 0;
  std::string m_serverReply;
  std::string m_errorReason;
  size_t m_overlongLine = 0;
  bool m_triedServer = false;
  bool m_refused = false;
};
