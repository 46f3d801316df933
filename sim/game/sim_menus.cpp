/*
 * Builds the game's UI record in simulated memory, publishes its address at the UI pointer slot
 * and embeds the menu open/close event source at offset 0x18 of that record. OpenMenu and
 * CloseMenu differ only in the opening byte they pass to RaiseMenuEvent, which dispatches a
 * 16-byte event to that source.
 */
#include "sim/game/sim_menus.h"

#include "sim/game/layout.h"

namespace sim {
namespace {

constexpr std::uintptr_t kUIPointer = 0x5932320;
constexpr std::size_t kMenuSourceAt = 0x18;
constexpr std::size_t kUIRecordSize = 0x100;
constexpr std::uint32_t kSinkCapacity = 16;

constexpr std::size_t kMenuNameAt = 0x00;
constexpr std::size_t kOpeningAt = 0x08;

}  // namespace

SimUI::SimUI(SimGame& game) : game_(game), record_(game.NewRecord(kUIRecordSize)) {
    menuSource_ = std::make_unique<SimEventSource>(static_cast<unsigned char*>(record_) + kMenuSourceAt, kSinkCapacity);
    game_.Image().Put(kUIPointer, record_);
}

SimUI::~SimUI() { game_.Image().Put<void*>(kUIPointer, nullptr); }

std::vector<std::uint32_t> SimUI::OpenMenu(const std::string& name, int forwardings) {
    return RaiseMenuEvent(game_.MakeString(name, forwardings), 1);
}

std::vector<std::uint32_t> SimUI::CloseMenu(const std::string& name, int forwardings) {
    return RaiseMenuEvent(game_.MakeString(name, forwardings), 0);
}

std::vector<std::uint32_t> SimUI::RaiseMenuEvent(const void* nameEntry, std::uint8_t opening) {
    // Zero-initialised so the bytes around the name at 0x00 and the opening byte at 0x08 read as
    // zero; OpenMenu passes 1 and CloseMenu passes 0.
    alignas(8) unsigned char event[0x10] = {};
    PutAt(event, kMenuNameAt, nameEntry);
    PutAt(event, kOpeningAt, opening);
    return menuSource_->Dispatch(event);
}

}  // namespace sim
