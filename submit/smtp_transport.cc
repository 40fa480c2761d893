/*
 * Moves bytes over one TCP socket, plain or through OpenSSL, up to a deadline that the caller
 * gives as a point in time. Connect leaves a non-blocking socket in m_socket, StartTls may then
 * wrap that same socket, and from there on Send and Receive take the TLS path because m_ssl is
 * set. When the socket is not ready they wait in WaitFor, which TLS calls reach through
 * WaitForTls. Send and Receive report failures through errno, and Close releases session, context
 * and socket.
 */
#include "smtp_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The text of the oldest error OpenSSL queued, or `fallback` when it queued none.
std::string OpenSslReason(const std::string& fallback) {
  unsigned long error = ERR_get_error();
  if (error == 0) return fallback;
  char text[256];
  ERR_error_string_n(error, text, sizeof text);
  ERR_clear_error();
  return text;
}

// OpenSSL's own socket BIO writes with write(), which raises SIGPIPE once the server has gone and
// would end the program; this one sends with MSG_NOSIGNAL, so a gone server is an error like any other.
int SocketOf(BIO* bio) { return static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio))); }

// The retry flag is what makes SSL_get_error answer SSL_ERROR_WANT_WRITE, so that the caller waits
// and tries again. Without it a full socket buffer would look like a broken connection. The flags
// of the previous call are cleared first.
int WriteNoSignal(BIO* bio, const char* bytes, int size) {
  BIO_clear_retry_flags(bio);
  ssize_t n = send(SocketOf(bio), bytes, static_cast<size_t>(size), MSG_NOSIGNAL);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
  return static_cast<int>(n);
}

int ReadSocket(BIO* bio, char* into, int size) {
  BIO_clear_retry_flags(bio);
  ssize_t n = recv(SocketOf(bio), into, static_cast<size_t>(size), 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
  return static_cast<int>(n);
}

// OpenSSL flushes its BIO during the handshake and takes 0 as a failure. Nothing is buffered here,
// so a flush has succeeded at once; other commands are answered as not supported.
long ControlSocket(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int CreateSocketBio(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

BIO_METHOD* NoSignalSocketMethod() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "socket without SIGPIPE");
    if (made) {
      BIO_meth_set_write(made, WriteNoSignal);
      BIO_meth_set_read(made, ReadSocket);
      BIO_meth_set_ctrl(made, ControlSocket);
      BIO_meth_set_create(made, CreateSocketBio);
    }
    return made;
  }();
  return method;
}

bool IsAddressLiteral(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

CSmtpTransport::ConnectResult CSmtpTransport::Connect(const std::string& host, int port,
                                                      Clock::time_point deadline, int& code) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* addresses = nullptr;
  const std::string service = std::to_string(port);
  int resolved = getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses);
  if (resolved != 0) {
    // The resolver's own code says more than errno, which it leaves unset but for EAI_SYSTEM.
    code = resolved == EAI_SYSTEM ? errno : resolved;
    return ConnectResult::NotResolved;
  }
  ConnectResult result = ConnectResult::NotConnected;
  // The first address that connects wins, and a failed one is closed before the next is tried.
  // With a host that has an IPv6 and an IPv4 address and a server on IPv4 alone, the first attempt
  // may be refused and the second connect; `code` then still holds the first error.
  for (addrinfo* address = addresses; address; address = address->ai_next) {
    m_socket = socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_socket < 0) {
      code = errno;
      result = ConnectResult::NoSocket;
      continue;
    }
    // Non-blocking from the start, so that every wait is a poll with a time limit.
    bool connected = connect(m_socket, address->ai_addr, address->ai_addrlen) == 0;
    // The socket becomes writable when the attempt ends, whether it succeeded or not, so SO_ERROR
    // must tell which. Its value goes into errno, and a late refusal then leaves by the same path
    // as an immediate one or a timeout.
    if (!connected && errno == EINPROGRESS && WaitFor(POLLOUT, deadline)) {
      int error = 0;
      socklen_t length = sizeof error;
      if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      errno = error;
      connected = error == 0;
    }
    if (connected) {
      result = ConnectResult::Connected;
      break;
    }
    // Saved before Close, whose own calls may change errno.
    code = errno;
    result = ConnectResult::NotConnected;
    Close();
    // The limit is for the connection as a whole, not for each address.
    if (code == ETIMEDOUT) break;
  }
  freeaddrinfo(addresses);
  return result;
}

std::string CSmtpTransport::LocalAddressLiteral() const {
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN];
  if (local.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(local);
    if (inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return "[" + std::string(text) + "]";
  } else if (local.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(local);
    if (inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) return "[IPv6:" + std::string(text) + "]";
  }
  return {};
}

CSmtpTransport::TlsResult CSmtpTransport::StartTls(const std::string& host, const std::string& caFile,
                                                   Clock::time_point deadline, std::string& reason) {
  ERR_clear_error();
  m_context = SSL_CTX_new(TLS_client_method());
  if (!m_context) {
    reason = OpenSslReason("no TLS context");
    return TlsResult::HandshakeFailed;
  }
  SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
  // A server that closes without a TLS goodbye has still closed; its reply was complete or not.
  SSL_CTX_set_options(m_context, SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_set_default_verify_paths(m_context) != 1) {
    reason = OpenSslReason("cannot read the system's trust store");
    return TlsResult::HandshakeFailed;
  }
  if (!caFile.empty() && SSL_CTX_load_verify_locations(m_context, caFile.c_str(), nullptr) != 1) {
    reason = OpenSslReason("cannot read " + caFile);
    return TlsResult::HandshakeFailed;
  }
  m_ssl = SSL_new(m_context);
  BIO* bio = NoSignalSocketMethod() ? BIO_new(NoSignalSocketMethod()) : nullptr;
  // The session may be missing while the BIO exists. The BIO belongs to no session yet, so it is
  // freed here; a session without a BIO stays in m_ssl for Close.
  if (!m_ssl || !bio) {
    BIO_free(bio);
    reason = OpenSslReason("no TLS session");
    return TlsResult::HandshakeFailed;
  }
  BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(m_socket)));
  // The session now owns the BIO, for reading and writing alike, and SSL_free releases it.
  SSL_set_bio(m_ssl, bio, bio);
  // A certificate names hosts or addresses; server name indication carries host names only.
  const bool literal = IsAddressLiteral(host);
  const bool named =
      literal ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.c_str()) == 1
              : SSL_set_tlsext_host_name(m_ssl, host.c_str()) == 1 && SSL_set1_host(m_ssl, host.c_str()) == 1;
  if (!named) {
    reason = OpenSslReason("cannot check the name " + host);
    return TlsResult::HandshakeFailed;
  }
  for (;;) {
    errno = 0;
    int result = SSL_connect(m_ssl);
    if (result == 1) return TlsResult::Secured;
    // Asked before SSL_get_error, since a refused certificate also ends as SSL_ERROR_SSL. Taken in
    // the other order, it would be reported as a failed handshake and lose its specific reason.
    long verified = SSL_get_verify_result(m_ssl);
    if (verified != X509_V_OK) {
      reason = X509_verify_cert_error_string(verified);
      ERR_clear_error();
      return TlsResult::CertificateRefused;
    }
    const int error = SSL_get_error(m_ssl, result);
    if (error == SSL_ERROR_SSL) {
      reason = OpenSslReason("TLS error");
      return TlsResult::HandshakeFailed;
    }
    if (!WaitForTls(result, deadline)) {
      reason = errno == ETIMEDOUT ? "no answer in time"
               : errno != 0       ? std::strerror(errno)
                                  : "connection closed";
      ERR_clear_error();
      return TlsResult::HandshakeFailed;
    }
  }
}

bool CSmtpTransport::Send(const char* bytes, size_t size, Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < size) {
    if (m_ssl) {
      ERR_clear_error();
      errno = 0;
      // SSL_write takes an int, so one call is given 1 << 20 bytes at most. OpenSSL wants a write
      // that had to wait repeated with the same data; `sent` moves on success alone, so the next
      // turn passes the same pointer and length.
      int n = SSL_write(m_ssl, bytes + sent, static_cast<int>(std::min<size_t>(size - sent, 1 << 20)));
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (!WaitForTls(n, deadline)) {
        return false;
      }
      continue;
    }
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

ssize_t CSmtpTransport::Receive(char* into, size_t size, Clock::time_point deadline) {
  for (;;) {
    if (m_ssl) {
      ERR_clear_error();
      errno = 0;
      // Read first and wait afterwards, unlike the plain path: OpenSSL may already hold decrypted
      // bytes while the socket has nothing more, and a poll would then wait for data that is
      // already here.
      int n = SSL_read(m_ssl, into, static_cast<int>(std::min<size_t>(size, 1 << 20)));
      if (n > 0) return n;
      // The peer's TLS goodbye is an ordinary end of the stream here; WaitForTls would turn it
      // into ECONNRESET.
      if (SSL_get_error(m_ssl, n) == SSL_ERROR_ZERO_RETURN) return 0;
      if (!WaitForTls(n, deadline)) return -1;
      continue;
    }
    if (!WaitFor(POLLIN, deadline)) return -1;
    ssize_t n = recv(m_socket, into, size, 0);
    if (n >= 0) return n;
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
  }
}

bool CSmtpTransport::WaitForTls(int result, Clock::time_point deadline) {
  // Taken before SSL_get_error can disturb it. The callers set errno to 0 before their TLS call,
  // so a value other than 0 comes from that call.
  const int savedErrno = errno;
  switch (SSL_get_error(m_ssl, result)) {
    case SSL_ERROR_WANT_READ:
      return WaitFor(POLLIN, deadline);
    case SSL_ERROR_WANT_WRITE:
      return WaitFor(POLLOUT, deadline);
    case SSL_ERROR_SYSCALL:
      // Without a system error the peer closed the connection mid-record.
      errno = savedErrno != 0 && savedErrno != EAGAIN ? savedErrno : ECONNRESET;
      return false;
    case SSL_ERROR_ZERO_RETURN:
      errno = ECONNRESET;
      return false;
    default:
      errno = EPROTO;
      return false;
  }
}

bool CSmtpTransport::WaitFor(short events, Clock::time_point deadline) const {
  for (;;) {
    // Rounded up, so that 0.4 ms left becomes a poll of 1 ms and not a timeout before the
    // deadline. An interrupted poll comes back here: after 3 of 10 seconds it waits for the
    // remaining 7.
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

void CSmtpTransport::Close() {
  if (m_ssl) {
    // One try at a TLS goodbye; the connection closes whether the server hears it or not.
    if (SSL_is_init_finished(m_ssl)) SSL_shutdown(m_ssl);
    SSL_free(m_ssl);
    m_ssl = nullptr;
  }
  if (m_context) {
    SSL_CTX_free(m_context);
    m_context = nullptr;
  }
  ERR_clear_error();
  // The custom BIO does not close the descriptor when freed, so it is closed here, after the
  // goodbye has had its chance to use it. The reset to -1 lets Close be called again, as the
  // destructor does.
  if (m_socket >= 0) close(m_socket);
  m_socket = -1;
}
