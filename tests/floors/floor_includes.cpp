/*
 * Checks that the source files under each floor folder include only headers from their own floor
 * or lower ones, and nothing from the off-floor folders. WithoutComments blanks comments and raw
 * strings without moving any line, and IncludesIn then matches directives line by line. Breach
 * resolves each written path, either from the root or beside its file, normalises it, and compares
 * floor positions. CheckTree walks the floors in table order, reads the source files in sorted
 * order, writes one line per breach, and ends with a summary that also states the rule.
 */
#include "floors/floor_includes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace floor_includes {
namespace {

// Used to walk back over the encoding prefix in front of a raw string's R.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A quote after a digit, a hexadecimal one included, separates digits (1'000, 0xFF'FF):
// it opens no character literal.
bool IsDigitSeparator(std::string_view text, std::size_t at) {
    // A quote right after any hex digit counts as a separator, so both 1'000 and 0xFF'FF are
    // stepped over as plain code.
    return at > 0 && std::isxdigit(static_cast<unsigned char>(text[at - 1])) != 0;
}

// Where the raw string that starts at `at` (its R) ends, or npos when what starts there is
// no raw string: R"delimiter( ... )delimiter", with or without an encoding prefix.
std::size_t RawStringEnd(std::string_view text, std::size_t at) {
    // Only an R directly followed by a quote can start a raw string.
    if (text.substr(at, 2) != "R\"") return std::string_view::npos;
    std::size_t prefixStart = at;
    while (prefixStart > 0 && IsIdentifierChar(text[prefixStart - 1])) --prefixStart;
    const std::string_view prefix = text.substr(prefixStart, at - prefixStart);
    if (!prefix.empty() && prefix != "u8" && prefix != "u" && prefix != "U" && prefix != "L") {
        return std::string_view::npos;
    }
    constexpr std::size_t kLongestDelimiter = 16;  // the language's own limit
    const std::size_t open = text.find('(', at + 2);
    // The opening parenthesis must come within 16 delimiter characters; otherwise the text is not
    // read as a raw string.
    if (open == std::string_view::npos || open - (at + 2) > kLongestDelimiter) return std::string_view::npos;
    const std::string_view delimiter = text.substr(at + 2, open - (at + 2));
    // A delimiter holding a space, backslash, parenthesis, tab or newline makes the text not a raw
    // string.
    if (delimiter.find_first_of(" \\)\t\n") != std::string_view::npos) return std::string_view::npos;
    const std::string close = ")" + std::string(delimiter) + "\"";
    const std::size_t end = text.find(close, open + 1);
    // For R"x( ... )x" the close is )x". An unterminated raw string runs to the end of the text.
    return end == std::string_view::npos ? text.size() : end + close.size();
}

// The text with every comment, and the inside of every raw string, made spaces; lines stay
// where they were. Ordinary literals are only stepped over: they end with their line, and
// an include's own path is one.
std::string WithoutComments(std::string_view text) {
    // Blanking works on a copy and keeps every newline, so line numbers in the output match the
    // input.
    std::string out(text);
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < out.size(); ++i) {
            if (out[i] != '\n') out[i] = ' ';
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("//")) {
            // To the end of the line, and of the next when a backslash splices them.
            std::size_t end = i;
            while (end < text.size() && !(text[end] == '\n' && text[end - 1] != '\\')) ++end;
            // The loop stops only at a newline that is not preceded by a backslash, so a spliced
            // line comment also blanks the line it carries on to.
            blank(i, end);
            i = end;
        } else if (rest.starts_with("/*")) {
            const std::size_t close = text.find("*/", i + 2);
            // An unclosed block comment blanks the rest of the text.
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 2;
            blank(i, end);
            i = end;
        } else if (const std::size_t rawEnd = RawStringEnd(text, i); rawEnd != std::string_view::npos) {
            blank(i, rawEnd);
            i = rawEnd;
        } else if (text[i] == '"' || (text[i] == '\'' && !IsDigitSeparator(text, i))) {
            const char quote = text[i++];
            while (i < text.size() && text[i] != quote && text[i] != '\n') {
                i += text[i] == '\\' ? 2 : 1;
            }
            if (i < text.size() && text[i] == quote) ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// Gives a folder's position in the floors list, with the lowest floor at 0, or nothing when the
// folder is not a floor.
std::optional<std::size_t> FloorIndex(const FloorTable& table, std::string_view folder) {
    const auto found = std::find(table.floors.begin(), table.floors.end(), folder);
    if (found == table.floors.end()) return std::nullopt;
    return static_cast<std::size_t>(found - table.floors.begin());
}

bool IsOffFloor(const FloorTable& table, std::string_view folder) {
    return std::find(table.offFloors.begin(), table.offFloors.end(), folder) != table.offFloors.end();
}

// With no slash in the path, the whole path is returned.
std::string_view FirstFolder(std::string_view path) { return path.substr(0, path.find('/')); }

// The path with its "." and ".." taken out, or nothing when it climbs above where it starts.
std::optional<std::string> Normalised(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    std::string joined;
    for (const std::string_view part : parts) {
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    return joined;
}

// Matching is exact on the last extension, so .cmake and .md files are never read.
constexpr std::array kSourceExtensions = {".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx"};

bool IsSource(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    return std::find(kSourceExtensions.begin(), kSourceExtensions.end(), extension) != kSourceExtensions.end();
}

std::string Joined(const std::vector<std::string>& words, std::string_view between) {
    std::string joined;
    for (const std::string& word : words) {
        if (!joined.empty()) joined += between;
        joined += word;
    }
    return joined;
}

}  // namespace

std::vector<Include> IncludesIn(std::string_view text) {
    // The pattern allows spaces and tabs around the hash. The word boundary rejects #includes, and
    // the lazy capture followed by [ \t\r]* strips trailing blanks, including a Windows \r.
    static const std::regex kDirective(R"(^[ \t]*#[ \t]*include(?:_next)?\b[ \t]*(.*?)[ \t\r]*$)");
    std::vector<Include> includes;
    std::istringstream lines(WithoutComments(text));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // first records the line where the directive starts. Each joined continuation line still
        // advances number, so later directives keep their true line numbers.
        const int first = ++number;
        // A directive goes on over a line that ends in a backslash.
        std::string continued;
        while (!line.empty() && line.back() == '\\' && std::getline(lines, continued)) {
            line.pop_back();
            line += continued;
            ++number;
        }
        std::smatch match;
        if (!std::regex_search(line, match, kDirective)) continue;
        std::string written = match[1].str();
        // Text after the closing quote or bracket is cut off. An unclosed path is kept whole, and
        // Breach later reports it as a computed include.
        const char close = written.starts_with('"') ? '"' : written.starts_with('<') ? '>' : '\0';
        if (close != '\0') {
            const std::size_t end = written.find(close, 1);
            if (end != std::string::npos) written.resize(end + 1);
        }
        includes.push_back({first, written});
    }
    return includes;
}

std::optional<std::string> Breach(const FloorTable& table, std::string_view path, const Include& include) {
    const std::string_view ownFloor = FirstFolder(path);
    const std::optional<std::size_t> own = FloorIndex(table, ownFloor);
    // Callers must pass a path whose first folder is a floor; any other path throws.
    if (!own) throw std::invalid_argument(std::string(path) + " is on none of the floors");

    const std::string& written = include.written;
    const std::string says = "includes " + written;
    // Both ends must match, so "game/b.h with no closing quote counts as computed.
    const bool quoted = written.size() >= 2 && written.front() == '"' && written.back() == '"';
    const bool angled = written.size() >= 2 && written.front() == '<' && written.back() == '>';
    if (!quoted && !angled) return says + ": a computed include, which this check cannot follow";

    std::string named = written.substr(1, written.size() - 2);
    // Backslashes become slashes, so "game\b.h" is judged as game/b.h.
    std::replace(named.begin(), named.end(), '\\', '/');
    // Written from the project's root, as the plugin's own includes are; a quoted one that is
    // not is looked for beside the file that includes it.
    std::optional<std::string> target = Normalised(named);
    // A path counts as written from the root when, after normalising, its first folder is a floor
    // or an off-floor folder.
    const bool fromRoot = target && (FloorIndex(table, FirstFolder(*target)) || IsOffFloor(table, FirstFolder(*target)));
    if (!fromRoot) {
        // An angled path whose first folder belongs to neither list, such as <cstdint> or
        // <nlohmann/json.hpp>, is allowed.
        if (angled && target) return std::nullopt;  // a library's header
        const std::string_view beside = path.substr(0, path.rfind('/') + 1);
        // beside keeps the file's folder with its trailing slash, e.g. host/ for host/a.cpp, so
        // "b.h" becomes host/b.h. An angled path that climbs gets no second try.
        target = quoted ? Normalised(std::string(beside) + named) : std::nullopt;
        if (!target) return says + ": outside the source tree";
    }

    const std::string_view folder = FirstFolder(*target);
    if (IsOffFloor(table, folder)) {
        return says + ": " + std::string(folder) + "/ is test and development code, which no floor may include";
    }
    const std::optional<std::size_t> theirs = FloorIndex(table, folder);
    if (!theirs) return says + ": " + *target + " is on none of the floors";
    // A higher index is a higher floor. An include within the same floor or from a lower one
    // passes.
    if (*theirs > *own) return says + ": " + std::string(folder) + " is a floor above " + std::string(ownFloor);
    return std::nullopt;
}

bool CheckTree(const std::filesystem::path& root, const FloorTable& table, std::ostream& out) {
    std::size_t files = 0;
    std::size_t includes = 0;
    std::size_t breaches = 0;
    bool readable = true;
    for (const std::string& floor : table.floors) {
        const std::filesystem::path folder = root / floor;
        std::error_code error;
        // The error_code overload lets a missing folder be reported as a line instead of throwing.
        if (!std::filesystem::is_directory(folder, error)) {
            out << folder.string() << ": no such folder\n";
            readable = false;
            continue;
        }
        std::vector<std::filesystem::path> sources;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && IsSource(entry.path())) sources.push_back(entry.path());
        }
        if (sources.empty()) {
            out << folder.string() << ": no sources in it\n";
            readable = false;
        }
        // Sorting makes the report's order the same from run to run, whatever order the directory
        // walk returns.
        std::sort(sources.begin(), sources.end());
        for (const std::filesystem::path& source : sources) {
            std::ifstream in(source, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            if (!in) {
                out << source.string() << ": cannot be read\n";
                readable = false;
                continue;
            }
            ++files;
            // The relative path with forward slashes, e.g. game/deep/c.hpp, is the form that
            // Breach and the report expect.
            const std::string path = source.lexically_relative(root).generic_string();
            for (const Include& include : IncludesIn(text.str())) {
                ++includes;
                if (const std::optional<std::string> breach = Breach(table, path, include)) {
                    out << path << ":" << include.line << ": " << *breach << "\n";
                    ++breaches;
                }
            }
        }
    }
    // Zero includes counts as a failure only when every floor was read, so the message does not
    // stack on a missing folder.
    if (readable && includes == 0) {
        out << root.string() << ": no includes in any floor\n";
        readable = false;
    }
    std::string rule = "the floors, lowest first, are " + Joined(table.floors, " < ") +
                       ": each may include its own headers and those of the floors below it";
    // With kFloors this yields "host < haptics < game < plugin" and "none may include sim/,
    // tests/, bench/".
    if (!table.offFloors.empty()) rule += ", and none may include " + Joined(table.offFloors, "/, ") + "/";
    // When there are breaches, their count is reported and the check fails before the readable
    // test, so the summary is never written in that case.
    if (breaches > 0) {
        out << breaches << (breaches == 1 ? " include breaks" : " includes break") << " the floors (" << rule
            << ")\n";
        return false;
    }
    // A tree with no breaches that could not be fully read still fails, without the "all within
    // their floors" line.
    if (!readable) return false;
    out << files << " files, " << includes << " includes, all within their floors (" << rule << ")\n";
    return true;
}

}  // namespace floor_includes
