// Whatever a hit event holds, the sink must return 0 to the game without crashing: every
// field comes from the fuzzer's bytes, the pointers among null and the records of a small
// simulated world (actors with and without 3D or a root node, weapons, spells,
// explosions, enchantments, forms that cast to nothing, instance data).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/actor_values.h"
#include "game/hit_sink.h"
#include "sim/game/sim_actors.h"
#include "sim/game/sim_forms.h"
#include "sim/game/sim_hit_scene.h"
#include "sim/game/sim_hits.h"
#include "sim/game/sim_magic.h"
#include "sim/game/sim_placement.h"

using namespace F4VR_Quiverna;

namespace {

// Built once and shared by every input. It holds the choices that Pick draws from: references for
// attacker and target, hit sources, instance data, and the ids of the sources.
struct World {
    sim::SimGame game;
    sim::HitScene scene{game};
    std::vector<void*> references;
    std::vector<void*> sources;
    std::vector<void*> instances;
    std::vector<std::uint32_t> sourceIds;

    // Each list starts with null, so that every pointer field of a hit can be null, and none of
    // the lists is empty.
    World() {
        using sim::Side;
        // A raider whose loaded 3D is cleared, and below it a deathclaw without a root node, so
        // that both missing parts are reached.
        void* without3D = scene.Raider(Side::Left);
        sim::SetLoaded3D(without3D, nullptr);
        void* withoutRoot = scene.Deathclaw(Side::Behind);
        sim::RemoveRootNode(withoutRoot);
        references = {nullptr, scene.Player(), scene.Raider(Side::Front), scene.Deathclaw(Side::Right), scene.Trap(),
                      without3D, withoutRoot};

        // Two explosions tied to each other through their nested forms.
        void* looped = sim::AddExplosion(game, 0x00D00001);
        sim::SetNestedForm(looped, sim::AddExplosion(game, 0x00D00002, nullptr, looped));
        sources = {nullptr,
                   scene.Rifle(),
                   scene.Knife(),
                   scene.Claws(),
                   scene.Burning(scene.Grenade()),
                   scene.Knife(0xFF21F),
                   scene.Weapon({}),
                   scene.FireSpell(),
                   scene.Spell(0x171782),
                   scene.HarmlessSpell(),
                   scene.FireExplosion(),
                   scene.HarmlessExplosion(),
                   looped,
                   scene.FireCarrier(),
                   sim::AddFormType52(game, 0x00D00003, nullptr),
                   scene.FireEnchantment(),
                   scene.FormOfType(30)};
        // Forms of further types, built from the numbers as written.
        for (const std::uint8_t type : {24, 25, 43, 52, 90}) sources.push_back(scene.FormOfType(type));
        // Parallel to sources: the 32-bit value read at offset 0x14 of each record, or 0 for the
        // null source.
        for (void* source : sources) sourceIds.push_back(source != nullptr ? sim::GetAt<std::uint32_t>(source, 0x14) : 0);

        // Instances: null, two plain ones, one that carries the fire spell, and one whose
        // enchantment list holds a null next to the fire enchantment.
        void* withSpell = sim::AddWeaponInstance(game, 9);
        sim::SetInstanceSpell(withSpell, scene.FireSpell());
        void* withEnchantments = sim::AddWeaponInstance(game, 1);
        sim::SetInstanceEnchantments(game, withEnchantments, {nullptr, scene.FireEnchantment()});
        instances = {nullptr, sim::AddWeaponInstance(game, 0), sim::AddWeaponInstance(game, 255), withSpell, withEnchantments};
        InitActorValues();
    }
};

// Draws a uniform index over the whole vector; choices must hold at least one entry.
template <class T>
T Pick(FuzzedDataProvider& input, const std::vector<T>& choices) {
    return choices[input.ConsumeIntegralInRange<std::size_t>(0, choices.size() - 1)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the world is built on the first input and kept for every later one.
    static World world;
    FuzzedDataProvider input(data, size);
    // The one part of the world that changes between inputs.
    world.game.SetPlayer3DLoaded(input.ConsumeBool());

    sim::HitReport hit;
    hit.attacker = Pick(input, world.references);
    hit.target = Pick(input, world.references);
    hit.attackerHandle = input.ConsumeIntegral<std::uint32_t>();
    hit.targetHandle = input.ConsumeIntegral<std::uint32_t>();
    // Left at HitReport's default unless the coin says otherwise.
    if (input.ConsumeBool()) hit.attackDataFlags = input.ConsumeIntegral<std::uint32_t>();
    hit.source = Pick(input, world.sources);
    // Half the time one of the known source ids, which need not belong to the chosen source;
    // otherwise any number.
    hit.sourceFormId = input.ConsumeBool() ? Pick(input, world.sourceIds) : input.ConsumeIntegral<std::uint32_t>();
    hit.instanceData = Pick(input, world.instances);
    hit.hitFlags = input.ConsumeIntegral<std::uint32_t>();

    // Zeroed buffers, aligned to 16, of the sizes sim gives; LayOutHitEvent writes the hit's
    // fields into them.
    alignas(16) unsigned char event[sim::kHitEventSize] = {};
    alignas(16) unsigned char attackData[sim::kAttackDataSize] = {};
    sim::LayOutHitEvent(event, attackData, hit);
    const auto result = g_hitEventHandler.HandleEvent(reinterpret_cast<const host::TESHitEvent*>(event), nullptr);
    if (result != host::EventResult::kContinue) std::abort();
    // A null event must continue too.
    if (g_hitEventHandler.HandleEvent(nullptr, nullptr) != host::EventResult::kContinue) std::abort();
    return 0;
}
