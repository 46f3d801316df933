/*
 * Installs fake virtual tables on the simulated player and on its magic target. Their slots point
 * at host functions that answer from process-wide state: a map from magic-target address to an
 * active-effect list, and two atomic flags. InstallPlayerVirtuals must run first, because it
 * writes the tables, patches the game's actor-condition function and resets that state. Each list
 * is an entry array plus a separately stored count, so the count may disagree with the array.
 */
#include "sim/game/sim_player.h"

#include <atomic>
#include <map>
#include <mutex>

#include "sim/game/layout.h"

namespace sim {
namespace {

constexpr std::uintptr_t kActorCondition = 0xDC3230;
constexpr std::size_t kVirtualTableAt = 0x00;
constexpr std::size_t kMagicTargetAt = 0x110;
constexpr std::size_t kActiveEffectsSlot = 7;
constexpr std::size_t kSuppressesStepsSlot = 255;
constexpr std::size_t kMovementFlagsAt = 0x130;
constexpr std::uint32_t kRunningBit = 0x100;
constexpr std::size_t kStateFlagsAt = 0x2D0;
constexpr std::uint32_t kSwimmingBit = 0x40000;
constexpr std::size_t kLinkedNodeAt = 0x28;
constexpr std::size_t kJetpackMarkerAt = 0xD0;

constexpr std::size_t kListEntriesAt = 0x00;
constexpr std::size_t kListCountAt = 0x10;
constexpr std::size_t kListSize = 0x18;
constexpr std::size_t kEntryPointer48At = 0x48;
constexpr std::size_t kEntryEffectItemAt = 0x50;
constexpr std::size_t kEntryFlagsAt = 0x84;
constexpr std::size_t kEntrySize = 0x90;
constexpr std::size_t kItemEffectAt = 0x10;
constexpr std::size_t kItemSize = 0x20;

// The stubs ignore their argument, so each answer holds for every actor at once.
std::atomic<bool> g_suppressesSteps{false};
std::atomic<bool> g_actorCondition{false};

// The list each magic target answers with, by the target's address.
std::mutex g_listsMutex;
// Keyed by magic-target address, which is the actor's address plus 0x110. A key mapped to null
// makes operation 7 answer null, just as a missing key does.
std::map<const void*, void*> g_lists;

void* MagicTargetOf(void* actor) { return static_cast<unsigned char*>(actor) + kMagicTargetAt; }

// Installed in slot 7 of the magic target's table. Its one argument is the magic target, which
// selects the list.
void* ActiveEffectsStub(const void* magicTarget) {
    std::lock_guard lock(g_listsMutex);
    const auto found = g_lists.find(magicTarget);
    return found != g_lists.end() ? found->second : nullptr;
}

bool SuppressesStepsStub(const void*) { return g_suppressesSteps.load(); }
bool ActorConditionStub(const void*) { return g_actorCondition.load(); }

void* ListOf(void* actor) { return ActiveEffectsStub(MagicTargetOf(actor)); }

void SetBit(void* record, std::size_t offset, std::uint32_t bit, bool set) {
    // Read-modify-write of the 32-bit word, so the other bits at that offset are kept.
    const auto word = GetAt<std::uint32_t>(record, offset);
    PutAt(record, offset, set ? word | bit : word & ~bit);
}

}  // namespace

void InstallPlayerVirtuals(SimGame& game, void* player) {
    // The table is sized to reach slot 255, but only that slot is filled; the rest holds whatever
    // NewRecord leaves there.
    auto** vtable = static_cast<const void**>(game.NewRecord(sizeof(void*) * (kSuppressesStepsSlot + 1)));
    vtable[kSuppressesStepsSlot] = reinterpret_cast<const void*>(&SuppressesStepsStub);
    PutAt(player, kVirtualTableAt, vtable);

    auto** targetTable = static_cast<const void**>(game.NewRecord(sizeof(void*) * (kActiveEffectsSlot + 1)));
    targetTable[kActiveEffectsSlot] = reinterpret_cast<const void*>(&ActiveEffectsStub);
    PutAt(MagicTargetOf(player), kVirtualTableAt, targetTable);
    {
        // The lists of an earlier game's actors go with it.
        std::lock_guard lock(g_listsMutex);
        g_lists.clear();
    }
    // Registers an empty list for this player right after the map is cleared, so operation 7
    // answers a list with count 0 rather than null.
    SetActiveEffects(game, player, {});

    // Patches the function at the game's image offset so that calls there reach the stub, which
    // reports g_actorCondition.
    game.Image().PutFunction(kActorCondition, reinterpret_cast<const void*>(&ActorConditionStub));
    SetSuppressesSteps(false);
    SetActorCondition(false);
}

void* MakeActiveEffect(SimGame& game, void* baseEffect, ActiveEffectShape shape) {
    void* entry = game.NewRecord(kEntrySize);
    PutAt(entry, kEntryFlagsAt, shape.flags);
    if (shape.withPointer48) PutAt(entry, kEntryPointer48At, game.NewRecord(0x10));
    if (shape.withEffectItem) {
        void* item = game.NewRecord(kItemSize);
        PutAt(item, kItemEffectAt, baseEffect);
        PutAt(entry, kEntryEffectItemAt, item);
    }
    return entry;
}

void SetActiveEffects(SimGame& game, void* actor, const std::vector<void*>& entries) {
    // Allocates one slot more than there are entries, so an empty list still gets a non-empty
    // allocation. The count written below does not include that slot.
    auto** array = static_cast<void**>(game.NewRecord(sizeof(void*) * (entries.size() + 1)));
    std::copy(entries.begin(), entries.end(), array);
    void* list = game.NewRecord(kListSize);
    PutAt(list, kListEntriesAt, array);
    PutAt(list, kListCountAt, static_cast<std::uint32_t>(entries.size()));
    std::lock_guard lock(g_listsMutex);
    g_lists[MagicTargetOf(actor)] = list;
}

void SetActiveEffectCount(void* actor, std::uint32_t count) {
    if (void* list = ListOf(actor)) PutAt(list, kListCountAt, count);
}

void RemoveActiveEffectList(void* actor) {
    std::lock_guard lock(g_listsMutex);
    // Maps the key to null instead of erasing it; ActiveEffectsStub answers null either way.
    g_lists[MagicTargetOf(actor)] = nullptr;
}

void RemoveMagicTargetTable(void* actor) { PutAt<const void*>(MagicTargetOf(actor), kVirtualTableAt, nullptr); }

void SetRunning(void* actor, bool running) { SetBit(actor, kMovementFlagsAt, kRunningBit, running); }
void SetSwimming(void* actor, bool swimming) { SetBit(actor, kStateFlagsAt, kSwimmingBit, swimming); }
void SetSuppressesSteps(bool suppresses) { g_suppressesSteps.store(suppresses); }
void SetActorCondition(bool holds) { g_actorCondition.store(holds); }

void RemovePlayerTable(void* player) { PutAt<const void*>(player, kVirtualTableAt, nullptr); }

void RemoveSuppressesStepsSlot(void* player) {
    // Writes only while a table is installed; with none, nothing changes.
    if (auto** vtable = GetAt<const void**>(player, kVirtualTableAt)) vtable[kSuppressesStepsSlot] = nullptr;
}

void SetLinkedNode(void* node, void* next) { PutAt(node, kLinkedNodeAt, next); }

void SetJetpackMarker(void* form, std::uint32_t marker) { PutAt(form, kJetpackMarkerAt, marker); }

void RemoveDataHandler(SimGame& game) { game.Image().Put<void*>(offsets::kDataHandlerPointer, nullptr); }

}  // namespace sim
