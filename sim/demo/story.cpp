/*
 * Tells the demo's story in five scenes in a fixed order, each a run of narrated lines that drive
 * the Stage and then show what the service handled. TellStory first waits for the plugin's
 * weapon-fired and reload sinks and returns false if they never appear, since the ambush fires and
 * reloads. Two scenes read the plugin's own log: Wounds counts heartbeat event lines to end its
 * low-health stretch at the right moment, and Rain prints the weather lines, because weather plays
 * nothing.
 */
#include "sim/demo/story.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/weather_monitor.h"
#include "sim/demo/narration.h"

namespace demo {
namespace {

using sim::Side;
using std::chrono::milliseconds;

// The beats of one very-low-health burst, as the narration says; Wounds waits until this many are
// logged.
constexpr std::size_t kBeatsOfAVeryLowHealthBurst = 7;

// How often the plugin has asked to play `name` since line `from` of its log: each play
// writes its event line, whether it is then sent or dropped.
std::size_t PlaysLogged(std::size_t from, const std::string& name) {
    // Matching the whole ending, tab and prefix included, keeps a name from matching a longer one
    // that merely ends in it.
    const std::string ending = "\tevent :" + name;
    const std::vector<std::string> lines = PluginLog();
    std::size_t plays = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        // Lines shorter than the ending are skipped first, since compare with a start position
        // past the string's size would throw.
        if (lines[i].size() >= ending.size() && lines[i].compare(lines[i].size() - ending.size(), ending.size(), ending) == 0) {
            ++plays;
        }
    }
    return plays;
}

void Ambush(Stage& stage) {
    sim::HitScene& hits = stage.Hits();
    Say("raiders ambush the player: the first shoots a rifle from in front");
    hits.HitsPlayer(hits.Raider(Side::Front), hits.Rifle());
    // Show waits until the service has handled what the hit logged and prints it before the next
    // line.
    stage.Show();

    Say("the player opens VATS to pick a target; while it is open the heart beats");
    stage.OpenMenu("VATSMenu");
    // Six half-second steps of the clock with VATS open; a bare Show would give the sleeping
    // threads no game time to play in.
    stage.Live(milliseconds(3000));
    stage.CloseMenu("VATSMenu");

    Say("and answers with a pistol");
    stage.Draw(items::kPistol);
    stage.Fire();
    stage.Show();

    Say("a second raider runs in from the left with a knife; the player blocks it");
    hits.HitsPlayer(hits.Raider(Side::Left), hits.Knife(), sim::hit_flags::kBlocked);
    stage.Show();

    Say("and strikes back with a knife of its own");
    hits.PlayerHits(hits.Raider(Side::Front), hits.Knife());
    stage.Show();

    Say("then swings a machete at the next one");
    stage.Draw(items::kMachete);
    stage.Fire();
    stage.Show();

    Say("a fire grenade goes off on the player's right: only its fire plays");
    hits.HitsPlayer(hits.Raider(Side::Right), hits.Burning(hits.Grenade()));
    stage.Show();

    Say("the player draws a shotgun, fires, and reloads twice in quick succession: only the first reload is felt");
    stage.Draw(items::kShotgun);
    stage.Fire();
    // Dispatched back to back, so no game time passes between the two reloads.
    stage.Reload();
    stage.Reload();
    // Live rather than Show, so the clock moves past the reloads and what played for them is
    // shown.
    stage.Live(milliseconds(1000));

    Say("a deathclaw the noise drew in bites the player from behind");
    hits.HitsPlayer(hits.Deathclaw(Side::Behind), hits.Claws());
    stage.Show();

    Say("the player jumps down a ledge to get away: nobody hit it, so the fall plays by name");
    hits.Report(sim::HitReport().On(stage.Player()));
    stage.Show();
}

void Wounds(Stage& stage) {
    Say("badly hurt, 9 of 100 health: the heart beats in bursts of seven");
    // The log's length before health drops, so only beats from this stretch are counted.
    const std::size_t hurt = PluginLog().size();
    stage.SetHealth(9.0f);
    // The monitor looks every 3 s, then beats seven times 400 ms apart and looks again at
    // once: the stimpak comes after the seventh beat, before that next look.
    stage.LiveUntil([&] { return PlaysLogged(hurt, "HeartBeat") >= kBeatsOfAVeryLowHealthBurst; }, milliseconds(6000));

    Say("a stimpak brings health back to 60, but the left leg is crippled");
    stage.Use(items::kStimpak);
    stage.SetHealth(60.0f);
    stage.SetLeftLegCondition(20.0f);
    stage.Live(milliseconds(4000));
    // Restored after the four seconds, so the leg is crippled only for this stretch and not in
    // later scenes.
    stage.SetLeftLegCondition(100.0f);

    Say("a Nuka-Cola and some iguana bits");
    stage.Use(items::kNukaCola);
    stage.Show();
    stage.Use(items::kIguanaBits);
    stage.Show();
}

void InPowerArmor(Stage& stage) {
    Say("the player climbs into a power-armour frame left by the road");
    stage.EnterPowerArmor();
    stage.Show();

    Say("and runs in it");
    stage.SetRunning(true);
    stage.Live(milliseconds(2000));
    stage.SetRunning(false);

    Say("then walks on");
    // Five steps of 60 each leave the player 300 ahead on x, where the jetpack later rises from.
    stage.Live(milliseconds(2500), [&] { stage.WalkOn(); });

    Say("the player steps out of the frame");
    stage.LeavePowerArmor();
    stage.Live(milliseconds(1000));
}

void ToTheRiver(Stage& stage) {
    Say("a jetpack burst over the wall");
    // Four steps rising 80 each, from the walk's end to z = 320.
    stage.JetpackBurst(milliseconds(2000));

    Say("down into the river: the player swims across");
    stage.SetSwimming(true);
    // The swim monitor looks only every 3 s while the player is dry.
    stage.Live(milliseconds(4500));
    stage.SetSwimming(false);

    Say("the water was irradiated: radiation works on the player for a while");
    stage.SetIrradiated(true);
    stage.Live(milliseconds(6000));
    // Radiation stays active for twelve steps, then the player's active effects are cleared.
    stage.SetIrradiated(false);
}

// The weather plays nothing: what the plugin makes of it shows only in its log, where the
// monitor writes the same lines on every pass; each is shown once.
void ShowWeatherLines(std::size_t from) {
    const std::vector<std::string> lines = PluginLog();
    std::set<std::string> shown;
    for (std::size_t i = from; i < lines.size(); ++i) {
        // The substring matches both capitalisations of the word weather.
        const bool weather = lines[i].find("eather") != std::string::npos || lines[i].find("rain") != std::string::npos;
        if (weather && shown.insert(lines[i]).second) std::printf("    plugin log: %s\n", lines[i].c_str());
    }
    // Read straight from the plugin's global, since the plugin runs in this same process.
    std::printf("    rain on the player: %s\n", F4VR_Quiverna::g_rainActive.load() ? "yes" : "no");
    std::fflush(stdout);
}

void Rain(Stage& stage) {
    Say("out of the river and into the rain: the weather shows only in the plugin's log");
    // Taken before stepping out, so only lines from this scene are shown.
    const std::size_t shown = PluginLog().size();
    stage.GoOutIntoTheRain();
    stage.Live(milliseconds(7000));
    ShowWeatherLines(shown);

    Say("the player shelters indoors");
    const std::size_t indoors = PluginLog().size();
    stage.GoIndoors();
    stage.Live(milliseconds(1500));
    ShowWeatherLines(indoors);
}

}  // namespace

// The scenes share the Stage's state, so their order matters: the jetpack rises from where the
// walk in power armour ended.
bool TellStory(Stage& stage) {
    if (!stage.WaitForWeaponSinks()) return false;
    Ambush(stage);
    Wounds(stage);
    InPowerArmor(stage);
    ToTheRiver(stage);
    Rain(stage);
    return true;
}

}  // namespace demo
