#pragma once
// A scripted HTTP(S) server on a loopback port, running in its own thread for
// the length of one test. Each path answers what the test scripted for it;
// every request that arrived is kept for the test to look at.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace Testing {

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

struct Received {
    std::string method;
    std::string path;
    std::string body;
    std::multimap<std::string, std::string> headers;
};

class LoopbackServer {
public:
    using Script = std::function<Reply(const Received&)>;

    LoopbackServer() : server_(std::make_unique<httplib::Server>()) { Start(); }
    // HTTPS with the given certificate and key files.
    LoopbackServer(const std::string& certFile, const std::string& keyFile)
        : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())) {
        Start();
    }
    ~LoopbackServer() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    int Port() const { return port_; }
    std::string Url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }

    // Hangs up after every answer, so that no idle connection of a client
    // that outlives the test keeps the server from stopping.
    void CloseAfterEachAnswer() { server_->set_keep_alive_max_count(1); }

    // What `path` answers from now on; an unscripted path answers 404.
    void On(const std::string& path, Script script) {
        std::lock_guard lock(mutex_);
        scripts_[path] = std::move(script);
    }
    void On(const std::string& path, Reply reply) {
        On(path, [reply](const Received&) { return reply; });
    }

    std::vector<Received> Requests() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& r : Requests()) out.push_back(r.path);
        return out;
    }

    // Blocks the calling (server) thread until `count` requests have arrived; false on time-out.
    bool WaitForRequests(std::size_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return received_.size() >= count; });
    }

private:
    void Start() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            Received r{req.method, req.path, req.body, {}};
            for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
            Script script;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(r);
                if (auto it = scripts_.find(req.path); it != scripts_.end()) script = it->second;
            }
            arrived_.notify_all();
            Reply reply = script ? script(r) : Reply{404, "{\"error\": \"not scripted\"}"};
            res.status = reply.status;
            res.set_content(reply.body, reply.contentType.c_str());
        };
        server_->set_tcp_nodelay(true);
        server_->Get(R"(/.*)", handler);
        server_->Post(R"(/.*)", handler);
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Until the thread runs, a stop would be missed and the join would wait forever.
        while (!server_->is_running()) std::this_thread::yield();
    }

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<std::string, Script> scripts_;
    std::vector<Received> received_;
};

}  // namespace Testing
