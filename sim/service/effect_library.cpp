/*
 * Builds the emulator's effect library from one directory. Each regular "*.json" file is parsed,
 * checked against the lookup form and stored under its file stem, as compact text plus the tracks
 * the check returns. The first bad file throws with its path, so a library is either complete or
 * not built at all.
 */
#include "sim/service/effect_library.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace sim {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

LibraryEffect Load(const std::filesystem::path& path) {
    // Parsed without exceptions, so malformed text gets a message that names the file instead of a
    // bare parse error.
    const nlohmann::json description = nlohmann::json::parse(ReadFile(path), nullptr, false);
    if (description.is_discarded()) throw std::runtime_error(path.string() + ": not JSON");
    LibraryEffect effect;
    try {
        effect.tracks = CheckReadForm(description);
    } catch (const FormError& error) {
        throw std::runtime_error(path.string() + ": " + error.what());
    }
    const std::string stem = path.stem().string();
    // A file "boom.json" must hold "name": "boom" and "uuid": "boom", because lookups find an
    // effect by the stem it is stored under.
    if (description.at("name") != stem || description.at("uuid") != stem) {
        throw std::runtime_error(path.string() + ": name and uuid must both be \"" + stem + "\"");
    }
    effect.text = description.dump();
    return effect;
}

}  // namespace

std::filesystem::path EffectLibrary::DefaultDirectory() { return QUIVERNA_EFFECT_LIBRARY_DIR; }

EffectLibrary::EffectLibrary(const std::filesystem::path& directory) {
    if (!std::filesystem::is_directory(directory)) {
        throw std::runtime_error("no effect library at " + directory.string());
    }
    // Directory order is unspecified; the map sorts by stem, which is why Names() comes out
    // ascending. Files with another extension, ".JSON" included, are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        effects_.emplace(entry.path().stem().string(), Load(entry.path()));
    }
}

std::vector<std::string> EffectLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, effect] : effects_) names.push_back(name);
    return names;
}

const LibraryEffect* EffectLibrary::Find(const std::string& name) const {
    const auto found = effects_.find(name);
    return found == effects_.end() ? nullptr : &found->second;
}

}  // namespace sim
