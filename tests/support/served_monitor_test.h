// A monitor test whose plays go to the emulated service, connected as the plugin
// connects at start-up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "haptics/connection.h"
#include "haptics/haptics_client.h"
#include "sim/service/haptics_emulator.h"
#include "support/monitor_lines.h"
#include "support/monitor_test.h"

namespace testing_support {

class ServedMonitorTest : public MonitorTest {
protected:
    using MonitorTest::MonitorTest;
    ~ServedMonitorTest() override { F4VR_Quiverna::g_ws.reset(); }

    void Connect() {
        F4VR_Quiverna::InitHapticsClient();
        ASSERT_NE(F4VR_Quiverna::g_ws, nullptr);
        ASSERT_TRUE(emulator.WaitForRequests(1));
    }

    // The names the service was asked to play, once `count` plays have arrived.
    std::vector<std::string> Received(std::size_t count) {
        EXPECT_TRUE(emulator.WaitForPlays(count));
        std::vector<std::string> names;
        for (const sim::Play& play : emulator.Plays()) names.push_back(play.name);
        return names;
    }

    // After a play of our own has arrived, so has everything sent before it.
    std::vector<std::string> ReceivedUpToAMarker() {
        F4VR_Quiverna::PlayEffect("Marker");
        EXPECT_TRUE(Eventually([&] {
            const auto plays = emulator.Plays();
            return !plays.empty() && plays.back().name == "Marker";
        }));
        std::vector<std::string> names = Received(1);
        names.pop_back();
        return names;
    }

    Lines Monitor() const { return MonitorLines(Log()); }

    sim::HapticsEmulator emulator;
};

}  // namespace testing_support
