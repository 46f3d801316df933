// The module as the host loads it: a shared library found by its two exported names.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/game/sim_game.h"
#include "sim/host/sim_host.h"
#include "support/log_file.h"

namespace {

using testing::ElementsAre;
using testing_support::ReadLines;
using testing_support::TempDocuments;

class LoadedModule : public testing::Test {
protected:
    void SetUp() override {
        module = dlopen(QUIVERNA_PLUGIN_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
    }

    // Never closed: the host keeps a plugin loaded until the process ends.
    void* module = nullptr;
};

TEST_F(LoadedModule, ExportsTheEntryPointsThatTheHostCalls) {
    const auto query = reinterpret_cast<sim::SimHost::QueryFn>(dlsym(module, "F4SEPlugin_Query"));
    const auto load = reinterpret_cast<sim::SimHost::LoadFn>(dlsym(module, "F4SEPlugin_Load"));
    ASSERT_NE(query, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(dlsym(module, "InitGameHaptics"), nullptr) << "nothing but the entry points is visible";

    TempDocuments documents;
    sim::SimGame game;
    sim::SimHost host;
    ASSERT_TRUE(host.Query(query));
    ASSERT_TRUE(host.Load(load));
    EXPECT_EQ(host.InfoName(), "F4VR_Quiverna");
    ASSERT_EQ(host.Listeners().size(), 1u);
    EXPECT_THAT(ReadLines(documents.PluginLog()),
                ElementsAre("F4VR_Quiverna: 1.0.0", "F4SEVR Version: 16909442", "F4SE_Quiverna is loaded"));
}

}  // namespace
