// What a game thread pays to hand one request to the service connection, beside what the
// kernel alone charges for the same bytes on a loopback TCP socket.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/call_counts.h"
#include "host/debug_log.h"
#include "haptics/connection.h"
#include "haptics/websocket_client.h"

namespace {

using namespace F4VR_Quiverna;

// What the calling thread asked of the allocator and the kernel per iteration, from the
// counts taken before and after the loop.
void ReportCallsPerIteration(benchmark::State& state, const bench::CallCounts& before) {
    const bench::CallCounts after = bench::ThreadCallCounts();
    const double iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["allocs_per_op"] = static_cast<double>(after.allocations - before.allocations) / iterations;
    state.counters["syscalls_per_op"] = static_cast<double>(after.systemCalls - before.systemCalls) / iterations;
}

// A play by name as the senders build it: compact, keys in order.
const std::string kTypicalRequest =
    R"({"Body":"NjExNjYwO0hlYXJ0QmVhdA==","Method":"play_effect_by_uuid","ReqId":"4"})";

void RunSendRequest(benchmark::State& state, int fileThreshold) {
    if (!bench::Connected()) {
        state.SkipWithError("no connection to the discard server");
        return;
    }
    bench::ResetLog();
    debug_log::SetFileThreshold(fileThreshold);
    const std::uint64_t before = bench::Server().MessagesRead();
    const bench::CallCounts calls = bench::ThreadCallCounts();
    for (auto _ : state) {
        // SendRequest takes its text by value, as the senders hand over the one they built.
        std::string request = kTypicalRequest;
        SendRequest(std::move(request));
    }
    // The copy of the request made above is one of the allocations counted.
    ReportCallsPerIteration(state, calls);
    debug_log::SetFileThreshold(bench::kLogDefaultThreshold);
    if (!bench::DrainUntilServerRead(before + state.iterations())) {
        state.SkipWithError("the server did not read every request");
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTypicalRequest.size()));
}

// With the plugin's log as it is: two lines per request.
void BM_SendRequest(benchmark::State& state) { RunSendRequest(state, bench::kLogDefaultThreshold); }
BENCHMARK(BM_SendRequest);

// The same with the file threshold below the message level: the lines are formatted but
// not written.
void BM_SendRequest_LogOff(benchmark::State& state) { RunSendRequest(state, bench::kLogOffThreshold); }
BENCHMARK(BM_SendRequest_LogOff);

// The plugin's receive loop on a thread of its own, ticking in real time as in the game,
// for as long as this lives.
class ReceiveLoopThread {
public:
    ReceiveLoopThread()
        : thread_([this] {
              bench::RunOnLoopCpu();
              int counter = 0;
              while (!stop_.load(std::memory_order_relaxed)) {
                  ReceiveTick(counter);
                  ticks_.fetch_add(1, std::memory_order_relaxed);
              }
          }) {}
    ~ReceiveLoopThread() {
        stop_ = true;
        thread_.join();
    }
    ReceiveLoopThread(const ReceiveLoopThread&) = delete;
    ReceiveLoopThread& operator=(const ReceiveLoopThread&) = delete;

    std::uint64_t Ticks() const { return ticks_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> ticks_{0};
    std::thread thread_;
};

// From handing a request to the connection until the server has read all of it, with the
// receive loop running as in the game: how late a large effect description's play would
// be felt. Run it with the send buffer capped as a stock kernel caps it too.
void BM_RequestArrival(benchmark::State& state) {
    if (!bench::Connected()) {
        state.SkipWithError("no connection to the discard server");
        return;
    }
    bench::ResetLog();
    std::string request(static_cast<std::size_t>(state.range(0)), 'A');
    request.front() = '{';
    // Short of the receive loop's first poll-and-dispatch, which comes after 31 ticks.
    constexpr auto kLongestArrival = std::chrono::milliseconds(900);
    std::uint64_t read = bench::Server().MessagesRead();
    const ReceiveLoopThread loop;
    std::uint64_t ticksWhileUnderWay = 0;
    for (auto _ : state) {
        // A send that meets the receive loop at the connection's lock is dropped, as in
        // the game; it is sent again, and timed from then.
        std::chrono::steady_clock::time_point sent;
        std::chrono::steady_clock::time_point now;
        bool dropped = true;
        std::uint64_t ticksBefore = 0;
        for (int attempt = 0; dropped && attempt < 3; ++attempt) {
            const std::uintmax_t logged = bench::LogBytes();
            std::string copy = request;
            ticksBefore = loop.Ticks();
            sent = std::chrono::steady_clock::now();
            SendRequest(std::move(copy));
            now = std::chrono::steady_clock::now();
            while (bench::Server().MessagesRead() <= read && now - sent < kLongestArrival) now = std::chrono::steady_clock::now();
            dropped = bench::Server().MessagesRead() <= read && bench::LogBytes() == logged;
        }
        ticksWhileUnderWay += loop.Ticks() - ticksBefore;
        ++read;
        if (bench::Server().MessagesRead() < read) {
            state.SkipWithError("the request did not arrive before the receive loop's poll-and-dispatch");
            bench::DrainUntilServerRead(read);
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(now - sent).count());
    }
    bench::ResetLog();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    // Ticks of the receive loop that ended between the send and the arrival.
    state.counters["ticks_per_request"] =
        static_cast<double>(ticksWhileUnderWay) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_RequestArrival)->Arg(1024)->Arg(300 * 1000)->Arg(1024 * 1024)->UseManualTime();

// The copy each iteration above makes before the call, to subtract from both.
void BM_RequestStringCopy(benchmark::State& state) {
    for (auto _ : state) {
        std::string request = kTypicalRequest;
        benchmark::DoNotOptimize(request.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RequestStringCopy);

// One line of the log as the request itself is logged, written and flushed.
void BM_LogMessageLine(benchmark::State& state) {
    bench::ResetLog();
    const bench::CallCounts calls = bench::ThreadCallCounts();
    const std::uint64_t writes = bench::ThreadWriteCalls();
    for (auto _ : state) debug_log::Message("%s", kTypicalRequest.c_str());
    ReportCallsPerIteration(state, calls);
    state.counters["write_syscalls_per_op"] =
        static_cast<double>(bench::ThreadWriteCalls() - writes) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    bench::ResetLog();
}
BENCHMARK(BM_LogMessageLine);

// A connected loopback TCP pair whose receiving end reads as a service might: a thread
// that drains it at once, one that reads a play's bytes after each pause, or none at all.
class LoopbackTcpPair {
public:
    explicit LoopbackTcpPair(std::chrono::microseconds pauseAfterEach = bench::DiscardServer::kReadsAtOnce) {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (listener >= 0) ::close(listener);
            return;
        }
        sender_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (sender_ >= 0 && ::connect(sender_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            receiver_ = ::accept(listener, nullptr, nullptr);
        }
        ::close(listener);
        if (receiver_ < 0) return;
        // As the plugin's connection is set up: no Nagle delay, never a blocking write,
        // the plugin's usual send buffer.
        const int one = 1;
        const int sendBuffer = static_cast<int>(kSocketSendBufferBytes);
        ::setsockopt(sender_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(sender_, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        ::fcntl(sender_, F_SETFL, ::fcntl(sender_, F_GETFL) | O_NONBLOCK);
        if (pauseAfterEach == bench::DiscardServer::kNeverReads) {
            ok_ = true;
            return;
        }
        reader_ = std::thread([this, pauseAfterEach] {
            bench::RunOnPeerCpu();
            char buffer[64 * 1024];
            if (pauseAfterEach == bench::DiscardServer::kReadsAtOnce) {
                while (::recv(receiver_, buffer, sizeof buffer, 0) > 0) {
                }
                return;
            }
            while (!stop_.load(std::memory_order_relaxed)) {
                (void)::recv(receiver_, buffer, kTypicalRequest.size(), MSG_DONTWAIT);
                std::this_thread::sleep_for(pauseAfterEach);
            }
        });
        ok_ = true;
    }
    ~LoopbackTcpPair() {
        stop_ = true;
        if (sender_ >= 0) ::shutdown(sender_, SHUT_WR);
        if (reader_.joinable()) reader_.join();
        if (receiver_ >= 0) ::close(receiver_);
        if (sender_ >= 0) ::close(sender_);
    }
    LoopbackTcpPair(const LoopbackTcpPair&) = delete;
    LoopbackTcpPair& operator=(const LoopbackTcpPair&) = delete;

    bool Ok() const { return ok_; }
    int Sender() const { return sender_; }

private:
    int sender_ = -1;
    int receiver_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

void BM_PlainTcpSendFloor(benchmark::State& state) {
    LoopbackTcpPair pair;
    if (!pair.Ok()) {
        state.SkipWithError("no loopback TCP pair");
        return;
    }
    std::int64_t wouldBlock = 0;
    constexpr std::int64_t kMaxWouldBlock = 100'000'000;
    const bench::CallCounts calls = bench::ThreadCallCounts();
    for (auto _ : state) {
        const char* data = kTypicalRequest.data();
        std::size_t left = kTypicalRequest.size();
        while (left > 0) {
            const ssize_t sent = ::send(pair.Sender(), data, left, MSG_NOSIGNAL);
            if (sent > 0) {
                data += sent;
                left -= static_cast<std::size_t>(sent);
            } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++wouldBlock < kMaxWouldBlock) {
                continue;
            } else {
                state.SkipWithError("send failed");
                return;
            }
        }
    }
    ReportCallsPerIteration(state, calls);
    state.counters["would_block"] = static_cast<double>(wouldBlock);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTypicalRequest.size()));
}
BENCHMARK(BM_PlainTcpSendFloor);

// The calling thread's CPU time: a call that took long only because the machine ran
// something else meanwhile took little of it.
double ThreadCpuMicros() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The longest, the 99.9th-percentile and the mean of the calls' times, in microseconds,
// and the most CPU time one call took.
void ReportCallTimes(benchmark::State& state, std::vector<double>& micros, const std::vector<double>& cpuMicros) {
    if (!cpuMicros.empty()) state.counters["longest_cpu_us"] = *std::max_element(cpuMicros.begin(), cpuMicros.end());
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    const std::size_t p999 = (micros.size() * 999 + 999) / 1000 - 1;
    state.counters["longest_us"] = micros.back();
    state.counters["p999_us"] = micros[std::min(p999, micros.size() - 1)];
    double sum = 0;
    for (double call : micros) sum += call;
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["over_1ms"] = static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
}

// The plugin's connection put aside, for as long as this lives, for one to a server of
// its own that reads at its own pace.
class PacedConnection {
public:
    explicit PacedConnection(std::chrono::microseconds pauseAfterEach) : server_(0, pauseAfterEach) {
        const std::string url = "ws://127.0.0.1:" + std::to_string(server_.Port()) + "/v1/tact/";
        std::unique_ptr<WebSocketConnection> paced = WebSocketConnection::Open(url, kServiceOrigin, kServiceOpenTimeout);
        std::lock_guard lock(g_wsMutex);
        putAside_ = std::move(g_ws);
        g_ws = std::move(paced);
    }
    ~PacedConnection() {
        std::lock_guard lock(g_wsMutex);
        g_ws = std::move(putAside_);
    }
    PacedConnection(const PacedConnection&) = delete;
    PacedConnection& operator=(const PacedConnection&) = delete;

    bool Ok() const { return g_ws != nullptr; }

private:
    bench::DiscardServer server_;
    std::unique_ptr<WebSocketConnection> putAside_;
};

// A service that reads one message every 20 us or so (the timer's slack makes it
// longer), far slower than the game thread below asks.
constexpr std::chrono::microseconds kSlowReadersPause{20};
// As many plays as a busy stretch of the game, one after the other on one thread.
constexpr std::int64_t kTailCalls = 30'000;

// Every SendRequest of a game thread while a service reads too slowly, with the receive
// loop writing on what waits: however much waits, one call writes no more than its bound.
void BM_SendRequestTail(benchmark::State& state, std::chrono::microseconds pauseAfterEach) {
    PacedConnection connection(pauseAfterEach);
    if (!connection.Ok()) {
        state.SkipWithError("no connection to the paced server");
        return;
    }
    bench::ResetLog();
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    micros.reserve(static_cast<std::size_t>(kTailCalls));
    cpuMicros.reserve(static_cast<std::size_t>(kTailCalls));
    {
        const ReceiveLoopThread loop;
        for (auto _ : state) {
            std::string request = kTypicalRequest;
            const double cpuStart = ThreadCpuMicros();
            const auto start = std::chrono::steady_clock::now();
            SendRequest(std::move(request));
            const auto end = std::chrono::steady_clock::now();
            cpuMicros.push_back(ThreadCpuMicros() - cpuStart);
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    ReportCallTimes(state, micros, cpuMicros);
    bench::ResetLog();
}
BENCHMARK_CAPTURE(BM_SendRequestTail, StoppedService, bench::DiscardServer::kNeverReads)->Iterations(kTailCalls);
BENCHMARK_CAPTURE(BM_SendRequestTail, SlowService, kSlowReadersPause)->Iterations(kTailCalls);

// The same bytes as one plain send() each on a socket set up as the plugin's, to a reader
// of the same pace: what the kernel alone charges. A send the socket refuses is not tried
// again, as the plugin drops a play it cannot take.
void BM_PlainSendTail(benchmark::State& state, std::chrono::microseconds pauseAfterEach) {
    LoopbackTcpPair pair(pauseAfterEach);
    if (!pair.Ok()) {
        state.SkipWithError("no loopback TCP pair");
        return;
    }
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    micros.reserve(static_cast<std::size_t>(kTailCalls));
    cpuMicros.reserve(static_cast<std::size_t>(kTailCalls));
    std::int64_t refused = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMicros();
        const auto start = std::chrono::steady_clock::now();
        if (::send(pair.Sender(), kTypicalRequest.data(), kTypicalRequest.size(), MSG_NOSIGNAL) < 0) ++refused;
        const auto end = std::chrono::steady_clock::now();
        cpuMicros.push_back(ThreadCpuMicros() - cpuStart);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    ReportCallTimes(state, micros, cpuMicros);
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK_CAPTURE(BM_PlainSendTail, StoppedService, bench::DiscardServer::kNeverReads)->Iterations(kTailCalls);
BENCHMARK_CAPTURE(BM_PlainSendTail, SlowService, kSlowReadersPause)->Iterations(kTailCalls);

}  // namespace
