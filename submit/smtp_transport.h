#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

struct ssl_ctx_st;
struct ssl_st;

/// The byte stream under one SMTP dialogue: a TCP connection, plain or inside TLS, whose every wait
/// has a deadline.
class CSmtpTransport {
 public:
  using Clock = std::chrono::steady_clock;

  enum class ConnectResult { Connected, NoSocket, NotResolved, NotConnected };
  enum class TlsResult { Secured, HandshakeFailed, CertificateRefused };

  CSmtpTransport() = default;
  CSmtpTransport(const CSmtpTransport&) = delete;
  CSmtpTransport& operator=(const CSmtpTransport&) = delete;
  ~CSmtpTransport() { Close(); }

  /// Resolves `host` to IPv4 and IPv6 addresses and tries each in order until one connects, all
  /// before `deadline`. Otherwise `code` is the resolver's code (NotResolved) or the errno of the
  /// last address tried.
  ConnectResult Connect(const std::string& host, int port, Clock::time_point deadline, int& code);
  /// The local end as an address literal for EHLO: "[192.0.2.7]" or "[IPv6:2001:db8::7]"; empty
  /// when the system does not tell.
  std::string LocalAddressLiteral() const;

  /// Runs the TLS handshake on the connection, verifying the server's certificate against the
  /// system's trust store (and `caFile` when not empty) and against `host`. On failure `reason` is
  /// what OpenSSL or the system gave, and errno is ETIMEDOUT when the deadline passed.
  TlsResult StartTls(const std::string& host, const std::string& caFile, Clock::time_point deadline,
                     std::string& reason);
  bool Secure() const { return m_ssl != nullptr; }

  /// Sends all `size` bytes; false with errno set when the peer is gone or the deadline passes.
  bool Send(const char* bytes, size_t size, Clock::time_point deadline);
  /// Receives up to `size` bytes as soon as any arrive: their number, 0 when the peer closed, or -1
  /// with errno set.
  ssize_t Receive(char* into, size_t size, Clock::time_point deadline);

  void Close();

 private:
  /// Waits until the socket is ready for `events`; false with errno ETIMEDOUT once `deadline` passes.
  bool WaitFor(short events, Clock::time_point deadline) const;
  /// After a TLS call returned `result`: waits as OpenSSL asks and returns true to retry, or false
  /// with errno set.
  bool WaitForTls(int result, Clock::time_point deadline);

  int m_socket = -1;
  ssl_ctx_st* m_context = nullptr;
  ssl_st* m_ssl = nullptr;
};
