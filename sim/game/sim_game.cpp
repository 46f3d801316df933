/*
 * Builds the simulated game inside its image. The constructor makes itself the one global game,
 * installs the image, puts function stubs for form lookup, the run-time cast and the hit and equip
 * source getters, and creates the four event sources, the sky and the data handler at their
 * offsets. The stubs reach the game only through that global, so they answer for the most recently
 * constructed SimGame until it is destroyed. Records are zeroed blocks owned by the game. Forms
 * are indexed by id for Lookup and by address for Cast. Each event source keeps a reentrant lock,
 * its sink array, capacity and count in its own record.
 */
#include "sim/game/sim_game.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstring>
#include <thread>

#include "sim/game/sim_actor_values.h"
#include "sim/game/sim_player.h"

namespace sim {
namespace {

// Set by the constructor; the destructor clears it only if it still points at that game.
SimGame* g_game = nullptr;

constexpr std::size_t kFormIdAt = 0x14;
constexpr std::size_t kFormTypeAt = 0x1A;
constexpr std::size_t kLoadedDataAt = 0xF0;
constexpr std::size_t kRootNodeAt = 0x08;
constexpr std::size_t kStringFlagsAt = 0x08;
constexpr std::size_t kStringTargetAt = 0x10;
constexpr std::size_t kStringTextAt = 0x18;
// Marks a string entry that forwards to the entry at 0x10 instead of holding its own text.
constexpr std::uint32_t kStringForwarded = 0x4000;
constexpr std::size_t kFormsAt = 0x260;
constexpr std::size_t kFormCountAt = 0x270;
constexpr std::size_t kLockOwnerAt = 0x00;
constexpr std::size_t kLockCountAt = 0x04;
constexpr std::size_t kSinksAt = 0x08;
constexpr std::size_t kCapacityAt = 0x10;
constexpr std::size_t kCountAt = 0x18;
constexpr std::size_t kReloadSourceWithinOwner = 0x10;
constexpr std::size_t kSourceRecordSize = 0x40;
constexpr std::uint32_t kSinkCapacity = 16;
constexpr std::size_t kSkyRecordSize = 0x400;

// Points straight into the record, so the lock and count words can be used atomically in place.
std::uint32_t* Word(void* record, std::size_t offset) {
    return reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(record) + offset);
}

// The system's id of the calling thread, as the game's locks record it; never 0.
std::uint32_t CurrentThreadId() {
#ifdef _WIN32
    return ::GetCurrentThreadId();
#else
    return static_cast<std::uint32_t>(::syscall(SYS_gettid));
#endif
}

// Null without a game; the hit and equip stubs below have no such check and assume a live game.
void* LookupStub(std::uint32_t formId) { return g_game != nullptr ? g_game->Lookup(formId) : nullptr; }

// The two integer arguments are ignored; the answer comes only from the game's class sets.
void* CastStub(const void* object, std::int32_t, const void* sourceType, const void* targetType, std::int32_t) {
    return g_game != nullptr ? g_game->Cast(object, sourceType, targetType) : nullptr;
}

void* HitSourceStub() { return g_game->HitSource().Record(); }
void* EquipSourceStub() { return g_game->EquipSource().Record(); }

}  // namespace

// Zeroing leaves the lock unowned and the count 0; capacity 0 leaves the sink pointer null.
SimEventSource::SimEventSource(void* record, std::uint32_t capacity) : record_(record), storage_(nullptr) {
    std::memset(record_, 0, kSourceRecordSize);
    if (capacity > 0) storage_ = new void*[capacity]();
    PutAt(record_, kSinksAt, storage_);
    PutAt(record_, kCapacityAt, capacity);
}

SimEventSource::~SimEventSource() { delete[] storage_; }

void SimEventSource::Lock() {
    const std::uint32_t self = CurrentThreadId();
    std::atomic_ref owner(*Word(record_, kLockOwnerAt));
    // Reentrant: the owning thread only raises the count instead of spinning on itself.
    if (owner.load() == self) {
        ++*Word(record_, kLockCountAt);
        return;
    }
    std::uint32_t expected = 0;
    // A failed compare_exchange_weak overwrites `expected`, so it is reset to 0 before each retry.
    while (!owner.compare_exchange_weak(expected, self)) {
        expected = 0;
        std::this_thread::yield();
    }
    *Word(record_, kLockCountAt) = 1;
}

void SimEventSource::Unlock() {
    // The owner is cleared only when the count reaches 0, so two Locks need two Unlocks.
    if (--*Word(record_, kLockCountAt) == 0) std::atomic_ref(*Word(record_, kLockOwnerAt)).store(0);
}

// Read atomically without taking the lock.
std::uint32_t SimEventSource::Count() const { return std::atomic_ref(*Word(record_, kCountAt)).load(); }

std::vector<void*> SimEventSource::Sinks() const {
    auto* self = const_cast<SimEventSource*>(this);
    self->Lock();
    auto** sinks = GetAt<void**>(record_, kSinksAt);
    std::vector<void*> result;
    // Copies only the first `count` entries; null storage gives an empty list.
    if (sinks != nullptr) result.assign(sinks, sinks + *Word(record_, kCountAt));
    self->Unlock();
    return result;
}

std::vector<std::uint32_t> SimEventSource::Dispatch(const void* event) {
    using HandleEventFn = std::uint32_t (*)(void* sink, const void* event, void* source);
    std::vector<std::uint32_t> results;
    Lock();
    auto** sinks = GetAt<void**>(record_, kSinksAt);
    const std::uint32_t count = *Word(record_, kCountAt);
    for (std::uint32_t i = 0; sinks != nullptr && i < count; ++i) {
        // A sink's first word is its virtual table; slot 1 is called with the sink, the event and
        // the source record.
        const auto* vtable = *static_cast<void* const* const*>(sinks[i]);
        const auto handleEvent = reinterpret_cast<HandleEventFn>(vtable[1]);
        results.push_back(handleEvent(sinks[i], event, record_));
        // Sinks answering 0, 1, 0 give {0, 1}: the third is never called and has no result.
        if (results.back() == 1) break;
    }
    Unlock();
    return results;
}

SimGame::SimGame() {
    g_game = this;
    InstallImage(&image_);
    image_.PutFunction(offsets::kLookupFormByID, reinterpret_cast<const void*>(&LookupStub));
    image_.PutFunction(offsets::kRuntimeDynamicCast, reinterpret_cast<const void*>(&CastStub));
    image_.PutFunction(offsets::kGetHitEventSource, reinterpret_cast<const void*>(&HitSourceStub));
    image_.PutFunction(offsets::kGetEquipEventSource, reinterpret_cast<const void*>(&EquipSourceStub));

    hitSource_ = std::make_unique<SimEventSource>(NewRecord(kSourceRecordSize), kSinkCapacity);
    equipSource_ = std::make_unique<SimEventSource>(NewRecord(kSourceRecordSize), kSinkCapacity);
    // This source lives inside the image at its offset, not in a record of its own.
    weaponFiredSource_ = std::make_unique<SimEventSource>(image_.At(offsets::kWeaponFiredEventSource), kSinkCapacity);
    void* reloadOwner = NewRecord(kReloadSourceWithinOwner + kSourceRecordSize);
    // The source sits 0x10 into an owner record, and the image holds the owner's address, which
    // SetReloadSourceOwnerMade can null.
    reloadSource_ = std::make_unique<SimEventSource>(static_cast<unsigned char*>(reloadOwner) + kReloadSourceWithinOwner, kSinkCapacity);
    image_.Put(offsets::kReloadEventSourceOwnerPointer, reloadOwner);

    sky_ = std::make_unique<unsigned char[]>(kSkyRecordSize);
    image_.Put(offsets::kSkyPointer, static_cast<void*>(sky_.get()));
    void* dataHandler = NewRecord(0x300);
    image_.Put(offsets::kDataHandlerPointer, dataHandler);
}

SimGame::~SimGame() {
    if (g_game == this) g_game = nullptr;
    InstallImage(nullptr);
}

void* SimGame::NewRecord(std::size_t size) {
    records_.push_back(std::make_unique<unsigned char[]>(size));
    // Zeroed so every field the plugin reads starts as null or 0.
    std::memset(records_.back().get(), 0, size);
    return records_.back().get();
}

void* SimGame::AddForm(std::uint32_t formId, std::uint8_t formType, std::set<std::uintptr_t> classes) {
    void* form = NewRecord(0x800);
    PutAt(form, kFormIdAt, formId);
    PutAt(form, kFormTypeAt, formType);
    // A repeated id replaces the lookup entry; the earlier record stays allocated and still
    // castable.
    formsById_[formId] = form;
    classesOf_[form] = std::move(classes);
    return form;
}

void* SimGame::CreatePlayer(bool with3D) {
    // The class set written out here equals ClassesOf(types::kActor).
    player_ = AddForm(0x14, 62, {types::kForm, types::kReference, types::kActor});
    image_.Put(offsets::kPlayerPointer, player_);
    InstallPlayerVirtuals(*this, player_);
    InstallActorValueOwner(*this, player_);
    void* root = NewRecord(0x100);
    playerLoadedData_ = NewRecord(0x40);
    PutAt(playerLoadedData_, kRootNodeAt, root);
    // The loaded data exists either way; `with3D` only decides whether the player points at it, so
    // it can be toggled later.
    SetPlayer3DLoaded(with3D);
    return player_;
}

void SimGame::SetPlayer3DLoaded(bool loaded) {
    PutAt(player_, kLoadedDataAt, loaded ? playerLoadedData_ : nullptr);
}

const void* SimGame::MakeString(const std::string& text, int forwardings) {
    void* entry = NewRecord(kStringTextAt + text.size() + 1);
    std::memcpy(static_cast<unsigned char*>(entry) + kStringTextAt, text.c_str(), text.size() + 1);
    for (int i = 0; i < forwardings; ++i) {
        void* forwarder = NewRecord(kStringTextAt + 8);
        // Each forwarder holds "stale" as text; with two forwardings the result is forwarder,
        // forwarder, then the entry with the real text.
        PutAt(forwarder, kStringFlagsAt, kStringForwarded | 0x1);
        PutAt(forwarder, kStringTargetAt, entry);
        std::memcpy(static_cast<unsigned char*>(forwarder) + kStringTextAt, "stale", 6);
        entry = forwarder;
    }
    return entry;
}

const void* SimGame::MakeLoopingString(int length) {
    std::vector<void*> entries;
    for (int i = 0; i < length; ++i) {
        entries.push_back(NewRecord(kStringTextAt + 8));
        PutAt(entries.back(), kStringFlagsAt, kStringForwarded);
        std::memcpy(static_cast<unsigned char*>(entries.back()) + kStringTextAt, "loop", 5);
    }
    // The last entry points back to the first; with length 1 the entry forwards to itself.
    for (int i = 0; i < length; ++i) PutAt(entries[i], kStringTargetAt, entries[(i + 1) % length]);
    return entries.front();
}

void SimGame::SetDataHandlerForms(const std::vector<void*>& forms) {
    // The image slot holds the data handler's address; the array and count go into that record.
    void* dataHandler = GetAt<void*>(image_.At(offsets::kDataHandlerPointer), 0);
    auto** array = static_cast<void**>(NewRecord(sizeof(void*) * (forms.size() + 1)));
    std::copy(forms.begin(), forms.end(), array);
    PutAt(dataHandler, kFormsAt, array);
    PutAt(dataHandler, kFormCountAt, static_cast<std::uint32_t>(forms.size()));
}

void* SimGame::Lookup(std::uint32_t formId) const {
    const auto found = formsById_.find(formId);
    return found != formsById_.end() ? found->second : nullptr;
}

void* SimGame::Cast(const void* object, const void* sourceType, const void* targetType) const {
    if (object == nullptr) return nullptr;
    const auto found = classesOf_.find(object);
    if (found == classesOf_.end()) return nullptr;
    // Type descriptors arrive as addresses; subtracting the image base gives the offsets stored in
    // the class sets.
    const auto offsetOf = [&](const void* type) { return reinterpret_cast<std::uintptr_t>(type) - image_.Base(); };
    // The object must also hold the source type: a weapon with {kForm, kWeapon} cast from form to
    // weapon returns itself, to armour null.
    if (found->second.count(offsetOf(sourceType)) == 0) return nullptr;
    return found->second.count(offsetOf(targetType)) != 0 ? const_cast<void*>(object) : nullptr;
}

}  // namespace sim
