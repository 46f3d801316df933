// Preloaded (LD_PRELOAD) into the socket suites' second run, so that every socket, in the
// test and in any process it starts, is granted the buffers a stock kernel would grant
// it, without changing the machine's settings. The kernel is asked for no more than a
// stock kernel's maximum and does the rest itself, doubling what it is given, so what a
// socket reads back is what it would read back there.
//
// SO_SNDBUFFORCE and SO_RCVBUFFORCE pass untouched: a stock kernel does not cap them
// either, as they exist to go past the cap.
#include <dlfcn.h>
#include <sys/socket.h>

#include "support/stock_socket_limits.h"

namespace {

using SetSocketOption = int (*)(int, int, int, const void*, socklen_t);

bool IsCappedBufferOption(int level, int name) {
    return level == SOL_SOCKET && (name == SO_SNDBUF || name == SO_RCVBUF);
}

}  // namespace

extern "C" int setsockopt(int fd, int level, int name, const void* value, socklen_t length) noexcept {
    static const auto real = reinterpret_cast<SetSocketOption>(dlsym(RTLD_NEXT, "setsockopt"));
    if (IsCappedBufferOption(level, name) && value != nullptr && length >= sizeof(int)) {
        int asked = *static_cast<const int*>(value);
        // The kernel compares the value as unsigned: a negative size asks for the most.
        if (static_cast<unsigned>(asked) > static_cast<unsigned>(testing_support::kStockSocketBufferMax)) {
            asked = testing_support::kStockSocketBufferMax;
        }
        return real(fd, level, name, &asked, sizeof asked);
    }
    return real(fd, level, name, value, length);
}
