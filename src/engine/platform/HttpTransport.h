#pragma once
// Moves web requests over the network: libcurl on desktops and phones, fetch
// in a browser. Net::WebClient stands on it and adds the frame-loop delivery.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>
#include <string>

#include "engine/net/WebRequest.h"

namespace Engine {

// Every call on the main thread.
class HttpTransport {
public:
    using Done = std::function<void(Net::WebResponse)>;

    virtual ~HttpTransport() = default;
    // Starts `request`. `done` runs exactly once, from a later Poll, also when
    // the request cannot even start; it never runs inside Start.
    virtual void Start(Net::WebRequest request, Done done) = 0;
    // Moves every transfer on without waiting and runs `done` of the finished ones.
    virtual void Poll() = 0;
    // Started requests whose `done` has not run yet.
    virtual std::size_t InFlight() const = 0;
    // Drops every unfinished request without running its `done`.
    virtual void AbandonAll() = 0;
    // Trusts the certificates of a PEM file besides the system's (a self-signed
    // local server). Empty: only the system's. Applies to later requests.
    virtual void SetExtraCaFile(std::string path) = 0;
    virtual const std::string& ExtraCaFile() const = 0;
};

// A device without a network: each request fails as a network error at the next poll.
class OfflineHttpTransport : public HttpTransport {
public:
    void Start(Net::WebRequest request, Done done) override;
    void Poll() override;
    std::size_t InFlight() const override { return pending_.size(); }
    void AbandonAll() override { pending_.clear(); }
    void SetExtraCaFile(std::string path) override { caFile_ = std::move(path); }
    const std::string& ExtraCaFile() const override { return caFile_; }

private:
    std::vector<std::pair<std::string, Done>> pending_;  // url, callback
    std::string caFile_;
};

}  // namespace Engine
