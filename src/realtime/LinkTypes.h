#pragma once
// The configuration records and the error vocabulary of the real-time link.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Servers {

// Server name and pinned key of the game server; both come from the game's configuration.
class TLSConfiguration {
public:
    TLSConfiguration() = default;
    // `publicKey`: the expected server key as PublicKeyText writes it; `targetHost`: the
    // server name for the handshake and the certificate check.
    TLSConfiguration(std::string publicKey, std::string targetHost)
        : publicKey(std::move(publicKey)), targetHost(std::move(targetHost)) {}
    const std::string& PublicKey() const { return publicKey; }
    const std::string& TargetHost() const { return targetHost; }

private:
    std::string publicKey;
    std::string targetHost;
};

struct ConnectArgs {
    std::string Url;  // the server's host name or address
    std::uint32_t Port = 0;
    std::string MatchId;
    std::string MatchToken;
    std::int64_t UserId = 0;
    std::string Mode;
    bool IsFirstTimePlayer = false;
    bool IsReconnect = false;
    float MatchTimer = 0;  // seconds
};

enum class ConnectionErrorType : std::int32_t {
    CouldNotOpenSocket = 0,
    CouldNotOpenSslStream = 1,
    InvalidServer = 2,
    HandshakeFailed = 3,
    Unknown = 4,
};

class ConnectionException : public std::runtime_error {
public:
    ConnectionException(Servers::ConnectionErrorType type, std::string inner)
        : std::runtime_error("Failed to open a connection to the server"), type_(type), inner_(std::move(inner)) {}
    Servers::ConnectionErrorType ConnectionErrorType() const { return type_; }
    const std::string& InnerError() const { return inner_; }

private:
    Servers::ConnectionErrorType type_;
    std::string inner_;
};

struct ReadCompletedArgs {
    std::vector<std::uint8_t> FlatBufferBytes;
    std::string jsonServerMessage;
};

}  // namespace Servers
