// The few places where the plugin's code differs between Windows and Linux. Everything
// else is the same code on both.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>

namespace F4VR_Quiverna::platform {

// Base address of the game's executable module; game addresses are this plus an image
// offset. On Linux the simulated game's host process supplies it.
std::uintptr_t ModuleBase();

// The user's documents folder, or the values to report when it cannot be found.
struct DocumentsFolderLookup {
    std::optional<std::filesystem::path> path;
    std::uint32_t folderId = 0;
    std::uint32_t result = 0;
    std::uint32_t lastError = 0;
};
DocumentsFolderLookup DocumentsFolder();

// Starts the socket layer (Winsock 2.2 on Windows); false when it cannot start.
bool StartSocketLayer();

// The operating system's own sleep. Callers go through SleepFor (sleep.h) instead.
void SleepMilliseconds(std::uint32_t milliseconds);

// Calendar time in the user's time zone; safe to call from any thread.
std::tm LocalTime(std::time_t time);

// The operating system's id of the calling thread, as the game's locks record it.
std::uint32_t CurrentThreadId();

#ifndef _WIN32
// Lets a test make the socket layer's start-up fail, as Winsock can on Windows.
void FailSocketStartupForTesting(bool fail);
#endif

}  // namespace F4VR_Quiverna::platform

#ifndef _WIN32
// Provided by the process that hosts the plugin on Linux (the simulated game).
extern "C" std::uintptr_t F4VRSimModuleBase();
#endif
