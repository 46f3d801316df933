/*
 * Linux versions of the platform calls, where no real game runs. The module base comes from the
 * simulating host process, and the documents folder comes from environment variables. The socket
 * layer's start-up only reports what a test has set through FailSocketStartupForTesting.
 */
#include "host/platform.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace F4VR_Quiverna::platform {
namespace {
// Set from tests and read by any thread starting the socket layer; it is false by default, so
// start-up succeeds.
std::atomic<bool> g_failSocketStartup{false};

// Stands in for Windows' "unspecified failure" so that the report reads alike.
constexpr std::uint32_t kUnspecifiedFailure = 0x80004005;
constexpr std::uint32_t kPersonalFolderId = 5;
}  // namespace

std::uintptr_t ModuleBase() { return F4VRSimModuleBase(); }

DocumentsFolderLookup DocumentsFolder() {
    DocumentsFolderLookup lookup;
    lookup.folderId = kPersonalFolderId;
    // XDG_DOCUMENTS_DIR wins when set and non-empty, otherwise HOME/Documents is used; with
    // neither, path stays empty and result carries the failure code.
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg != nullptr && *xdg != '\0') {
        lookup.path = std::filesystem::path(xdg);
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        lookup.path = std::filesystem::path(home) / "Documents";
    } else {
        lookup.result = kUnspecifiedFailure;
    }
    return lookup;
}

bool StartSocketLayer() { return !g_failSocketStartup.load(); }

void FailSocketStartupForTesting(bool fail) { g_failSocketStartup.store(fail); }

void SleepMilliseconds(std::uint32_t milliseconds) {
    // Splits the count into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // When a signal cuts the sleep short, nanosleep writes the time still left into remaining, so
    // the loop sleeps only the rest.
    while (nanosleep(&remaining, &remaining) != 0) {
    }
}

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

std::uint32_t CurrentThreadId() { return static_cast<std::uint32_t>(::syscall(SYS_gettid)); }

}  // namespace F4VR_Quiverna::platform
