#pragma once

#include <chrono>
#include <string>

namespace F4VR_Quiverna {

// Local time of `now` as "YYYY-MM-DD hh:mm:ss.mmm", for the event lines of the log.
std::string FormatEventTimeStamp(std::chrono::system_clock::time_point now);

// The same for the system clock's current reading.
std::string EventTimeStamp();

}  // namespace F4VR_Quiverna
