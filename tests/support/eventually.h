// Waiting in real time for what another thread does.
#pragma once

#include <chrono>
#include <thread>

namespace testing_support {

// Waits for `done`; false if it did not happen in time (generous: sanitizer builds are
// slow).
template <class Done>
bool Eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace testing_support
