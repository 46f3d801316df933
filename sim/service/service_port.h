// The loopback port the haptics service listens on, where the plugin looks for it: the
// emulator, the tests, the benchmarks and the Windows test host all stand there. It
// includes nothing but <cstdint>, so that the Windows test host can take it too.
#pragma once

#include <cstdint>

namespace sim {

inline constexpr std::uint16_t kServicePort = 18233;

}  // namespace sim
