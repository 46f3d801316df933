// The bytes the process holds allocated now, for tests that show the plugin's memory
// stays flat. Without a sanitizer: what glibc's allocator has handed out and not had
// back, in every arena and in mapped chunks. Under one: what the sanitizer's own
// allocator reports as in use (freed memory that it keeps in quarantine does not count).
#pragma once

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUIVERNA_HEAP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUIVERNA_HEAP_SANITIZED 1
#endif
#endif

#ifdef QUIVERNA_HEAP_SANITIZED
// The sanitizers' runtimes export it; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testing_support {

// Sanitized builds run many times slower: loops that only need to be long scale by this.
#ifdef QUIVERNA_HEAP_SANITIZED
inline constexpr long kSanitizerSlowdown = 10;
#else
inline constexpr long kSanitizerSlowdown = 1;
#endif

inline std::size_t LiveHeapBytes() {
#ifdef QUIVERNA_HEAP_SANITIZED
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace testing_support
