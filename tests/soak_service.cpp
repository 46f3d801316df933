// The emulated haptics service for the soak run, as a process of its own, so that what it
// keeps of a long run stays out of the memory the test measures of the plugin's side. It
// checks every request as it arrives and keeps only tallies.
//
// It prints "listening" once it serves. Then, for each line on standard input:
//   count   prints "count <requests received>"
//   end     prints the summary line and ends
// (end of input ends it as "end" does). The summary:
//   summary requests=N by_name=N by_content=N lookups=N registrations=N duplicate_ids=N
//           unknown_effects=N faults=N highest_id=N
// followed by one line "fault <text>" or "unknown <name>" for each of the first few.
#include <cstdint>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/service/haptics_emulator.h"

namespace {

constexpr std::size_t kExamplesShown = 10;

std::optional<std::uint64_t> DecimalId(const std::string& id) {
    if (id.empty() || id.size() > 18) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : id) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

class Tally {
public:
    explicit Tally(const sim::EffectLibrary& library) : library_(library) {}

    void Note(const sim::Request& request, const sim::Play* play) {
        std::lock_guard lock(mutex_);
        ++requests_;
        const std::optional<std::uint64_t> id = DecimalId(request.reqId);
        if (!id || !ids_.insert(*id).second) ++duplicateIds_;
        if (id && *id > highestId_) highestId_ = *id;
        if (request.method == sim::kSeekByUuid) ++lookups_;
        if (request.method == sim::kRegisterApp) ++registrations_;
        if (play == nullptr) return;
        ++(play->method == sim::kPlayByContent ? byContent_ : byName_);
        if (library_.Find(play->name) == nullptr) {
            ++unknown_;
            if (unknownNames_.size() < kExamplesShown) unknownNames_.insert(play->name);
        }
    }

    std::uint64_t Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    void PrintSummary(const std::vector<std::string>& faults) const {
        std::lock_guard lock(mutex_);
        std::cout << "summary requests=" << requests_ << " by_name=" << byName_ << " by_content=" << byContent_
                  << " lookups=" << lookups_ << " registrations=" << registrations_
                  << " duplicate_ids=" << duplicateIds_ << " unknown_effects=" << unknown_
                  << " faults=" << faults.size() << " highest_id=" << highestId_ << '\n';
        for (std::size_t i = 0; i < faults.size() && i < kExamplesShown; ++i) std::cout << "fault " << faults[i] << '\n';
        for (const std::string& name : unknownNames_) std::cout << "unknown " << name << '\n';
        std::cout << std::flush;
    }

private:
    const sim::EffectLibrary& library_;
    mutable std::mutex mutex_;
    std::uint64_t requests_ = 0, byName_ = 0, byContent_ = 0, lookups_ = 0, registrations_ = 0;
    std::uint64_t duplicateIds_ = 0, unknown_ = 0, highestId_ = 0;
    std::set<std::uint64_t> ids_;
    std::set<std::string> unknownNames_;
};

}  // namespace

int main() {
    std::optional<sim::HapticsEmulator> emulator;
    try {
        sim::HapticsEmulator::Options options;
        options.keepRecords = false;
        options.service.keepReceived = false;
        emulator.emplace(options);
    } catch (const std::exception& error) {
        std::cout << "error " << error.what() << std::endl;
        return 1;
    }
    Tally tally(emulator->Library());
    emulator->SetObserver([&tally](const sim::Request& request, const sim::Play* play) { tally.Note(request, play); });
    std::cout << "listening" << std::endl;

    for (std::string command; std::getline(std::cin, command) && command != "end";) {
        if (command == "count") std::cout << "count " << tally.Requests() << std::endl;
    }
    tally.PrintSummary(emulator->Faults());
    emulator.reset();
    return 0;
}
