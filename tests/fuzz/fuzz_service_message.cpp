// Whatever the service sends, handling it must neither throw nor crash, and a reply that
// changes the cache leaves it holding descriptions that write out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "haptics/effect_cache.h"
#include "haptics/protocol.h"

using namespace F4VR_Quiverna;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Entries piling up across inputs would only measure the fuzzer's memory.
    {
        std::lock_guard lock(g_effectsMutex);
        g_effects.clear();
        g_effects.emplace("BodyDamage", HapticEffect());
    }
    OnServiceMessage(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& name : CachedEffectNames()) {
        const HapticEffect effect = GetEffect(name);
        if (effect.uuid != name && !(name == "BodyDamage" && effect.uuid.empty())) std::abort();
        (void)effect.ToJson();
    }
    return 0;
}
