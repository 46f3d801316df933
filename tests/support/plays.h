// What the plugin asked to play, read back from its log: each play by name writes its
// event line, and the game side announces it right before with the effect line.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The names played, in order. A play that was not announced by the separator and its
// name comes out as "unannounced <name>", so that a test expecting the name fails.
inline std::vector<std::string> PlayedEffects(const std::vector<std::string>& log) {
    static const std::string kSeparator(39, '-');
    static const std::string kEvent = "]\tevent :";
    std::vector<std::string> played;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::size_t at = log[i].find(kEvent);
        if (log[i].empty() || log[i][0] != '[' || at == std::string::npos) continue;
        const std::string name = log[i].substr(at + kEvent.size());
        const bool announced = i >= 2 && log[i - 2] == kSeparator && log[i - 1] == name;
        played.push_back(announced ? name : "unannounced " + name);
    }
    return played;
}

}  // namespace testing_support
