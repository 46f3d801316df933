// A stand-in for the game's executable image: one region at the module base the plugin
// sees, with the game's data at its data offsets and small jumps at its function
// offsets, so that the plugin reaches the simulated game by the same arithmetic as the
// real one. On Linux the region is a mapping of its own; on Windows it begins at the
// host executable's own module base, the executable's image filling its lowest part, so
// there can be only one image at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/game/layout.h"

namespace sim {

class SimImage {
public:
    // Reaches past the highest offset the plugin uses.
    static constexpr std::size_t kSize = 0x6000000;
    // The lowest offset at which the game keeps anything (the form lookup). On Windows
    // the host executable's own image lies below it.
    static constexpr std::uintptr_t kLowestOffset = 0x1598C0;

    // Throws std::runtime_error when the region cannot be had.
    SimImage();
    ~SimImage();
    SimImage(const SimImage&) = delete;
    SimImage& operator=(const SimImage&) = delete;

    std::uintptr_t Base() const { return reinterpret_cast<std::uintptr_t>(base_); }
    void* At(std::uintptr_t offset) const { return base_ + offset; }

    template <class T>
    void Put(std::uintptr_t offset, T value) {
        PutAt(base_, offset, value);
    }

    // Makes a call to the image offset land in `function`.
    void PutFunction(std::uintptr_t offset, const void* function);

private:
    // By platform: the region's base, and its release.
    static unsigned char* ReserveRegion();
    static void ReleaseRegion(unsigned char* base);

    unsigned char* base_;
};

#ifndef _WIN32
// From now on a released region stays mapped, emptied, for the next image to take, rather
// than going back to the system. For a process that makes an image for each input, as the
// fuzz targets do: mapping the region afresh and unmapping it costs far more than the input.
void ReuseReleasedRegions();
#endif

// The image whose base the plugin sees as the game's module base on Linux (null: none,
// base 0). On Windows the plugin takes the executable's own base, where the image lies.
void InstallImage(const SimImage* image);
const SimImage* InstalledImage();

}  // namespace sim
