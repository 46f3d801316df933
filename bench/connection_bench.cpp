// What a game thread pays to hand one request to the service connection, beside what the
// kernel alone charges for the same bytes on a loopback TCP socket.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/call_counts.h"
#include "host/debug_log.h"
#include "haptics/connection.h"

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

// From handing a request to the connection until the server has read all of it, with no
// poll after the send's own: how late a large effect description's play would be felt.
void BM_RequestArrival(benchmark::State& state) {
    if (!bench::Connected()) {
        state.SkipWithError("no connection to the discard server");
        return;
    }
    bench::ResetLog();
    std::string request(static_cast<std::size_t>(state.range(0)), 'A');
    request.front() = '{';
    // Far beyond an arrival in the send's own poll, and short of the receive loop's.
    constexpr auto kLongestArrival = std::chrono::milliseconds(500);
    std::uint64_t read = bench::Server().MessagesRead();
    for (auto _ : state) {
        std::string copy = request;
        const auto sent = std::chrono::steady_clock::now();
        SendRequest(std::move(copy));
        ++read;
        auto now = std::chrono::steady_clock::now();
        while (bench::Server().MessagesRead() < read && now - sent < kLongestArrival) now = std::chrono::steady_clock::now();
        if (bench::Server().MessagesRead() < read) {
            state.SkipWithError("the request did not arrive without a poll after the send's own");
            bench::DrainUntilServerRead(read);
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(now - sent).count());
    }
    bench::ResetLog();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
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

// A connected loopback TCP pair whose receiving end a thread drains, so that the sending
// end's buffer never fills for long.
class DrainedTcpPair {
public:
    DrainedTcpPair() {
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
        // As the plugin's connection is set up: no Nagle delay, never a blocking write.
        const int one = 1;
        ::setsockopt(sender_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::fcntl(sender_, F_SETFL, ::fcntl(sender_, F_GETFL) | O_NONBLOCK);
        reader_ = std::thread([this] {
            bench::RunOnPeerCpu();
            char buffer[64 * 1024];
            while (::recv(receiver_, buffer, sizeof buffer, 0) > 0) {
            }
        });
    }
    ~DrainedTcpPair() {
        if (sender_ >= 0) ::shutdown(sender_, SHUT_WR);
        if (reader_.joinable()) reader_.join();
        if (receiver_ >= 0) ::close(receiver_);
        if (sender_ >= 0) ::close(sender_);
    }
    DrainedTcpPair(const DrainedTcpPair&) = delete;
    DrainedTcpPair& operator=(const DrainedTcpPair&) = delete;

    bool Ok() const { return reader_.joinable(); }
    int Sender() const { return sender_; }

private:
    int sender_ = -1;
    int receiver_ = -1;
    std::thread reader_;
};

void BM_PlainTcpSendFloor(benchmark::State& state) {
    DrainedTcpPair pair;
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

}  // namespace
