/*
 * Thin wrappers over the game: they read pointers the game keeps at image offsets, or call game
 * functions located through GameFunctionAt. A null from the game passes straight to the caller.
 */
#include "host/host_services.h"

#include "host/relocation.h"

namespace F4VR_Quiverna {
namespace {

using LookupFormByIDFn = host::TESForm* (*)(std::uint32_t formId);

// Fills the reference pointer, or leaves it null; the handle is the game's to change.
using LookupReferenceByHandleFn = bool (*)(std::uint32_t* handle, host::TESObjectREFR** reference);

// The compiler runtime's dynamic-cast entry that the game was built with.
using RuntimeDynamicCastFn = void* (*)(const void* object, std::int32_t vftableOffset, const void* sourceType,
                                       const void* targetType, std::int32_t isReference);

// The enum's value is an image offset, turned here into the descriptor's address in the loaded
// image.
const void* TypeDescriptorAddress(image::TypeDescriptor type) {
    return GameObjectAt<const void>(static_cast<std::uintptr_t>(type));
}

}  // namespace

host::Actor* GetPlayer() { return *GameObjectAt<host::Actor*>(image::kPlayerPointer); }

bool IsPlayerReady() { return ReadyPlayer() != nullptr; }

host::Actor* ReadyPlayer() {
    // A single read of the global decides both the null test and the answer.
    host::Actor* player = GetPlayer();
    return player != nullptr && player->loadedData != nullptr ? player : nullptr;
}

const host::NiNode* RootNodeOf(const host::Actor* actor) {
    const host::LoadedData* loadedData = actor != nullptr ? actor->loadedData : nullptr;
    return loadedData != nullptr ? loadedData->rootNode : nullptr;
}

host::TESForm* LookupFormByID(std::uint32_t formId) {
    return GameFunctionAt<LookupFormByIDFn>(image::kLookupFormByID)(formId);
}

host::TESObjectREFR* LookupReferenceByHandle(std::uint32_t handle) {
    host::TESObjectREFR* reference = nullptr;
    // When the runtime has no lookup function, the answer is null and nothing is called.
    if (!image::kLookupReferenceByHandle) return reference;
    // The handle goes in as the local copy, so any change the game makes to it stays here.
    GameFunctionAt<LookupReferenceByHandleFn>(*image::kLookupReferenceByHandle)(&handle, &reference);
    return reference;
}

void* DynamicCast(const void* object, image::TypeDescriptor from, image::TypeDescriptor to) {
    if (object == nullptr) return nullptr;
    const auto cast = GameFunctionAt<RuntimeDynamicCastFn>(image::kRuntimeDynamicCast);
    // An isReference of 0 asks the runtime for a pointer cast, which answers null on a mismatch
    // instead of throwing.
    return cast(object, 0, TypeDescriptorAddress(from), TypeDescriptorAddress(to), 0);
}

// `form` must not be null; neither this nor FormType checks it.
std::uint32_t FormId(const host::TESForm* form) { return form->formID; }

std::uint8_t FormType(const host::TESForm* form) { return form->formType; }

const char* GameStringText(const host::BSFixedString& string) {
    const host::StringPoolEntry* entry = string.entry;
    // Each forwarded entry is followed to its target. A to B, with B not forwarded, gives B's text
    // after one hop. If the entry is still forwarded after 16 hops, the answer is null.
    for (int followed = 0; entry != nullptr && (entry->flags & host::StringPoolEntry::kForwarded) != 0; ++followed) {
        if (followed == kMaxStringForwardings) return nullptr;
        entry = entry->target;
    }
    return entry != nullptr ? entry->Text() : nullptr;
}

host::TESDataHandler* GetDataHandler() { return *GameObjectAt<host::TESDataHandler*>(image::kDataHandlerPointer); }

// The holder is returned without dereferencing it, so callers can read the sky again later.
host::Sky** GetSkyHolder() { return GameObjectAt<host::Sky*>(image::kSkyPointer); }

host::Sky* GetSky() { return *GetSkyHolder(); }

host::UI* GetUI() { return *GameObjectAt<host::UI*>(image::kUIPointer); }

}  // namespace F4VR_Quiverna
