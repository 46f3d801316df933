// Slot 0 of the game's classes: the destructor in its deleting form, as MSVC lays it out.
// g++ and mingw-w64 would give a virtual destructor two slots, so our classes declare an
// ordinary virtual function there and have it do what the game expects.
#pragma once

#include <cstdint>
#include <new>

namespace F4VR_Quiverna::host {

// Destroys `self`; bit 0 of `flags` asks for its memory to be freed as well.
template <class Derived>
void* DestroyForGame(Derived* self, std::uint32_t flags) {
    self->~Derived();
    if ((flags & 1U) != 0) ::operator delete(static_cast<void*>(self));
    return self;
}

}  // namespace F4VR_Quiverna::host
