#include "host/guarded_call.h"

#include "host/debug_log.h"

namespace F4VR_Quiverna {

void LogEndedByException(const char* kind, const char* name, const char* text) noexcept {
    // The log takes a lock, which can fail in theory; nothing may leave here either.
    try {
        if (text != nullptr) {
            debug_log::Message("%s %s ended by an exception: %s", kind, name, text);
        } else {
            debug_log::Message("%s %s ended by an exception of unknown type", kind, name);
        }
    } catch (...) {
    }
}

}  // namespace F4VR_Quiverna
