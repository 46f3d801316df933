/*
 * Builds the environment the benchmarks share. SetUpEnvironment records the process's CPUs, pins
 * the main thread, creates the one SimGame, moves the documents folder and log into a fresh
 * temporary directory, then binds a DiscardServer and opens the plugin's connection to it. A
 * DiscardServer runs its own io_context on a thread pinned to the peer CPU, accepts one WebSocket
 * client and counts each message it reads. Game, Server and the log and drain helpers all read the
 * static Environment, so SetUpEnvironment must have run first.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

#include "host/debug_log.h"
#include "haptics/connection.h"
#include "sim/service/service_port.h"

namespace bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The CPUs the process was started with, in order, taken before any thread narrows its own.
std::vector<int> AllowedCpus() {
    // Computed once, on the first call, and kept. sched_getaffinity(0) reads the calling thread's
    // mask, so that first call must come before any thread narrows its own; if the call fails, the
    // list stays empty.
    static const std::vector<int> cpus = [] {
        std::vector<int> found;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) == 0) {
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                if (CPU_ISSET(cpu, &set)) found.push_back(cpu);
            }
        }
        return found;
    }();
    return cpus;
}

void RunOn(std::size_t index) {
    const std::vector<int> cpus = AllowedCpus();
    if (cpus.empty()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    // An index past the end falls back to the last allowed CPU. With CPUs {0,1}, RunOn(2) pins to
    // 1, beside the peer; with one CPU, all three roles land on it.
    CPU_SET(cpus[std::min(index, cpus.size() - 1)], &set);
    ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
}

}  // namespace

void RunOnBenchCpu() { RunOn(0); }
void RunOnPeerCpu() { RunOn(1); }

void RunOnLoopCpu() { RunOn(2); }

struct DiscardServer::Impl {
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    // Empty until a client has connected, because the stream is built around the accepted socket.
    std::optional<websocket::stream<tcp::socket>> stream;
    beast::flat_buffer incoming;
    asio::steady_timer pause{io};
    std::chrono::microseconds pauseAfterEach{0};
    std::atomic<std::uint64_t> messages{0};
    std::uint16_t port = 0;
    std::thread thread;

    // Each completed read schedules the next, either directly or after the timer, so reads never
    // overlap. Any read or wait error ends the chain, and the server reads no more.
    void ReadNext() {
        if (pauseAfterEach == kNeverReads) return;
        stream->async_read(incoming, [this](beast::error_code error, std::size_t) {
            if (error) return;
            incoming.consume(incoming.size());
            messages.fetch_add(1, std::memory_order_release);
            if (pauseAfterEach == kReadsAtOnce) return ReadNext();
            pause.expires_after(pauseAfterEach);
            pause.async_wait([this](beast::error_code waitError) {
                if (!waitError) ReadNext();
            });
        });
    }
};

DiscardServer::DiscardServer(std::uint16_t port, std::chrono::microseconds pauseAfterEach)
    : impl_(std::make_unique<Impl>()) {
    Impl& self = *impl_;
    self.pauseAfterEach = pauseAfterEach;
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    self.acceptor.open(endpoint.protocol());
    self.acceptor.set_option(tcp::acceptor::reuse_address(true));
    self.acceptor.bind(endpoint);
    self.acceptor.listen();
    // With port 0 the kernel picks a free port; reading it back here gives Port() the real one.
    self.port = self.acceptor.local_endpoint().port();
    self.acceptor.async_accept([&self](beast::error_code error, tcp::socket socket) {
        // One client only: the port is given back at once, so the suites of other
        // engineers that need it wait no longer than the handshake.
        beast::error_code ignored;
        self.acceptor.close(ignored);
        if (error) return;
        socket.set_option(tcp::no_delay(true), ignored);
        self.stream.emplace(std::move(socket));
        self.stream->read_message_max(64u * 1024u * 1024u);
        self.stream->async_accept([&self](beast::error_code handshakeError) {
            if (!handshakeError) self.ReadNext();
        });
    });
    // The io_context runs only on this thread, so the handlers above never run concurrently. It is
    // started after all the work is queued, because run() returns at once when there is none.
    self.thread = std::thread([&self] {
        RunOnPeerCpu();
        self.io.run();
    });
}

DiscardServer::~DiscardServer() {
    // Stopping first makes run() return even while a read or a timer is pending. The join must
    // finish before impl_ is destroyed, because the thread's handlers refer to it.
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t DiscardServer::Port() const { return impl_->port; }

std::uint64_t DiscardServer::MessagesRead() const { return impl_->messages.load(std::memory_order_acquire); }

namespace {

constexpr const char* kLogRelativePath = "\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log";
using sim::kServicePort;
constexpr int kBindAttempts = 10;
constexpr auto kBindRetryWait = std::chrono::milliseconds(200);

struct Environment {
    std::unique_ptr<sim::SimGame> game;
    std::filesystem::path documents;
    std::unique_ptr<DiscardServer> server;
};

Environment& Env() {
    static Environment environment;
    return environment;
}

// Each failed bind waits 200 ms, so the service port is retried for about two seconds before a
// free port is taken. A failure on port 0 is not caught and propagates.
std::unique_ptr<DiscardServer> BindServer(bool& onServicePort) {
    for (int attempt = 0; attempt < kBindAttempts; ++attempt) {
        try {
            onServicePort = true;
            return std::make_unique<DiscardServer>(kServicePort);
        } catch (const boost::system::system_error&) {
            std::this_thread::sleep_for(kBindRetryWait);
        }
    }
    // Held by someone else's suite for seconds: the same client on another port measures
    // the same thing.
    onServicePort = false;
    return std::make_unique<DiscardServer>(0);
}

}  // namespace

void SetUpEnvironment() {
    (void)AllowedCpus();
    // AllowedCpus has just been read on the main thread, before this narrows that thread to one
    // CPU. Read afterwards, sched_getaffinity(0) would report only that CPU, and every role would
    // pin to it.
    RunOnBenchCpu();
    Environment& env = Env();
    env.game = std::make_unique<sim::SimGame>();
    std::string pattern = (std::filesystem::temp_directory_path() / "quiverna-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    env.documents = pattern;
    ::setenv("XDG_DOCUMENTS_DIR", env.documents.c_str(), 1);
    F4VR_Quiverna::debug_log::OpenRelativeToDocuments(kLogRelativePath);

    bool onServicePort = false;
    env.server = BindServer(onServicePort);
    // ConnectToService is used only when this server holds the service port. Otherwise the
    // connection is opened by hand to the fallback port, with the same origin and timeout.
    if (onServicePort) {
        F4VR_Quiverna::ConnectToService();
    } else {
        const std::string url = "ws://127.0.0.1:" + std::to_string(env.server->Port()) + "/v1/tact/";
        std::fprintf(stderr, "port %u busy, using %s\n", kServicePort, url.c_str());
        F4VR_Quiverna::g_ws = F4VR_Quiverna::WebSocketConnection::Open(url, F4VR_Quiverna::kServiceOrigin,
                                                                      F4VR_Quiverna::kServiceOpenTimeout);
    }
    if (!Connected()) std::fputs("no connection to the discard server: connected benchmarks are skipped\n", stderr);
}

void TearDownEnvironment() {
    Environment& env = Env();
    F4VR_Quiverna::g_ws.reset();
    env.server.reset();
    std::error_code ignored;
    if (!env.documents.empty()) std::filesystem::remove_all(env.documents, ignored);
    env.game.reset();
}

sim::SimGame& Game() { return *Env().game; }

// Both must exist: Server() dereferences without checking, so callers test this first.
bool Connected() { return F4VR_Quiverna::g_ws != nullptr && Env().server != nullptr; }

DiscardServer& Server() { return *Env().server; }

void ResetLog() {
    F4VR_Quiverna::debug_log::SetFileThreshold(kLogDefaultThreshold);
    F4VR_Quiverna::debug_log::OpenRelativeToDocuments(kLogRelativePath);
}

std::uintmax_t LogBytes() {
    const std::optional<std::filesystem::path> path = F4VR_Quiverna::debug_log::OpenPath();
    std::error_code ignored;
    // The error_code overload of file_size returns the all-ones value, rather than throwing, when
    // the file cannot be read.
    return path ? std::filesystem::file_size(*path, ignored) : 0;
}

bool DrainUntilServerRead(std::uint64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Server().MessagesRead() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        {
            // The connection's mutex is held only around one poll and is released over the yield,
            // so a receive loop on another thread can still take it.
            std::lock_guard lock(F4VR_Quiverna::g_wsMutex);
            if (!F4VR_Quiverna::g_ws) return false;
            F4VR_Quiverna::g_ws->Poll(0);
        }
        std::this_thread::yield();
    }
    return true;
}

F4VR_Quiverna::HapticEffect MakeBenchEffect() {
    using F4VR_Quiverna::json;
    auto track = [](const char* action, const char* mode, int start, int end, int first) {
        json motors = json::array();
        // Motors first through first+19: the second track uses 100 to 119, the other two 0 to 19.
        for (int m = 0; m < 20; ++m) motors.push_back(first + m);
        return json{{"once", "True"},         {"stop_name", ""},          {"action_type", action},
                    {"intensity_mode", mode}, {"interval", 0},            {"start_time", start},
                    {"end_time", end},        {"start_intensity", 100},   {"end_intensity", 10},
                    {"index", motors}};
    };
    const json description{{"keep", "False"},
                           {"name", kBenchEffectName},
                           {"uuid", kBenchEffectName},
                           {"tracks", json{track("Shake", "Fade", 0, 300, 0), track("Shake", "Fade", 40, 260, 100),
                                           track("Electrical", "Const", 0, 90, 0)}}};
    return F4VR_Quiverna::HapticEffect(description);
}

}  // namespace bench
