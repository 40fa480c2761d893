#include "smtp_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Longest body piece: one byte of a 1024-byte line buffer goes to the terminator, one to the line feed.
constexpr size_t kPieceLength = 1022;

// Greet and Hello report no system error, except that a time limit that ran out says so.
int GreetErrorCode() { return errno == ETIMEDOUT ? ETIMEDOUT : 0; }

// The subject comes from the student's file name: a control byte there must not reach the header.
std::string SubjectForHeader(const std::string& subject) {
  std::string text = subject;
  for (char& c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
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
      m_connectLimit(deployment.connectTimeoutSeconds),
      m_replyLimit(deployment.replyTimeoutSeconds) {}

CSmtpConnection::~CSmtpConnection() { CloseSocket(); }

bool CSmtpConnection::Send(const std::string& server, const std::string& sender, const std::string& recipient,
                           const std::string& subject, CTextFile& body) {
  if (!Connect(server)) return false;
  bool sent = Greet() && Sender(sender) && Recipient(recipient) && Message(subject, body) && Quit();
  CloseSocket();
  return sent;
}

bool CSmtpConnection::Connect(const std::string& server) {
  m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_socket < 0) {
    SetError(kNoSocket, errno);
    return false;
  }

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* host = nullptr;
  int resolved = getaddrinfo(server.c_str(), nullptr, &hints, &host);
  if (resolved != 0) {
    // The resolver's own code says more than errno, which it leaves unset but for EAI_SYSTEM.
    SetError(kNotResolved, resolved == EAI_SYSTEM ? errno : resolved);
    CloseSocket();
    return false;
  }
  sockaddr_in address{};
  std::memcpy(&address, host->ai_addr, sizeof address);
  freeaddrinfo(host);
  address.sin_port = htons(static_cast<uint16_t>(m_port));

  // Non-blocking from here on, so that every wait is a poll with a time limit.
  int flags = fcntl(m_socket, F_GETFL);
  bool connected = flags >= 0 && fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) == 0;
  if (connected && connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    connected = errno == EINPROGRESS && WaitFor(POLLOUT, Clock::now() + m_connectLimit);
    if (connected) {
      int error = 0;
      socklen_t length = sizeof error;
      if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      errno = error;
      connected = error == 0;
    }
  }
  if (!connected) {
    SetError(kNotConnected, errno);
    CloseSocket();
    return false;
  }
  return true;
}

bool CSmtpConnection::Greet() {
  char reply[kReplySize];
  if (!ReadReply(reply)) {
    SetError(kDenied, GreetErrorCode());
    return false;
  }
  if (!IsAccepted(reply)) {
    SetError(kDenied, 0);
    return false;
  }
  return Hello();
}

bool CSmtpConnection::Hello() {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  char address[INET_ADDRSTRLEN];
  if (getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
      local.sin_family != AF_INET || !inet_ntop(AF_INET, &local.sin_addr, address, sizeof address)) {
    SetError(kDenied, 0);
    return false;
  }
  char reply[kReplySize];
  if (!SendText("HELO ") || !SendText(address) || !SendText("\r\n") || !ReadReply(reply)) {
    SetError(kDenied, GreetErrorCode());
    return false;
  }
  if (!IsAccepted(reply)) {
    SetError(kDenied, 0);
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
    SetError(refusal, 0);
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

bool CSmtpConnection::Message(const std::string& subject, CTextFile& body) {
  if (!SendAndJudge("DATA\r\n")) return false;
  if (!SendText("To: ") || !SendText(m_toMailbox) || !SendText("\r\n") || !SendText("Subject:") ||
      !SendText(SubjectForHeader(subject)) || !SendText("\r\n\r\n")) {
    SetError(kTransferFailed, errno);
    return false;
  }
  return SendBody(body) && SendAndJudge(".\r\n");
}

bool CSmtpConnection::SendAndJudge(const char* line) {
  char reply[kReplySize];
  if (!SendText(line) || !ReadReply(reply)) {
    SetError(kTransferFailed, errno);
    return false;
  }
  // A refused reply is no system error, so it carries none.
  if (!IsAccepted(reply)) {
    SetError(kTransferFailed, 0);
    return false;
  }
  return true;
}

bool CSmtpConnection::SendBody(CTextFile& body) {
  char piece[kPieceLength + 2];  // the characters, then CR LF in place of the reader's terminator
  bool lineWasCut = false;
  for (;;) {
    errno = 0;
    size_t length = body.GetLine(piece, kPieceLength + 1);
    if (length == 0) {
      // Ending the message here would deliver part of the file as if it were all of it.
      if (body.Error()) {
        SetError(kTransferFailed, errno != 0 ? errno : EIO);
        return false;
      }
      return true;
    }
    bool hadLineFeed = piece[length - 1] == '\n';
    if (hadLineFeed) --length;
    // A line of exactly 1022 characters: its line feed is all the next read gives, and ends that line.
    if (lineWasCut && hadLineFeed && length == 0) {
      lineWasCut = false;
      continue;
    }
    lineWasCut = !hadLineFeed && length == kPieceLength;
    for (size_t i = 0; i < length; ++i) {
      if (static_cast<unsigned char>(piece[i]) >= 0x80) piece[i] = ' ';
    }
    piece[length] = '\r';
    piece[length + 1] = '\n';
    if ((length > 0 && piece[0] == '.' && !SendText(".")) || !SendBytes(piece, length + 2)) {
      SetError(kSendFailed, errno);
      return false;
    }
  }
}

bool CSmtpConnection::Quit() {
  if (!SendText("QUIT\r\n")) {
    SetError(kSendFailed, errno);
    return false;
  }
  return ReadAndJudge(kNotClosed);
}

bool CSmtpConnection::SendBytes(const char* bytes, size_t size) {
  Clock::time_point deadline = Clock::now() + m_replyLimit;
  size_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL: a peer that has gone away is an error of this send, not a signal to the process.
    ssize_t n = send(m_socket, bytes + sent, size - sent, MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (!WaitFor(POLLOUT, deadline)) return false;
  }
  return true;
}

bool CSmtpConnection::ReadReply(char (&reply)[kReplySize]) {
  Clock::time_point deadline = Clock::now() + m_replyLimit;
  constexpr size_t kHeld = kReplySize - 1;
  size_t held = 0;
  ReplyEnd end;
  bool complete = false;
  while (!complete) {
    if (!WaitFor(POLLIN, deadline)) return false;
    // Once the buffer is full the rest of the reply is read a byte at a time and thrown away.
    char thrownAway;
    char* into = held < kHeld ? reply + held : &thrownAway;
    ssize_t n = recv(m_socket, into, held < kHeld ? kHeld - held : 1, 0);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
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

bool CSmtpConnection::WaitFor(short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      errno = ETIMEDOUT;
      return false;
    }
    pollfd ready{m_socket, events, 0};
    // An error or hang-up also ends the wait; the next call on the socket reports it.
    int count = poll(&ready, 1, static_cast<int>(left.count()));
    if (count > 0) return true;
    if (count < 0 && errno != EINTR) return false;
  }
}

bool CSmtpConnection::IsAccepted(const char (&reply)[kReplySize]) {
  if (std::strlen(reply) < 3) return false;
  for (const char* code : {"220", "221", "250", "354"}) {
    if (std::strncmp(reply, code, 3) == 0) return true;
  }
  return false;
}

void CSmtpConnection::SetError(const char* text, int code) {
  m_errorText = text;
  m_errorCode = code;
}

void CSmtpConnection::CloseSocket() {
  if (m_socket >= 0) close(m_socket);
  m_socket = -1;
}
