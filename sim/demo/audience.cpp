/*
 * Shows, for the demo, what the simulated haptics service received. The constructor hooks the
 * emulator's observer, which renders each request under the mutex, queues it and counts it.
 * ShowWhatPlayed reads how many request lines the plugin's log holds, then waits until that many
 * have been handled or three seconds pass. It prints whatever has piled up by then, and
 * ShowSummary prints the emulator's record of plays.
 */
#include "sim/demo/audience.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "host/debug_log.h"
#include "sim/service/play_summary.h"
#include "sim/service/vest_view.h"

namespace demo {
namespace {

constexpr auto kLongestWait = std::chrono::seconds(3);
constexpr auto kLookAgainAfter = std::chrono::milliseconds(10);

// Counts only log lines that are exactly "request"; a line with any other text does not count.
std::size_t RequestsSent() {
    const std::vector<std::string> lines = PluginLog();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "request"));
}

std::string Shown(const sim::Request& request, const sim::Play* play) {
    // A request that played is rendered as its play; any other shows its method, id and body.
    if (play != nullptr) return sim::RenderPlay(*play);
    return "service: " + request.method + " #" + request.reqId + " " + request.body + "\n";
}

}  // namespace

std::vector<std::string> PluginLog() {
    std::vector<std::string> lines;
    const auto path = F4VR_Quiverna::debug_log::OpenPath();
    // With no log open, the list is empty, so RequestsSent is zero and ShowWhatPlayed does not
    // wait.
    if (!path) return lines;
    std::ifstream file(*path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

Audience::Audience(sim::HapticsEmulator& emulator) : emulator_(emulator) {
    emulator_.SetObserver([this](const sim::Request& request, const sim::Play* play) {
        std::lock_guard lock(mutex_);
        unshown_.push_back(Shown(request, play));
        ++handled_;
    });
}

void Audience::ShowWhatPlayed() {
    const std::size_t sent = RequestsSent();
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    std::vector<std::string> shown;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (handled_ >= sent || std::chrono::steady_clock::now() > until) {
                // The whole list is taken under the lock and printed after the lock is released,
                // so the observer never waits on stdout.
                shown.swap(unshown_);
                break;
            }
        }
        std::this_thread::sleep_for(kLookAgainAfter);
    }
    for (const std::string& text : shown) std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void Audience::ShowSummary() const {
    std::printf("\nWhat the vest played:\n%s", sim::RenderPlaySummary(emulator_.Plays()).c_str());
    std::fflush(stdout);
}

}  // namespace demo
