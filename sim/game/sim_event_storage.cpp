// How the game's event sources come by their sink storage, and the reload source's owner
// coming into being: what the plugin's sink registration has to wait for.
#include <cstring>

#include "sim/game/sim_game.h"

namespace sim {
namespace {

constexpr std::size_t kSinksAt = 0x08;
constexpr std::size_t kCapacityAt = 0x10;
constexpr std::size_t kCountAt = 0x18;
constexpr std::uint32_t kGameSinkCapacity = 16;
constexpr std::size_t kReloadSourceWithinOwner = 0x10;

// A sink of the game's own: slot 1 answers "continue" and does nothing else.
class GameOwnSink {
public:
    virtual void Slot0() {}
    virtual std::uint32_t HandleEvent(const void*, void*) { return 0; }
};

GameOwnSink g_gameSinks[kGameSinkCapacity];

}  // namespace

void SimEventSource::DropStorage() {
    Lock();
    delete[] storage_;
    storage_ = nullptr;
    PutAt(record_, kSinksAt, storage_);
    PutAt(record_, kCapacityAt, std::uint32_t{0});
    PutAt(record_, kCountAt, std::uint32_t{0});
    Unlock();
}

void SimEventSource::AddGameSink() {
    Lock();
    if (storage_ == nullptr) {
        storage_ = new void*[kGameSinkCapacity]();
        PutAt(record_, kSinksAt, storage_);
        PutAt(record_, kCapacityAt, kGameSinkCapacity);
    }
    const auto count = GetAt<std::uint32_t>(record_, kCountAt);
    const auto capacity = GetAt<std::uint32_t>(record_, kCapacityAt);
    if (count < capacity) {
        std::memmove(storage_ + 1, storage_, count * sizeof(void*));
        storage_[0] = &g_gameSinks[count % kGameSinkCapacity];
        PutAt(record_, kCountAt, count + 1);
    }
    Unlock();
}

void SimEventSource::FillWithGameSinks() {
    do {
        AddGameSink();
    } while (Count() < GetAt<std::uint32_t>(record_, kCapacityAt));
}

void SimGame::SetReloadSourceOwnerMade(bool made) {
    void* owner = static_cast<unsigned char*>(reloadSource_->Record()) - kReloadSourceWithinOwner;
    image_.Put(offsets::kReloadEventSourceOwnerPointer, made ? owner : nullptr);
}

}  // namespace sim
