#pragma once
// Web requests that never block the frame. The platform's transport moves
// them; the running runtime's frame loop polls it once per frame, so every
// completion is delivered on the main thread, in a frame after the one that
// started the request. Several requests may be in flight.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"
#include "engine/rx/Subscription.h"

namespace Engine {
class HttpTransport;
}

namespace Engine::Net {

class WebClient {
public:
    using Callback = std::function<void(WebResponse)>;

    // Sends through `transport` (owned from here on).
    explicit WebClient(std::unique_ptr<HttpTransport> transport);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts `request` (main thread). `done` is called exactly once, on the
    // main thread, unless the runtime that drives the client goes away first.
    // An exception thrown by `done` is logged and goes no further.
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
    struct Driver;
    void EnsureDriven();
    void AbandonAll();

    std::unique_ptr<HttpTransport> transport_;
    Driver* driver_ = nullptr;  // owned by the frame routine's closure; null once it is gone
    Rx::Subscription routine_;
};

}  // namespace Engine::Net
