// The emulated haptics service as a program of its own, for the demo and for trying the
// plugin by hand: it serves on the loopback address and prints every request and, for
// every play, one line that a script can read and a picture of the vest.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "sim/service/haptics_emulator.h"
#include "sim/service/service_port.h"
#include "sim/service/vest_view.h"

namespace {

// Written only by the signal handler and polled once per tick by the main loop; a volatile
// sig_atomic_t is what a handler may write to.
volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void RequestStop(int) { g_stopRequested = 1; }

struct Arguments {
    std::uint16_t port = sim::kServicePort;
    std::filesystem::path library = sim::EffectLibrary::DefaultDirectory();
    std::optional<std::size_t> exitAfterPlays;
    std::optional<long> seconds;
};

constexpr const char* kUsage =
    "usage: haptics_emulator [--port N] [--library DIR] [--exit-after-plays N] [--seconds N]\n";

// The whole of `text` must be a decimal number within [low, high]. Trailing characters, overflow
// or a value out of range give nullopt: "80x" uses 2 of 3 characters, and "0" is below a port's
// low of 1.
std::optional<long> Number(const std::string& text, long low, long high) {
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Every option takes exactly one value. An option with no value after it, an unknown option or a
// bad number rejects the whole command line, and main then prints the usage. A repeated option
// keeps its last value.
std::optional<Arguments> Parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (option == "--library") {
            arguments.library = value;
        } else if (option == "--port") {
            const auto port = Number(value, 1, 65535);
            if (!port) return std::nullopt;
            arguments.port = static_cast<std::uint16_t>(*port);
        } else if (option == "--exit-after-plays") {
            const auto count = Number(value, 1, 1000000);
            if (!count) return std::nullopt;
            arguments.exitAfterPlays = static_cast<std::size_t>(*count);
        } else if (option == "--seconds") {
            arguments.seconds = Number(value, 1, 24L * 3600L);
            if (!arguments.seconds) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

// A play-by-content body is a whole description and can be large, so only its size is printed.
// Other bodies are printed as decoded.
std::string Summary(const sim::Request& request) {
    if (request.method == sim::kPlayByContent) return "(" + std::to_string(request.body.size()) + " bytes)";
    return request.body;
}

// "play <method> <name> motors <id> <id> ...", the ids ascending; "motors none" without.
std::string PlayLine(const sim::Play& play) {
    // A by-uuid play of "hit" on motors 0 and 101 gives "play play_effect_by_uuid hit motors 0
    // 101".
    std::string line = "play " + play.method + " " + play.name + " motors";
    if (play.motors.empty()) line += " none";
    for (int id : play.motors) line += " " + std::to_string(id);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = Parse(argc, argv);
    if (!arguments) {
        std::cerr << kUsage;
        return 2;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    std::mutex output;
    // Held in an optional so that a failing construction, such as an unreadable library or a port
    // in use, can be reported with exit status 1. It also lets main destroy the emulator
    // explicitly before the last line.
    std::optional<sim::HapticsEmulator> emulator;
    try {
        sim::HapticsEmulator::Options options;
        options.service.port = arguments->port;
        options.library = arguments->library;
        emulator.emplace(options);
    } catch (const std::exception& error) {
        std::cerr << "haptics emulator: " << error.what() << '\n';
        return 1;
    }
    // The observer runs on the server's thread, while faults are printed from this one. Both take
    // `output`, so one request's lines never interleave with other output.
    emulator->SetObserver([&output](const sim::Request& request, const sim::Play* play) {
        std::lock_guard lock(output);
        std::cout << "request " << request.method << " #" << request.reqId << ' ' << Summary(request) << '\n';
        if (play) std::cout << PlayLine(*play) << '\n' << sim::RenderPlay(*play);
        std::cout << std::flush;
    });
    {
        std::lock_guard lock(output);
        std::cout << "haptics emulator listening on 127.0.0.1:" << emulator->Service().Port() << std::endl;
    }

    using Clock = std::chrono::steady_clock;
    // Without --seconds there is no deadline.
    const std::optional<Clock::time_point> deadline =
        arguments->seconds ? std::optional(Clock::now() + std::chrono::seconds(*arguments->seconds)) : std::nullopt;
    constexpr auto kTick = std::chrono::milliseconds(50);
    std::size_t faultsShown = 0;
    // Ends on a signal, at the deadline or after the plays asked for.
    while (!g_stopRequested && (!deadline || Clock::now() < *deadline)) {
        // With --exit-after-plays the wait itself paces the loop for up to one tick; without it,
        // the loop sleeps one tick instead. Plays are only counted because records are kept by
        // default.
        const bool enough = arguments->exitAfterPlays && emulator->WaitForPlays(*arguments->exitAfterPlays, kTick);
        if (!arguments->exitAfterPlays) std::this_thread::sleep_for(kTick);
        // Faults() returns every fault so far; faultsShown counts those already printed, so each
        // is printed once.
        const std::vector<std::string> faults = emulator->Faults();
        {
            std::lock_guard lock(output);
            for (; faultsShown < faults.size(); ++faultsShown) std::cout << "fault: " << faults[faultsShown] << '\n';
            std::cout << std::flush;
        }
        if (enough) {
            // Let the reply to the last play reach the client before the socket closes.
            emulator->Service().Flush(std::chrono::seconds(1));
            break;
        }
    }
    // Read before the reset, which destroys the emulator and with it the service and its socket.
    const std::size_t plays = emulator->Plays().size();
    emulator.reset();
    std::cout << "haptics emulator stopped after " << plays << " plays" << std::endl;
    return 0;
}
