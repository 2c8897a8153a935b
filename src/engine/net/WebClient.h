#pragma once
// Web requests that never block the frame. Transfers run inside libcurl's
// multi interface; the running runtime's frame loop moves them on once per
// frame, so every completion is delivered on the main thread, in a frame
// after the one that started the request. Several requests may be in flight.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"
#include "engine/rx/Subscription.h"

namespace Engine::Net {

class WebClient {
public:
    using Callback = std::function<void(WebResponse)>;

    // The process's client, driven by the frames of whichever runtime is running.
    static WebClient& Shared();

    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts `request` (main thread). `done` is called exactly once, on the
    // main thread, unless the runtime that drives the client goes away first.
    // Certificates of HTTPS servers are always verified.
    void Send(WebRequest request, Callback done);

    // Trusts the certificates of a PEM file in addition to the system's (a
    // self-signed local server). Empty: only the system's. Applies to later requests.
    void SetExtraCaFile(std::string path);
    const std::string& ExtraCaFile() const;

    std::size_t InFlight() const;

    // Moves every transfer on and delivers the finished ones. The frame routine
    // calls this; without a running runtime the owner calls it itself.
    void Poll();

private:
    struct Impl;
    struct Driver;
    void EnsureDriven();
    void AbandonAll();

    std::unique_ptr<Impl> impl_;
    Driver* driver_ = nullptr;  // owned by the frame routine's closure; null once it is gone
    Rx::Subscription routine_;
};

}  // namespace Engine::Net
