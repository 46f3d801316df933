// The log as the monitors write it: their own lines, each play by name shortened to
// "play <name>", the client's request lines left out. A request is written as two lines,
// "request" and its JSON, and another thread's line may fall between them, so each is
// left out by what it is rather than by where it stands.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

using Lines = std::vector<std::string>;

inline Lines MonitorLines(const Lines& log) {
    static const std::string kEvent = "]\tevent :";
    static const std::string kRequestText = "{\"Body\":";
    Lines lines;
    for (const std::string& line : log) {
        const std::size_t event = line.find(kEvent);
        if (!line.empty() && line[0] == '[' && event != std::string::npos) {
            lines.push_back("play " + line.substr(event + kEvent.size()));
        } else if (line != "request" && line.rfind(kRequestText, 0) != 0 && line != "is connected") {
            lines.push_back(line);
        }
    }
    return lines;
}

// The effect line and the play that follows it.
inline Lines Announced(const std::string& name) { return {std::string(39, '-'), name, "play " + name}; }
// A log word announced in place of the effect played.
inline Lines Announced(const std::string& word, const std::string& name) { return {std::string(39, '-'), word, "play " + name}; }

inline Lines Repeat(int times, const Lines& lines) {
    Lines repeated;
    for (int i = 0; i < times; ++i) repeated.insert(repeated.end(), lines.begin(), lines.end());
    return repeated;
}

inline Lines Joined(std::initializer_list<Lines> parts) {
    Lines joined;
    for (const Lines& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

}  // namespace testing_support
