// Shared set-up of the tests that talk to a service: a log of their own, the plugin's
// sleeps on a recording clock, and the connection dropped again at the end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/debug_log.h"
#include "haptics/connection.h"
#include "sim/virtual_clock.h"
#include "support/eventually.h"
#include "support/log_file.h"

namespace testing_support {

class ClientTest : public testing::Test {
protected:
    ClientTest() { F4VR_Quiverna::debug_log::OpenRelativeToDocuments("\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log"); }
    ~ClientTest() override { F4VR_Quiverna::g_ws.reset(); }

    std::vector<std::string> Log() const { return ReadLines(documents.PluginLog()); }
    bool Logged(const std::string& line) const {
        const auto lines = Log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    long LogCount(const std::string& line) const {
        const auto lines = Log();
        return std::count(lines.begin(), lines.end(), line);
    }

    // Waits for `done`, which loopback traffic makes true in real time.
    template <class Done>
    static bool Eventually(Done done) {
        return testing_support::Eventually(done);
    }

    // Ticks the receive loop until `done`.
    template <class Done>
    bool TickUntil(Done done, int& tickCounter) {
        return Eventually([&] {
            if (done()) return true;
            F4VR_Quiverna::ReceiveTick(tickCounter);
            return false;
        });
    }

    TempDocuments documents;
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Recording);
};

}  // namespace testing_support
