// Counts of what the calling thread asked of the allocator and of the kernel, so that a
// benchmark can report them per operation beside its time. Only the thread that reads
// them is counted: the discard server's and the drain thread's own calls stay out.
#pragma once

#include <cstdint>

namespace bench {

struct CallCounts {
    std::uint64_t allocations = 0;
    std::uint64_t systemCalls = 0;
};

// What this thread has done so far.
CallCounts ThreadCallCounts();

// The kernel's own count of this thread's write system calls (write, writev and the
// like), which also sees those the C library makes inside its stream functions.
std::uint64_t ThreadWriteCalls();

}  // namespace bench
