/*
 * Runs the hit event sink end to end. A HitScene stages hits in a simulated game, and the sink,
 * registered on the game's hit source, writes log lines and has the connected client play effects,
 * which a haptics emulator records. Each case lists the lines expected after set-up and the plays
 * expected in order. Check strips requests and time stamps from the log, fills in the drawn
 * vertical offset, matches each play's method and name, and for turned plays recomputes the motors
 * from the library effect, the logged angle and the logged offset.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game/actor_values.h"
#include "game/hit_direction.h"
#include "game/hit_sink.h"
#include "game/weapon_classification.h"
#include "haptics/connection.h"
#include "haptics/directional_play.h"
#include "haptics/effect_cache.h"
#include "host/hit_event.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_hit_scene.h"
#include "sim/game/sim_keywords.h"
#include "sim/game/sim_placement.h"
#include "sim/host/sim_host.h"
#include "sim/service/haptics_emulator.h"
#include "support/connected_client.h"
#include "support/plugin_host.h"

namespace {

using namespace F4VR_Quiverna;
using sim::HitReport;
using sim::HitScene;
using sim::Side;
namespace hit_flags = sim::hit_flags;

// The sink writes 39 dashes before each play and 54 before the direction lines; Body and Plain
// start with the first, Direction with the second.
const std::string kSeparator(39, '-');
const std::string kDirectionSeparator(54, '-');
// These are the only effects the cases' turned plays name. SetUp caches each one from the
// emulator's library before any hit.
constexpr const char* kTurnedEffects[] = {"PlayerBulletDamage", "BodyDamage", "DefaultDamage"};

// The direction lines of an attacker at `bearing` (as the log writes it) from a player
// facing +y.
std::vector<std::string> Direction(const std::string& bearing) {
    // Heading and attitude read 0 unless a test turns the player, as the heading test does with
    // TurnPlayer.
    return {kDirectionSeparator, "angle :" + bearing + " , calcPlayerHeading :0.000000 ,playerAttitude :0.000000 "};
}

struct ExpectedPlay {
    // The play kind the emulator must record, either sim::kPlayByContent or sim::kPlayByUuid.
    const char* method;
    const char* name;
};
// Check recomputes the motors of turned plays; plays by name are matched on method and name only.
const ExpectedPlay Turned(const char* name) { return {sim::kPlayByContent, name}; }
const ExpectedPlay ByName(const char* name) { return {sim::kPlayByUuid, name}; }

struct HitCase {
    const char* name;
    // Stages the hit on the fixture's scene; it runs before the log is read.
    std::function<void(HitScene&)> hit;
    // The sink's lines and the client's event lines without their time stamps; "{v}"
    // stands for the vertical offset the hit drew.
    std::vector<std::string> lines;
    // The plays in the order the emulator records them. An empty list means the hit must play
    // nothing.
    std::vector<ExpectedPlay> plays;
};

// gtest prints a parameter through PrintTo, so failure messages name the case instead of dumping
// its bytes.
void PrintTo(const HitCase& c, std::ostream* out) { *out << c.name; }

// Flattens single lines and vectors of lines into one list, in argument order, so a case can mix
// loose strings with the blocks that Direction, Body, Plain and WeaponSource build.
template <class... Parts>
std::vector<std::string> Lines(Parts&&... parts) {
    std::vector<std::string> lines;
    const auto add = [&](const auto& part) {
        // decltype(part) is a const reference. String literals and std::string each count as one
        // line; anything else is taken as a range of lines.
        if constexpr (std::is_convertible_v<decltype(part), std::string>) {
            lines.emplace_back(part);
        } else {
            lines.insert(lines.end(), part.begin(), part.end());
        }
    };
    (add(parts), ...);
    return lines;
}

// A turned play as the log shows it: the body line, then the client's event line.
std::vector<std::string> Body(const std::string& bodyName, const std::string& effect, const std::string& angle) {
    // Each {v} here is filled independently by Check. That both lines show the same draw is
    // checked separately by the per-hit offset test.
    return {kSeparator, bodyName + "," + angle + ",{v}", "event :" + effect + " , angle :" + angle + " , vertial :{v}"};
}
// A play by name writes the separator, the bare effect name, and the client's event line with no
// angle and no offset.
std::vector<std::string> Plain(const std::string& effect) { return {kSeparator, effect, "event :" + effect}; }

std::vector<std::string> WeaponSource(const std::string& id) {
    // The two lines the sink writes for a weapon source, with 43 as the form type it prints for
    // these weapons.
    return {"There is a source for this hitevent: " + id + " - FormType: 43", "Source is a weapon: " + id};
}

class HitSinkTest : public testing_support::ClientTest {
protected:
    void SetUp() override {
        // ConnectToService comes from ClientTest and must leave g_ws set. WaitForClient makes the
        // emulator see the client before any effect is stored or played.
        ConnectToService();
        ASSERT_NE(g_ws, nullptr);
        ASSERT_TRUE(emulator.Service().WaitForClient());
        // What the client's lookups at start-up would have cached.
        for (const char* name : kTurnedEffects) StoreEffect(HapticEffect(json::parse(emulator.Library().Find(name)->text)));
        InitActorValues();
        // The sink joins the game's hit source only here, so every hit staged afterwards reaches
        // g_hitEventHandler.
        ASSERT_TRUE(host::RegisterEventSink(GetHitEventSource(), &g_hitEventHandler));
        // Taken last, so the lines written while connecting and caching belong to no case's
        // expectation.
        linesBefore = Log().size();
    }

    // The log since the set-up, without the requests the client wrote and with its event
    // lines stripped of their time stamps.
    std::vector<std::string> HitLines() const {
        std::vector<std::string> lines;
        const auto log = Log();
        for (std::size_t i = linesBefore; i < log.size(); ++i) {
            const std::string& line = log[i];
            // The client writes "request" and then the request itself on the next line; both are
            // skipped. If "request" is the last line, the extra step simply ends the loop.
            if (line == "request") {
                ++i;
                continue;
            }
            // Client event lines look like "[t]\tevent :X". Cutting after "]\t" leaves "event :X",
            // and a line without the leading bracket stays whole.
            const auto tab = line.find("]\tevent :");
            lines.push_back(line.starts_with("[") && tab != std::string::npos ? line.substr(tab + 2) : line);
        }
        return lines;
    }

    // The number after `key` in the client's event line of the `n`th turned play.
    static std::optional<std::string> EventValue(const std::vector<std::string>& lines, std::size_t n, const std::string& key) {
        // Only event lines that carry an angle count, so plays by name are passed over; n = 1
        // picks the second turned play.
        for (const std::string& line : lines) {
            if (!line.starts_with("event :") || line.find(" , angle :") == std::string::npos) continue;
            // The post-decrement skips exactly n matching lines before the one returned.
            if (n-- > 0) continue;
            const auto at = line.find(key);
            // A key missing from the chosen line gives nullopt rather than a value from a later
            // line.
            if (at == std::string::npos) return std::nullopt;
            const auto from = at + key.size();
            // The value runs to the next space, or to the end of the line when no space follows,
            // because substr clamps an oversized length.
            return line.substr(from, line.find(' ', from) - from);
        }
        return std::nullopt;
    }

    // The motors the emulator should see for the named effect turned by the angle and the
    // vertical offset that the sink handed on.
    std::vector<int> TurnedMotors(const std::string& name, float angle, float verticalOffset) const {
        // Reshapes every track of a fresh copy of the library effect with RowShift of the offset
        // and SectorNumber of the angle.
        HapticEffect effect(json::parse(emulator.Library().Find(name)->text));
        std::set<int> motors;
        for (HapticTrack& track : effect.tracks) {
            ReshapeTrack(track, RowShift(verticalOffset), SectorNumber(angle));
            // The set gathers motor indexes in ascending order without repeats, which is the form
            // the emulator's play is compared in.
            motors.insert(track.index.begin(), track.index.end());
        }
        return {motors.begin(), motors.end()};
    }

    void Check(const HitCase& c) {
        // The hit runs first, so HitLines holds only what it wrote after set-up.
        c.hit(scene);
        const std::vector<std::string> lines = HitLines();
        // Each hit draws its own vertical offset: "{v}" takes whatever the line at its place
        // shows there, if that is an offset as "%f" writes it.
        std::vector<std::string> expected = c.lines;
        // Each expected line holding {v} becomes a regex. Special characters are escaped, then
        // every escaped placeholder becomes "-?0\.[0-9]{6}", the shape "%f" gives an offset
        // between -0.5 and 0.5. On a match the actual line is copied into the expectation.
        // Otherwise "{v}" stays, and the comparison below fails and shows both lines.
        for (std::size_t i = 0; i < expected.size() && i < lines.size(); ++i) {
            const auto at = expected[i].find("{v}");
            if (at == std::string::npos) continue;
            std::string pattern;
            for (const char ch : expected[i]) {
                // Escaping first turns "{v}" into "\{v\}", which is why the placeholder searched
                // for carries backslashes.
                if (std::string_view(".^$|()[]{}*+?\\").find(ch) != std::string_view::npos) pattern += '\\';
                pattern += ch;
            }
            const std::string placeholder = "\\{v\\}";
            // Searching again from the start after each replacement cannot loop, because the
            // replacement holds no "\{v\}".
            for (auto p = pattern.find(placeholder); p != std::string::npos; p = pattern.find(placeholder)) {
                pattern.replace(p, placeholder.size(), "-?0\\.[0-9]{6}");
            }
            // Only the line at the same index is tried, so a missing or extra line shifts
            // everything after it and fails the comparison.
            if (std::regex_match(lines[i], std::regex(pattern))) expected[i] = lines[i];
        }
        EXPECT_EQ(lines, expected);

        // Waits until as many plays as expected have arrived and flushes the service before
        // reading them. The size check below still fails if more plays came than expected.
        ASSERT_TRUE(emulator.WaitForPlays(c.plays.size()));
        ASSERT_TRUE(emulator.Service().Flush());
        const std::vector<sim::Play> plays = emulator.Plays();
        ASSERT_EQ(plays.size(), c.plays.size());
        std::size_t turned = 0;
        for (std::size_t i = 0; i < plays.size(); ++i) {
            EXPECT_EQ(plays[i].method, c.plays[i].method) << "play " << i;
            EXPECT_EQ(plays[i].name, c.plays[i].name) << "play " << i;
            // Plays by name need no motor check, and only turned plays have an event line to read
            // an angle from.
            if (plays[i].method != sim::kPlayByContent) continue;
            // turned counts the turned plays seen so far. It advances only on the second call, so
            // the angle and the offset come from the same event line.
            const auto angle = EventValue(lines, turned, " , angle :");
            const auto vertical = EventValue(lines, turned++, " , vertial :");
            ASSERT_TRUE(angle && vertical);
            // The offset as drawn, not as printed: 0.100000 stands for the draw 600, just above 0.1.
            const float offset = VerticalOffsetOfDraw(static_cast<int>(std::lround((std::stod(*vertical) + 0.5) * 1000.0)));
            // The angle is parsed back from its six-decimal print and passed through SectorNumber
            // just as the offset is passed through RowShift.
            EXPECT_EQ(plays[i].motors, TurnedMotors(plays[i].name, std::stof(*angle), offset)) << "play " << i;
        }
    }

    // Declared first, so it is built before the game and scene and destroyed after them. The scene
    // is built from game, which declaration order has already constructed.
    sim::HapticsEmulator emulator;
    sim::SimGame game;
    HitScene scene{game};
    // Set in SetUp; a test may move it forward to look at a single hit.
    std::size_t linesBefore = 0;
};

// The cases in which the player is hit, each run by Check on a fresh fixture.
class PlayerIsHit : public HitSinkTest, public testing::WithParamInterface<HitCase> {};

TEST_P(PlayerIsHit, PlaysTheBodyAndElementalEffectsTowardTheAttacker) { Check(GetParam()); }

// The opening line for the first raider and the first source, with ids printed in hex. 14 is the
// player's id 0x14.
const std::string kFirstOf = "Something hit player - attacker:a00001, source:b00001, target:14";

// Direction lines appear only when both the hitter and the player are located. Left, Behind, Right
// and Front then print 90.000008, 180.000000, 270.000000 and 0.000003, the identity-matrix results
// of the direction tests rounded to six decimals. A hitter that is not located gives angle
// 0.000000. A report with no hitter logs "player attacked by other stuff", and with no source as
// well it plays FallDamage by name.
INSTANTIATE_TEST_SUITE_P(
    Hits, PlayerIsHit,
    testing::Values(
        HitCase{"ARaiderWithARifleFromTheLeft",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Rifle()); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"),
                      Body("Rifle", "PlayerBulletDamage", "90.000008")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"ADeathclawsBiteFromBehind",
                [](HitScene& s) { s.HitsPlayer(s.Deathclaw(Side::Behind), s.Claws()); },
                Lines(kFirstOf, Direction("180.000000"), WeaponSource("b00001"),
                      Body("UnarmedDeathclaw", "PlayerBulletDamage", "180.000000")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"AFallWithNoAttackerAndNoSource",
                [](HitScene& s) { s.Report(HitReport().On(s.Player())); },
                Lines("Something hit player - attacker:0, source:0, target:14", "player attacked by other stuff",
                      Plain("FallDamage")),
                {ByName("FallDamage")}},
        HitCase{"ABlockedBlowOfABurningRifleHasNoSourceAndNoElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Front), s.Burning(s.Rifle()), hit_flags::kBlocked); },
                Lines(kFirstOf, Direction("0.000003"), "Attack is blocked by player.",
                      Body("PlayerBlock", "PlayerBulletDamage", "0.000003")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"ABashWithABurningRifleByARaiderIsUnarmed",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Right), s.Burning(s.Rifle()), hit_flags::kBash); },
                Lines(kFirstOf, Direction("270.000000"), "Attack is a bash attack.", WeaponSource("b00001"),
                      Body("Unarmed", "PlayerBulletDamage", "270.000000")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"ABashWithARifleByADeathclawIsUnarmedToo",
                [](HitScene& s) { s.HitsPlayer(s.Deathclaw(Side::Right), s.Rifle(), hit_flags::kBashWithWeapon); },
                Lines(kFirstOf, Direction("270.000000"), "Attack is a bash attack.", WeaponSource("b00001"),
                      Body("Unarmed", "PlayerBulletDamage", "270.000000")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"APowerAttackWithAKnifeIsMelee",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Right), s.Knife(), hit_flags::kPowerAttack); },
                Lines(kFirstOf, Direction("270.000000"), "Attack is a power attack.", WeaponSource("b00001"),
                      Body("Melee1H", "PlayerBulletDamage", "270.000000")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"ABurningKnifePlaysTheBodyThenTheElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Right), s.Burning(s.Knife())); },
                Lines(kFirstOf, Direction("270.000000"), WeaponSource("b00001"),
                      Body("Melee1H", "PlayerBulletDamage", "270.000000"), Body("FireDamage", "DefaultDamage", "270.000000")),
                {Turned("PlayerBulletDamage"), Turned("DefaultDamage")}},
        HitCase{"ABurningGrenadePlaysOnlyItsElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Burning(s.Grenade())); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"),
                      Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        // Like the grenade, every weapon of these types plays only its element.
        HitCase{"ABurningMinePlaysOnlyItsElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Burning(s.Weapon({sim::keywords::kMine}))); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"),
                      Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"ABurningMineOfTheOtherKeywordPlaysOnlyItsElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Burning(s.Weapon({sim::keywords::kOtherMine}))); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"),
                      Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"ABurningThrownWeaponPlaysOnlyItsElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Burning(s.Weapon({sim::keywords::kThrown}))); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"),
                      Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"ABurningExplosiveWeaponPlaysOnlyItsElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Burning(s.Weapon({sim::keywords::kExplosive}))); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"),
                      Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"ABurningGunKnownByItsTypeBytePlaysOnlyItsElement",
                [](HitScene& s) {
                    // The gun has no keywords; only its own instance's type byte is set, to 9. The
                    // expected lines still play only the element, as for grenades and mines.
                    void* gun = s.Weapon({});
                    sim::SetWeaponType(sim::OwnInstance(gun), 9);
                    s.HitsPlayer(s.Raider(Side::Left), s.Burning(gun));
                },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"),
                      Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"AnElectricMeleeWeaponWithoutASpell",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Knife(0xFF21F)); },
                Lines("Something hit player - attacker:a00001, source:ff21f, target:14", Direction("90.000008"),
                      WeaponSource("ff21f"), Body("Melee1H", "PlayerBulletDamage", "90.000008"),
                      Body("EnvironmentalElectric", "DefaultDamage", "90.000008")),
                {Turned("PlayerBulletDamage"), Turned("DefaultDamage")}},
        HitCase{"TheOtherElectricMeleeWeaponWithoutASpell",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Knife(0x18325E)); },
                Lines("Something hit player - attacker:a00001, source:18325e, target:14", Direction("90.000008"),
                      WeaponSource("18325e"), Body("Melee1H", "PlayerBulletDamage", "90.000008"),
                      Body("EnvironmentalElectric", "DefaultDamage", "90.000008")),
                {Turned("PlayerBulletDamage"), Turned("DefaultDamage")}},
        HitCase{"AWeaponNextToAnElectricIdIsNoElectricWeapon",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.Knife(0x18325F)); },
                Lines("Something hit player - attacker:a00001, source:18325f, target:14", Direction("90.000008"),
                      WeaponSource("18325f"), Body("Melee1H", "PlayerBulletDamage", "90.000008")),
                {Turned("PlayerBulletDamage")}},
        // Without instance data in the event the weapon's own stands in, spell and all; a
        // weapon neither unarmed nor ranged names the spell's environmental kind.
        HitCase{"AKnifeWithAFireSpellInItsOwnInstanceData",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.WithFireSpell(s.Knife())); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"), "Weapon has a spell in instancedata: b00002",
                      Body("Melee1H", "PlayerBulletDamage", "90.000008"),
                      Body("EnvironmentalFire", "DefaultDamage", "90.000008")),
                {Turned("PlayerBulletDamage"), Turned("DefaultDamage")}},
        HitCase{"AGrenadeWithAFireSpellInItsOwnInstanceDataPlaysOnlyItsElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.WithFireSpell(s.Grenade())); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"), "Weapon has a spell in instancedata: b00002",
                      Body("EnvironmentalFire", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"ARifleWithAFireSpellInItsOwnInstanceDataNamesTheDamageType",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.WithFireSpell(s.Rifle())); },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"), "Weapon has a spell in instancedata: b00002",
                      Body("Rifle", "PlayerBulletDamage", "90.000008"), Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("PlayerBulletDamage"), Turned("DefaultDamage")}},
        HitCase{"ARifleWithASpellInTheHitsInstanceData",
                [](HitScene& s) {
                    // The event's instance data, not the rifle's own, carries the fire spell. Its
                    // id b00002 is the spell's, since the rifle took b00001.
                    void* rifle = s.Rifle();
                    void* instance = sim::AddWeaponInstance(s.Game(), 9);
                    sim::SetInstanceSpell(instance, s.FireSpell());
                    s.Report(HitReport().By(s.Raider(Side::Left)).On(s.Player()).From(rifle).WithInstance(instance));
                },
                Lines(kFirstOf, Direction("90.000008"), WeaponSource("b00001"), "Weapon has a spell in instancedata: b00002",
                      Body("Rifle", "PlayerBulletDamage", "90.000008"), Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("PlayerBulletDamage"), Turned("DefaultDamage")}},
        HitCase{"ASourceGivenOnlyByItsIdIsLookedUp",
                [](HitScene& s) {
                    // kFirstSourceId is read before the rifle exists. Creating the rifle then
                    // gives that id a form for the lookup to find, as the expected b00001 shows.
                    const std::uint32_t rifle = HitScene::kFirstSourceId;
                    s.Rifle();
                    s.Report(HitReport().By(s.Raider(Side::Behind)).On(s.Player()).FromId(rifle));
                },
                Lines(kFirstOf, Direction("180.000000"), WeaponSource("b00001"),
                      Body("Rifle", "PlayerBulletDamage", "180.000000")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"ChargeAttackDataNamesBothLinesAndMakesARifleBlowUnarmed",
                [](HitScene& s) {
                    // Attack data 0x8 alone writes both the charge line and the left line, and
                    // turns the rifle's body effect into Unarmed.
                    void* rifle = s.Rifle();
                    s.Report(HitReport().By(s.Raider(Side::Front)).On(s.Player()).From(rifle).WithAttackData(0x8));
                },
                Lines(kFirstOf, Direction("0.000003"), "Attack is a charge attack", "Attack is a left attack",
                      WeaponSource("b00001"), Body("Unarmed", "PlayerBulletDamage", "0.000003")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"EveryAttackDataBitHasItsLineInOrder",
                [](HitScene& s) {
                    void* knife = s.Knife();
                    // 0xF sets all four low bits. The lines come in the order charge, bash, ignore
                    // weapon, power, left, with the left line coming along with 0x8.
                    s.Report(HitReport().By(s.Raider(Side::Front)).On(s.Player()).From(knife).WithAttackData(0xF));
                },
                Lines(kFirstOf, Direction("0.000003"), "Attack is a charge attack", "Attack is a bash attack",
                      "Attack is a ignore weapon attack", "Attack is a power attack", "Attack is a left attack",
                      WeaponSource("b00001"), Body("Melee1H", "PlayerBulletDamage", "0.000003")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"AFireSpell",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.FireSpell()); },
                Lines(kFirstOf, Direction("90.000008"), "There is a source for this hitevent: b00001 - FormType: 25",
                      "Source is a spell: b00001", "spell:b00001", "spell vibration on vest",
                      Body("EnvironmentalFire", "PlayerBulletDamage", "90.000008")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"ASpellOfNoKindFromACreaturePlaysItsUnarmedBodyDamage",
                [](HitScene& s) { s.HitsPlayer(s.Deathclaw(Side::Behind), s.HarmlessSpell()); },
                Lines(kFirstOf, Direction("180.000000"), "There is a source for this hitevent: b00001 - FormType: 25",
                      "Source is a spell: b00001", "spell:b00001", "spell vibration on vest",
                      "Couldn't find the damage effect applied", Body("UnarmedDeathclaw", "BodyDamage", "180.000000")),
                {Turned("BodyDamage")}},
        HitCase{"ASpellOfNoKindFromAHumanPlaysDefaultDamage",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Behind), s.HarmlessSpell()); },
                Lines(kFirstOf, Direction("180.000000"), "There is a source for this hitevent: b00001 - FormType: 25",
                      "Source is a spell: b00001", "spell:b00001", "spell vibration on vest",
                      "Couldn't find the damage effect applied", Body("DefaultDamage", "DefaultDamage", "180.000000")),
                {Turned("DefaultDamage")}},
        HitCase{"AFireExplosionPlaysOnlyItsElement",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Right), s.FireExplosion()); },
                Lines("Something hit player - attacker:a00001, source:b00002, target:14", Direction("270.000000"),
                      "There is a source for this hitevent: b00002 - FormType: 90", "Source is an explosion: b00002",
                      Body("EnvironmentalFire", "DefaultDamage", "270.000000")),
                {Turned("DefaultDamage")}},
        HitCase{"AnExplosionOfNoKindPlaysNothing",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Right), s.HarmlessExplosion()); },
                Lines(kFirstOf, Direction("270.000000"), "There is a source for this hitevent: b00001 - FormType: 90",
                      "Source is an explosion: b00001"),
                {}},
        HitCase{"AFormThatCarriesAFireSpell",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.FireCarrier()); },
                Lines("Something hit player - attacker:a00001, source:b00002, target:14", Direction("90.000008"),
                      "There is a source for this hitevent: b00002 - FormType: 52",
                      Body("EnvironmentalFire", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"AFireEnchantment",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.FireEnchantment()); },
                Lines(kFirstOf, Direction("90.000008"), "There is a source for this hitevent: b00001 - FormType: 24",
                      "Enchantment effect b00001", Body("FireDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"ASourceOfAnUnknownType",
                [](HitScene& s) { s.HitsPlayer(s.Raider(Side::Left), s.FormOfType(30)); },
                Lines(kFirstOf, Direction("90.000008"), "There is a source for this hitevent: b00001 - FormType: 30",
                      "Source is an unknown type: b00001 -> Type: 30", Body("DefaultDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage")}},
        HitCase{"SourcesThatDoNotCastGiveOnlyTheirLines",
                [](HitScene& s) {
                    void* attacker = s.Raider(Side::Left);
                    // One raider hits five times, each time with a fresh form of the listed type.
                    // Ids b00001 to b00005 follow creation order, and every one of these hits
                    // plays the same DefaultDamage body effect.
                    for (const std::uint8_t type : {25, 43, 90, 52, 24}) s.HitsPlayer(attacker, s.FormOfType(type));
                },
                Lines("Something hit player - attacker:a00001, source:b00001, target:14", Direction("90.000008"),
                      "There is a source for this hitevent: b00001 - FormType: 25", "Source is a spell: b00001",
                      Body("DefaultDamage", "DefaultDamage", "90.000008"),
                      "Something hit player - attacker:a00001, source:b00002, target:14", Direction("90.000008"),
                      WeaponSource("b00002"), Body("DefaultDamage", "DefaultDamage", "90.000008"),
                      "Something hit player - attacker:a00001, source:b00003, target:14", Direction("90.000008"),
                      "There is a source for this hitevent: b00003 - FormType: 90", "Source is an explosion: b00003",
                      Body("DefaultDamage", "DefaultDamage", "90.000008"),
                      "Something hit player - attacker:a00001, source:b00004, target:14", Direction("90.000008"),
                      "There is a source for this hitevent: b00004 - FormType: 52",
                      Body("DefaultDamage", "DefaultDamage", "90.000008"),
                      "Something hit player - attacker:a00001, source:b00005, target:14", Direction("90.000008"),
                      "There is a source for this hitevent: b00005 - FormType: 24",
                      Body("DefaultDamage", "DefaultDamage", "90.000008")),
                {Turned("DefaultDamage"), Turned("DefaultDamage"), Turned("DefaultDamage"), Turned("DefaultDamage"),
                 Turned("DefaultDamage")}},
        HitCase{"ThePlayerHittingItselfStandsAtBearing270",
                [](HitScene& s) { s.Report(HitReport().By(s.Player()).On(s.Player())); },
                Lines("Something hit player - attacker:14, source:0, target:14", Direction("270.000000"),
                      Body("DefaultDamage", "DefaultDamage", "270.000000")),
                {Turned("DefaultDamage")}},
        HitCase{"AnAttackerGivenOnlyByItsHandleIsNotLocated",
                [](HitScene& s) { s.Report(HitReport().ByHandle(0x00100A2B).On(s.Player()).From(s.Rifle())); },
                Lines("Something hit player - attacker:0, source:b00001, target:14", "player attacked by other stuff",
                      WeaponSource("b00001"), Body("Rifle", "PlayerBulletDamage", "0.000000")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"AnAttackerGivenOnlyByItsHandleWithoutASourceIsAFall",
                [](HitScene& s) { s.Report(HitReport().ByHandle(0x00100A2B).On(s.Player())); },
                Lines("Something hit player - attacker:0, source:0, target:14", "player attacked by other stuff",
                      Plain("FallDamage")),
                {ByName("FallDamage")}},
        HitCase{"AnAttackerThatIsNoActor",
                [](HitScene& s) { s.Report(HitReport().By(s.Trap()).On(s.Player())); },
                Lines("Something hit player - attacker:a00001, source:0, target:14",
                      "Caster is not another npc. FormID: 10485761", Plain("FallDamage")),
                {ByName("FallDamage")}},
        HitCase{"AnAttackerWithout3D",
                [](HitScene& s) {
                    void* raider = s.Raider(Side::Left);
                    // With no loaded 3D the raider is not taken as another npc, so no direction
                    // lines appear and the rifle plays at angle 0. The FormID 10485761 is a00001
                    // written in decimal.
                    sim::SetLoaded3D(raider, nullptr);
                    s.HitsPlayer(raider, s.Rifle());
                },
                Lines(kFirstOf, "Caster is not another npc. FormID: 10485761", WeaponSource("b00001"),
                      Body("Rifle", "PlayerBulletDamage", "0.000000")),
                {Turned("PlayerBulletDamage")}},
        // A missing root node leaves the attacker located, at the angle 0: the play is not
        // turned, and it is the damage of a located attacker rather than a fall.
        HitCase{"AnAttackerWithoutARootNodeIsLocatedAtTheAngleZero",
                [](HitScene& s) {
                    void* deathclaw = s.Deathclaw(Side::Left);
                    // Only the actor's line appears, and the deathclaw keeps its own body effect
                    // even without a source.
                    sim::RemoveRootNode(deathclaw);
                    s.Report(HitReport().By(deathclaw).On(s.Player()));
                },
                Lines("Something hit player - attacker:a00001, source:0, target:14", "Actor main node is wrong",
                      Body("UnarmedDeathclaw", "BodyDamage", "0.000000")),
                {Turned("BodyDamage")}},
        HitCase{"APlayerWithoutARootNode",
                [](HitScene& s) {
                    void* raider = s.Raider(Side::Left);
                    // The player's missing root node gives its own line and angle 0; a raider with
                    // no source plays DefaultDamage.
                    sim::RemoveRootNode(s.Player());
                    s.Report(HitReport().By(raider).On(s.Player()));
                },
                Lines("Something hit player - attacker:a00001, source:0, target:14", "Player main node is wrong",
                      Body("DefaultDamage", "DefaultDamage", "0.000000")),
                {Turned("DefaultDamage")}},
        HitCase{"BothRootNodesMissing",
                [](HitScene& s) {
                    void* raider = s.Raider(Side::Left);
                    // Both lines are written, the hitter's before the player's, and no direction
                    // lines follow.
                    sim::RemoveRootNode(raider);
                    sim::RemoveRootNode(s.Player());
                    s.HitsPlayer(raider, s.Rifle());
                },
                Lines(kFirstOf, "Actor main node is wrong", "Player main node is wrong", WeaponSource("b00001"),
                      Body("Rifle", "PlayerBulletDamage", "0.000000")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"APlayerWithout3D",
                [](HitScene& s) {
                    void* raider = s.Raider(Side::Left);
                    // An unloaded player gives the same line as a missing root node.
                    s.Game().SetPlayer3DLoaded(false);
                    s.HitsPlayer(raider, s.Rifle());
                },
                Lines(kFirstOf, "Player main node is wrong", WeaponSource("b00001"),
                      Body("Rifle", "PlayerBulletDamage", "0.000000")),
                {Turned("PlayerBulletDamage")}},
        HitCase{"ATargetWithThePlayersIdThatIsNoActorGivesOnlyTheFirstLine",
                [](HitScene& s) {
                    // A reference that takes the player's id 0x14 but is not an actor. The report
                    // on it comes from a second raider, a00002, and writes only its opening line.
                    void* notAnActor = sim::AddFormOf(s.Game(), 0x14, 62, sim::types::kReference);
                    s.HitsPlayer(s.Raider(Side::Left), s.Rifle());  // the player is no longer the target
                    s.Report(HitReport().By(s.Raider(Side::Left)).On(notAnActor));
                },
                Lines("Something hit player - attacker:a00001, source:b00001, target:14", Direction("90.000008"),
                      WeaponSource("b00001"), Body("Rifle", "PlayerBulletDamage", "90.000008"),
                      "Something hit player - attacker:a00002, source:0, target:14"),
                {Turned("PlayerBulletDamage")}},
        HitCase{"HitsBetweenOthersAreIgnored",
                [](HitScene& s) {
                    // A hit between two others, a report naming the player only by handle 0x14,
                    // and an empty report: none of them writes a line or plays.
                    s.Report(HitReport().By(s.Raider(Side::Left)).On(s.Deathclaw(Side::Right)).From(s.Rifle()));
                    s.Report(HitReport().By(s.Raider(Side::Left)).OnHandle(0x14));
                    s.Report(HitReport());
                },
                {},
                {}}),
    [](const testing::TestParamInfo<HitCase>& param) { return param.param.name; });

// The cases in which the player is the hitter; effects play by name, with no direction lines.
class PlayerHits : public HitSinkTest, public testing::WithParamInterface<HitCase> {};

TEST_P(PlayerHits, PlaysTheMeleeEffectByName) { Check(GetParam()); }

// The opening line when the player hits, with the roles swapped against kFirstOf.
const std::string kPlayerFirstOf = "Player Hit something - attacker:14, source:b00001, target:a00001";

// A plain rifle hit writes only its source lines. Knives, blocks, bash data and power attacks each
// pick one of the RightHand melee effects.
INSTANTIATE_TEST_SUITE_P(
    Hits, PlayerHits,
    testing::Values(
        HitCase{"APlainHitWithAKnife",
                [](HitScene& s) { s.PlayerHits(s.Raider(Side::Front), s.Knife()); },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "Player used melee weapon on something. Weapon Effect Melee1H",
                      Plain("RightHandMeleeHit")),
                {ByName("RightHandMeleeHit")}},
        HitCase{"APlainHitWithARiflePlaysNothing",
                [](HitScene& s) { s.PlayerHits(s.Raider(Side::Front), s.Rifle()); },
                Lines(kPlayerFirstOf, WeaponSource("b00001")),
                {}},
        HitCase{"ABlockedHitPlaysTheMeleeHitWhateverTheWeapon",
                [](HitScene& s) { s.PlayerHits(s.Raider(Side::Front), s.Rifle(), hit_flags::kBlocked); },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), Plain("RightHandMeleeHit")),
                {ByName("RightHandMeleeHit")}},
        HitCase{"ABlockedBashLogsTheBashButPlaysTheBlock",
                [](HitScene& s) {
                    // The bash flag gets its line, but the block decides the play.
                    s.PlayerHits(s.Raider(Side::Front), s.Knife(), hit_flags::kBlockedWithWeapon | hit_flags::kBash);
                },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "Flag: Attack is a bash attack.", Plain("RightHandMeleeHit")),
                {ByName("RightHandMeleeHit")}},
        HitCase{"APowerAttackPlaysTheBombHit",
                [](HitScene& s) { s.PlayerHits(s.Raider(Side::Front), s.Knife(), hit_flags::kPowerAttack); },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "Flag: Attack is a power attack.",
                      Plain("RightHandMeleeBombHit")),
                {ByName("RightHandMeleeBombHit")}},
        HitCase{"BashAndPowerAttackDataPlayOnlyTheMajorHit",
                [](HitScene& s) {
                    void* knife = s.Knife();
                    // With both bash and power attack data only the bash line is written, and the
                    // play is the major hit rather than the bomb hit that power attack data alone
                    // gives.
                    s.Report(HitReport().By(s.Player()).On(s.Raider(Side::Front)).From(knife).WithAttackData(0x2 | 0x4));
                },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "AttackData: Attack is a bash attack",
                      Plain("RightHandMeleeMajorHit")),
                {ByName("RightHandMeleeMajorHit")}},
        HitCase{"IgnoreWeaponAttackDataAlonePlaysNothing",
                [](HitScene& s) { s.Report(HitReport().By(s.Player()).On(s.Raider(Side::Front)).From(s.Rifle()).WithAttackData(0x1)); },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "AttackData: Attack is a ignore weapon attack"),
                {}},
        HitCase{"BashAttackDataAlonePlaysTheMajorHit",
                [](HitScene& s) { s.Report(HitReport().By(s.Player()).On(s.Raider(Side::Front)).From(s.Rifle()).WithAttackData(0x2)); },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "AttackData: Attack is a bash attack",
                      Plain("RightHandMeleeMajorHit")),
                {ByName("RightHandMeleeMajorHit")}},
        HitCase{"PowerAttackDataAlonePlaysTheBombHit",
                [](HitScene& s) { s.Report(HitReport().By(s.Player()).On(s.Raider(Side::Front)).From(s.Rifle()).WithAttackData(0x4)); },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "AttackData: Attack is a power attack",
                      Plain("RightHandMeleeBombHit")),
                {ByName("RightHandMeleeBombHit")}},
        HitCase{"ChargeAttackDataAloneWritesBothLinesAndPlaysNothing",
                [](HitScene& s) { s.Report(HitReport().By(s.Player()).On(s.Raider(Side::Front)).From(s.Rifle()).WithAttackData(0x8)); },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "AttackData: Attack is a charge attack",
                      "AttackData: Attack is a left attack"),
                {}},
        // A weapon without keywords is known by its instance data; without the event's,
        // by its own.
        HitCase{"AWeaponKnownOnlyByItsOwnInstanceData",
                [](HitScene& s) {
                    void* weapon = s.Weapon({});
                    sim::SetWeaponType(sim::OwnInstance(weapon), 1);  // a one-handed melee type
                    s.PlayerHits(s.Raider(Side::Front), weapon);
                },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "Player used melee weapon on something. Weapon Effect Melee1H",
                      Plain("RightHandMeleeHit")),
                {ByName("RightHandMeleeHit")}},
        HitCase{"ChargeAttackDataWritesBothLinesAndTheFlagsDecide",
                [](HitScene& s) {
                    void* knife = s.Knife();
                    // Flag lines come before attack data lines. The power attack flag picks the
                    // bomb hit, although this attack data alone would play nothing.
                    s.Report(HitReport()
                                 .By(s.Player())
                                 .On(s.Raider(Side::Front))
                                 .From(knife)
                                 .WithAttackData(0x8 | 0x1)
                                 .Flags(hit_flags::kPowerAttack));
                },
                Lines(kPlayerFirstOf, WeaponSource("b00001"), "Flag: Attack is a power attack.",
                      "AttackData: Attack is a charge attack", "AttackData: Attack is a ignore weapon attack",
                      "AttackData: Attack is a left attack", Plain("RightHandMeleeBombHit")),
                {ByName("RightHandMeleeBombHit")}},
        HitCase{"ThePainTrainSpellPlaysItsChargeAndNoFlagLine",
                [](HitScene& s) { s.PlayerHits(s.Raider(Side::Front), s.Spell(0x171782), hit_flags::kBash); },
                Lines("Player Hit something - attacker:14, source:171782, target:a00001",
                      "There is a source for this hitevent: 171782 - FormType: 25", "Source is a spell: 171782",
                      Plain("PlayerPainTrainCharge")),
                {ByName("PlayerPainTrainCharge")}},
        HitCase{"OtherSourcesHaveNoWeapon",
                [](HitScene& s) {
                    void* raider = s.Raider(Side::Front);
                    // The same melee-type instance data rides along with a spell, an explosion, an
                    // enchantment and no source at all. None of them plays. The enchantment is
                    // logged as an unknown type here, and the sourceless report writes only its
                    // opening line.
                    void* instance = sim::AddWeaponInstance(s.Game(), 1);  // a one-handed melee type
                    s.Report(HitReport().By(s.Player()).On(raider).From(s.FireSpell()).WithInstance(instance));
                    s.Report(HitReport().By(s.Player()).On(raider).From(s.HarmlessExplosion()).WithInstance(instance));
                    s.Report(HitReport().By(s.Player()).On(raider).From(s.FireEnchantment()).WithInstance(instance));
                    s.Report(HitReport().By(s.Player()).On(raider).WithInstance(instance));
                },
                Lines(kPlayerFirstOf, "There is a source for this hitevent: b00001 - FormType: 25", "Source is a spell: b00001",
                      "Player Hit something - attacker:14, source:b00002, target:a00001",
                      "There is a source for this hitevent: b00002 - FormType: 90", "Source is an explosion: b00002",
                      "Player Hit something - attacker:14, source:b00003, target:a00001",
                      "There is a source for this hitevent: b00003 - FormType: 24",
                      "Source is an unknown type: b00003 -> Type: 24",
                      "Player Hit something - attacker:14, source:0, target:a00001"),
                {}},
        HitCase{"ATargetGivenOnlyByItsHandle",
                [](HitScene& s) { s.Report(HitReport().By(s.Player()).OnHandle(0x00100A2B).From(s.Knife())); },
                Lines("Player Hit something - attacker:14, source:b00001, target:0", WeaponSource("b00001"),
                      "Player used melee weapon on something. Weapon Effect Melee1H", Plain("RightHandMeleeHit")),
                {ByName("RightHandMeleeHit")}}),
    [](const testing::TestParamInfo<HitCase>& param) { return param.param.name; });

TEST_F(HitSinkTest, ANullEventContinuesWithoutALine) {
    // A null event writes nothing, and the dispatch yields the single 0 that every hit below also
    // returns.
    EXPECT_EQ(game.HitSource().Dispatch(nullptr), std::vector<std::uint32_t>{0});
    EXPECT_TRUE(HitLines().empty());
}

TEST_F(HitSinkTest, EveryHitLetsTheSourceGoOnToItsOtherSinks) {
    // Hits on the player, hits by the player and an empty report all return 0, which the test's
    // name reads as letting the source go on.
    EXPECT_EQ(scene.HitsPlayer(scene.Raider(Side::Left), scene.Rifle()), std::vector<std::uint32_t>{0});
    EXPECT_EQ(scene.PlayerHits(scene.Raider(Side::Left), scene.Knife()), std::vector<std::uint32_t>{0});
    EXPECT_EQ(scene.Report(HitReport()), std::vector<std::uint32_t>{0});
}

TEST_F(HitSinkTest, TheAngleIsTakenFromThePlayersHeading) {
    // After a quarter turn the log shows bearing 0.000003 and heading 90. The event angle is
    // 0.000003 - 90 wrapped into [0, 360), printed as 270.000000.
    scene.TurnPlayer(90.0f);
    scene.HitsPlayer(scene.Raider(Side::Right), scene.Rifle());
    const auto lines = HitLines();
    // The opening line and the 54-dash separator come first, so the direction line is the third.
    ASSERT_GE(lines.size(), 3u);
    // The raider stands along +y; a player facing -x has it on the right.
    EXPECT_EQ(lines[2], "angle :0.000003 , calcPlayerHeading :90.000000 ,playerAttitude :90.000000 ");
    EXPECT_EQ(EventValue(lines, 0, " , angle :"), "270.000000");
}

// The number after `key` in `line`, up to the next space or the end.
std::string ValueAfter(const std::string& line, const std::string& key) {
    // The same extraction EventValue does, for a single line; an absent key gives an empty string.
    const auto at = line.find(key);
    if (at == std::string::npos) return {};
    const auto from = at + key.size();
    return line.substr(from, line.find(' ', from) - from);
}

TEST_F(HitSinkTest, EachHitDrawsOneVerticalOffsetForBothItsPlaysAndHitsDrawAfresh) {
    // Each hit with the burning knife plays Melee1H and FireDamage, both turned.
    constexpr int kHits = 24;
    void* raider = scene.Raider(Side::Left);
    void* knife = scene.Burning(scene.Knife());
    std::set<std::string> offsets;
    for (int i = 0; i < kHits; ++i) {
        // Moving the start mark before each hit limits HitLines to that hit alone.
        linesBefore = Log().size();
        scene.HitsPlayer(raider, knife);
        // The body and the elemental play: each with its body line and its event line.
        std::vector<std::string> drawn;
        for (const std::string& line : HitLines()) {
            // The offset is the text after the last comma of a body line, and after " , vertial :"
            // in an event line.
            if (line.starts_with("Melee1H,") || line.starts_with("FireDamage,")) drawn.push_back(line.substr(line.rfind(',') + 1));
            if (line.starts_with("event :")) drawn.push_back(ValueAfter(line, " , vertial :"));
        }
        // Two plays, each with a body line and an event line, give four strings, and all must
        // equal the first.
        ASSERT_EQ(drawn.size(), 4u) << "hit " << i;
        EXPECT_THAT(drawn, testing::Each(drawn[0])) << "hit " << i;
        offsets.insert(drawn[0]);
    }
    // Two plays per hit makes 48 in all.
    ASSERT_TRUE(emulator.WaitForPlays(2 * kHits));
    // 24 draws of 1001 values all alike would happen about once in 10^69 runs.
    EXPECT_GE(offsets.size(), 2u);
}

// Nothing sets the hand flag; were it set, the player's melee effects would be the
// left hand's.
TEST_F(HitSinkTest, TheHandFlagTurnsThePlayersMeleeEffectsToTheLeftHand) {
    // The flag is cleared again before the first assertion that could end the test, so no later
    // test runs with it set.
    g_leftHanded = true;
    void* raider = scene.Raider(Side::Front);
    scene.PlayerHits(raider, scene.Knife());
    scene.PlayerHits(raider, scene.Knife(), hit_flags::kBash);
    scene.PlayerHits(raider, scene.Knife(), hit_flags::kPowerAttack);
    g_leftHanded = false;
    ASSERT_TRUE(emulator.WaitForPlays(3));
    std::vector<std::string> names;
    for (const sim::Play& play : emulator.Plays()) names.push_back(play.name);
    // Plain, bash and power attack map to Hit, MajorHit and BombHit for the left hand, just as for
    // the right.
    EXPECT_THAT(names, testing::ElementsAre("LeftHandMeleeHit", "LeftHandMeleeMajorHit", "LeftHandMeleeBombHit"));
}

TEST(ElementalDamageRoll, IsAnEvenChanceForElementalNamesOnly) {
    for (const char* name : {"Flame", "Frost", "FireDamage", "FrostDamage", "PoisonDamage", "RadiationDamage",
                             "EnergyDamage", "ElectricDamage", "MagicDamage"}) {
        std::set<bool> seen;
        // The loop stops once both outcomes have shown. With an even chance, missing one of them
        // in 200 calls has probability 2 × 2^-200 = 2^-199.
        for (int i = 0; i < 200 && seen.size() < 2; ++i) seen.insert(IsElementalDamageRoll(name));
        EXPECT_EQ(seen.size(), 2u) << name;
    }
    // Names outside the list never roll true. The match is case-sensitive, as "firedamage" shows,
    // and the empty name is included.
    for (const char* name : {"EnvironmentalFire", "Rifle", "NoFeedback", "firedamage", ""}) {
        for (int i = 0; i < 20; ++i) EXPECT_FALSE(IsElementalDamageRoll(name)) << name;
    }
}

class HitSinkRegistration : public testing::Test {
protected:
    testing_support::TempDocuments documents;
    // Declaration order installs the blocking clock before the game and the host are built.
    sim::VirtualClock& clock = sim::VirtualClock::Install(sim::VirtualClock::Mode::Blocking);
    sim::SimGame game;
    sim::SimHost host;
};

TEST_F(HitSinkRegistration, TheStartMessageAddsTheSinkToTheGamesHitSourceOnce) {
    game.CreatePlayer(true);
    // Query then Load; no sink has been added yet.
    ASSERT_TRUE(host.Query(testing_support::QueryPlugin));
    ASSERT_TRUE(host.Load(testing_support::LoadPlugin));
    EXPECT_TRUE(game.HitSource().Sinks().empty());
    // Message 9, the start message of the test's name, is sent twice, yet the sink appears only
    // once.
    host.SendMessage(9);
    host.SendMessage(9);
    EXPECT_EQ(game.HitSource().Sinks(), std::vector<void*>{&g_hitEventHandler});
    // All kPluginThreads plugin threads must reach a sleep on the virtual clock.
    ASSERT_TRUE(clock.WaitForSleepers(testing_support::kPluginThreads));
}

}  // namespace
