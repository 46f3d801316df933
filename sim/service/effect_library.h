// The emulated service's library of effects: one JSON file per effect, in the form the
// service hands out on a lookup, named after the effect (file stem == name == uuid).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/service/effect_forms.h"

namespace sim {

struct LibraryEffect {
    std::string text;  // compact JSON, as a lookup hands it out
    std::vector<TrackDrive> tracks;
};

class EffectLibrary {
public:
    // The library that comes with the emulator.
    static std::filesystem::path DefaultDirectory();

    // Reads every "*.json" file of the directory. A file that is not a well-formed
    // description, or whose name, uuid and stem differ, throws std::runtime_error
    // naming it: a broken library would make every test that uses it misleading.
    explicit EffectLibrary(const std::filesystem::path& directory);

    std::vector<std::string> Names() const;  // ascending
    const LibraryEffect* Find(const std::string& name) const;

private:
    std::map<std::string, LibraryEffect> effects_;
};

}  // namespace sim
