// What a stock Debian kernel grants a socket that sets its own buffer sizes: it caps what
// is asked at net.core.wmem_max (send) or net.core.rmem_max (receive), both 212992 bytes
// there, and doubles it. The machines the suite is developed on allow far more, so a test
// that leaned on a large buffer would pass here and fail on a fresh machine; the socket
// suites run a second time with this cap preloaded (stock_socket_limits.cpp).
#pragma once

namespace testing_support {

inline constexpr int kStockSocketBufferMax = 212992;

// What reading SO_SNDBUF or SO_RCVBUF back gives at most under the cap.
inline constexpr int kStockSocketBufferGranted = 2 * kStockSocketBufferMax;

// Set by the capped run, so that its own check knows the cap must be in force.
inline constexpr const char* kStockSocketLimitsVariable = "QUIVERNA_STOCK_SOCKET_LIMITS";

}  // namespace testing_support
