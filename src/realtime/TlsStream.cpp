/*
 * Carries messages over one TCP socket with TLS on top. A client calls ConnectTcp, CreateTls and
 * HandshakeClient in that order; a server starts from an accepted socket and goes on with
 * CreateTls and HandshakeServer. Handshake, Read and Write share one pattern: try the OpenSSL call
 * under sslMutex_, and if it needs the socket, release the lock and sleep in WaitFor until a
 * deadline. Cancel ends those waits through a flag, a pipe and a socket shutdown.
 */
#include "realtime/TlsStream.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>

namespace Servers {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A write to a socket the peer has closed must fail, not end the process.
void IgnoreBrokenPipes() {
    // The setting is process-wide, so it is made once, and only while SIGPIPE has its default
    // action; a handler the program installed earlier stays in place.
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGPIPE, &ignore, nullptr);
        }
    });
}

// poll takes a negative timeout as "wait forever", so a deadline already passed must become 0.
int RemainingMs(SteadyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

// Entries come out oldest first, two of them as "first; second". With nothing queued the text is
// empty, and Read and Write then supply their own.
std::string TakeOpenSslErrors() {
    std::string text;
    while (const unsigned long e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!text.empty()) text += "; ";
        text += buf;
    }
    return text;
}

TlsStream::TlsStream() {
    IgnoreBrokenPipes();
    // Non-blocking, so the write in Cancel cannot stall. Without a pipe both ends are -1, WaitFor
    // polls the socket alone, and the shutdown in Cancel has to wake it.
    if (pipe2(cancelPipe_, O_CLOEXEC | O_NONBLOCK) != 0) cancelPipe_[0] = cancelPipe_[1] = -1;
}

TlsStream::TlsStream(int acceptedSocket) : TlsStream() {
    fd_ = acceptedSocket;
    fcntl(acceptedSocket, F_SETFL, fcntl(acceptedSocket, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    setsockopt(acceptedSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    SetConnected(true);
}

TlsStream::~TlsStream() {
    // SSL_set_fd does not hand over the socket, so it still has to be closed below. No lock is
    // taken: no other thread may be using the stream by now.
    if (ssl_) SSL_free(ssl_);
    if (fd_.load() >= 0) ::close(fd_.load());
    for (int p : cancelPipe_)
        if (p >= 0) ::close(p);
}

TlsStream::Wait TlsStream::WaitFor(short events, int timeoutMs) {
    // The byte Cancel writes to the pipe is never read, so the pipe stays readable and later waits
    // also return at once.
    pollfd fds[2] = {{fd_.load(), events, 0}, {cancelPipe_[0], POLLIN, 0}};
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (cancelled_.load()) return Wait::Cancelled;
        const int n = ::poll(fds, cancelPipe_[0] >= 0 ? 2 : 1, RemainingMs(deadline));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Wait::Failed;
        }
        // Tested before readiness, because the shutdown in Cancel also makes the socket ready and
        // would otherwise pass for Ready.
        if (cancelled_.load() || (fds[1].revents & POLLIN)) return Wait::Cancelled;
        if (n == 0) return Wait::TimedOut;
        // An error or hang-up is "ready" too: the next call reports what happened.
        if (fds[0].revents) return Wait::Ready;
    }
}

TlsStream::Status TlsStream::ConnectTcp(const std::string& host, std::uint16_t port, int timeoutMs,
                                        std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;  // the resolved address decides IPv4 or IPv6
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = std::string("cannot resolve the host: ") + gai_strerror(rc);
        return Status::Failed;
    }
    error = "no address to connect to";
    Status status = Status::Failed;
    // Each address gets the full timeout: at 15000 ms, two addresses that never answer take about
    // 30000 ms, name lookup not counted. A timeout moves on to the next address, a cancel ends the
    // loop.
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        fd_ = fd;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            const Wait w = WaitFor(POLLOUT, timeoutMs);
            if (w == Wait::Cancelled || w == Wait::TimedOut) {
                // Cleared first, so that fd_ does not name a closed descriptor whose number the
                // system may hand out again.
                fd_ = -1;
                ::close(fd);
                status = w == Wait::Cancelled ? Status::Cancelled : Status::TimedOut;
                error = w == Wait::Cancelled ? "cancelled" : "the connection attempt timed out";
                if (w == Wait::Cancelled) break;
                continue;
            }
            int soError = 0;
            socklen_t len = sizeof soError;
            // A writable socket has only finished trying; SO_ERROR holds the outcome. Copied to rc
            // and errno, it is handled below like an immediate result: ECONNREFUSED gives rc -1,
            // its text in error, and the next address.
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            rc = soError == 0 ? 0 : -1;
            errno = soError;
        }
        if (rc == 0) {
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            SetConnected(true);
            status = Status::Ok;
            error.clear();
            break;
        }
        error = std::strerror(errno);
        fd_ = -1;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return status;
}

bool TlsStream::CreateTls(SSL_CTX* context, std::string& error) {
    std::lock_guard lock(sslMutex_);
    ssl_ = context ? SSL_new(context) : nullptr;
    if (!ssl_ || SSL_set_fd(ssl_, fd_.load()) != 1) {
        error = "cannot create the TLS stream: " + TakeOpenSslErrors();
        return false;
    }
    return true;
}

TlsStream::Status TlsStream::HandshakeClient(const std::string& serverName, int timeoutMs, std::string& error) {
    {
        std::lock_guard lock(sslMutex_);
        if (!serverName.empty()) {
            X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
            // An address is checked against the certificate's IP entries, a name against its DNS names.
            if (X509_VERIFY_PARAM_set1_ip_asc(param, serverName.c_str()) != 1) {
                SSL_set_tlsext_host_name(ssl_, serverName.c_str());
                SSL_set1_host(ssl_, serverName.c_str());
            }
            // The address parse fails for an ordinary host name; anything it queued must not turn
            // up in a later error text.
            ERR_clear_error();
        }
    }
    return Handshake(true, timeoutMs, error);
}

TlsStream::Status TlsStream::HandshakeServer(int timeoutMs, std::string& error) {
    return Handshake(false, timeoutMs, error);
}

TlsStream::Status TlsStream::Handshake(bool asClient, int timeoutMs, std::string& error) {
    // One deadline covers all the round trips: if the first wait uses 4000 of 15000 ms, the next
    // gets at most 11000.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int rc, err;
        {
            std::lock_guard lock(sslMutex_);
            // SSL_get_error also looks at this thread's error queue, where an old entry could turn
            // a plain want-read into a failure.
            ERR_clear_error();
            rc = asClient ? SSL_connect(ssl_) : SSL_accept(ssl_);
            err = SSL_get_error(ssl_, rc);
            if (rc == 1) return Status::Ok;
            if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) {
                const long verify = SSL_get_verify_result(ssl_);
                error = "TLS handshake failed: " + TakeOpenSslErrors();
                if (err == SSL_ERROR_SYSCALL) error += errno ? std::strerror(errno) : "the peer closed the connection";
                if (verify != X509_V_OK) error += std::string(" (") + X509_verify_cert_error_string(verify) + ")";
                return Status::Failed;
            }
        }
        // The direction comes from err, not from the operation, since TLS may have to read before
        // it can write.
        const Wait w = WaitFor(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, RemainingMs(deadline));
        if (w == Wait::Cancelled) return error = "cancelled", Status::Cancelled;
        if (w == Wait::TimedOut) return error = "the TLS handshake timed out", Status::TimedOut;
        if (w == Wait::Failed) return error = std::strerror(errno), Status::Failed;
    }
}

TlsStream::ReadResult TlsStream::Read(std::size_t maxBytes, int timeoutMs) {
    ReadResult result;
    std::vector<std::uint8_t> buffer(maxBytes);
    // Set once for the whole call: a record without message data, such as a session ticket, wakes
    // the wait but does not extend it.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (cancelled_.load()) {
            result.status = ReadStatus::Cancelled;
            return result;
        }
        int rc, err;
        {
            std::lock_guard lock(sslMutex_);
            ERR_clear_error();
            rc = SSL_read(ssl_, buffer.data(), static_cast<int>(buffer.size()));
            err = SSL_get_error(ssl_, rc);
            if (rc > 0) {
                // A record is read whole or in parts; what is left of it after a full
                // buffer means the peer's message was larger than allowed.
                if (static_cast<std::size_t>(rc) == maxBytes && SSL_pending(ssl_) > 0) {
                    // With maxBytes 1024 and a record of 1500, the first read returns 1024 and
                    // leaves 476, discarded here so the next Read starts at a new record. A record
                    // of exactly 1024 leaves nothing pending and is a normal message.
                    std::uint8_t rest[512];
                    while (SSL_pending(ssl_) > 0 && SSL_read(ssl_, rest, sizeof rest) > 0) {
                    }
                    result.status = ReadStatus::Oversized;
                    return result;
                }
                buffer.resize(static_cast<std::size_t>(rc));
                result.bytes = std::move(buffer);
                result.status = ReadStatus::Message;
                return result;
            }
            // The peer's close notice. With SSL_OP_IGNORE_UNEXPECTED_EOF, which the client's
            // context sets, a connection dropped without one ends here too.
            if (err == SSL_ERROR_ZERO_RETURN) {
                result.status = ReadStatus::Closed;
                return result;
            }
            if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) {
                if (cancelled_.load()) {
                    result.status = ReadStatus::Cancelled;
                    return result;
                }
                result.status = ReadStatus::Failed;
                result.error = TakeOpenSslErrors();
                if (err == SSL_ERROR_SYSCALL && errno) result.error += std::strerror(errno);
                if (result.error.empty()) result.error = "the connection broke";
                return result;
            }
        }
        const Wait w = WaitFor(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, RemainingMs(deadline));
        if (w == Wait::Cancelled) {
            result.status = ReadStatus::Cancelled;
            return result;
        }
        if (w == Wait::TimedOut) {
            result.status = ReadStatus::TimedOut;
            return result;
        }
        if (w == Wait::Failed) {
            result.status = ReadStatus::Failed;
            result.error = std::strerror(errno);
            return result;
        }
    }
}

// One writer at a time: the lock is released during the wait, and OpenSSL expects an unfinished
// write to be repeated with the same data. A record carries at most 16384 bytes, so a longer span
// reaches the peer's Read in pieces.
TlsStream::Status TlsStream::Write(std::span<const std::uint8_t> bytes, int timeoutMs, std::string& error) {
    // SSL_write has no defined behaviour for zero bytes.
    if (bytes.empty()) return Status::Ok;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (cancelled_.load()) return error = "cancelled", Status::Cancelled;
        int rc, err;
        {
            std::lock_guard lock(sslMutex_);
            ERR_clear_error();
            // Without partial writes a retry after WANT_WRITE sends the same record whole.
            rc = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
            err = SSL_get_error(ssl_, rc);
            if (rc > 0) return Status::Ok;
            if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) {
                if (cancelled_.load()) return error = "cancelled", Status::Cancelled;
                error = TakeOpenSslErrors();
                if (err == SSL_ERROR_SYSCALL && errno) error += std::strerror(errno);
                if (error.empty()) error = "the connection broke";
                return Status::Failed;
            }
        }
        const Wait w = WaitFor(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, RemainingMs(deadline));
        if (w == Wait::Cancelled) return error = "cancelled", Status::Cancelled;
        if (w == Wait::TimedOut) return error = "timed out waiting to write", Status::TimedOut;
        if (w == Wait::Failed) return error = std::strerror(errno), Status::Failed;
    }
}

void TlsStream::Finish() {
    if (finishing_.exchange(true) || cancelled_.load()) return;
    {
        std::lock_guard lock(sslMutex_);
        if (ssl_) SSL_shutdown(ssl_);
    }
    if (const int fd = fd_.load(); fd >= 0) ::shutdown(fd, SHUT_WR);
}

void TlsStream::Cancel() {
    // The flag is set before anything is woken, so a woken thread already finds it. Taking no
    // lock, Cancel never waits for a TLS call.
    if (cancelled_.exchange(true)) return;
    SetConnected(false);
    if (cancelPipe_[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const auto n = ::write(cancelPipe_[1], &wake, 1);
    }
    // Shut down, not closed: another thread may still be polling the descriptor, which stays
    // reserved until the destructor closes it.
    if (const int fd = fd_.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

}  // namespace Servers
