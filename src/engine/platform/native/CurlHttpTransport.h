#pragma once
// HTTP(S) through libcurl's multi interface: nothing blocks, Poll moves every
// transfer on. HTTPS certificates are always verified. libcurl is loaded with the
// first request; where it cannot be, every request answers with a network error
// that says why.
#include <memory>

#include "engine/platform/HttpTransport.h"

namespace Engine::Native {

class CurlHttpTransport : public HttpTransport {
public:
    CurlHttpTransport();
    ~CurlHttpTransport() override;

    void Start(Net::WebRequest request, Done done) override;
    void Poll() override;
    std::size_t InFlight() const override;
    void AbandonAll() override;
    void SetExtraCaFile(std::string path) override;
    const std::string& ExtraCaFile() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::unique_ptr<HttpTransport> CreateCurlTransport();

}  // namespace Engine::Native
