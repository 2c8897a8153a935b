/*
 * Runs the sockets and threads around the hub: one thread accepts, one ticks, and each connection
 * has its own reading thread in Serve. Incoming messages go from Serve to the hub, which answers
 * through Send and Close while holding its lock. The lock order is therefore the hub's mutex
 * first, then connectionsMutex_, and the hub must not be called with connectionsMutex_ held. Stop
 * wakes and joins the threads before it closes the descriptors they use.
 */
#include "server/sync/SyncListener.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/LogFormat.h"
#include "realtime/MessageReader.h"

namespace SyncGameServer {

namespace Log = Engine::Log;

SyncListener::SyncListener(ListenerSettings settings, HubSettings hub, ServerContext context)
    : settings_(std::move(settings)), context_(std::move(context)), hub_(hub, *this) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The host must be a numeric address; a name such as "localhost" is rejected rather than
    // looked up.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(settings_.port);
    if (const int rc = getaddrinfo(settings_.host.c_str(), service.c_str(), &hints, &found); rc != 0)
        throw std::runtime_error("cannot listen on " + settings_.host + ": " + gai_strerror(rc));
    listenFd_ = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Lets a restarted server bind its port again while old connections are still in TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool bound = listenFd_ >= 0 && bind(listenFd_, found->ai_addr, found->ai_addrlen) == 0 &&
                       listen(listenFd_, 64) == 0;
    freeaddrinfo(found);
    if (!bound) {
        const std::string reason = std::strerror(errno);
        if (listenFd_ >= 0) close(listenFd_);
        throw std::runtime_error("cannot listen on " + settings_.host + ":" + service + ": " + reason);
    }
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    // With port 0 the system picks the port, so the real one is read back from the socket.
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The destructor does not run when a constructor throws, so the socket has to be closed
        // here.
        close(listenFd_);
        throw std::runtime_error("cannot create the wake pipe");
    }
    // The threads start last, when everything they use is set up and none of the throws above
    // could leave one running.
    acceptThread_ = std::thread(&SyncListener::AcceptLoop, this);
    tickThread_ = std::thread(&SyncListener::TickLoop, this);
}

SyncListener::~SyncListener() { Stop(); }

double SyncListener::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void SyncListener::Stop() {
    // Only the first call does the work. The destructor calls Stop again after an explicit one,
    // and that second call returns here.
    if (stopping_.exchange(true)) return;
    const char wake = 1;
    // Nobody reads this byte, so the pipe stays readable and the one write wakes both the accept
    // and the tick thread.
    [[maybe_unused]] const auto n = write(wakePipe_[1], &wake, 1);
    // Once the accept thread has been joined, no new connection can be added to the map emptied
    // below.
    if (acceptThread_.joinable()) acceptThread_.join();
    if (tickThread_.joinable()) tickThread_.join();
    std::map<ConnectionId, std::unique_ptr<Connection>> all;
    {
        std::lock_guard lock(connectionsMutex_);
        for (auto& [id, c] : connections_) c->stream->Cancel();
        // The connections are moved out so the joins run without the lock: a Serve thread may
        // still need it in Send or Close, and joining under it would deadlock.
        all.swap(connections_);
    }
    for (auto& [id, c] : all)
        if (c->thread.joinable()) c->thread.join();
    close(listenFd_);
    close(wakePipe_[0]);
    close(wakePipe_[1]);
}

void SyncListener::AcceptLoop() {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    while (!stopping_.load()) {
        ReapFinished();
        // The timeout of one second lets finished connections be reaped even when no new client
        // arrives.
        if (poll(fds, 2, 1000) <= 0) continue;
        if (fds[1].revents) break;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Held until the connection is in the map, so a Send or Close for the new id waits and
        // then finds it.
        std::lock_guard lock(connectionsMutex_);
        if (connections_.size() >= settings_.maxConnections) {
            close(fd);  // full: the client sees its connection end at once
            continue;
        }
        // Ids start at 1 because the hub uses 0 for a seat without a connection.
        const ConnectionId id = nextId_++;
        auto c = std::make_unique<Connection>();
        c->stream = std::make_shared<Servers::TlsStream>(fd);
        // The pointer to done stays valid when the unique_ptr moves into the map, as the
        // Connection itself does not move.
        c->thread = std::thread(&SyncListener::Serve, this, id, c->stream, &c->done);
        connections_.emplace(id, std::move(c));
    }
}

void SyncListener::ReapFinished() {
    std::vector<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard lock(connectionsMutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (it->second->done.load()) {
                finished.push_back(std::move(it->second));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock. Setting done is the last thing Serve does, so these joins are
    // short.
    for (auto& c : finished) c->thread.join();
}

void SyncListener::TickLoop() {
    pollfd wake{wakePipe_[0], POLLIN, 0};
    while (!stopping_.load()) {
        // The poll doubles as the sleep between ticks: a timeout returns 0 and leads to a tick,
        // while the wake byte ends the loop.
        if (poll(&wake, 1, settings_.tickMs) > 0) break;
        hub_.Tick(Now());
    }
}

void SyncListener::Serve(ConnectionId id, std::shared_ptr<Servers::TlsStream> stream, std::atomic<bool>* done) {
    std::string error;
    // The hub hears of a connection only after its handshake. A failed one skips both OnOpen and
    // OnClosed, so the two calls stay paired.
    if (stream->CreateTls(context_.get(), error) &&
        stream->HandshakeServer(settings_.handshakeMs, error) == Servers::TlsStream::Status::Ok) {
        hub_.OnOpen(id, Now());
        for (;;) {
            // A connection the hub closed waits only briefly for the peer's end.
            auto r = stream->Read(Servers::MaxMessageBytes, stream->IsFinishing() ? 1000 : settings_.idleMs);
            if (r.status == Servers::TlsStream::ReadStatus::Message) {
                // Once the hub has closed the connection, further messages are read and discarded
                // until the peer ends or the short wait runs out.
                if (!stream->IsFinishing()) hub_.OnMessage(id, r.bytes, Now());
                continue;
            }
            if (r.status == Servers::TlsStream::ReadStatus::Oversized) {
                Log::Warningf("Connection {}: dropped a message larger than {} bytes.", id, Servers::MaxMessageBytes);
                continue;
            }
            break;
        }
        // Called even when the hub closed the connection itself; if the session is already gone,
        // the hub ignores it.
        hub_.OnClosed(id, Now());
    }
    stream->Cancel();
    // Must stay last: from here on ReapFinished may join this thread and destroy the Connection
    // that holds the flag.
    done->store(true);
}

void SyncListener::Send(ConnectionId id, const Servers::Bytes& bytes) {
    // The shared pointer keeps the stream alive during the write, which runs without
    // connectionsMutex_ because it may wait up to writeMs.
    std::shared_ptr<Servers::TlsStream> stream;
    {
        std::lock_guard lock(connectionsMutex_);
        if (auto it = connections_.find(id); it != connections_.end()) stream = it->second->stream;
    }
    std::string error;
    // A failed write only cancels the stream. The hub's lock is held here, so OnClosed has to come
    // from the connection's own thread.
    if (stream && stream->Write(bytes, settings_.writeMs, error) != Servers::TlsStream::Status::Ok) stream->Cancel();
}

// Runs on whichever thread is inside the hub, possibly the connection's own, so it joins nothing
// and leaves the entry to ReapFinished.
void SyncListener::Close(ConnectionId id) {
    std::lock_guard lock(connectionsMutex_);
    if (auto it = connections_.find(id); it != connections_.end()) it->second->stream->Finish();
}

}  // namespace SyncGameServer
