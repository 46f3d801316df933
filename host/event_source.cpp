#include <algorithm>
#include <atomic>
#include <thread>

#include "host/event_sink.h"
#include "host/platform.h"

namespace F4VR_Quiverna::host {
namespace {

// The source's lock, as the game takes it: held by one thread, which may take it again.
void LockEventSource(EventSourceRecord* source) {
    const std::uint32_t self = platform::CurrentThreadId();
    std::atomic_ref owner(source->lockOwner);
    if (owner.load(std::memory_order_acquire) == self) {
        ++source->lockCount;
        return;
    }
    std::uint32_t expected = 0;
    while (!owner.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed)) {
        expected = 0;
        std::this_thread::yield();
    }
    source->lockCount = 1;
}

void UnlockEventSource(EventSourceRecord* source) {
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

}  // namespace

bool AddSinkToSource(EventSourceRecord* source, void* sink) {
    EventSourceLock lock(source);
    if (source->sinks == nullptr) return true;
    const std::uint32_t count = source->sinkCount;
    void** const first = source->sinks;
    if (std::find(first, first + count, sink) != first + count) return false;
    if (count >= source->sinkCapacity) return false;
    std::copy_backward(first, first + count, first + count + 1);
    first[0] = sink;
    std::atomic_ref(source->sinkCount).store(count + 1, std::memory_order_release);
    return true;
}

std::uint32_t SinkCount(const EventSourceRecord* source) {
    return std::atomic_ref(const_cast<EventSourceRecord*>(source)->sinkCount).load(std::memory_order_acquire);
}

}  // namespace F4VR_Quiverna::host
