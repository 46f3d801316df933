/*
 * Finds or adds a sink in a game event source's sink array while holding that source's own lock,
 * the same re-entrant spin lock the game's threads take. AddSinkToSource runs AddUnderLock under
 * an EventSourceLock, then, with the lock released, asks FirstReportOf whether a full source
 * should be logged. SinkCount reads the count without the lock. The global report table is shared
 * across threads behind its own mutex.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

#include "host/debug_log.h"
#include "host/event_sink.h"
#include "host/platform.h"

namespace F4VR_Quiverna::host {
namespace {

// The source's lock, as the game takes it: held by one thread, which may take it again.
void LockEventSource(EventSourceRecord* source) {
    const std::uint32_t self = platform::CurrentThreadId();
    // The game's threads touch the same word, so every access goes through atomic_ref.
    std::atomic_ref owner(source->lockOwner);
    // A thread that already holds the lock only raises the count: the exchange below would never
    // see 0 for it.
    if (owner.load(std::memory_order_acquire) == self) {
        ++source->lockCount;
        return;
    }
    std::uint32_t expected = 0;
    // A weak exchange may fail even when the word is 0, and each failure writes the current owner
    // into `expected`, which is why it is reset before the next try.
    while (!owner.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed)) {
        expected = 0;
        std::this_thread::yield();
    }
    // Only the owner writes the count, so no atomic store is needed.
    source->lockCount = 1;
}

void UnlockEventSource(EventSourceRecord* source) {
    // Every lock needs exactly one unlock. Taken twice, the first unlock goes 2 to 1 and keeps the
    // lock; the second goes 1 to 0 and frees it. The release store makes the list writes visible
    // to the next owner.
    if (--source->lockCount == 0) std::atomic_ref(source->lockOwner).store(0, std::memory_order_release);
}

class EventSourceLock {
public:
    explicit EventSourceLock(EventSourceRecord* source) : source_(source) { LockEventSource(source_); }
    ~EventSourceLock() { UnlockEventSource(source_); }
    EventSourceLock(const EventSourceLock&) = delete;
    EventSourceLock& operator=(const EventSourceLock&) = delete;

private:
    EventSourceRecord* source_;
};

enum class SinkAdd { kAdded, kAlreadyHeld, kNoRoom };

// The capacity is copied out for the log message, which is written after the lock is dropped. A
// sink already listed returns kAlreadyHeld and the list is left as it was. A new sink goes in
// front: with count 3 and capacity 8, entries 0..2 move to 1..3, the sink takes slot 0 and the
// count becomes 4, stored with release for SinkCount's acquire load.
SinkAdd AddUnderLock(EventSourceRecord* source, void* sink, std::uint32_t& capacity) {
    EventSourceLock lock(source);
    capacity = source->sinkCapacity;
    if (source->sinks == nullptr) return SinkAdd::kAdded;
    const std::uint32_t count = source->sinkCount;
    void** const first = source->sinks;
    if (std::find(first, first + count, sink) != first + count) return SinkAdd::kAlreadyHeld;
    if (count >= capacity) return SinkAdd::kNoRoom;
    std::copy_backward(first, first + count, first + count + 1);
    first[0] = sink;
    std::atomic_ref(source->sinkCount).store(count + 1, std::memory_order_release);
    return SinkAdd::kAdded;
}

// The sources already reported full. The plugin adds to five; a source past the table's
// end is reported at every refusal rather than never.
constexpr std::size_t kMostReportedSources = 16;
std::mutex g_reportedMutex;
std::array<const EventSourceRecord*, kMostReportedSources> g_reported{};
std::size_t g_reportedCount = 0;

// The mutex is needed because sinks may be added from several threads.
bool FirstReportOf(const EventSourceRecord* source) {
    std::lock_guard lock(g_reportedMutex);
    const auto end = g_reported.begin() + g_reportedCount;
    if (std::find(g_reported.begin(), end, source) != end) return false;
    if (g_reportedCount < g_reported.size()) g_reported[g_reportedCount++] = source;
    return true;
}

}  // namespace

bool AddSinkToSource(EventSourceRecord* source, void* sink, const char* eventName) {
    std::uint32_t capacity = 0;
    const SinkAdd result = AddUnderLock(source, sink, capacity);
    if (result == SinkAdd::kNoRoom && FirstReportOf(source)) {
        // Logged outside the source's lock: the game's threads wait on it.
        debug_log::Message("couldn't add sink to %s source: its storage for %u sinks is full", eventName,
                           static_cast<unsigned>(capacity));
    }
    return result == SinkAdd::kAdded;
}

std::uint32_t SinkCount(const EventSourceRecord* source) {
    // atomic_ref needs a non-const object; only a load is done through it.
    return std::atomic_ref(const_cast<EventSourceRecord*>(source)->sinkCount).load(std::memory_order_acquire);
}

}  // namespace F4VR_Quiverna::host
