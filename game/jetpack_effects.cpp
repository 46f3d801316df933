#include "game/jetpack_effects.h"

#include <algorithm>
#include <cstdint>

#include "host/active_effect_records.h"
#include "host/host_services.h"

namespace F4VR_Quiverna {
namespace {
constexpr std::uint32_t kJetpackMarker = 48;
}

std::vector<host::TESForm*> g_jetpackEffects;

void BuildJetpackEffectList() {
    host::TESDataHandler* handler = GetDataHandler();
    if (handler == nullptr) return;
    g_jetpackEffects.clear();
    // The game may change the array while it is read: its count is read before every index.
    for (std::uint32_t index = 0; index < ReadAfresh(handler->formCount); ++index) {
        host::TESForm* const* forms = ReadAfresh(handler->forms);
        if (forms == nullptr) break;
        host::TESForm* form = forms[index];
        if (form == nullptr || reinterpret_cast<const host::DataHandlerForm*>(form)->marker != kJetpackMarker) continue;
        if (std::find(g_jetpackEffects.begin(), g_jetpackEffects.end(), form) == g_jetpackEffects.end()) {
            g_jetpackEffects.push_back(form);
        }
    }
}

}  // namespace F4VR_Quiverna
