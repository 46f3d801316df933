// On Linux the image is a mapping of its own, wherever the system puts it; the plugin
// asks the process for its base.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "sim/game/sim_image.h"

namespace sim {
namespace {

std::atomic<bool> g_reuse{false};
// The one region kept for reuse, or null.
std::atomic<unsigned char*> g_kept{nullptr};

// Zeroes every page of the region that has been touched, so that it reads as a fresh
// mapping does. Only a few dozen pages ever are: clearing them is cheap, where giving
// pages back to the system rebuilds page tables and flushes every core's TLB.
bool Empty(unsigned char* base) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(SimImage::kSize / page);
    if (mincore(base, SimImage::kSize, resident.data()) != 0) return false;
    for (std::size_t i = 0; i < resident.size(); ++i) {
        if ((resident[i] & 1) != 0) std::memset(base + i * page, 0, page);
    }
    return true;
}

}  // namespace

void ReuseReleasedRegions() { g_reuse.store(true); }

unsigned char* SimImage::ReserveRegion() {
    if (unsigned char* kept = g_kept.exchange(nullptr)) return kept;
    void* region = mmap(nullptr, kSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) throw std::runtime_error("cannot map the simulated game image");
    return static_cast<unsigned char*>(region);
}

void SimImage::ReleaseRegion(unsigned char* base) {
    if (g_reuse.load() && Empty(base)) {
        unsigned char* none = nullptr;
        if (g_kept.compare_exchange_strong(none, base)) return;
    }
    munmap(base, kSize);
}

}  // namespace sim

extern "C" std::uintptr_t F4VRSimModuleBase() {
    const sim::SimImage* image = sim::InstalledImage();
    return image != nullptr ? image->Base() : 0;
}
