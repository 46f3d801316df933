// Which includes of the plugin's code reach above the floor they are written in, or into
// the test and development folders. Reads the text only: every include is checked as
// written, on every platform's side of an #if, since the Linux build never compiles the
// Windows side.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace floor_includes {

struct FloorTable {
    std::vector<std::string> floors;      // lowest first
    std::vector<std::string> offFloors;   // folders that no floor may include
};

struct Include {
    int line = 0;
    // What follows the directive, trimmed: "a/b.h" and <a/b.h> with their delimiters, or
    // a macro's name for an include the preprocessor computes.
    std::string written;

    friend bool operator==(const Include&, const Include&) = default;
};

// The include directives in a file's text, by line from 1, leaving out those in comments.
std::vector<Include> IncludesIn(std::string_view text);

// Why `include`, in the file at `path` (from the project's root, '/' between folders, in
// one of the table's floors), breaks the floors; nothing when it keeps to them.
std::optional<std::string> Breach(const FloorTable& table, std::string_view path, const Include& include);

// Checks every source and header under each floor of the tree at `root`, writing each
// breach to `out` as file:line. True when there is none, every floor has sources and they
// include something: a tree that gives the check nothing to read does not pass it.
bool CheckTree(const std::filesystem::path& root, const FloorTable& table, std::ostream& out);

}  // namespace floor_includes
