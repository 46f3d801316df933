// The simulated game: its image at the module base, with the player, forms, the
// run-time cast, game strings, the data handler, the sky and the event sources at the
// offsets where the game keeps them. Event sources call their sinks through slot 1 of
// the sink's virtual table, as the game does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/game/sim_image.h"

namespace sim {

// Image offsets, as the game has them. Written out here a second time on purpose: the sim
// must not take the plugin's own table, or a wrong offset there would go unnoticed.
namespace offsets {
inline constexpr std::uintptr_t kPlayerPointer = 0x5B043F0;
inline constexpr std::uintptr_t kDataHandlerPointer = 0x5930B50;
inline constexpr std::uintptr_t kSkyPointer = 0x5A3D000;
inline constexpr std::uintptr_t kLookupFormByID = 0x1598C0;
inline constexpr std::uintptr_t kRuntimeDynamicCast = 0x2991602;
inline constexpr std::uintptr_t kGetHitEventSource = 0x42CD70;
inline constexpr std::uintptr_t kGetEquipEventSource = 0x42AF70;
inline constexpr std::uintptr_t kWeaponFiredEventSource = 0x5945AC0;
inline constexpr std::uintptr_t kReloadEventSourceOwnerPointer = 0x5AC1378;
}  // namespace offsets

// Type descriptors of the game's classes, as image offsets.
namespace types {
inline constexpr std::uintptr_t kForm = 0x36F1140;
inline constexpr std::uintptr_t kReference = 0x36F1328;
inline constexpr std::uintptr_t kActor = 0x36F2790;
inline constexpr std::uintptr_t kSpell = 0x36F4DE0;
inline constexpr std::uintptr_t kConsumable = 0x36F4E00;
inline constexpr std::uintptr_t kExplosion = 0x36F50C8;
inline constexpr std::uintptr_t kActorValueInfo = 0x36F5D60;
inline constexpr std::uintptr_t kEnchantment = 0x36F5E68;
inline constexpr std::uintptr_t kWeapon = 0x36FB988;
inline constexpr std::uintptr_t kArmor = 0x36FC700;
inline constexpr std::uintptr_t kFormType52 = 0x3708898;
inline constexpr std::uintptr_t kAmmunition = 0x3709A48;
}  // namespace types

// An event source laid out as the game's: lock word at 0x00, sink storage at 0x08, its
// capacity at 0x10, the sink count at 0x18.
class SimEventSource {
public:
    // `capacity` 0: a source without storage.
    explicit SimEventSource(void* record, std::uint32_t capacity);
    ~SimEventSource();
    SimEventSource(const SimEventSource&) = delete;
    SimEventSource& operator=(const SimEventSource&) = delete;

    void* Record() const { return record_; }
    std::vector<void*> Sinks() const;
    std::uint32_t Count() const;

    // Takes and releases the source's lock as the game does.
    void Lock();
    void Unlock();

    // Calls every sink, first to last, under the lock, until one answers "stop" (1).
    // Returns the results in order.
    std::vector<std::uint32_t> Dispatch(const void* event);

    // Back to a list without storage, as a source is before the game adds its first sink.
    void DropStorage();
    // Adds a sink of the game's own, first in the list, making the storage if there is
    // none yet, as the game does.
    void AddGameSink();
    // Adds sinks of the game's own until the storage has no room left.
    void FillWithGameSinks();

private:
    void* record_;
    void** storage_;
};

class SimGame {
public:
    SimGame();
    ~SimGame();
    SimGame(const SimGame&) = delete;
    SimGame& operator=(const SimGame&) = delete;

    SimImage& Image() { return image_; }

    // A form of the game: `classes` are the type descriptors (image offsets) it can be
    // cast to. The record is big enough for any field the plugin reads.
    void* AddForm(std::uint32_t formId, std::uint8_t formType, std::set<std::uintptr_t> classes);

    // The player (form id 0x14); with 3D loaded it has loaded data and a root node.
    void* CreatePlayer(bool with3D);
    void SetPlayer3DLoaded(bool loaded);

    // A string of the game's pool; `forwardings` entries forward to the one with the text.
    const void* MakeString(const std::string& text, int forwardings = 0);
    // A string of `length` entries, each forwarding to the next and the last to the first.
    const void* MakeLoopingString(int length);

    // The data handler's forms, in order.
    void SetDataHandlerForms(const std::vector<void*>& forms);
    void* Sky() const { return sky_.get(); }

    SimEventSource& HitSource() { return *hitSource_; }
    SimEventSource& EquipSource() { return *equipSource_; }
    SimEventSource& WeaponFiredSource() { return *weaponFiredSource_; }
    SimEventSource& ReloadSource() { return *reloadSource_; }
    // Whether the object that holds the reload source exists yet (it does from the start).
    void SetReloadSourceOwnerMade(bool made);

    // Called by the image's function stubs.
    void* Lookup(std::uint32_t formId) const;
    void* Cast(const void* object, const void* sourceType, const void* targetType) const;

    // Zeroed memory that lives as long as the game.
    void* NewRecord(std::size_t size);

private:
    SimImage image_;
    std::vector<std::unique_ptr<unsigned char[]>> records_;
    std::map<std::uint32_t, void*> formsById_;
    std::map<const void*, std::set<std::uintptr_t>> classesOf_;
    std::unique_ptr<unsigned char[]> sky_;
    void* player_ = nullptr;
    void* playerLoadedData_ = nullptr;
    std::unique_ptr<SimEventSource> hitSource_, equipSource_, weaponFiredSource_, reloadSource_;
};

}  // namespace sim
