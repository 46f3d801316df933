#include "sim/game/sim_image.h"

#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace sim {
namespace {
std::atomic<const SimImage*> g_installed{nullptr};
}

SimImage::SimImage() {
    void* region = mmap(nullptr, kSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) throw std::runtime_error("cannot map the simulated game image");
    base_ = static_cast<unsigned char*>(region);
}

SimImage::~SimImage() {
    const SimImage* self = this;
    g_installed.compare_exchange_strong(self, nullptr);
    munmap(base_, kSize);
}

void SimImage::PutFunction(std::uintptr_t offset, const void* function) {
    // movabs rax, function; jmp rax
    unsigned char stub[12] = {0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0};
    const auto target = reinterpret_cast<std::uintptr_t>(function);
    std::memcpy(stub + 2, &target, sizeof target);
    std::memcpy(base_ + offset, stub, sizeof stub);
}

void InstallImage(const SimImage* image) { g_installed.store(image); }

}  // namespace sim

extern "C" std::uintptr_t F4VRSimModuleBase() {
    const sim::SimImage* image = sim::g_installed.load();
    return image != nullptr ? image->Base() : 0;
}
