#pragma once
// One TCP connection with TLS on top, for the real-time link and its server.
// Two threads may use one stream at once, one reading and one writing: every
// OpenSSL call on the connection is made under the stream's own lock on a
// non-blocking socket, and the waits for the socket happen outside the lock,
// so a read that is waiting for data never holds up a write. Cancel wakes
// every wait at once, from any thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <openssl/ssl.h>

namespace Servers {

class TlsStream {
public:
    enum class ReadStatus {
        Message,    // `bytes` holds what one read returned
        Closed,     // the peer closed the stream
        TimedOut,   // nothing arrived within the read timeout
        Oversized,  // the peer wrote more than the read allows in one message; it was dropped
        Cancelled,  // Cancel was called
        Failed,     // a socket or TLS error; `error` says which
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Failed;
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    enum class Status { Ok, Cancelled, TimedOut, Failed };

    TlsStream();
    // Takes a socket that accept() returned (the server side); the stream owns and closes it.
    explicit TlsStream(int acceptedSocket);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    // Resolves `host` and connects to the first address that answers, IPv4 or IPv6,
    // with no-delay on. `timeoutMs` in milliseconds bounds each attempt.
    Status ConnectTcp(const std::string& host, std::uint16_t port, int timeoutMs, std::string& error);
    // Wraps the connected socket in TLS. `context` is borrowed and must outlive the stream.
    bool CreateTls(SSL_CTX* context, std::string& error);
    // The TLS handshake as client (`serverName` for SNI and the certificate's name) or as server.
    Status HandshakeClient(const std::string& serverName, int timeoutMs, std::string& error);
    Status HandshakeServer(int timeoutMs, std::string& error);

    // One read of at most `maxBytes`: the bytes of one record the peer wrote.
    // `timeoutMs` in milliseconds is how long to wait for data.
    ReadResult Read(std::size_t maxBytes, int timeoutMs);
    // One write of the whole message (one TLS record). `timeoutMs` bounds the wait for room.
    Status Write(std::span<const std::uint8_t> bytes, int timeoutMs, std::string& error);

    // Wakes every wait and makes later operations end as Cancelled; shuts the socket
    // down so the peer sees the end. Thread-safe and idempotent.
    void Cancel();
    bool IsCancelled() const { return cancelled_.load(); }
    // Ends the sending direction politely (TLS close notice, then TCP end) so the
    // peer reads everything written before; reads go on until the peer closes.
    void Finish();
    bool IsFinishing() const { return finishing_.load(); }
    // True while the socket is connected and not shut down.
    bool IsConnected() const { return connected_.load(); }

private:
    enum class Wait { Ready, Cancelled, TimedOut, Failed };
    Wait WaitFor(short events, int timeoutMs);
    Status Handshake(bool asClient, int timeoutMs, std::string& error);
    void SetConnected(bool connected) { connected_.store(connected); }

    std::atomic<int> fd_{-1};  // set by the connecting thread, shut down by Cancel from any thread
    int cancelPipe_[2] = {-1, -1};
    SSL* ssl_ = nullptr;
    std::mutex sslMutex_;  // every SSL_* call on ssl_
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> finishing_{false};
};

// The text of the last OpenSSL errors on this thread (and clears them).
std::string TakeOpenSslErrors();

}  // namespace Servers
