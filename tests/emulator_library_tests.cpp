// The emulated service's effect library, read from its files as the emulator reads them.
#include <gtest/gtest.h>

#include "sim/service/effect_library.h"

namespace {

// Loads the effect files from the library's default directory. Five plain effects must be present,
// and each of the three damage effects must shake motors on both sides, all of them in rows 1 to
// 3.
TEST(EmulatorLibrary, HoldsTheDirectionalDamageEffectsAndSomePlainOnes) {
    const sim::EffectLibrary library(sim::EffectLibrary::DefaultDirectory());
    for (const char* name : {"HeartBeat", "RightHandPistolShoot", "RightHandMeleeHit", "FallDamage", "Reload"}) {
        EXPECT_NE(library.Find(name), nullptr) << name;
    }
    bool electrical = false;
    for (const char* name : {"PlayerBulletDamage", "BodyDamage", "DefaultDamage"}) {
        const sim::LibraryEffect* effect = library.Find(name);
        ASSERT_NE(effect, nullptr) << name;
        bool front = false, back = false;
        for (const sim::TrackDrive& track : effect->tracks) {
            if (track.action == sim::Action::Electrical) electrical = true;
            if (track.action != sim::Action::Shake) continue;
            for (int id : track.motors) {
                // The side offset is removed before dividing. For example, id 109 gives 109 % 100
                // = 9, and 9 / 4 = row 2.
                const int row = (id % 100) / 4;
                EXPECT_TRUE(row >= 1 && row <= 3) << name << " shakes motor " << id << " outside the middle rows";
                (id >= 100 ? back : front) = true;
            }
        }
        EXPECT_TRUE(front && back) << name;
    }
    EXPECT_TRUE(electrical);
}

}  // namespace
