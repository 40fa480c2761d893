/*
 * Gives tests two loopback ends: a port that is bound but never listens, and a thread that plays
 * scripted replies to one client. The peer's constructor listens and then starts Serve, which
 * alternates between reading a unit and sending a turn. Received() writes to the stop pipe and
 * joins the thread; the bytes and the accepted flag carry no lock, so they may be read only after
 * that join.
 */
#include "scripted_smtp_peer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace {

// No wait of the peer lasts longer, so a faulty client cannot hang a test.
constexpr int kWaitLimitMs = 30000;
constexpr auto kPauseLength = std::chrono::milliseconds(200);

bool IsDataCommand(const std::string& line) {
  std::string word;
  // SMTP commands ignore case, so "data\r\n" counts too. The cast keeps negative char values away
  // from toupper, which does not accept them.
  for (char c : line.substr(0, 4)) word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word == "DATA";
}

}  // namespace

RefusingLoopbackPort::RefusingLoopbackPort() {
  m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_socket < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding with port 0 lets the system pick a free port, which getsockname then reads back.
  if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    m_port = ntohs(address.sin_port);
  }
}

RefusingLoopbackPort::~RefusingLoopbackPort() {
  if (m_socket >= 0) close(m_socket);
}

ScriptedSmtpPeer::ScriptedSmtpPeer(std::vector<std::string> turns) : m_turns(std::move(turns)) {
  // The pipe comes first because each wait of the thread also watches it. On a failure here or
  // below, no thread starts and the port stays 0.
  if (pipe2(m_stop, O_CLOEXEC) != 0) return;
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_listener, 1) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  m_port = ntohs(address.sin_port);
  // Started last, since the thread uses the listener and the pipe at once.
  m_thread = std::thread(&ScriptedSmtpPeer::Serve, this);
}

ScriptedSmtpPeer::~ScriptedSmtpPeer() {
  // The thread must be joined before the descriptors it polls are closed.
  Received();
  if (m_listener >= 0) close(m_listener);
  for (int fd : m_stop) {
    if (fd >= 0) close(fd);
  }
}

const std::string& ScriptedSmtpPeer::Received() {
  // A repeated call, such as the destructor's, returns the same bytes without a second write or
  // join.
  if (!m_finished) {
    m_finished = true;
    if (m_stop[1] >= 0) {
      // Should the write fail, the peer's own wait limit ends it all the same.
      [[maybe_unused]] ssize_t written = write(m_stop[1], "x", 1);
    }
    if (m_thread.joinable()) m_thread.join();
  }
  return m_received;
}

bool ScriptedSmtpPeer::WaitReadable(int fd) {
  pollfd ready[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
  if (poll(ready, 2, kWaitLimitMs) <= 0) return false;
  // What the client already sent is read before a request to stop is heeded.
  return (ready[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int ScriptedSmtpPeer::AcceptClient() {
  if (!WaitReadable(m_listener)) return -1;
  int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
  m_accepted = client >= 0;
  return client;
}

// Splits at the first marker and recurses for the rest: "25<pause>0 ok\r\n" goes out as "25", then
// 200 ms later "0 ok\r\n". Without a marker the whole reply is sent at once. MSG_NOSIGNAL turns a
// vanished client into a false result instead of a SIGPIPE that would end the test.
bool ScriptedSmtpPeer::SendReply(int client, const std::string& reply) {
  size_t pause = reply.find(kPause);
  std::string now = reply.substr(0, pause);
  if (send(client, now.data(), now.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(now.size())) return false;
  if (pause == std::string::npos) return true;
  std::this_thread::sleep_for(kPauseLength);
  return SendReply(client, reply.substr(pause + std::strlen(kPause)));
}

// Checks the bytes left from earlier reads before it waits, since one chunk may hold several
// units. Message data ends at a line with a lone dot, which is the very first line when the
// message is empty.
bool ScriptedSmtpPeer::ReadUnit(int client, bool data, std::string& pending) {
  for (;;) {
    if (data) {
      if (pending.rfind(".\r\n", 0) == 0 || pending.find("\r\n.\r\n") != std::string::npos) return true;
    } else if (pending.find('\n') != std::string::npos) {
      return true;
    }
    if (!WaitReadable(client)) return false;
    char chunk[65536];
    ssize_t n = recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    m_received.append(chunk, static_cast<size_t>(n));
    pending.append(chunk, static_cast<size_t>(n));
  }
}

void ScriptedSmtpPeer::Serve() {
  int client = AcceptClient();
  if (client < 0) return;
  std::string pending;
  bool data = false;
  bool open = true;
  for (size_t turn = 0; turn < m_turns.size() && open; ++turn) {
    const std::string& step = m_turns[turn];
    // Waits on the stop pipe alone, so the client's bytes stay unread and its connection stays
    // open. Clearing `open` skips the recording loop at the end.
    if (step == kSilence) {
      open = false;
      pollfd stop{m_stop[0], POLLIN, 0};
      poll(&stop, 1, kWaitLimitMs);
      break;
    }
    std::string unit;
    if (turn > 0) {
      if (!ReadUnit(client, data, pending)) break;
      // The end includes the marker: "a\r\n.\r\n" matches at 1, and 1 + 5 = 6 takes it whole,
      // while "QUIT\r\n" has its line feed at 5 and also gives 6. What follows stays pending for
      // the next turn.
      size_t end = data ? (pending.rfind(".\r\n", 0) == 0 ? 3 : pending.find("\r\n.\r\n") + 5)
                        : pending.find('\n') + 1;
      unit = pending.substr(0, end);
      pending.erase(0, end);
    }
    if (step.ends_with(kClose)) {
      SendReply(client, step.substr(0, step.size() - std::strlen(kClose)));
      open = false;
      break;
    }
    if (!SendReply(client, step)) break;
    // A refused DATA starts no message: the client's next line is a command again.
    data = !data && IsDataCommand(unit) && (step[0] == '2' || step[0] == '3');
  }
  // Whatever the client still sends is recorded until it closes its end.
  while (open && ReadUnit(client, false, pending)) pending.clear();
  close(client);
}
