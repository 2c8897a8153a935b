// The two background threads of the link: the receive thread opens the
// connection and reads, the send thread writes what the game queued.
#include <memory>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "engine/core/LogFormat.h"
#include "realtime/PacketFactory.h"
#include "realtime/PublicKeyText.h"
#include "realtime/SyncServerController.h"
#include "realtime/TlsStream.h"

namespace Servers {

namespace {

namespace Log = Engine::Log;

struct ContextFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};

// The platform's own check (trusted chain, matching name) first; a server that
// fails it is still accepted when it shows the pinned public key.
int ValidateServerCertificate(X509_STORE_CTX* store, void* arg) {
    const auto* expectedKey = static_cast<const std::string*>(arg);
    if (X509_verify_cert(store) == 1) return 1;
    const std::string key = PublicKeyText(X509_STORE_CTX_get0_cert(store));
    if (!key.empty() && key == *expectedKey) {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    Log::Error("The server does not have the expected public key.");
    return 0;
}

std::unique_ptr<SSL_CTX, ContextFree> MakeClientContext(const std::string* expectedKey) {
    std::unique_ptr<SSL_CTX, ContextFree> ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx) return ctx;
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(ctx.get());
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(ctx.get(), ValidateServerCertificate, const_cast<std::string*>(expectedKey));
    // A server that drops the connection without a close notice has still ended the stream.
    SSL_CTX_set_options(ctx.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    return ctx;
}

}  // namespace

void SyncServerController::HandleFailure(Failure kind, const ConnectArgs& args, const std::string& error) {
    switch (kind) {
    case Failure::Socket:
        Log::Infof("Failed to connect to url={0} port={1}\nReason:\n{2}", args.Url, args.Port, error);
        break;
    case Failure::Interrupted: break;
    case Failure::Timeout:
        Log::Warningf("Timed out waiting to receive data from the server ({})", error);
        Post(&SyncServerController::ReceiveTimedOut);
        break;
    case Failure::Other:
        Log::Errorf("Receive packets thread exception:\n{0}", error);
        Post(&SyncServerController::UnknownError);
        break;
    }
}

void SyncServerController::ReceivePacketsThread(std::shared_ptr<TlsStream> stream, ConnectArgs args) {
    // A step that failed for a reason other than the socket's is classified by how it ended.
    auto kindOf = [](TlsStream::Status s) {
        return s == TlsStream::Status::Cancelled  ? Failure::Interrupted
               : s == TlsStream::Status::TimedOut ? Failure::Timeout
                                                  : Failure::Other;
    };
    std::thread sendThread;
    const std::string expectedKey = tlsConfiguration.PublicKey();
    std::string error;
    auto run = [&] {
        // 1. The socket.
        const auto opened = args.Port == 0 || args.Port > 65535
                                ? (error = "the port is out of range", TlsStream::Status::Failed)
                                : stream->ConnectTcp(args.Url, static_cast<std::uint16_t>(args.Port), openTimeoutMs,
                                                     error);
        if (opened == TlsStream::Status::Cancelled) return;
        if (opened != TlsStream::Status::Ok) {
            Post(&SyncServerController::CouldNotOpenSocket);
            HandleFailure(Failure::Socket, args, error);
            return;
        }
        isConnecting.store(false);

        // 2. The TLS stream.
        auto context = MakeClientContext(&expectedKey);
        if (!context || !stream->CreateTls(context.get(), error)) {
            Post(&SyncServerController::CouldNotOpenSslStream);
            HandleFailure(Failure::Other, args, error.empty() ? TakeOpenSslErrors() : error);
            return;
        }

        // 3. Authenticate the server.
        const std::string& serverName = tlsConfiguration.TargetHost().empty() ? args.Url : tlsConfiguration.TargetHost();
        if (const auto s = stream->HandshakeClient(serverName, openTimeoutMs, error); s != TlsStream::Status::Ok) {
            if (s == TlsStream::Status::Cancelled) return;
            Post(&SyncServerController::InvalidServer);
            HandleFailure(kindOf(s), args, error);
            return;
        }

        // 4. The connect message, ahead of anything the game queued.
        const Bytes hello = PacketFactory::MakeConnectBuffer(args.IsReconnect, args.UserId, args.MatchId,
                                                             args.MatchToken, args.Mode, args.IsFirstTimePlayer,
                                                             args.MatchTimer);
        if (hello.size() > MaxMessageBytes) {
            // A longer message would reach the server torn; an id or token this long is a fault.
            Post(&SyncServerController::ServerHandshakeFailed);
            HandleFailure(Failure::Other, args,
                          "the connect message is " + std::to_string(hello.size()) + " bytes, more than the " +
                              std::to_string(MaxMessageBytes) + " a message may have");
            return;
        }
        if (const auto s = stream->Write(hello, openTimeoutMs, error); s != TlsStream::Status::Ok) {
            if (s == TlsStream::Status::Cancelled) return;
            Post(&SyncServerController::ServerHandshakeFailed);
            HandleFailure(kindOf(s), args, error);
            return;
        }

        // 5, 6.
        Post(&SyncServerController::Connected);
        sendThread = std::thread(&SyncServerController::SendPacketsThread, this, stream);

        // 7. The read loop: one read is one message.
        for (;;) {
            auto r = stream->Read(MaxMessageBytes, readTimeoutMs);
            switch (r.status) {
            case TlsStream::ReadStatus::Message: receivePacketsQueue.Enqueue(std::move(r.bytes)); continue;
            case TlsStream::ReadStatus::Oversized:
                Log::Errorf("Dropped a message from the game server that was larger than {} bytes.", MaxMessageBytes);
                continue;
            case TlsStream::ReadStatus::Closed:
            case TlsStream::ReadStatus::Cancelled: return;
            case TlsStream::ReadStatus::TimedOut:
                HandleFailure(Failure::Timeout, args, std::to_string(readTimeoutMs) + " ms without data");
                return;
            case TlsStream::ReadStatus::Failed: HandleFailure(Failure::Other, args, r.error); return;
            }
        }
    };
    try {
        run();
    } catch (const std::exception& e) {
        // Out of memory or no thread to be had: the connection ends like any other error.
        HandleFailure(Failure::Other, args, e.what());
    }
    // 9. Always: stop the send thread, close the stream.
    stream->Cancel();
    sendPacketsPending.Set();
    if (sendThread.joinable()) sendThread.join();
    isConnecting.store(false);
}

void SyncServerController::SendPacketsThread(std::shared_ptr<TlsStream> stream) {
    try {
        SendPacketsBlocking(*stream);
    } catch (const std::exception& e) {
        Log::Errorf("Send packets thread exception:\n{0}", e.what());
        Post(&SyncServerController::UnknownError);
    }
    stream->Cancel();
}

void SyncServerController::SendPacketsBlocking(TlsStream& stream) {
    std::vector<Bytes> batch;
    std::string error;
    while (stream.IsConnected()) {
        // Reset before draining: a message queued from now on is either in this
        // batch or sets the event again for the next wait.
        sendPacketsPending.Reset();
        if (sendPacketsQueue.TryDequeueAll(batch)) {
            for (const Bytes& message : batch) {
                const auto s = stream.Write(message, openTimeoutMs, error);
                if (s == TlsStream::Status::Cancelled) return;
                if (s != TlsStream::Status::Ok) {
                    Log::Infof("SendPacketsBlocking: stream.Write exception: {0}", error);
                    return;
                }
            }
        }
        if (!stream.IsConnected()) return;
        sendPacketsPending.Wait();
    }
}

}  // namespace Servers
