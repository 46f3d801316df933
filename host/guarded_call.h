// The plugin's code runs on threads it starts and on the game's own threads, and the
// game's code was not built to pass an exception on: one that leaves the plugin ends the
// game. Every such edge runs its work through here. An exception ends only that work,
// and one line names where it stopped and why.
#pragma once

#include <exception>
#include <utility>

namespace F4VR_Quiverna {

// Logs "<kind> <name> ended by an exception: <text>", or, for an exception that is not
// of the standard family, "<kind> <name> ended by an exception of unknown type".
// `text` null: of unknown type.
void LogEndedByException(const char* kind, const char* name, const char* text) noexcept;

// Runs `work`; an exception it throws is logged and goes no further.
template <class Work>
void CallGuarded(const char* kind, const char* name, Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& error) {
        LogEndedByException(kind, name, error.what());
    } catch (...) {
        LogEndedByException(kind, name, nullptr);
    }
}

// The same for work that answers: `fallback` is the answer when it throws.
template <class Result, class Work>
Result CallGuarded(const char* kind, const char* name, Result fallback, Work&& work) noexcept {
    Result result = fallback;
    CallGuarded(kind, name, [&] { result = std::forward<Work>(work)(); });
    return result;
}

}  // namespace F4VR_Quiverna
