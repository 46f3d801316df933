// What several parts of the plugin ask of the game. A missing object, form or cast
// result comes back as null, which callers treat as nothing there.
#pragma once

#include <cstdint>

#include "host/game_records.h"
#include "host/image_offsets.h"
#include "host/menu_records.h"

namespace F4VR_Quiverna {

// The player, null before a game is loaded.
host::Actor* GetPlayer();

// The player exists and has its 3D loaded.
bool IsPlayerReady();
// The player when it is ready, else null: one read of the game's pointer for both.
host::Actor* ReadyPlayer();
// The root node of the actor's loaded 3D; null without actor, 3D or root node.
const host::NiNode* RootNodeOf(const host::Actor* actor);

host::TESForm* LookupFormByID(std::uint32_t formId);

// The reference that a handle names, or null when it names none (on this runtime, never
// any: see image_offsets.h).
host::TESObjectREFR* LookupReferenceByHandle(std::uint32_t handle);

// The game's run-time cast of `object` from one of its classes to another.
void* DynamicCast(const void* object, image::TypeDescriptor from, image::TypeDescriptor to);

std::uint32_t FormId(const host::TESForm* form);
std::uint8_t FormType(const host::TESForm* form);

// How far a game string's forwarding is followed. A chain in game memory may loop; one
// that goes on past this has no text.
inline constexpr int kMaxStringForwardings = 16;

// The text of a game string, or null when it has none.
const char* GameStringText(const host::BSFixedString& string);

host::TESDataHandler* GetDataHandler();
// Where the game keeps its sky pointer; the sky itself may come and go.
host::Sky** GetSkyHolder();
host::Sky* GetSky();

// The game's UI object, null until the game has made it.
host::UI* GetUI();

}  // namespace F4VR_Quiverna
