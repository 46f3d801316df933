// Apart from the tests' own sources: the kernel's TCP header, for the byte counts of
// TCP_INFO, clashes with the C library's, which the WebSocket library includes.
#include "support/socket_buffers.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace testing_support {

// Scans every open descriptor of this process and keeps only IPv4 sockets that have a peer. A
// socket whose peer port is `port` is the plugin's end, and one whose own port is `port` is the
// service's. Descriptors that are not sockets fail getsockname, and a listening socket fails
// getpeername, so both are skipped. If several sockets match, the last one seen wins.
ServiceConnectionEnds FindServiceConnection(std::uint16_t port) {
    ServiceConnectionEnds ends;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        // Two separate checks, because the two ends are different descriptors, and one pass over
        // the directory must find both.
        if (ntohs(peer.sin_port) == port) ends.plugin = fd;
        if (ntohs(local.sin_port) == port) ends.service = fd;
    }
    return ends;
}

SocketBytes BytesInSocketBuffers(std::uint16_t port) {
    const ServiceConnectionEnds ends = FindServiceConnection(port);
    SocketBytes bytes;
    int queued = 0;
    // `queued` is shared by both reads. An end that is missing, or an ioctl that fails, leaves
    // that field at 0, so a connection that is not found reads as empty.
    if (ends.plugin >= 0 && ioctl(ends.plugin, SIOCOUTQ, &queued) == 0) bytes.plugin = static_cast<std::size_t>(queued);
    if (ends.service >= 0 && ioctl(ends.service, FIONREAD, &queued) == 0) bytes.service = static_cast<std::size_t>(queued);
    return bytes;
}

std::size_t GrantedSendBuffer(std::uint16_t port) {
    const int fd = FindServiceConnection(port).plugin;
    int bytes = 0;
    socklen_t size = sizeof bytes;
    // The figure Linux reports back, which is twice what it keeps for data. 0 covers both no
    // socket and a failed call.
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, &size) != 0) return 0;
    return static_cast<std::size_t>(bytes);
}

std::uint64_t BytesThePluginSent(std::uint16_t port) {
    const int fd = FindServiceConnection(port).plugin;
    tcp_info info{};
    socklen_t size = sizeof info;
    // Counts only bytes the peer has acknowledged, so WebSocket framing counts too, and anything
    // still queued does not.
    if (fd < 0 || getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
    return info.tcpi_bytes_acked;
}

// Busy-waits with yield rather than sleeping. Each round rescans every descriptor. A connection
// that cannot be found counts as drained at once.
bool SocketsDrained(std::uint16_t port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (BytesInSocketBuffers(port).Both() > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace testing_support
