// What the kernel holds of the plugin's connection to a service on the loopback port, and
// what it granted its sockets, read from the process's own descriptors: the figures of
// the tests that fill or drain those buffers depend on what the system grants, which a
// stock kernel caps far below what these machines allow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testing_support {

// The two ends of the loopback connection to the service on `port`, as descriptors of
// this process: -1 for an end it does not hold.
struct ServiceConnectionEnds {
    int plugin = -1;
    int service = -1;
};

ServiceConnectionEnds FindServiceConnection(std::uint16_t port);

// What the kernel holds of the connection: bytes the plugin's socket has not had taken,
// and bytes the service's socket has not handed to the service.
struct SocketBytes {
    std::size_t plugin = 0;
    std::size_t service = 0;
    std::size_t Both() const { return plugin + service; }
};

SocketBytes BytesInSocketBuffers(std::uint16_t port);

// The send buffer the system gave the plugin's socket, as it reports it (Linux reports
// twice what it keeps for data); 0 when there is no such socket.
std::size_t GrantedSendBuffer(std::uint16_t port);

// Every byte the plugin's socket has had taken by the service's since it connected,
// WebSocket framing and all.
std::uint64_t BytesThePluginSent(std::uint16_t port);

// A client's WebSocket frame of a text of `bytes`: the header, its extended length, and
// the mask.
constexpr std::size_t ClientFrameBytes(std::size_t bytes) {
    const std::size_t length = bytes <= 125 ? 0 : bytes <= 0xFFFF ? 2 : 8;
    return bytes + 2 + length + 4;
}

// Waits, in real time, until a service that reads has taken everything the plugin's
// socket held: what the plugin writes next starts from empty buffers, as after a tick's
// thirty milliseconds. False when that takes seconds.
bool SocketsDrained(std::uint16_t port);

}  // namespace testing_support
