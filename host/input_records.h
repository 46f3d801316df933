// The game's input events and the handler classes that receive them. The game calls a
// handler only through its virtual table, eleven slots in a fixed order; as for the
// event sinks, slot 0 is an ordinary virtual function rather than a destructor, which
// would take two slots under g++ and mingw-w64.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/deleting_destructor.h"
#include "host/game_records.h"
#include "host/relocation.h"

namespace F4VR_Quiverna::host {

struct ButtonEvent {
    static constexpr std::size_t kControlNameSlot = 2;

    const void* vtable;             // 0x00
    std::byte unread08[0x30];
    float value;                    // 0x38
    float heldTime;                 // 0x3C
};
static_assert(offsetof(ButtonEvent, value) == 0x38);
static_assert(offsetof(ButtonEvent, heldTime) == 0x3C);

// The game's fixed string naming the event's control: slot 2 returns it by value. An
// event without that slot names nothing.
inline BSFixedString ControlName(const ButtonEvent* event) {
    if (!HasVirtualSlot(event, ButtonEvent::kControlNameSlot)) return {};
    return CallVirtualReturningRecord<BSFixedString>(event, ButtonEvent::kControlNameSlot);
}

class BSInputEventUser {
public:
    // Bit 0 of `flags` asks for the memory to be freed as well.
    virtual void* DeletingDestructor(std::uint32_t flags) = 0;  // 0
    virtual bool IsEnabled() const { return enabled_; }         // 1
    // Slots that, in the host's classes, take an event and do nothing with it.
    virtual void Unused2(const void*) {}
    virtual void Unused3(const void*) {}
    virtual void Unused4(const void*) {}
    virtual void Unused5(const void*) {}
    virtual void Unused6(const void*) {}
    virtual void Unused7(const void*) {}
    virtual void HandleButtonEvent(const ButtonEvent*) {}       // 8
    virtual void Unused9(const void*) {}
    virtual void Unused10(const void*) {}

protected:
    BSInputEventUser() = default;
    ~BSInputEventUser() = default;
    BSInputEventUser(const BSInputEventUser&) = default;
    BSInputEventUser& operator=(const BSInputEventUser&) = default;

private:
    bool enabled_ = true;
};

class PlayerInputHandler : public BSInputEventUser {
protected:
    PlayerInputHandler() = default;
    ~PlayerInputHandler() = default;
    PlayerInputHandler(const PlayerInputHandler&) = default;
    PlayerInputHandler& operator=(const PlayerInputHandler&) = default;
};

// What our handler classes derive from: fills slot 0 for the derived class.
template <class Derived>
class InputHandler : public PlayerInputHandler {
public:
    void* DeletingDestructor(std::uint32_t flags) final { return DestroyForGame(static_cast<Derived*>(this), flags); }
};

}  // namespace F4VR_Quiverna::host
