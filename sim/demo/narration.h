// How the demo tells what happens: a line before each step, and a pause after it so
// that the emulator shows one play before the next line.
#pragma once

#include <chrono>
#include <cstdio>
#include <thread>

namespace demo {

inline void Say(const char* text) {
    std::printf("\n>>> %s\n", text);
    std::fflush(stdout);
}

inline void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }

}  // namespace demo
