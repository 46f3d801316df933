// A documents folder of the test's own, and the plugin's log file in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::filesystem::path MakeTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiverna-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

// Points the documents folder at a fresh directory for the life of the object.
class TempDocuments {
public:
    TempDocuments() : root_(MakeTempDirectory()) { setenv("XDG_DOCUMENTS_DIR", root_.c_str(), 1); }
    ~TempDocuments() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempDocuments(const TempDocuments&) = delete;
    TempDocuments& operator=(const TempDocuments&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path PluginLog() const { return root_ / "My Games" / "Fallout4VR" / "F4SE" / "F4VR_Quiverna.log"; }

private:
    std::filesystem::path root_;
};

inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
