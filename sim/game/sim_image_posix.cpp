// On Linux the image is a mapping of its own, wherever the system puts it; the plugin
// asks the process for its base.
#include <sys/mman.h>

#include <stdexcept>

#include "sim/game/sim_image.h"

namespace sim {

unsigned char* SimImage::ReserveRegion() {
    void* region = mmap(nullptr, kSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) throw std::runtime_error("cannot map the simulated game image");
    return static_cast<unsigned char*>(region);
}

void SimImage::ReleaseRegion(unsigned char* base) { munmap(base, kSize); }

}  // namespace sim

extern "C" std::uintptr_t F4VRSimModuleBase() {
    const sim::SimImage* image = sim::InstalledImage();
    return image != nullptr ? image->Base() : 0;
}
