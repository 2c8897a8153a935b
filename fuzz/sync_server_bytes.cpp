// Arbitrary bytes on the game server's connections. Two players have joined
// one match and said they are ready, two more connections are open and have
// said nothing; the input is then a list of records, each one message (or a
// close, or a clock tick) on one of the four connections:
//   byte 0: bits 0-1 the connection, bit 2 close it afterwards, bit 3 a tick;
//   bytes 1-2: little-endian length (up to 1100), then that many bytes.
// The server must neither crash nor send a message larger than the link takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "realtime/MessageReader.h"
#include "realtime/PacketFactory.h"
#include "server/sync/SyncHub.h"

namespace {

using namespace SyncGameServer;

struct CheckingTransport : Transport {
    void Send(ConnectionId, const Servers::Bytes& bytes) override {
        if (bytes.size() > Servers::MaxMessageBytes || !Servers::MessageReader::Read(bytes)) std::abort();
    }
    void Close(ConnectionId) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckingTransport transport;
    HubSettings settings;
    settings.rules.rounds = 2;
    SyncHub hub(settings, transport);
    double now = 0;
    for (ConnectionId id = 1; id <= 4; ++id) hub.OnOpen(id, now);
    for (ConnectionId id = 1; id <= 2; ++id) {
        hub.OnMessage(id, Servers::PacketFactory::MakeConnectBuffer(false, static_cast<std::int64_t>(id), "fuzz",
                                                                    "t", "duel", false, 0), now);
        hub.OnMessage(id, Servers::PacketFactory::MakePlayerReadyBuffer(), now);
    }
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t ctl = data[at];
        const std::size_t len = std::min<std::size_t>((data[at + 1] | (data[at + 2] << 8)) % 1101, size - at - 3);
        const ConnectionId id = (ctl & 3) + 1;
        // Each read of a connection gives a buffer of its own, as the listener does.
        const Servers::Bytes message(data + at + 3, data + at + 3 + len);
        hub.OnMessage(id, message, now);
        if (ctl & 4) hub.OnClosed(id, now);
        if (ctl & 8) {
            now += 0.25 * (ctl >> 4) + 1;
            hub.Tick(now);
        }
        at += 3 + len;
    }
    hub.Tick(now + 1000);
    return 0;
}
