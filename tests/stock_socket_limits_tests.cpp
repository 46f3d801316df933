// The socket suites' second run preloads a stock kernel's cap on sockets' buffers; a run
// that meant to and did not would pass tests that fail on a fresh machine. Each socket
// here asks for a buffer and reads back what it was granted.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "support/stock_socket_limits.h"

namespace {

using testing_support::kStockSocketBufferGranted;
using testing_support::kStockSocketBufferMax;

struct BufferCase {
    const char* name;
    int option;
    int asked;
    int granted;
};

void PrintTo(const BufferCase& buffer, std::ostream* out) { *out << buffer.name; }

const BufferCase kBufferCases[] = {
    {"SendMebibyte", SO_SNDBUF, 1024 * 1024, kStockSocketBufferGranted},
    {"ReceiveMebibyte", SO_RCVBUF, 1024 * 1024, kStockSocketBufferGranted},
    {"SendAtTheCap", SO_SNDBUF, kStockSocketBufferMax, kStockSocketBufferGranted},
    {"SendOneOverTheCap", SO_SNDBUF, kStockSocketBufferMax + 1, kStockSocketBufferGranted},
    {"SendNegative", SO_SNDBUF, -1, kStockSocketBufferGranted},
    {"SendBelowTheCap", SO_SNDBUF, 64 * 1024, 2 * 64 * 1024},
    {"ReceiveBelowTheCap", SO_RCVBUF, 64 * 1024, 2 * 64 * 1024},
};

class StockSocketLimits : public testing::TestWithParam<BufferCase> {};

TEST_P(StockSocketLimits, GrantWhatAStockKernelGrants) {
    if (std::getenv(testing_support::kStockSocketLimitsVariable) == nullptr) {
        GTEST_SKIP() << "what this machine grants is its own; the capped run checks the cap";
    }
    const BufferCase& buffer = GetParam();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(setsockopt(fd, SOL_SOCKET, buffer.option, &buffer.asked, sizeof buffer.asked), 0);
    int granted = 0;
    socklen_t length = sizeof granted;
    EXPECT_EQ(getsockopt(fd, SOL_SOCKET, buffer.option, &granted, &length), 0);
    close(fd);
    EXPECT_EQ(granted, buffer.granted) << "asked for " << buffer.asked;
}

INSTANTIATE_TEST_SUITE_P(Buffers, StockSocketLimits, testing::ValuesIn(kBufferCases),
                         [](const testing::TestParamInfo<BufferCase>& param) { return param.param.name; });

}  // namespace
