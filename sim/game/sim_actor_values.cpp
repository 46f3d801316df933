/*
 * Gives the simulated player an actor-value owner whose virtual table holds two stubs, one for the
 * current value and one for the maximum. Both stubs answer from a map keyed by the actor-value
 * record and fall back to 100 for a record never set. Every stub call also logs the operation and
 * the record's form id, so tests can check which values were read and in what order.
 * InstallActorValueOwner has to run first: it writes the table into the actor and empties both the
 * map and the log. One mutex guards all three.
 */
#include "sim/game/sim_actor_values.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "sim/game/layout.h"

namespace sim {
namespace {

constexpr std::size_t kActorValueOwnerAt = 0x58;
constexpr std::size_t kVirtualTableAt = 0x00;
constexpr std::size_t kValueSlot = 1;
constexpr std::size_t kMaximumSlot = 2;
constexpr std::size_t kFormIdAt = 0x14;
constexpr float kUnsetValue = 100.0f;

struct Values {
    float value = kUnsetValue;
    float maximum = kUnsetValue;
};

std::mutex g_mutex;
std::map<const void*, Values> g_values;
std::vector<std::string> g_reads;

float Read(const char* what, const void* record, float Values::*field) {
    char line[32];
    // A null record logs form id 0; a record with form id 0x2d4 logs "value 2d4", which fits the
    // 32-byte line.
    std::snprintf(line, sizeof line, "%s %x", what, record != nullptr ? GetAt<std::uint32_t>(record, kFormIdAt) : 0u);
    std::lock_guard lock(g_mutex);
    g_reads.emplace_back(line);
    const auto found = g_values.find(record);
    // A record with only its value set still reads 100 as maximum, since Values defaults both
    // fields.
    return found != g_values.end() ? found->second.*field : kUnsetValue;
}

float ValueStub(const void*, const void* record) { return Read("value", record, &Values::value); }
float MaximumStub(const void*, const void* record) { return Read("maximum", record, &Values::maximum); }

}  // namespace

void InstallActorValueOwner(SimGame& game, void* actor) {
    // Slot 0 stays null because NewRecord zeroes the table; only slots 1 and 2 are filled.
    auto** vtable = static_cast<const void**>(game.NewRecord(sizeof(void*) * (kMaximumSlot + 1)));
    vtable[kValueSlot] = reinterpret_cast<const void*>(&ValueStub);
    vtable[kMaximumSlot] = reinterpret_cast<const void*>(&MaximumStub);
    PutAt(static_cast<unsigned char*>(actor) + kActorValueOwnerAt, kVirtualTableAt, vtable);
    std::lock_guard lock(g_mutex);
    // Clearing here keeps values and reads of an earlier player out of the new one.
    g_values.clear();
    g_reads.clear();
}

void SetActorValue(const void* record, float value) {
    std::lock_guard lock(g_mutex);
    g_values[record].value = value;
}

void SetActorValueMaximum(const void* record, float maximum) {
    std::lock_guard lock(g_mutex);
    g_values[record].maximum = maximum;
}

std::vector<std::string> ActorValueReads() {
    std::lock_guard lock(g_mutex);
    return g_reads;
}

void ClearActorValueReads() {
    std::lock_guard lock(g_mutex);
    g_reads.clear();
}

void RemoveActorValueOwnerTable(void* actor) {
    PutAt<const void*>(static_cast<unsigned char*>(actor) + kActorValueOwnerAt, kVirtualTableAt, nullptr);
}

}  // namespace sim
