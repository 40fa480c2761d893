#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "deployment_settings.h"
#include "text_file.h"

/// The client side of one SMTP dialogue: delivers one message to one recipient through a mail server.
class CSmtpConnection {
 public:
  /// Takes the port, the time limits and the mailbox of the "To: " line from `deployment`.
  explicit CSmtpConnection(const DeploymentSettings& deployment);
  CSmtpConnection(const CSmtpConnection&) = delete;
  CSmtpConnection& operator=(const CSmtpConnection&) = delete;
  ~CSmtpConnection();

  /// Runs the whole dialogue, with the lines of `body` as the message body. True when the server
  /// accepted the message and QUIT; false with the error text and code set. `body` stays open.
  bool Send(const std::string& server, const std::string& sender, const std::string& recipient,
            const std::string& subject, CTextFile& body);

  /// The text of the error that ended the dialogue; empty while there is none.
  const char* GetErrorText() const { return m_errorText; }
  /// The code set with the error text: a system error number, or 0.
  int GetErrorCode() const { return m_errorCode; }

  /// Capacity of every reply buffer, the terminating zero included.
  static constexpr size_t kReplySize = 1024;

 private:
  using Clock = std::chrono::steady_clock;

  bool Connect(const std::string& server);
  bool Greet();
  bool Hello();
  bool Sender(const std::string& sender);
  bool Recipient(const std::string& recipient);
  bool Message(const std::string& subject, CTextFile& body);
  bool Quit();
  /// Reads and judges the reply to MAIL, RCPT or QUIT; `refusal` is the error text of a refused one.
  bool ReadAndJudge(const char* refusal);
  /// Sends DATA or the closing dot and judges the reply; every failure is the transfer's.
  bool SendAndJudge(const char* line);
  bool SendBody(CTextFile& body);

  /// Sends `size` bytes; false with errno set when a send fails or the reply limit runs out.
  bool SendBytes(const char* bytes, size_t size);
  bool SendText(const std::string& text) { return SendBytes(text.data(), text.size()); }
  /// Reads one whole reply into `reply`; false with errno set when the server fails to give it.
  bool ReadReply(char (&reply)[kReplySize]);
  /// Waits until the socket is ready for `events`; false with errno ETIMEDOUT once `deadline` passes.
  bool WaitFor(short events, Clock::time_point deadline);
  static bool IsAccepted(const char (&reply)[kReplySize]);

  void SetError(const char* text, int code);
  void CloseSocket();

  std::string m_toMailbox;
  int m_port;
  std::chrono::seconds m_connectLimit;
  std::chrono::seconds m_replyLimit;

  int m_socket = -1;
  const char* m_errorText = "";
  int m_errorCode = 0;
};
