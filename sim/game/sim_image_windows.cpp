// On Windows the plugin takes the game's module base from the process itself: the base
// of the executable that hosts it. So the image starts at this executable's own base and
// lies past the executable's own image, in memory committed from the end of that image,
// rounded up to where the system can begin an allocation, to SimImage::kSize. The
// executable's own image must end below the lowest offset at which the game keeps
// anything, or the game's records would overwrite the host.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "sim/game/sim_image.h"

namespace sim {
namespace {

// Allocations begin on 64 KiB boundaries.
constexpr std::uintptr_t kAllocationGranularity = 0x10000;

std::uintptr_t ModuleBase() { return reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr)); }

// Where the executable's own image ends, as an offset from its base, rounded up.
std::uintptr_t OwnImageEnd(std::uintptr_t base) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
    return (nt->OptionalHeader.SizeOfImage + kAllocationGranularity - 1) & ~(kAllocationGranularity - 1);
}

std::string Hex(std::uintptr_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

unsigned char* SimImage::ReserveRegion() {
    const std::uintptr_t base = ModuleBase();
    const std::uintptr_t ownEnd = OwnImageEnd(base);
    if (ownEnd > kLowestOffset) {
        throw std::runtime_error("the host's own image ends at " + Hex(ownEnd) + ", past the game's lowest offset " +
                                 Hex(kLowestOffset));
    }
    void* region = ::VirtualAlloc(reinterpret_cast<void*>(base + ownEnd), kSize - ownEnd, MEM_RESERVE | MEM_COMMIT,
                                  PAGE_EXECUTE_READWRITE);
    if (region == nullptr) {
        throw std::runtime_error("cannot commit the game's image past the host's, at " + Hex(base + ownEnd) + ": error " +
                                 std::to_string(::GetLastError()));
    }
    return reinterpret_cast<unsigned char*>(base);
}

void SimImage::ReleaseRegion(unsigned char* base) {
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    ::VirtualFree(reinterpret_cast<void*>(address + OwnImageEnd(address)), 0, MEM_RELEASE);
}

}  // namespace sim
