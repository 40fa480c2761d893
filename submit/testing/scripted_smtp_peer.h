#pragma once

#include <string>
#include <thread>
#include <vector>

/// A loopback port that refuses every connection for the lifetime of this object: it stays bound,
/// so no other test can take it, and never listens.
class RefusingLoopbackPort {
 public:
  RefusingLoopbackPort();
  RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
  RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;
  ~RefusingLoopbackPort();

  /// The port; 0 when none could be bound.
  int Port() const { return m_port; }

 private:
  int m_socket = -1;
  int m_port = 0;
};

/// A loopback server that plays a fixed script, for what a real mail server will not do on demand.
/// It serves one connection. Its first turn is sent as soon as the client connects; each later turn
/// answers one unit from the client: a command line up to its line feed, or, after a 2xx or 3xx
/// reply to DATA, the message data through its end marker.
class ScriptedSmtpPeer {
 public:
  /// A turn that reads the client's next unit and then closes the connection without replying;
  /// at the end of a reply, the peer closes the connection once it has sent the reply.
  static constexpr const char* kClose = "<close>";
  /// A turn that stops reading and replying and keeps the connection open until the client goes.
  static constexpr const char* kSilence = "<silence>";
  /// Within a reply: the peer sends what comes before, waits a moment, then sends the rest.
  static constexpr const char* kPause = "<pause>";

  explicit ScriptedSmtpPeer(std::vector<std::string> turns);
  ScriptedSmtpPeer(const ScriptedSmtpPeer&) = delete;
  ScriptedSmtpPeer& operator=(const ScriptedSmtpPeer&) = delete;
  ~ScriptedSmtpPeer();

  /// The loopback port to connect to; 0 when the peer could not listen.
  int Port() const { return m_port; }

  /// Waits for the peer to finish (call it after the client has closed its end) and returns every
  /// byte the client sent.
  const std::string& Received();
  /// After Received(): whether a client connected at all.
  bool Accepted() const { return m_accepted; }

 private:
  void Serve();
  int AcceptClient();
  bool SendReply(int client, const std::string& reply);
  /// Reads until the pending bytes hold a whole unit; false when the client closed or it is time to stop.
  bool ReadUnit(int client, bool data, std::string& pending);
  /// Waits for `fd` to become readable; false when asked to stop with nothing left to read.
  bool WaitReadable(int fd);

  std::vector<std::string> m_turns;
  int m_listener = -1;
  int m_stop[2] = {-1, -1};  // written to when the peer is to stop waiting
  int m_port = 0;
  bool m_accepted = false;
  bool m_finished = false;
  std::string m_received;
  std::thread m_thread;
};
