// The line every effect request is announced by in the log.
#pragma once

#include <string>

namespace F4VR_Quiverna {

// The separator, then the effect name as a line of its own.
void LogEffectLine(const std::string& name);

}  // namespace F4VR_Quiverna
