// Event sinks and sources as the game calls them. The game reaches a sink only through
// its virtual table: slot 0 the deleting destructor, slot 1 HandleEvent. A plain virtual
// destructor would take two slots under g++ and mingw-w64, so the base declares none and
// slot 0 is an ordinary virtual function that destroys the derived object.
#pragma once

#include <cstdint>

#include "host/deleting_destructor.h"
#include "host/game_records.h"

namespace F4VR_Quiverna::host {

enum class EventResult : std::uint32_t {
    kContinue = 0,  // go on to the other sinks
    kStop = 1,
};

template <class Event>
struct BSTEventSource : EventSourceRecord {};

template <class Event>
class BSTEventSink {
public:
    // Bit 0 of `flags` asks for the memory to be freed as well.
    virtual void* DeletingDestructor(std::uint32_t flags) = 0;
    virtual EventResult HandleEvent(const Event* event, BSTEventSource<Event>* source) = 0;

protected:
    BSTEventSink() = default;
    ~BSTEventSink() = default;
    BSTEventSink(const BSTEventSink&) = default;
    BSTEventSink& operator=(const BSTEventSink&) = default;
};

// What our sink classes derive from: fills slot 0 for the derived class.
template <class Derived, class Event>
class EventSink : public BSTEventSink<Event> {
public:
    void* DeletingDestructor(std::uint32_t flags) final { return DestroyForGame(static_cast<Derived*>(this), flags); }
};

// The events the plugin listens to, by the names its log lines give them.
struct MenuOpenCloseEvent;
struct TESHitEvent;
struct TESEquipEvent;
struct WeaponFiredEvent;
struct PlayerWeaponReloadEvent;
struct TESContainerChangedEvent;
template <class Event>
inline constexpr const char* kEventName = "event";
template <>
inline constexpr const char* kEventName<MenuOpenCloseEvent> = "MenuOpenCloseEvent";
template <>
inline constexpr const char* kEventName<TESHitEvent> = "TESHitEvent";
template <>
inline constexpr const char* kEventName<TESEquipEvent> = "TESEquipEvent";
template <>
inline constexpr const char* kEventName<WeaponFiredEvent> = "WeaponFiredEvent";
template <>
inline constexpr const char* kEventName<PlayerWeaponReloadEvent> = "PlayerWeaponReloadEvent";
template <>
inline constexpr const char* kEventName<TESContainerChangedEvent> = "TESContainerChangedEvent";

// Adds `sink` to `source`'s list under the source's lock. False when the source already
// holds the sink, or has storage but no room left in it (the storage is the game's and
// is never written past, nor replaced: growing it would take the game's allocator). A
// source without storage takes nothing and answers true. Otherwise the sink goes first
// in the list. Holding the sink already is the normal answer to a repeated add and
// stays silent; the first time a source has no room, one line says so:
// "couldn't add sink to <eventName> source: its storage for <n> sinks is full".
bool AddSinkToSource(EventSourceRecord* source, void* sink, const char* eventName);

template <class Event>
bool RegisterEventSink(BSTEventSource<Event>* source, BSTEventSink<Event>* sink) {
    return AddSinkToSource(source, sink, kEventName<Event>);
}

// The number of sinks a source holds, read without its lock.
std::uint32_t SinkCount(const EventSourceRecord* source);

}  // namespace F4VR_Quiverna::host
