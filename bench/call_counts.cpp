// Allocations are counted by replacing the global operator new; system calls by
// defining, in this executable, the C library's wrappers of the calls that the socket
// layer, the reactor and the log make, each forwarding to the kernel itself. The plugin's
// code is linked into the executable, so its calls bind to these definitions.
#include "bench/call_counts.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace bench {
namespace {
// Each thread has its own counters, so counts taken on one thread include no other thread's calls.
thread_local std::uint64_t t_allocations = 0;
thread_local std::uint64_t t_systemCalls = 0;

// The call is counted whatever the kernel answers, failures included. The raw syscall returns -1
// and sets errno on failure, as the library wrappers do.
long Counted(long result) {
    ++t_systemCalls;
    return result;
}

void* CountedAllocation(std::size_t size) {
    ++t_allocations;
    // A zero-byte request still gets a distinct non-null block, as operator new must return; a
    // null from malloc becomes std::bad_alloc.
    if (void* pointer = std::malloc(size == 0 ? 1 : size)) return pointer;
    throw std::bad_alloc();
}

void* CountedAlignedAllocation(std::size_t size, std::align_val_t alignment) {
    ++t_allocations;
    void* pointer = nullptr;
    // posix_memalign needs a power of two no smaller than sizeof(void*), so smaller alignments are
    // raised: 4 becomes 8 on a 64-bit target.
    const std::size_t align = static_cast<std::size_t>(alignment) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(alignment);
    if (::posix_memalign(&pointer, align, size == 0 ? 1 : size) == 0) return pointer;
    throw std::bad_alloc();
}
}  // namespace

CallCounts ThreadCallCounts() { return CallCounts{t_allocations, t_systemCalls}; }

// Reads the kernel's per-thread I/O statistics as key-value pairs and keeps the syscw value. It
// returns 0 when the file cannot be opened or holds no such key.
std::uint64_t ThreadWriteCalls() {
    std::FILE* io = std::fopen("/proc/thread-self/io", "r");
    if (io == nullptr) return 0;
    char key[32];
    unsigned long long value = 0;
    std::uint64_t writes = 0;
    // %31s leaves room for the terminator in key; the loop ends at the first pair that does not
    // parse.
    while (std::fscanf(io, "%31s %llu", key, &value) == 2) {
        if (std::strcmp(key, "syscw:") == 0) writes = value;
    }
    std::fclose(io);
    return writes;
}

}  // namespace bench

void* operator new(std::size_t size) { return bench::CountedAllocation(size); }
void* operator new[](std::size_t size) { return bench::CountedAllocation(size); }
// The nothrow forms turn the bad_alloc into a null result, which is still counted as an
// allocation.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::CountedAllocation(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::CountedAllocation(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return bench::CountedAlignedAllocation(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return bench::CountedAlignedAllocation(size, alignment);
}
// Every form frees with std::free, matching the malloc and posix_memalign behind all the forms of
// new; the size and alignment arguments are not needed.
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }

using bench::Counted;

extern "C" {

// send is sendto with no address, and recv below is recvfrom with none, so each forwards to the
// call the kernel provides.
ssize_t send(int fd, const void* data, size_t size, int flags) {
    return Counted(::syscall(SYS_sendto, fd, data, size, flags, nullptr, 0));
}
ssize_t sendmsg(int fd, const struct msghdr* message, int flags) {
    return Counted(::syscall(SYS_sendmsg, fd, message, flags));
}
ssize_t recv(int fd, void* data, size_t size, int flags) {
    return Counted(::syscall(SYS_recvfrom, fd, data, size, flags, nullptr, nullptr));
}
ssize_t recvmsg(int fd, struct msghdr* message, int flags) {
    return Counted(::syscall(SYS_recvmsg, fd, message, flags));
}
ssize_t write(int fd, const void* data, size_t size) {
    return Counted(::syscall(SYS_write, fd, data, size));
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
    return Counted(::syscall(SYS_writev, fd, parts, count));
}
ssize_t read(int fd, void* data, size_t size) {
    return Counted(::syscall(SYS_read, fd, data, size));
}
int epoll_wait(int epfd, struct epoll_event* events, int count, int timeout) {
    return static_cast<int>(Counted(::syscall(SYS_epoll_wait, epfd, events, count, timeout)));
}
int epoll_ctl(int epfd, int op, int fd, struct epoll_event* event) {
    return static_cast<int>(Counted(::syscall(SYS_epoll_ctl, epfd, op, fd, event)));
}
int poll(struct pollfd* fds, nfds_t count, int timeout) {
    return static_cast<int>(Counted(::syscall(SYS_poll, fds, count, timeout)));
}
int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    // Only one pointer-sized argument is taken after the request, and it is passed on unchanged.
    void* argument = va_arg(args, void*);
    va_end(args);
    return static_cast<int>(Counted(::syscall(SYS_ioctl, fd, request, argument)));
}

}  // extern "C"
