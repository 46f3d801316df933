/*
 * Announces each effect request in the log as a fixed line of 39 dashes followed by the effect
 * name.
 */
#include "game/effect_line.h"

#include "host/debug_log.h"

namespace F4VR_Quiverna {
namespace {
constexpr const char* kSeparator = "---------------------------------------";
static_assert(std::char_traits<char>::length(kSeparator) == 39);
}  // namespace

void LogEffectLine(const std::string& name) {
    debug_log::Message("%s", kSeparator);
    debug_log::Message("%s", name.c_str());
}

}  // namespace F4VR_Quiverna
