/*
 * Keeps the process-wide pointer to the installed image and writes jump stubs into an image's
 * region, which the platform's ReserveRegion supplies on construction and ReleaseRegion takes back
 * on destruction.
 */
#include "sim/game/sim_image.h"

#include <atomic>
#include <cstring>

namespace sim {
namespace {
std::atomic<const SimImage*> g_installed{nullptr};
}

SimImage::SimImage() : base_(ReserveRegion()) {}

SimImage::~SimImage() {
    const SimImage* self = this;
    // Clears the installed pointer only if it still names this image, so another installed image
    // stays installed.
    g_installed.compare_exchange_strong(self, nullptr);
    ReleaseRegion(base_);
}

void SimImage::PutFunction(std::uintptr_t offset, const void* function) {
    // movabs rax, function; jmp rax
    unsigned char stub[12] = {0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0};
    const auto target = reinterpret_cast<std::uintptr_t>(function);
    std::memcpy(stub + 2, &target, sizeof target);
    // The target address sits at byte 2 of the stub; offset must leave 12 bytes inside kSize.
    std::memcpy(base_ + offset, stub, sizeof stub);
}

void InstallImage(const SimImage* image) { g_installed.store(image); }

const SimImage* InstalledImage() { return g_installed.load(); }

}  // namespace sim
