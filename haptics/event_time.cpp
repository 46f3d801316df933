/*
 * Formats a clock reading as local date and time with milliseconds, for the log's event lines.
 */
#include "haptics/event_time.h"

#include <cstdio>
#include <ctime>

#include "host/platform.h"

namespace F4VR_Quiverna {

std::string FormatEventTimeStamp(std::chrono::system_clock::time_point now) {
    const auto sinceEpoch = now.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    // Only the part below a second: 5042 ms since the epoch gives 5 seconds and 42, written
    // ".042".
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    const std::tm local = platform::LocalTime(static_cast<std::time_t>(seconds));
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // Appends right after what strftime wrote; had it written nothing, the text is the
    // milliseconds alone.
    std::snprintf(text + length, sizeof text - length, ".%03lld", static_cast<long long>(milliseconds));
    return text;
}

std::string EventTimeStamp() { return FormatEventTimeStamp(std::chrono::system_clock::now()); }

}  // namespace F4VR_Quiverna
