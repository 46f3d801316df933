// The simulated game writes and reads its records by raw offsets, independently of the
// plugin's declarations, so that a field declared at the wrong place shows in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sim {

template <class T>
void PutAt(void* record, std::size_t offset, T value) {
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

template <class T>
T GetAt(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

}  // namespace sim
