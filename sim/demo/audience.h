// What the player feels, shown where it happens in the story: the emulated service's view
// of every request, written out by the demo's own thread between the story's lines, so that
// nothing the service prints can overtake the line that caused it.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "sim/service/haptics_emulator.h"

namespace demo {

// Lives as long as the service serves the plugin: the service calls back into it.
class Audience {
public:
    explicit Audience(sim::HapticsEmulator& emulator);

    // Waits, a bounded while of real time, until the service has handled every request the
    // plugin has logged as sent, then prints what it saw of them. A request the plugin
    // dropped is never logged, so it is never waited for.
    void ShowWhatPlayed();

    // Each effect name and how often it played, by name and by content.
    void ShowSummary() const;

private:
    sim::HapticsEmulator& emulator_;
    std::mutex mutex_;
    std::vector<std::string> unshown_;
    std::size_t handled_ = 0;
};

// The plugin's log as it stands, one line per entry without its line feed.
std::vector<std::string> PluginLog();

}  // namespace demo
