#include "engine/net/WebClient.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HttpTransport.h"

namespace Engine::Net {

// Lives in the frame routine's closure: when the runtime that runs the routine
// goes away, the closure dies with it and the transfers it was driving are dropped.
struct WebClient::Driver {
    WebClient* client;
    explicit Driver(WebClient* c) : client(c) {}
    ~Driver() {
        // A routine that ended on its own had nothing in flight; one replaced
        // by a newer routine is no longer the client's driver.
        if (!client || client->driver_ != this) return;
        client->driver_ = nullptr;
        client->AbandonAll();
    }
};

WebClient::WebClient(std::unique_ptr<HttpTransport> transport) : transport_(std::move(transport)) {
    if (!transport_) throw std::invalid_argument("WebClient needs a transport");
}

WebClient::~WebClient() {
    if (driver_) driver_->client = nullptr;
    routine_.Dispose();
}

void WebClient::Send(WebRequest request, Callback done) {
    transport_->Start(std::move(request), [done = std::move(done)](WebResponse response) {
        if (!done) return;
        try {
            done(std::move(response));
        } catch (const std::exception& e) {
            Log::Error(std::string("WEB REQUEST CALLBACK FAILED: ") + e.what());
        }
    });
    EnsureDriven();
}

void WebClient::EnsureDriven() {
    if (routine_.IsActive() && driver_) return;
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return;
    routine_.Dispose();
    auto driver = std::make_shared<Driver>(this);
    driver_ = driver.get();
    routine_ = runtime->GetScheduler().RunEveryFrame([this, driver](float) {
        Poll();
        return InFlight() > 0;
    });
}

void WebClient::SetExtraCaFile(std::string path) { transport_->SetExtraCaFile(std::move(path)); }

const std::string& WebClient::ExtraCaFile() const { return transport_->ExtraCaFile(); }

std::size_t WebClient::InFlight() const { return transport_->InFlight(); }

void WebClient::Poll() { transport_->Poll(); }

void WebClient::AbandonAll() {
    if (const std::size_t n = transport_->InFlight(); n > 0)
        Log::Warning("WEB REQUESTS DROPPED WITH THEIR RUNTIME: " + std::to_string(n));
    transport_->AbandonAll();
}

}  // namespace Engine::Net
