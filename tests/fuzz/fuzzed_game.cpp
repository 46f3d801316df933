/*
 * Builds a simulated game from a fuzzer's bytes, so that each input makes one game and the same
 * input makes the same game again. The constructor runs the steps in a fixed order: strings, an
 * optional player, forms, then the player's equipment, active effects, actor values and weather
 * (only when there is a player), then the data handler and event sources, the plugin's globals and
 * the menus. Later steps draw through Form, FormId, String and Reference from the lists that
 * earlier steps filled, so a step may only pick what was made before it. The recording clock and
 * the thread hook are installed once per process, while the plugin's globals are reset for every
 * input.
 */
#include "tests/fuzz/fuzzed_game.h"

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "game/actor_values.h"
#include "game/jetpack_effects.h"
#include "game/jetpack_power_armor_monitor.h"
#include "game/menu_sink.h"
#include "game/menu_state.h"
#include "game/power_armor.h"
#include "game/reload_effect.h"
#include "game/weapon_classification.h"
#include "game/weather_monitor.h"
#include "host/detached_thread.h"
#include "host/host_services.h"
#include "sim/game/sim_actor_values.h"
#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_image.h"
#include "sim/game/sim_item_events.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_outdoors.h"
#include "sim/game/sim_placement.h"
#include "sim/game/sim_player.h"

namespace fuzzing {
namespace {

using namespace F4VR_Quiverna;

// MakeForms moves any generated id that equals this one up by one, so the player's id stays
// unique.
constexpr std::uint32_t kPlayerFormId = 0x14;

// Ids the plugin looks for: actor values, survival effects, power-armour, weapon,
// consumable and kickback keywords and linked forms. Any other id comes from the input.
// Written out rather than read from the plugin's tables, so that an input of the corpus
// still makes the same game after a table changes.
constexpr std::uint32_t kKnownIds[] = {
    0x2D4, 0x36C, 0x36D, 0x36E, 0x36F, 0x370, 0x371, 0x372, 0x2E4, 0x2E5, 0x2E6, 0x2E7, 0x2E8, 0x2E9,
    0x2EA, 0x2EB, 0x8A9, 0x86A, 0x8BF, 0x4D8A1, 0x15503F, 0x16968B, 0x226454, 0x92A84, 0x92A85, 0x171B2C,
    0x212FE, 0x4A0A1, 0x4A0A0, 0x4A0A2, 0x4A0A4, 0x4A0A5, 0x2405E, 0x10C415, 0x226453, 0x10C416, 0xF4AEB,
    0x55ECC, 0x226456, 0x13F45, 0x4334D,
};

// The slots the plugin reads: the body, the older power-armour test's, the weapons'.
constexpr int kReadSlots[] = {3, 11, 6, 32, 33, 37, 41};

// At most this many of anything, so that one input stays quick.
constexpr int kMostForms = 12;
// Caps the keyword, effect, equipment, active-effect and data-handler lists.
constexpr int kMostEntries = 6;
// Past the plugin's bound, so that a chain too long to follow is made too.
constexpr int kMostForwardings = kMaxStringForwardings + 2;

// Count is the number of kinds and serves as the bound in MakeForms; AnyType and Count both give
// the generic form.
enum class Kind : std::uint8_t {
    Weapon, Armor, Consumable, Race, Ammunition, MagicEffect, ActorValue, Spell, Enchantment, Keyword, Actor,
    AnyType, Count
};

// Threads started through the plugin's seam are not run: their bodies wait on the
// plugin's own state, not on the game's.
void DropThread(const char*, std::function<void()>) {}

// Set up once: the plugin's sleeps on a recording clock, its threads not started, and one
// image region for every input's game.
sim::VirtualClock& InstallSeams() {
    // A static local, so the lambda runs only on the first FuzzedGame of the process.
    static sim::VirtualClock& clock = []() -> sim::VirtualClock& {
        SetThreadStartHookForTesting(&DropThread);
        sim::ReuseReleasedRegions();
        return sim::VirtualClock::Install(sim::VirtualClock::Mode::Recording);
    }();
    return clock;
}

// Uniform over the whole vector; choices must hold at least one entry.
template <class T>
T Pick(FuzzedDataProvider& input, const std::vector<T>& choices) {
    return choices[input.ConsumeIntegralInRange<std::size_t>(0, choices.size() - 1)];
}

// Returns a value in [-200, 200] on a true coin, otherwise anything ConsumeFloatingPoint gives, up
// to the type's extremes.
float AnyFloat(FuzzedDataProvider& input) {
    // Now and then an ordinary value, so that the comparisons around it are reached too.
    return input.ConsumeBool() ? input.ConsumeFloatingPointInRange<float>(-200.0f, 200.0f)
                               : input.ConsumeFloatingPoint<float>();
}

}  // namespace

// Sleeps are cleared so that the clock records only this input's. MakeForms must come before
// Dress, because Dress equips picked forms, and OpenMenus must come last, because it raises events
// named by strings_.
FuzzedGame::FuzzedGame(FuzzedDataProvider& input) : input_(input), clock_(InstallSeams()) {
    clock_.ClearSleeps();
    MakeStrings();
    MakePlayer();
    MakeForms();
    if (player_ != nullptr) {
        Dress();
        ShapeActiveEffects();
        ShapeActorValues();
        MakeWeather();
    }
    ShapeDataHandlerAndSources();
    SetPluginState();
    OpenMenus();
}

void* FuzzedGame::Form() { return Pick(input_, forms_); }

// Four equally likely ways: an id made this input, a known id, 0, or any 32 bits.
std::uint32_t FuzzedGame::FormId() {
    switch (input_.ConsumeIntegralInRange(0, 3)) {
        case 0: return Pick(input_, formIds_);
        case 1: return kKnownIds[input_.ConsumeIntegralInRange<std::size_t>(0, std::size(kKnownIds) - 1)];
        case 2: return 0;
        default: return input_.ConsumeIntegral<std::uint32_t>();
    }
}

const void* FuzzedGame::String() { return Pick(input_, strings_); }

// Can give a form that is not a reference at all, or null.
const void* FuzzedGame::Reference() {
    switch (input_.ConsumeIntegralInRange(0, 3)) {
        case 0: return player_;
        case 1: return Pick(input_, actors_);
        case 2: return Form();
        default: return nullptr;
    }
}

// strings_ always ends up holding at least two entries, "VATSMenu" and a looping chain of 1 to 4,
// so String always has something to pick.
void FuzzedGame::MakeStrings() {
    // The followed menus by their exact names, then text of the input's own.
    for (int count = input_.ConsumeIntegralInRange(0, 4); count > 0; --count) {
        const std::string_view name = g_menuList[input_.ConsumeIntegralInRange<std::size_t>(0, g_menuList.size() - 1)];
        strings_.push_back(game_.MakeString(std::string(name), input_.ConsumeIntegralInRange(0, kMostForwardings)));
    }
    strings_.push_back(game_.MakeString("VATSMenu"));
    for (int count = input_.ConsumeIntegralInRange(0, 3); count > 0; --count) {
        strings_.push_back(game_.MakeString(input_.ConsumeRandomLengthString(32), input_.ConsumeIntegralInRange(0, kMostForwardings)));
    }
    strings_.push_back(game_.MakeLoopingString(input_.ConsumeIntegralInRange(1, 4)));
}

// Half of all inputs have no player. At most one of the player table and the suppresses-steps slot
// is removed.
void FuzzedGame::MakePlayer() {
    if (!input_.ConsumeBool()) return;
    player_ = game_.CreatePlayer(input_.ConsumeBool());
    if (input_.ConsumeBool()) sim::RemoveRootNode(player_);
    switch (input_.ConsumeIntegralInRange(0, 2)) {
        case 0: sim::RemovePlayerTable(player_); break;
        case 1: sim::RemoveSuppressesStepsSlot(player_); break;
        default: break;
    }
    if (input_.ConsumeBool()) sim::RemoveMagicTargetTable(player_);
    if (input_.ConsumeBool()) sim::RemoveActorValueOwnerTable(player_);
    sim::SetRunning(player_, input_.ConsumeBool());
    sim::SetSwimming(player_, input_.ConsumeBool());
    sim::SetSuppressesSteps(input_.ConsumeBool());
    sim::SetActorCondition(input_.ConsumeBool());
    // The position is set only when a root node is left.
    if (void* root = sim::RootNode(player_)) sim::SetPosition(root, {AnyFloat(input_), AnyFloat(input_), AnyFloat(input_)});
}

// Up to kMostEntries ids, each either the null keyword or one from FormId.
std::vector<std::uint32_t> FuzzedGame::KeywordIds() {
    std::vector<std::uint32_t> ids;
    for (int count = input_.ConsumeIntegralInRange(0, kMostEntries); count > 0; --count) {
        ids.push_back(input_.ConsumeBool() ? sim::kNullKeyword : FormId());
    }
    return ids;
}

// Form is picked before MakeForms appends the new form, so a weapon's linked form and an actor's
// base are always made earlier. The weapon, magic effect, actor value, spell, enchantment and
// actor lists grow here for later picks.
void* FuzzedGame::MakeForm(std::uint8_t kind, std::uint32_t formId) {
    switch (static_cast<Kind>(kind)) {
        case Kind::Weapon: {
            void* weapon = sim::AddWeapon(game_, formId, KeywordIds());
            sim::SetWeaponType(sim::OwnInstance(weapon), input_.ConsumeIntegral<std::uint8_t>());
            sim::SetLinkedForm(weapon, Form());
            sim::SetWeaponEnchantment(weapon, Pick(input_, enchantments_));
            weapons_.push_back(weapon);
            return weapon;
        }
        case Kind::Armor: return sim::AddArmor(game_, formId, KeywordIds());
        case Kind::Consumable: return sim::AddConsumable(game_, formId, KeywordIds());
        case Kind::Race: return sim::AddRace(game_, formId, KeywordIds());
        case Kind::Ammunition: return sim::AddAmmunition(game_, formId);
        case Kind::MagicEffect: {
            void* actorValue = Pick(input_, actorValues_);
            void* effect = sim::AddMagicEffect(game_, formId, input_.ConsumeIntegral<std::uint32_t>(), actorValue);
            // Half the time a fixed marker value, otherwise any value.
            sim::SetJetpackMarker(effect, input_.ConsumeBool() ? 48 : input_.ConsumeIntegral<std::uint32_t>());
            magicEffects_.push_back(effect);
            return effect;
        }
        case Kind::ActorValue: {
            void* actorValue = sim::AddActorValue(game_, formId);
            actorValues_.push_back(actorValue);
            return actorValue;
        }
        case Kind::Spell:
        case Kind::Enchantment: {
            std::vector<void*> effects;
            for (int count = input_.ConsumeIntegralInRange(0, kMostEntries); count > 0; --count) {
                effects.push_back(Pick(input_, magicEffects_));
            }
            const bool spell = static_cast<Kind>(kind) == Kind::Spell;
            void* item = spell ? sim::AddSpell(game_, formId, effects) : sim::AddEnchantment(game_, formId, effects);
            // On a true coin the item's effect array becomes null while its count stays arbitrary.
            if (input_.ConsumeBool()) sim::SetEffectItemArray(item, nullptr, input_.ConsumeIntegral<std::uint32_t>());
            (spell ? spells_ : enchantments_).push_back(item);
            return item;
        }
        case Kind::Keyword: return sim::KeywordForm(game_, formId);
        case Kind::Actor: {
            void* actor = sim::AddActor(game_, formId, Form());
            if (input_.ConsumeBool()) sim::SetLoaded3D(actor, nullptr);
            actors_.push_back(actor);
            return actor;
        }
        case Kind::AnyType:
        case Kind::Count: break;
    }
    // A form of any type, empty, that casts to any of the classes.
    std::set<std::uintptr_t> classes{sim::types::kForm};
    for (const std::uintptr_t type : {sim::types::kReference, sim::types::kActor, sim::types::kWeapon, sim::types::kArmor,
                                      sim::types::kConsumable, sim::types::kAmmunition, sim::types::kSpell}) {
        if (input_.ConsumeBool()) classes.insert(type);
    }
    return game_.AddForm(formId, input_.ConsumeIntegral<std::uint8_t>(), std::move(classes));
}

// Up to 12 forms, with formIds_ kept parallel to forms_; for example, a drawn id of 0x14 becomes
// 0x15.
void FuzzedGame::MakeForms() {
    for (int count = input_.ConsumeIntegralInRange(0, kMostForms); count > 0; --count) {
        const auto kind = input_.ConsumeIntegralInRange<std::uint8_t>(0, static_cast<std::uint8_t>(Kind::Count) - 1);
        std::uint32_t formId = FormId();
        // The player keeps its own id.
        if (formId == kPlayerFormId) ++formId;
        forms_.push_back(MakeForm(kind, formId));
        formIds_.push_back(formId);
    }
}

// Null, a new instance with arbitrary ammunition, spell and optional enchantments, or a picked
// weapon's own instance.
void* FuzzedGame::InstanceData() {
    switch (input_.ConsumeIntegralInRange(0, 2)) {
        case 0: return nullptr;
        case 1: {
            void* instance = sim::AddWeaponInstance(game_, input_.ConsumeIntegral<std::uint8_t>());
            sim::SetInstanceAmmunition(instance, Form());
            sim::SetInstanceSpell(instance, Pick(input_, spells_));
            std::vector<void*> enchantments;
            for (int count = input_.ConsumeIntegralInRange(0, 2); count > 0; --count) {
                enchantments.push_back(Pick(input_, enchantments_));
            }
            if (input_.ConsumeBool()) sim::SetInstanceEnchantments(game_, instance, enchantments);
            return instance;
        }
        default: {
            // The weapon's own instance data.
            void* weapon = Pick(input_, weapons_);
            return weapon != nullptr ? sim::OwnInstance(weapon) : nullptr;
        }
    }
}

// Half the time the player is not dressed. Otherwise up to 6 equips, half of them in a slot the
// plugin reads and the rest in any slot from 0 to 43.
void FuzzedGame::Dress() {
    if (!input_.ConsumeBool()) return;
    for (int count = input_.ConsumeIntegralInRange(0, kMostEntries); count > 0; --count) {
        const int slot = input_.ConsumeBool() ? kReadSlots[input_.ConsumeIntegralInRange<std::size_t>(0, std::size(kReadSlots) - 1)]
                                              : input_.ConsumeIntegralInRange(0, 43);
        void* item = Form();
        sim::Equip(game_, player_, slot, item, InstanceData());
    }
    if (input_.ConsumeBool()) sim::SetRace(player_, Form());
}

// Either the list is removed or it is filled with entries, any of which may be null.
void FuzzedGame::ShapeActiveEffects() {
    if (input_.ConsumeBool()) {
        sim::RemoveActiveEffectList(player_);
        return;
    }
    std::vector<void*> entries;
    for (int count = input_.ConsumeIntegralInRange(0, kMostEntries); count > 0; --count) {
        if (input_.ConsumeBool()) {
            entries.push_back(nullptr);
            continue;
        }
        sim::ActiveEffectShape shape;
        shape.flags = input_.ConsumeIntegral<std::uint32_t>();
        shape.withPointer48 = input_.ConsumeBool();
        shape.withEffectItem = input_.ConsumeBool();
        void* baseEffect = Pick(input_, magicEffects_);
        entries.push_back(sim::MakeActiveEffect(game_, baseEffect, shape));
    }
    sim::SetActiveEffects(game_, player_, entries);
    // A count below the entries' is the game's to have; one above them is no list at all.
    sim::SetActiveEffectCount(player_, input_.ConsumeIntegralInRange<std::uint32_t>(0, static_cast<std::uint32_t>(entries.size())));
}

// Value and maximum are drawn separately, so the maximum may lie below the value.
void FuzzedGame::ShapeActorValues() {
    for (void* actorValue : actorValues_) {
        if (actorValue == nullptr) continue;
        sim::SetActorValue(actorValue, AnyFloat(input_));
        sim::SetActorValueMaximum(actorValue, AnyFloat(input_));
    }
}

// The player stands indoors, in no cell at all, or is left as made. Each weather is null half the
// time. The transition lies in [0, 1] on a true coin, otherwise it is any float.
void FuzzedGame::MakeWeather() {
    sim::SimOutdoors outdoors(game_);
    switch (input_.ConsumeIntegralInRange(0, 2)) {
        case 0: outdoors.StandIndoors(); break;
        case 1: outdoors.LeaveAllCells(); break;
        default: break;
    }
    const auto weather = [&]() -> void* {
        return input_.ConsumeBool() ? outdoors.MakeWeather(FormId(), input_.ConsumeIntegral<std::uint8_t>()) : nullptr;
    };
    outdoors.SetCurrentWeather(weather());
    outdoors.SetOutgoingWeather(weather());
    outdoors.SetTransition(input_.ConsumeBool() ? input_.ConsumeProbability<float>() : AnyFloat(input_));
    if (input_.ConsumeBool()) outdoors.RemoveSky();
}

// The data handler is either removed or given up to 6 forms. Each of the two sources may lose its
// storage and is then given 0 to 3 of the game's sinks.
void FuzzedGame::ShapeDataHandlerAndSources() {
    if (input_.ConsumeBool()) {
        sim::RemoveDataHandler(game_);
    } else {
        std::vector<void*> forms;
        for (int count = input_.ConsumeIntegralInRange(0, kMostEntries); count > 0; --count) forms.push_back(Form());
        game_.SetDataHandlerForms(forms);
    }
    for (sim::SimEventSource* source : {&game_.WeaponFiredSource(), &game_.ReloadSource()}) {
        if (input_.ConsumeBool()) source->DropStorage();
        for (int count = input_.ConsumeIntegralInRange(0, 3); count > 0; --count) source->AddGameSink();
    }
    game_.SetReloadSourceOwnerMade(input_.ConsumeBool());
}

void FuzzedGame::SetPluginState() {
    // What the game does not know would keep the last input's records.
    g_actorValues = ActorValues{};
    // Values and jetpack effects are rebuilt from this input's game after the reset.
    InitActorValues();
    g_jetpackEffects.clear();
    BuildJetpackEffectList();
    g_skyHolder = input_.ConsumeBool() ? GetSkyHolder() : nullptr;

    // Both flags are reset first, so that a skipped StorePowerArmorState leaves the state unknown.
    g_powerArmorKnown = false;
    g_inPowerArmor = false;
    if (input_.ConsumeBool()) StorePowerArmorState(input_.ConsumeBool());
    g_rainActive = input_.ConsumeBool();
    g_rainIntensity = AnyFloat(input_);
    g_rainLevel = AnyFloat(input_);
    g_paRunLeftNext = input_.ConsumeBool();
    g_paWalkLeftNext = input_.ConsumeBool();
    g_leftHanded = input_.ConsumeBool();
    g_reloadBusy = input_.ConsumeBool();
}

// Every followed menu is marked closed and the handler is registered before up to 3 menu events
// are raised with picked names and arbitrary flags.
void FuzzedGame::OpenMenus() {
    for (const auto& [name, flag] : g_menuOpenStates) SetMenuOpen(name, false);
    RegisterMenuOpenCloseHandler();
    for (int count = input_.ConsumeIntegralInRange(0, 3); count > 0; --count) {
        ui_.RaiseMenuEvent(String(), input_.ConsumeIntegral<std::uint8_t>());
    }
}

}  // namespace fuzzing
