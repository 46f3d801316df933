// How the demo tells what happens: a line before each step of the story.
#pragma once

#include <cstdio>

namespace demo {

inline void Say(const char* text) {
    std::printf("\n>>> %s\n", text);
    std::fflush(stdout);
}

}  // namespace demo
