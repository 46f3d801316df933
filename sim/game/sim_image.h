// A stand-in for the game's executable image: one region at the module base the plugin
// sees, with the game's data at its data offsets and small jumps at its function
// offsets, so that the plugin reaches the simulated game by the same arithmetic as the
// real one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/game/layout.h"

namespace sim {

class SimImage {
public:
    // Reaches past the highest offset the plugin uses.
    static constexpr std::size_t kSize = 0x6000000;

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
    unsigned char* base_;
};

// The image whose base the plugin sees as the game's module base (null: none, base 0).
void InstallImage(const SimImage* image);

}  // namespace sim
