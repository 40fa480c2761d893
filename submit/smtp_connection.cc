#include "smtp_connection.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "base64.h"
#include "mail_body.h"
#include "mail_header.h"
#include "secret.h"

namespace {

constexpr char kNoSocket[] = "Unable to obtain a socket from Windows";
constexpr char kNotResolved[] = "Unable to resolve server name";
constexpr char kNotConnected[] = "Unable to connect to server";
constexpr char kDenied[] = "Served denied connection";
constexpr char kSendFailed[] = "TCP Send failed";
constexpr char kRecvFailed[] = "TCP Recv failed";
constexpr char kDeniedSender[] = "Server denied sender";
constexpr char kTransferFailed[] = "File transfer failed";
constexpr char kNotClosed[] = "Unable to close email";
constexpr char kLineTooLong[] = "Line too long for mail";
constexpr char kNoStartTls[] = "Server does not offer STARTTLS";
constexpr char kHandshakeFailed[] = "TLS handshake failed";
constexpr char kCertificateRefused[] = "Server certificate refused";
constexpr char kLoginRefused[] = "Server refused the login";
constexpr char kLoginNeedsTls[] = "Login needs a TLS connection";

// The body goes out in pieces of this size, each within the reply limit.
constexpr size_t kBodyPieceSize = 64 * 1024;
// The most of a refusing reply that a failure box shows.
constexpr size_t kShownReplyLength = 200;
// How long the QUIT after a refusal may wait for its answer: the outcome is known already.
constexpr auto kQuitAfterRefusalLimit = std::chrono::seconds(5);

// Greet and Hello report no system error, except that a time limit that ran out says so.
int GreetErrorCode() { return errno == ETIMEDOUT ? ETIMEDOUT : 0; }

// The first line of `reply` as a failure box may show it.
std::string ShownReply(const char* reply) {
  std::string line;
  for (const char* c = reply; *c && *c != '\r' && *c != '\n' && line.size() < kShownReplyLength; ++c) {
    auto byte = static_cast<unsigned char>(*c);
    if (byte >= 0x20 && byte != 0x7F) line += *c;
  }
  return line;
}

// `prefix`, `secret` in base64 and CR LF, made in one buffer so that no copy of the secret is left
// behind in memory given back unwiped.
std::string SecretLine(const char* prefix, const std::string& secret) {
  std::string encoded = Base64(secret);
  std::string line;
  line.reserve(std::strlen(prefix) + encoded.size() + 2);
  line.append(prefix).append(encoded).append("\r\n");
  WipeSecret(encoded);
  return line;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Tracks the lines of a reply byte by byte, held or thrown away alike, to find its last line.
class ReplyEnd {
 public:
  /// Takes the next byte; true once it ends the reply's last line.
  bool Take(unsigned char byte) {
    if (m_afterCr && byte == '\n') {
      if (!m_continued) return true;
      m_lineLength = 0;
      m_continued = m_afterCr = false;
      return false;
    }
    // "250-" announces another line; "250 ", "250" alone or any other text is the last.
    if (m_lineLength == 3) m_continued = byte == '-';
    ++m_lineLength;
    m_afterCr = byte == '\r';
    return false;
  }

 private:
  size_t m_lineLength = 0;
  bool m_continued = false;
  bool m_afterCr = false;
};

}  // namespace

CSmtpConnection::CSmtpConnection(const DeploymentSettings& deployment)
    : m_toMailbox(deployment.recipientMailbox),
      m_port(deployment.port),
      m_connectLimit(std::chrono::seconds(deployment.connectTimeoutSeconds)),
      m_replyLimit(std::chrono::seconds(deployment.replyTimeoutSeconds)),
      m_security(deployment.security),
      m_caFile(deployment.caFile),
      m_login(deployment.login) {}

CSmtpConnection::~CSmtpConnection() { WipeSecret(m_password); }

void CSmtpConnection::SetLogin(const std::string& user, const std::string& password) {
  m_user = user;
  WipeSecret(m_password);
  m_password = password;
}

bool CSmtpConnection::Send(const std::string& server, const std::string& sender, const std::string& recipient,
                           const std::string& subject, CTextFile& body) {
  m_serverReply.clear();
  m_errorReason.clear();
  m_overlongLine = 0;
  m_triedServer = m_refused = false;
  SetError("", 0);
  const MailBody mail = ReadMailBody(body);
  bool sent = false;
  if (mail.readError != 0) {
    SetError(kTransferFailed, mail.readError);
  } else if (mail.overlongLine != 0) {
    m_overlongLine = mail.overlongLine;
    SetError(kLineTooLong, 0);
  } else if (m_login && m_security == MailSecurity::None) {
    SetError(kLoginNeedsTls, 0);
  } else {
    m_triedServer = true;
    sent = Connect(server) && Secure(server) && Sender(sender) && Recipient(recipient) &&
           Message(sender, subject, mail) && Quit();
    if (!sent && m_refused) QuitAfterRefusal();
  }
  WipeSecret(m_password);
  m_transport.Close();
  return sent;
}

bool CSmtpConnection::Connect(const std::string& server) {
  int code = 0;
  switch (m_transport.Connect(server, m_port, Clock::now() + m_connectLimit, code)) {
    case CSmtpTransport::ConnectResult::Connected:
      return true;
    case CSmtpTransport::ConnectResult::NoSocket:
      SetError(kNoSocket, code);
      break;
    case CSmtpTransport::ConnectResult::NotResolved:
      SetError(kNotResolved, code);
      break;
    case CSmtpTransport::ConnectResult::NotConnected:
      SetError(kNotConnected, code);
      break;
  }
  return false;
}

bool CSmtpConnection::Secure(const std::string& server) {
  if (m_security == MailSecurity::Tls && !StartTls(server)) return false;
  if (!Greet() || !Hello()) return false;
  if (m_security == MailSecurity::StartTls) {
    // Never a quiet fall-back to plain text: that is what an attacker in the middle would arrange.
    if (!m_offersStartTls) {
      SetError(kNoStartTls, 0);
      m_errorReason = "the server's EHLO reply does not offer STARTTLS";
      m_refused = true;
      return false;
    }
    char reply[kReplySize];
    if (!Command("STARTTLS\r\n", kNoStartTls, reply)) return false;
    if (ReplyCode(reply) != 220) {
      SetRefusal(kNoStartTls, reply);
      return false;
    }
    // What the server said before the handshake counts for nothing: RFC 3207 asks for a new EHLO.
    if (!StartTls(server) || !Hello()) return false;
  }
  return !m_login || Login();
}

bool CSmtpConnection::StartTls(const std::string& server) {
  std::string reason;
  errno = 0;
  switch (m_transport.StartTls(server, m_caFile, Clock::now() + m_replyLimit, reason)) {
    case CSmtpTransport::TlsResult::Secured:
      return true;
    case CSmtpTransport::TlsResult::HandshakeFailed:
      SetError(kHandshakeFailed, errno == ETIMEDOUT ? ETIMEDOUT : 0);
      break;
    case CSmtpTransport::TlsResult::CertificateRefused:
      SetError(kCertificateRefused, 0);
      break;
  }
  m_errorReason = reason;
  return false;
}

bool CSmtpConnection::Greet() {
  char reply[kReplySize];
  if (!ReadReply(reply)) {
    SetError(kDenied, GreetErrorCode());
    return false;
  }
  if (!IsAccepted(reply)) {
    SetRefusal(kDenied, reply);
    return false;
  }
  return true;
}

bool CSmtpConnection::Hello() {
  const std::string literal = m_transport.LocalAddressLiteral();
  if (literal.empty()) {
    SetError(kDenied, 0);
    return false;
  }
  char reply[kReplySize];
  auto hello = [&](const char* command) {
    if (!SendText(command + literal + "\r\n") || !ReadReply(reply)) {
      SetError(kDenied, GreetErrorCode());
      return false;
    }
    return true;
  };
  if (!hello("EHLO ")) return false;
  // A server older than EHLO answers it as an unknown command; only a plain dialogue may fall back.
  const int code = ReplyCode(reply);
  const bool plain = m_security == MailSecurity::None && !m_login;
  if (plain && (code == 500 || code == 502)) {
    if (!hello("HELO ")) return false;
    if (!IsAccepted(reply)) {
      SetRefusal(kDenied, reply);
      return false;
    }
    m_offersStartTls = m_offersPlain = m_offersLogin = false;
    return true;
  }
  if (!IsAccepted(reply)) {
    SetRefusal(kDenied, reply);
    return false;
  }
  // Every line after the first names one extension: "250-STARTTLS", "250 AUTH PLAIN LOGIN".
  m_offersStartTls = m_offersPlain = m_offersLogin = false;
  const char* line = std::strchr(reply, '\n');
  while (line) {
    ++line;
    const char* end = std::strchr(line, '\n');
    std::string text = UpperCase(std::string(line, end ? end - line : std::strlen(line)));
    if (text.size() > 4) {
      text = text.substr(4);
      while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
      if (text == "STARTTLS") m_offersStartTls = true;
      // Some servers still write the AUTH line of an early draft, "AUTH=LOGIN".
      if (text.rfind("AUTH ", 0) == 0 || text.rfind("AUTH=", 0) == 0) {
        const std::string mechanisms = " " + text.substr(5) + " ";
        m_offersPlain = m_offersPlain || mechanisms.find(" PLAIN ") != std::string::npos;
        m_offersLogin = m_offersLogin || mechanisms.find(" LOGIN ") != std::string::npos;
      }
    }
    line = end;
  }
  return true;
}

bool CSmtpConnection::Login() {
  if (!m_transport.Secure()) {
    SetError(kLoginNeedsTls, 0);
    return false;
  }
  if (m_offersPlain) return LoginPlain();
  if (m_offersLogin) return LoginWithPrompts();
  SetError(kLoginRefused, 0);
  m_errorReason = "the server offers neither AUTH PLAIN nor AUTH LOGIN";
  m_refused = true;
  return false;
}

bool CSmtpConnection::LoginPlain() {
  std::string credentials;
  credentials.reserve(m_user.size() + m_password.size() + 2);
  credentials.append(1, '\0').append(m_user).append(1, '\0').append(m_password);
  std::string command = SecretLine("AUTH PLAIN ", credentials);
  WipeSecret(credentials);
  char reply[kReplySize];
  const bool answered = Command(command, kLoginRefused, reply);
  WipeSecret(command);
  WipeSecret(m_password);
  if (!answered) return false;
  if (ReplyCode(reply) != 235) {
    SetRefusal(kLoginRefused, reply);
    return false;
  }
  return true;
}

bool CSmtpConnection::LoginWithPrompts() {
  char reply[kReplySize];
  if (!Command("AUTH LOGIN\r\n", kLoginRefused, reply)) return false;
  if (ReplyCode(reply) != 334) {
    SetRefusal(kLoginRefused, reply);
    return false;
  }
  if (!Command(Base64(m_user) + "\r\n", kLoginRefused, reply)) return false;
  if (ReplyCode(reply) != 334) {
    SetRefusal(kLoginRefused, reply);
    return false;
  }
  std::string answer = SecretLine("", m_password);
  WipeSecret(m_password);
  const bool answered = Command(answer, kLoginRefused, reply);
  WipeSecret(answer);
  if (!answered) return false;
  if (ReplyCode(reply) != 235) {
    SetRefusal(kLoginRefused, reply);
    return false;
  }
  return true;
}

bool CSmtpConnection::Command(const std::string& line, const char* failure, char (&reply)[kReplySize]) {
  if (!SendText(line)) {
    SetError(failure, errno);
    return false;
  }
  if (!ReadReply(reply)) {
    SetError(failure, errno);
    return false;
  }
  return true;
}

bool CSmtpConnection::ReadAndJudge(const char* refusal) {
  char reply[kReplySize];
  if (!ReadReply(reply)) {
    SetError(kRecvFailed, errno);
    return false;
  }
  if (!IsAccepted(reply)) {
    SetRefusal(refusal, reply);
    return false;
  }
  return true;
}

bool CSmtpConnection::Sender(const std::string& sender) {
  if (!SendText("MAIL FROM:<") || !SendText(sender) || !SendText(">\r\n")) {
    SetError(kSendFailed, errno);
    return false;
  }
  return ReadAndJudge(kDeniedSender);
}

bool CSmtpConnection::Recipient(const std::string& recipient) {
  if (!SendText("RCPT TO:<") || !SendText(recipient) || !SendText(">\r\n")) {
    SetError(kSendFailed, errno);
    return false;
  }
  return ReadAndJudge(kDeniedSender);
}

bool CSmtpConnection::Message(const std::string& sender, const std::string& subject, const MailBody& body) {
  if (!SendAndJudge("DATA\r\n")) return false;
  const std::time_t now = std::time(nullptr);
  const std::string header = MailHeaderBlock({m_toMailbox, sender, subject, now, NewMessageId(now, sender)});
  if (!SendText(header)) {
    SetError(kTransferFailed, errno);
    return false;
  }
  // In pieces, each with the full limit: a slow but steady server is no stalled one.
  for (size_t at = 0; at < body.data.size(); at += kBodyPieceSize) {
    if (!SendBytes(body.data.data() + at, std::min(kBodyPieceSize, body.data.size() - at))) {
      SetError(kSendFailed, errno);
      return false;
    }
  }
  return SendAndJudge(".\r\n");
}

bool CSmtpConnection::SendAndJudge(const char* line) {
  char reply[kReplySize];
  if (!SendText(line) || !ReadReply(reply)) {
    SetError(kTransferFailed, errno);
    return false;
  }
  // A refused reply is no system error, so it carries none.
  if (!IsAccepted(reply)) {
    SetRefusal(kTransferFailed, reply);
    return false;
  }
  return true;
}

bool CSmtpConnection::Quit() {
  if (!SendText("QUIT\r\n")) {
    SetError(kSendFailed, errno);
    return false;
  }
  if (!ReadAndJudge(kNotClosed)) {
    // A refused QUIT is not followed by another.
    m_refused = false;
    return false;
  }
  return true;
}

void CSmtpConnection::QuitAfterRefusal() {
  char reply[kReplySize];
  if (SendText("QUIT\r\n"))
    ReadReply(reply, std::min<std::chrono::milliseconds>(m_replyLimit, kQuitAfterRefusalLimit));
}

bool CSmtpConnection::SendBytes(const char* bytes, size_t size) {
  return m_transport.Send(bytes, size, Clock::now() + m_replyLimit);
}

bool CSmtpConnection::ReadReply(char (&reply)[kReplySize], std::chrono::milliseconds limit) {
  Clock::time_point deadline = Clock::now() + limit;
  constexpr size_t kHeld = kReplySize - 1;
  size_t held = 0;
  ReplyEnd end;
  bool complete = false;
  while (!complete) {
    // Once the buffer is full the rest of the reply is read a byte at a time and thrown away.
    char thrownAway;
    char* into = held < kHeld ? reply + held : &thrownAway;
    ssize_t n = m_transport.Receive(into, held < kHeld ? kHeld - held : 1, deadline);
    if (n < 0) return false;
    // The server closed the connection: no more of the reply will come.
    if (n == 0) {
      errno = ECONNRESET;
      return false;
    }
    for (ssize_t i = 0; i < n && !complete; ++i) complete = end.Take(static_cast<unsigned char>(into[i]));
    if (into != &thrownAway) held += static_cast<size_t>(n);
  }
  reply[held] = '\0';
  return true;
}

int CSmtpConnection::ReplyCode(const char (&reply)[kReplySize]) {
  if (!std::isdigit(static_cast<unsigned char>(reply[0])) ||
      !std::isdigit(static_cast<unsigned char>(reply[1])) ||
      !std::isdigit(static_cast<unsigned char>(reply[2]))) {
    return 0;
  }
  return (reply[0] - '0') * 100 + (reply[1] - '0') * 10 + (reply[2] - '0');
}

bool CSmtpConnection::IsAccepted(const char (&reply)[kReplySize]) {
  const int code = ReplyCode(reply);
  return code == 220 || code == 221 || code == 250 || code == 354;
}

void CSmtpConnection::SetError(const char* text, int code) {
  m_errorText = text;
  m_errorCode = code;
}

void CSmtpConnection::SetRefusal(const char* text, const char (&reply)[kReplySize]) {
  SetError(text, 0);
  m_serverReply = ShownReply(reply);
  m_refused = true;
}
