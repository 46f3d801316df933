// Reaching the game: addresses as module base plus image offset, and virtual functions
// of the game's objects called by their slot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/platform.h"

namespace F4VR_Quiverna {

inline std::uintptr_t GameAddress(std::uintptr_t imageOffset) { return platform::ModuleBase() + imageOffset; }

// The object of type T that lies at an image offset.
template <class T>
T* GameObjectAt(std::uintptr_t imageOffset) {
    return reinterpret_cast<T*>(GameAddress(imageOffset));
}

// The game function at an image offset, as a pointer of type Fn.
template <class Fn>
Fn GameFunctionAt(std::uintptr_t imageOffset) {
    return reinterpret_cast<Fn>(GameAddress(imageOffset));
}

// A game function at a fixed image offset. Found from the module base at each call,
// which on Windows never moves once the game runs.
template <class Fn>
struct GameFunction;

template <class Result, class... Args>
struct GameFunction<Result (*)(Args...)> {
    std::uintptr_t imageOffset;

    Result operator()(Args... args) const { return GameFunctionAt<Result (*)(Args...)>(imageOffset)(args...); }
};

// A field that the game may change while the plugin walks what it describes: read
// afresh from memory every time it is asked for.
template <class T>
T ReadAfresh(const T& field) {
    return *static_cast<const volatile T*>(&field);
}

// Whether the object has a virtual table with a function in `slot`: the game's memory may
// hold an object whose table is not there.
inline bool HasVirtualSlot(const void* object, std::size_t slot) {
    const std::uintptr_t* vtable = ReadAfresh(*static_cast<const std::uintptr_t* const*>(object));
    return vtable != nullptr && vtable[slot] != 0;
}

// Calls slot `slot` of the object's virtual table with the object as first argument.
// Good for results returned in a register; a result returned through memory would
// take its hidden argument in a different place for member functions on Windows.
template <class Result, class... Args>
Result CallVirtual(const void* object, std::size_t slot, Args... args) {
    const auto* vtable = *static_cast<const std::uintptr_t* const*>(object);
    using Fn = Result (*)(const void*, Args...);
    return reinterpret_cast<Fn>(vtable[slot])(object, args...);
}

// Calls slot `slot` of a game function that returns a record by value. The game's member
// functions, built with MSVC, take the hidden pointer to the result right after the
// object and hand it back; g++ and mingw-w64 would put it first, or expect a small record
// in a register. So the call is made as a plain function of (object, result, args...),
// which passes its arguments in the same registers on every compiler.
template <class Record, class... Args>
Record CallVirtualReturningRecord(const void* object, std::size_t slot, Args... args) {
    const auto* vtable = *static_cast<const std::uintptr_t* const*>(object);
    using Fn = Record* (*)(const void*, Record*, Args...);
    Record result{};
    reinterpret_cast<Fn>(vtable[slot])(object, &result, args...);
    return result;
}

}  // namespace F4VR_Quiverna
