#include "tests/windows/game_side.h"

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sim/game/sim_actor_values.h"
#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_game.h"
#include "sim/game/sim_hit_scene.h"
#include "sim/game/sim_item_events.h"
#include "sim/game/sim_keywords.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_menus.h"
#include "sim/game/sim_outdoors.h"
#include "sim/game/sim_player.h"
#include "tests/windows/dll_objects.h"
#include "tests/windows/msvc_calls.h"
#include "tests/windows/play_pacing.h"
#include "tests/windows/plugin_host.h"

namespace quiverna_windows_test {
namespace {

using std::chrono::milliseconds;

const std::string kScenario = "game side";

constexpr int kBodySlot = 3;
constexpr int kRightHandSlot = 32;
constexpr std::uint32_t kPistol = 0x0000CAC2;
constexpr std::uint32_t kPowerArmorFrame = 0x00140C4C;
constexpr std::uint32_t kVaultSuit = 0x0001EED7;
constexpr std::uint32_t kNukaCola = 0x0004D6A0;
constexpr std::uint32_t kHealth = 0x2D4;
constexpr std::uint32_t kLeftLegCondition = 0x370;
constexpr std::uint32_t kJetpackEffectId = 0x1D4B4;
constexpr std::uint32_t kJetpackMarker = 48;

// The mangled name of the button handler's class, by which the DLL's one object of it is
// found (dll_objects.h).
const std::string kInputHandlerType = "N13F4VR_Quiverna18F4SEMyInputHandlerE";

// The DLL's threads run on real time here. Its sink-registration thread looks at the
// weapon-fired source every 3 s, the heartbeat thread beats every 1 s while VATS is open
// and looks again 1.5 s after a pass without it, the receive loop reads replies about
// every 0.93 s: each wait below is bounded by a few of those.
constexpr milliseconds kLookupsSent{8000};
constexpr milliseconds kWeaponSinksAdded{8000};
constexpr milliseconds kTwoHeartbeats{6000};
constexpr milliseconds kThreadEnded{3000};
// After VATS closes, a pass that found it still open may yet beat once; none after that.
constexpr milliseconds kQuietAfterVats{2500};
// A request that finds the connection held by another of the DLL's threads is dropped,
// as the design allows; the host raises the event again, at most this many times.
constexpr int kRaises = 3;
// A reload plays at most once in 2000 ms, on a thread of its own, which logs at once.
constexpr milliseconds kReloadLogged{1000};
constexpr milliseconds kReloadHold{2200};
// The health monitor looks every 3 s and beats a burst of four 600 ms apart before it
// plays the crippled limb; the swim monitor looks every 3 s while the player is dry and
// every 1 s while it swims; the weather monitor looks every 1 s outdoors. All of them,
// left to run together, have played within this.
constexpr milliseconds kMonitorsPlayed{10000};
constexpr std::size_t kLowHealthBeats = 4;
// The power-armour monitor samples the player's position every 500 ms and steps on a
// move of more than about 39 units; the player here moves 40 units every 100 ms.
constexpr milliseconds kWalkStep{100};
constexpr float kWalkStepLength = 40.0f;
constexpr milliseconds kWalked{3000};
constexpr milliseconds kFlown{2500};
constexpr float kJetpackRise = 20.0f;
// For the last requests to reach the service before the process ends.
constexpr milliseconds kLastRequestsOut{500};

// Every thread of this process that a Toolhelp snapshot lists, -1 when there is no
// snapshot. The host starts none of its own in this scenario.
int ThreadCount() {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    const DWORD self = ::GetCurrentProcessId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == self) ++count;
    }
    ::CloseHandle(snapshot);
    return count;
}

// Start-up looks the actor values up in the game's forms after it has connected and
// before it starts its threads: what the process has then is all it has besides them,
// the threads the socket library keeps for the connection included.
std::atomic<bool> g_lookedUp{false};
std::atomic<int> g_threadsAtFirstLookup{-1};
sim::SimGame* g_game = nullptr;

void* CountingLookup(std::uint32_t formId) {
    if (!g_lookedUp.exchange(true)) g_threadsAtFirstLookup.store(ThreadCount());
    return g_game->Lookup(formId);
}

std::vector<DecodedRequest> SentRequests() {
    std::vector<DecodedRequest> sent;
    for (const std::string& text : LoggedRequests(ReadLog())) {
        DecodedRequest request = Decode(text);
        if (request.ok) sent.push_back(std::move(request));
    }
    return sent;
}

std::size_t CountSent(const std::function<bool(const DecodedRequest&)>& wanted) {
    std::size_t count = 0;
    for (const DecodedRequest& request : SentRequests()) count += wanted(request) ? 1 : 0;
    return count;
}

std::function<bool(const DecodedRequest&)> PlayByName(const std::string& name) {
    return [body = "611660;" + name](const DecodedRequest& request) {
        return request.method == "play_effect_by_uuid" && request.body == body;
    };
}

// A play by content of the description named `name`, with tracks: the description the
// service handed out has arrived and been reshaped.
std::function<bool(const DecodedRequest&)> PlayByContent(const std::string& name) {
    return [name](const DecodedRequest& request) {
        return request.method == "play_effect_by_content" && request.body.find("\"name\":\"" + name + "\"") != std::string::npos &&
               request.body.find("\"trackList\":[{") != std::string::npos;
    };
}

// Raises the event until the DLL has sent the wanted request; the sinks run on the
// raising thread, so each send is in the log when the event returns. The sinks' results
// of the last raise.
std::vector<std::uint32_t> RaiseUntilSent(const std::string& what, const std::function<std::vector<std::uint32_t>()>& raise,
                                          const std::function<bool(const DecodedRequest&)>& wanted) {
    const std::size_t before = CountSent(wanted);
    std::vector<std::uint32_t> results;
    int raised = 0;
    while (raised < kRaises && CountSent(wanted) == before) {
        results = raise();
        ++raised;
    }
    Check(CountSent(wanted) > before, kScenario + ": " + what + " sends its request",
          "raised " + std::to_string(raised) + " times; " + Joined(ReadLog()));
    if (raised > 1) std::printf("note: %s was raised %d times before its request went out\n", what.c_str(), raised);
    return results;
}

// Our sink first, then the game's own, each answering 0 to go on.
void CheckBothSinksContinue(const std::vector<std::uint32_t>& results, const std::string& what) {
    Check(results == std::vector<std::uint32_t>{0, 0}, kScenario + ": " + what + " reaches the DLL's sink and the game's own, each answering 0",
          std::to_string(results.size()) + " result(s)");
}

bool HasLineStartingWith(const std::vector<std::string>& log, const std::string& start) {
    for (const std::string& line : log) {
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}

bool HasLineContaining(const std::vector<std::string>& log, const std::string& part) {
    for (const std::string& line : log) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// The game as the DLL finds it once a game has loaded: the player with its 3D, standing
// outdoors in ordinary clothes, a pistol in its right hand; the UI; the game's own sinks
// on the menu, hit and equip sources; the actor values and the data handler's jetpack
// effect, which start-up looks up before the monitors start, and the items the player
// will use. The weapon-fired source is not in use yet. Never destroyed.
struct World {
    sim::SimGame& game;
    sim::HitScene scene{game};
    sim::SimUI ui{game};
    sim::SimOutdoors outdoors{game};
    void* health = sim::AddActorValue(game, kHealth);
    void* leftLeg = sim::AddActorValue(game, kLeftLegCondition);
    void* jetpackEffect = sim::AddMagicEffect(game, kJetpackEffectId, 0, nullptr);
    void* powerArmorFrame = sim::AddArmor(game, kPowerArmorFrame, {sim::keywords::kPowerArmor});
    void* clothes = sim::AddArmor(game, kVaultSuit, {});

    explicit World(sim::SimGame& simGame) : game(simGame) {
        g_game = &game;
        game.Image().PutFunction(sim::offsets::kLookupFormByID, reinterpret_cast<const void*>(&CountingLookup));
        sim::Equip(game, scene.Player(), kRightHandSlot, sim::AddWeapon(game, kPistol, {sim::keywords::kPistol}), nullptr);
        sim::Equip(game, scene.Player(), kBodySlot, clothes, nullptr);
        sim::AddConsumable(game, kNukaCola, {sim::keywords::kDrink});
        sim::SetJetpackMarker(jetpackEffect, kJetpackMarker);
        game.SetDataHandlerForms({jetpackEffect});
        ui.MenuSource().AddGameSink();
        game.HitSource().AddGameSink();
        game.EquipSource().AddGameSink();
    }

    const void* UseEvent(std::uint32_t item) {
        sim::EquipEventFields fields;
        fields.actor = scene.Player();
        fields.itemFormId = item;
        return sim::MakeEquipEvent(game, fields);
    }
};

World* MakeWorld() {
    const std::string what = kScenario + ": the simulated game's image lies at the host's module base, past the host's own image";
    try {
        auto* world = new World(*new sim::SimGame);
        Check(true, what);
        return world;
    } catch (const std::exception& error) {
        Check(false, what, error.what());
        return nullptr;
    }
}

struct SourceCounts {
    std::uint32_t menu, hit, equip, weaponFired, reload;
};

SourceCounts CountsOf(World& world) {
    return {world.ui.MenuSource().Count(), world.game.HitSource().Count(), world.game.EquipSource().Count(),
            world.game.WeaponFiredSource().Count(), world.game.ReloadSource().Count()};
}

void CheckStartUp(World& world, const SourceCounts& before, int threadsBefore, int threadsAfter) {
    // Counted when start-up first looked into the game's forms and right after the start
    // message, while the sink-registration thread still waits for the game to use its
    // weapon-fired source: all nine of the DLL's threads are alive, and nothing else has
    // started a thread in between.
    const int threadsAtLookup = g_threadsAtFirstLookup.load();
    Check(threadsAtLookup > 0 && threadsAfter - threadsAtLookup == 9, kScenario + ": the start message starts the DLL's nine threads",
          std::to_string(threadsAtLookup) + " threads at start-up's first form lookup, " + std::to_string(threadsAfter) + " after");
    std::printf("note: %d threads before the start message, %d at start-up's first form lookup, %d after\n", threadsBefore,
                threadsAtLookup, threadsAfter);

    const SourceCounts after = CountsOf(world);
    Check(after.menu == before.menu + 1, kScenario + ": the menu sink is added to the UI's menu source",
          std::to_string(before.menu) + " -> " + std::to_string(after.menu));
    Check(after.hit == before.hit + 1, kScenario + ": the hit sink is added to the game's hit source",
          std::to_string(before.hit) + " -> " + std::to_string(after.hit));
    Check(after.equip == before.equip + 1, kScenario + ": the equip sink is added to the game's equip source",
          std::to_string(before.equip) + " -> " + std::to_string(after.equip));
    Check(after.weaponFired == 0 && after.reload == 0, kScenario + ": no weapon sink is added before the game uses its weapon-fired source");

    const std::vector<std::string> log = ReadLog();
    ExpectLine(log, kScenario, "F4VR_Quiverna Start!!!");
    ExpectLine(log, kScenario, "Building Event Sinks...Done.");
    Check(!HasLineStartingWith(log, "couldn't start thread"), kScenario + ": every thread starts", Joined(log));
}

// The game starts using its weapon-fired source: within a pass of the registration
// thread both weapon sinks are added, and the thread ends.
void CheckWeaponSinks(World& world, int threadsWithRegistration) {
    const bool added = WaitFor([&] { return world.game.WeaponFiredSource().Count() == 2 && world.game.ReloadSource().Count() == 1; },
                               kWeaponSinksAdded);
    Check(added, kScenario + ": the weapon-fired and reload sinks are added within " + std::to_string(kWeaponSinksAdded.count()) + " ms",
          std::to_string(world.game.WeaponFiredSource().Count()) + " weapon-fired sinks, " +
              std::to_string(world.game.ReloadSource().Count()) + " reload sinks");
    const std::vector<std::string> log = ReadLog();
    ExpectLine(log, kScenario, "WeaponFiredEvent sinks after count: 2");
    ExpectLine(log, kScenario, "PlayerWeaponReloadEvent sinks after count: 1");
    if (!added) return;
    const bool ended = WaitFor([&] { return ThreadCount() == threadsWithRegistration - 1; }, kThreadEnded);
    Check(ended, kScenario + ": the sink-registration thread ends once both are added",
          std::to_string(threadsWithRegistration) + " threads before, " + std::to_string(ThreadCount()) + " now");
}

std::size_t CountLines(const std::vector<std::string>& log, const std::string& line) {
    std::size_t count = 0;
    for (const std::string& each : log) count += each == line ? 1 : 0;
    return count;
}

// The DLL's own sink among a source's, by where its virtual table lies.
void* DllSinkOf(const sim::SimEventSource& source, HMODULE dll) {
    for (void* sink : source.Sinks()) {
        HMODULE owner = nullptr;
        const void* table = *static_cast<const void* const*>(sink);
        if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 static_cast<LPCWSTR>(table), &owner) &&
            owner == dll) {
            return sink;
        }
    }
    return nullptr;
}

// Two reloads in quick succession: each starts a thread, and only the one that claims the
// reload plays and logs. Should its request be dropped, the pair is raised again once
// the hold is over.
void TwoQuickReloads(World& world) {
    const std::string line = "Player reloaded weapon - Weapon Reload Effect";
    const auto reload = PlayByName("RightDownReload");
    const std::size_t sentBefore = CountSent(reload);
    int pairs = 0;
    bool oneEachTime = true;
    while (pairs < kRaises && CountSent(reload) == sentBefore) {
        if (pairs > 0) std::this_thread::sleep_for(kReloadHold);
        const std::size_t linesBefore = CountLines(ReadLog(), line);
        for (int i = 0; i < 2; ++i) {
            // The DLL's sink is the reload source's only one.
            Check(world.game.ReloadSource().Dispatch(sim::MakeReloadEvent(world.game)) == std::vector<std::uint32_t>{0},
                  kScenario + ": a reload reaches the DLL's sink, which answers 0");
        }
        ++pairs;
        WaitFor([&] { return CountLines(ReadLog(), line) > linesBefore; }, kReloadLogged);
        // The second thread, had it claimed the reload as well, would have logged by now.
        std::this_thread::sleep_for(milliseconds(200));
        oneEachTime = oneEachTime && CountLines(ReadLog(), line) == linesBefore + 1;
    }
    Check(oneEachTime, kScenario + ": of two quick reloads exactly one plays", Joined(ReadLog()));
    Check(CountSent(reload) == sentBefore + 1, kScenario + ": the felt reload sends RightDownReload",
          std::to_string(pairs) + " pair(s) of reloads raised");
}

// The drink and the button reach the DLL's own equip sink and input handler through calls
// that clang built for the MSVC target, as the game makes them; the button's control name
// comes back from the MSVC-built event's slot 2, returned by value.
void MsvcBuiltCalls(World& world, HMODULE dll, void* equipSink) {
    const void* drink = world.UseEvent(kNukaCola);
    std::vector<std::uint32_t> result = RaiseUntilSent(
        "a Nuka-Cola, handed to the DLL's equip sink by MSVC-built code",
        [&] { return std::vector<std::uint32_t>{MsvcHandleEvent(equipSink, drink, world.game.EquipSource().Record())}; },
        PlayByName("Drinking"));
    Check(result == std::vector<std::uint32_t>{0}, kScenario + ": the DLL's equip sink answers the MSVC-built call with 0");

    std::string why;
    void* handler = FindDllObject(dll, kInputHandlerType, why);
    Check(handler != nullptr, kScenario + ": the DLL holds its one button handler", why);
    if (handler == nullptr) return;
    Check(MsvcHandlerEnabled(handler), kScenario + ": the DLL's button handler answers MSVC-built code that it is enabled");
    void* button = MsvcButtonEvent();
    g_msvcControlNameEntry = world.game.MakeString("Jump");
    MsvcHandleButtonEvent(handler, button);
    Check(g_msvcControlNameSelf == button, kScenario + ": the DLL's button handler calls the MSVC-built event's slot 2 on the event");
    ExpectLine(ReadLog(), kScenario, "Button event: Jump  -  is down");
}

// Low health with a crippled left leg, a swim and rain coming in, all at once: each is
// another monitor's, on a thread of its own.
void MonitorsTogether(World& world) {
    void* player = world.scene.Player();
    const auto heartbeats = PlayByName("HeartBeat");
    const auto crippled = PlayByName("CrippledLeftLeg");
    const auto swimming = PlayByName("Swimming");
    const std::size_t beatsBefore = CountSent(heartbeats);
    const std::size_t crippledBefore = CountSent(crippled);
    const std::size_t swimsBefore = CountSent(swimming);
    const std::string rainLine = "Enabling rain effects...";

    const auto began = Clock::now();
    sim::SetActorValue(world.health, 15.0f);
    sim::SetActorValue(world.leftLeg, 20.0f);
    sim::SetSwimming(player, true);
    world.outdoors.RainComingIn(0.75f);
    WaitFor(
        [&] {
            return CountSent(heartbeats) >= beatsBefore + kLowHealthBeats && CountSent(crippled) > crippledBefore &&
                   CountSent(swimming) >= swimsBefore + 2 && Contains(ReadLog(), rainLine);
        },
        kMonitorsPlayed);
    CheckPlays(kScenario, pacing::kLowHealthBeat, CountSent(heartbeats) - beatsBefore, began);
    CheckPlays(kScenario, pacing::kCrippledLimb, CountSent(crippled) - crippledBefore, began);
    CheckPlays(kScenario, pacing::kSwimming, CountSent(swimming) - swimsBefore, began);
    sim::SetActorValue(world.health, 100.0f);
    sim::SetActorValue(world.leftLeg, 100.0f);
    sim::SetSwimming(player, false);

    const std::vector<std::string> log = ReadLog();
    ExpectLine(log, kScenario, "Low Health Effect");
    Check(CountSent(heartbeats) >= beatsBefore + kLowHealthBeats, kScenario + ": at 15 of 100 health the heart beats four times",
          std::to_string(CountSent(heartbeats) - beatsBefore) + " beats");
    ExpectLine(log, kScenario, "Left Leg Crippled: 20/100");
    Check(CountSent(crippled) > crippledBefore, kScenario + ": the crippled left leg sends CrippledLeftLeg");
    Check(CountSent(swimming) >= swimsBefore + 2, kScenario + ": the swim sends Swimming on every look, twice at least",
          std::to_string(CountSent(swimming) - swimsBefore) + " sent");
    ExpectLine(log, kScenario, rainLine);
}

// The player steps into a power-armour frame and walks on in it.
void PowerArmorWalk(World& world) {
    void* player = world.scene.Player();
    sim::Equip(world.game, player, kBodySlot, world.powerArmorFrame, nullptr);
    CheckBothSinksContinue(RaiseUntilSent(
                               "entering power armour", [&] { return world.game.EquipSource().Dispatch(world.UseEvent(kPowerArmorFrame)); },
                               PlayByName("EnterPowerArmor")),
                           "the power-armour frame's equip event");
    const auto left = PlayByName("PowerArmorLeftLegWalking");
    const auto right = PlayByName("PowerArmorRightLegWalking");
    const std::size_t leftBefore = CountSent(left);
    const std::size_t rightBefore = CountSent(right);
    void* root = sim::RootNode(player);
    sim::Position at{0.0f, 0.0f, 0.0f};
    const auto began = Clock::now();
    for (auto walked = milliseconds{0}; walked < kWalked; walked += kWalkStep) {
        at.x += kWalkStepLength;
        sim::SetPosition(root, at);
        std::this_thread::sleep_for(kWalkStep);
    }
    CheckPlays(kScenario, pacing::kPowerArmorStep, CountSent(left) - leftBefore + CountSent(right) - rightBefore, began);
    Check(CountSent(left) > leftBefore && CountSent(right) > rightBefore,
          kScenario + ": walking in power armour sends steps of both legs",
          std::to_string(CountSent(left) - leftBefore) + " left, " + std::to_string(CountSent(right) - rightBefore) + " right");
    sim::Equip(world.game, player, kBodySlot, world.clothes, nullptr);
}

// A jetpack burst: the jetpack's effect active on the player, the game's actor test
// holding, the player rising.
void JetpackBurst(World& world) {
    void* player = world.scene.Player();
    const auto jetpack = PlayByName("JetPack");
    const std::size_t before = CountSent(jetpack);
    const auto began = Clock::now();
    sim::SetActiveEffects(world.game, player, {sim::MakeActiveEffect(world.game, world.jetpackEffect)});
    sim::SetActorCondition(true);
    void* root = sim::RootNode(player);
    sim::Position at{0.0f, 0.0f, 0.0f};
    for (auto flown = milliseconds{0}; flown < kFlown; flown += kWalkStep) {
        at.z += kJetpackRise;
        sim::SetPosition(root, at);
        std::this_thread::sleep_for(kWalkStep);
    }
    CheckPlays(kScenario, pacing::kJetpack, CountSent(jetpack) - before, began);
    sim::SetActorCondition(false);
    sim::SetActiveEffects(world.game, player, {});
    ExpectLine(ReadLog(), kScenario, "Jetpack active...");
    Check(CountSent(jetpack) >= before + 2, kScenario + ": the jetpack burst sends JetPack on every look, twice at least",
          std::to_string(CountSent(jetpack) - before) + " sent");
}

}  // namespace

void GameSide(const std::wstring& dll) {
    World* world = MakeWorld();
    if (world == nullptr) return;
    LoadedPlugin plugin;
    if (!LoadPlugin(dll, plugin, kScenario)) return;
    const HostInterface f4se(kSupportedRuntime, 0);
    if (!QueryAndLoad(plugin, f4se, kScenario)) return;

    const SourceCounts before = CountsOf(*world);
    const int threadsBefore = ThreadCount();
    MessageRecord start(9);
    g_listener(start.bytes);
    const int threadsWithRegistration = ThreadCount();
    CheckStartUp(*world, before, threadsBefore, threadsWithRegistration);

    Check(WaitFor([] { return LoggedRequests(ReadLog()).size() >= 4; }, kLookupsSent),
          kScenario + ": the registration and the three lookups go out", Joined(ReadLog()));
    CheckRequestSequence(LoggedRequests(ReadLog()), kScenario, "the DLL's log");

    // The game starts using its weapon-fired source, and the player opens VATS; both take
    // a few seconds of the DLL's threads, meanwhile the descriptions' replies are read.
    world->game.WeaponFiredSource().AddGameSink();
    const auto heartbeats = PlayByName("HeartBeat");
    const std::size_t beatsAtOpen = CountSent(heartbeats);
    const auto opened = Clock::now();
    CheckBothSinksContinue(world->ui.OpenMenu("VATSMenu"), "VATS opening");
    Check(WaitFor([&] { return CountSent(heartbeats) >= 2; }, kTwoHeartbeats),
          kScenario + ": the heart beats twice while VATS is open", std::to_string(CountSent(heartbeats)) + " beats");
    CheckWeaponSinks(*world, threadsWithRegistration);
    CheckBothSinksContinue(world->ui.CloseMenu("VATSMenu"), "VATS closing");
    const std::size_t beatsAtClose = CountSent(heartbeats);
    CheckPlays(kScenario, pacing::kVatsHeartbeat, beatsAtClose - beatsAtOpen, opened);
    const auto closed = Clock::now();

    void* player = world->scene.Player();
    const std::vector<std::uint32_t> shot = RaiseUntilSent(
        "the player's pistol shot",
        [&] { return world->game.WeaponFiredSource().Dispatch(sim::MakeWeaponFiredEvent(world->game, player)); },
        PlayByName("RightHandPistolShoot"));
    CheckBothSinksContinue(shot, "the shot");

    sim::HitScene& scene = world->scene;
    const std::vector<std::uint32_t> hit = RaiseUntilSent(
        "a raider's rifle shot from the player's left",
        [&] { return scene.HitsPlayer(scene.Raider(sim::Side::Left), scene.Rifle()); }, PlayByContent("PlayerBulletDamage"));
    CheckBothSinksContinue(hit, "the hit");
    // The hit sink logs the bearing it found, the angle the effect is turned by: 90
    // degrees, the player's left.
    const std::vector<std::string> log = ReadLog();
    Check(HasLineContaining(log, "]\tevent :PlayerBulletDamage , angle :90.0000"),
          kScenario + ": the hit plays PlayerBulletDamage turned by 90 degrees", Joined(log));
    ExpectNoLine(log, kScenario, "player attacked by other stuff");

    std::this_thread::sleep_until(closed + kQuietAfterVats);
    const std::size_t beatsAfter = CountSent(heartbeats);
    Check(beatsAfter <= beatsAtClose + 1, kScenario + ": the heart stops beating once VATS has closed",
          std::to_string(beatsAtClose) + " beats at closing, " + std::to_string(beatsAfter) + " " +
              std::to_string(kQuietAfterVats.count()) + " ms later");

    void* equipSink = DllSinkOf(world->game.EquipSource(), plugin.module);
    Check(equipSink != nullptr, kScenario + ": one of the equip source's sinks is the DLL's");
    TwoQuickReloads(*world);
    if (equipSink != nullptr) MsvcBuiltCalls(*world, plugin.module, equipSink);
    MonitorsTogether(*world);
    PowerArmorWalk(*world);
    JetpackBurst(*world);
    if (equipSink != nullptr) {
        // Slot 0 as MSVC calls a destructor in place: the sink's destructor has no work,
        // so it answers on as before.
        MsvcDestroyInPlace(equipSink);
        Check(MsvcHandleEvent(equipSink, nullptr, world->game.EquipSource().Record()) == 0,
              kScenario + ": the DLL's equip sink comes back from slot 0 called in place by MSVC-built code, and answers on");
    }
    std::this_thread::sleep_for(kLastRequestsOut);
}

}  // namespace quiverna_windows_test
