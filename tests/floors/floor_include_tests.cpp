/*
 * Tests the three layers of the floor check: IncludesIn reads directives out of source text while
 * skipping comments and raw strings, Breach judges one include against kFloors, and CheckTree
 * walks a real tree on disk and writes its report. The FloorTree fixture builds a fresh temporary
 * tree in which each floor holds an a.h that includes only <cstdint>, so an untouched tree has
 * four files and four allowed includes. Tests then add or remove files and check the report's
 * lines and counts.
 */
#include "floors/floor_includes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace floor_includes {

// Lets a failed EXPECT_EQ on two include vectors print each entry as "line: written" instead of
// raw bytes.
void PrintTo(const Include& include, std::ostream* out) { *out << include.line << ": " << include.written; }

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The expected includes are listed in order, each with the number of the line it starts on and its
// text as written, quotes or brackets included.
struct ReadCase {
    const char* what;
    std::string text;
    std::vector<Include> includes;
};

const std::vector<ReadCase> kReadCases = {
    {"both forms, each on its line", "#include \"host/a.h\"\n\n#include <vector>\n",
     {{1, "\"host/a.h\""}, {3, "<vector>"}}},
    {"spaces and tabs around the hash, or none before the path",
     "  #  include \"host/a.h\"\n\t#\tinclude\t<game/b.h>\n#include\"plugin/c.h\"\n",
     {{1, "\"host/a.h\""}, {2, "<game/b.h>"}, {3, "\"plugin/c.h\""}}},
    {"include_next", "#include_next <game/b.h>\n", {{1, "<game/b.h>"}}},
    {"a directive of another name", "#includes \"game/b.h\"\n#define include \"game/b.h\"\n", {}},
    {"a comment after the path", "#include \"host/a.h\"  // why\n#include <game/b.h> /* why */\n",
     {{1, "\"host/a.h\""}, {2, "<game/b.h>"}}},
    {"a line comment", "// #include \"game/b.h\"\n  //#include <sim/c.h>\n", {}},
    {"a line comment that a backslash carries on", "// as before \\\n#include \"game/b.h\"\n", {}},
    {"a block comment over lines", "/* the old way:\n#include \"game/b.h\"\n*/\n#include \"host/a.h\"\n",
     {{4, "\"host/a.h\""}}},
    {"a block comment opened after an include",
     "#include \"host/a.h\" /* then\n#include \"game/b.h\"\n*/\n", {{1, "\"host/a.h\""}}},
    {"a block comment before the hash, which leaves a directive", "/* first */ #include \"game/b.h\"\n",
     {{1, "\"game/b.h\""}}},
    {"a comment's opening inside a string", "const char* glob = \"*/*\"; const char* c = \"/*\";\n"
                                            "#include \"game/b.h\"\n",
     {{2, "\"game/b.h\""}}},
    {"a digit separator before a block comment", "int n = 1'000; /* gone:\n#include \"game/b.h\"\n*/\n", {}},
    {"a raw string over lines", "auto text = R\"x(\n#include \"game/b.h\"\n)x\";\n#include \"host/a.h\"\n",
     {{4, "\"host/a.h\""}}},
    {"a raw string with a prefix", "auto text = u8R\"(\n#include \"game/b.h\"\n)\";\n", {}},
    {"both sides of a platform's #if", "#ifdef _WIN32\n#include \"game/b.h\"\n#else\n#include <sim/c.h>\n#endif\n",
     {{2, "\"game/b.h\""}, {4, "<sim/c.h>"}}},
    {"a directive over two lines, by the first", "#include \\\n  \"game/b.h\"\n#include \"host/a.h\"\n",
     {{1, "\"game/b.h\""}, {3, "\"host/a.h\""}}},
    {"a computed include", "#include QUIVERNA_HEADER\n", {{1, "QUIVERNA_HEADER"}}},
    {"windows line ends", "#include \"host/a.h\"\r\n#include <game/b.h>\r\n", {{1, "\"host/a.h\""}, {2, "<game/b.h>"}}},
};

// EXPECT, not ASSERT, so every case runs, and SCOPED_TRACE names the case that failed.
TEST(FloorIncludesRead, FindsEveryDirectiveAndNoneInComments) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IncludesIn(c.text), c.includes);
    }
}

// Floors lowest first, host < haptics < game < plugin, and then the off-floor folders sim, tests
// and bench.
const FloorTable kFloors = {{"host", "haptics", "game", "plugin"}, {"sim", "tests", "bench"}};

struct BreachCase {
    const char* path;
    const char* written;
    // Empty when the include keeps to the floors.
    const char* why;
};

// Traced examples: from game/deep/a.cpp, "../../host/b.h" climbs above the root, so it is tried
// beside the file as game/deep/../../host/b.h, which normalises to host/b.h, a lower floor, and is
// allowed. <../game/b.h> also climbs, but an angled path gets no beside lookup, so it is outside
// the tree. From host/a.cpp, "../cmake/b.h" resolves to cmake/b.h, which is on no floor.
const std::vector<BreachCase> kBreachCases = {
    {"host/a.cpp", "\"host/b.h\"", ""},
    {"haptics/a.cpp", "\"host/b.h\"", ""},
    {"game/a.cpp", "\"haptics/b.h\"", ""},
    {"game/a.h", "\"host/b.h\"", ""},
    {"plugin/a.cpp", "\"game/b.h\"", ""},
    {"plugin/a.cpp", "\"plugin/b.h\"", ""},
    {"host/a.cpp", "\"game/shared_names.h\"", "game is a floor above host"},
    {"host/a.cpp", "\"haptics/b.h\"", "haptics is a floor above host"},
    {"host/a.h", "\"plugin/b.h\"", "plugin is a floor above host"},
    {"haptics/a.cpp", "\"game/b.h\"", "game is a floor above haptics"},
    {"game/a.cpp", "\"plugin/startup.h\"", "plugin is a floor above game"},
    {"game/a.cpp", "\"sim/game/sim_game.h\"", "sim/ is test and development code"},
    {"plugin/a.cpp", "\"tests/support/plays.h\"", "tests/ is test and development code"},
    {"host/a.cpp", "\"bench/b.h\"", "bench/ is test and development code"},
    // Angle brackets find the project's headers through the same include path.
    {"host/a.cpp", "<game/b.h>", "game is a floor above host"},
    {"game/a.cpp", "<sim/game/sim_game.h>", "sim/ is test and development code"},
    {"game/a.cpp", "<host/b.h>", ""},
    {"host/a.cpp", "<./game/b.h>", "game is a floor above host"},
    {"host/a.cpp", "<nlohmann/json.hpp>", ""},
    {"host/a.cpp", "<cstdint>", ""},
    {"host/a.cpp", "<../game/b.h>", "outside the source tree"},
    // A quoted include not written from the root is looked for beside its file.
    {"host/a.cpp", "\"b.h\"", ""},
    {"game/deep/a.cpp", "\"b.h\"", ""},
    {"game/deep/a.cpp", "\"../../host/b.h\"", ""},
    {"host/a.cpp", "\"../game/b.h\"", "game is a floor above host"},
    {"game/deep/a.cpp", "\"../../sim/b.h\"", "sim/ is test and development code"},
    {"host/a.cpp", "\"game/../sim/b.h\"", "sim/ is test and development code"},
    {"host/a.cpp", "\"game\\b.h\"", "game is a floor above host"},
    {"host/a.cpp", "\"../../b.h\"", "outside the source tree"},
    {"host/a.cpp", "\"../cmake/b.h\"", "cmake/b.h is on none of the floors"},
    {"host/a.cpp", "QUIVERNA_HEADER", "a computed include"},
    {"host/a.cpp", "\"game/b.h", "a computed include"},
};

// A breach must name both its reason and the include's written text, so a report line can be
// traced to the source.
TEST(FloorIncludesBreach, AllowsOnlyTheFloorsBelowAndNoTestCode) {
    for (const BreachCase& c : kBreachCases) {
        SCOPED_TRACE(std::string(c.path) + " includes " + c.written);
        const std::optional<std::string> breach = Breach(kFloors, c.path, {1, c.written});
        if (std::string_view(c.why).empty()) {
            EXPECT_EQ(breach, std::nullopt);
        } else {
            ASSERT_TRUE(breach.has_value());
            EXPECT_THAT(*breach, HasSubstr(c.why));
            EXPECT_THAT(*breach, HasSubstr(c.written));
        }
    }
}

TEST(FloorIncludesBreach, RefusesAFileOnNoFloor) {
    // sim is an off-floor folder, not a floor, so Breach refuses to judge the file rather than
    // answering for it.
    EXPECT_THROW(Breach(kFloors, "sim/a.cpp", {1, "\"host/b.h\""}), std::invalid_argument);
}

// A tree of its own for each test, which runs in a process of its own.
class FloorTree : public ::testing::Test {
protected:
    // The test name and the process id keep the temporary folders of parallel test processes
    // apart. remove_all first clears any tree left behind by an earlier run that stopped before
    // TearDown.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                (std::string("floor_includes_") + test->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        for (const std::string& floor : kFloors.floors) Write(floor + "/a.h", "#include <cstdint>\n");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Binary mode writes the text byte for byte, so no line ends are rewritten on the way to disk.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << text;
    }

    // The report is emptied first so that each Check shows only its own output.
    bool Check() {
        report_.str("");
        return CheckTree(root_, kFloors, report_);
    }

    std::filesystem::path root_;
    std::ostringstream report_;
};

// The four a.h files plus b.cpp make 5 files; their 4 plus 3 includes make 7.
TEST_F(FloorTree, PassesFloorsThatIncludeOnlyThemselvesAndBelow) {
    Write("game/b.cpp", "#include \"game/a.h\"\n#include \"haptics/a.h\"\n#include \"host/a.h\"\n");
    EXPECT_TRUE(Check()) << report_.str();
    EXPECT_THAT(report_.str(), HasSubstr("5 files, 7 includes, all within their floors"));
}

TEST_F(FloorTree, NamesTheFileAndLineOfEachBreach) {
    Write("host/b.cpp", "#include \"host/a.h\"\n\n#include \"game/shared_names.h\"\n");
    Write("game/deep/c.hpp", "// #include \"plugin/a.h\"\n#include \"sim/game/sim_game.h\"\n");
    EXPECT_FALSE(Check());
    EXPECT_THAT(report_.str(), HasSubstr("host/b.cpp:3: includes \"game/shared_names.h\": game is a floor above host\n"));
    EXPECT_THAT(report_.str(), HasSubstr("game/deep/c.hpp:2: includes \"sim/game/sim_game.h\": sim/ is test and"));
    EXPECT_THAT(report_.str(), Not(HasSubstr("plugin/a.h")));
    EXPECT_THAT(report_.str(), HasSubstr("2 includes break the floors"));
}

// .inl is read as a source, but .cmake and .md files are skipped even when they hold an include
// line, so exactly one breach is found, which takes the singular wording.
TEST_F(FloorTree, ReadsEverySourceKindAndNoOtherFile) {
    Write("host/b.inl", "#include \"plugin/a.h\"\n");
    Write("host/sources.cmake", "# include the platform's file\n#include \"plugin/a.h\"\n");
    Write("host/notes.md", "#include \"plugin/a.h\"\n");
    EXPECT_FALSE(Check());
    EXPECT_THAT(report_.str(), HasSubstr("host/b.inl:1:"));
    EXPECT_THAT(report_.str(), Not(HasSubstr("sources.cmake")));
    EXPECT_THAT(report_.str(), Not(HasSubstr("notes.md")));
    EXPECT_THAT(report_.str(), HasSubstr("1 include breaks the floors"));
}

// No include breaks a floor here, yet Check still fails: one floor has no folder and another holds
// only a .cmake file, which is no source.
TEST_F(FloorTree, FailsATreeThatGivesItNothingToRead) {
    std::filesystem::remove_all(root_ / "haptics");
    std::filesystem::remove(root_ / "game/a.h");
    Write("game/sources.cmake", "set(QUIVERNA_GAME_SOURCES)\n");
    EXPECT_FALSE(Check());
    EXPECT_THAT(report_.str(), HasSubstr("haptics: no such folder"));
    EXPECT_THAT(report_.str(), HasSubstr("game: no sources in it"));
}

TEST_F(FloorTree, FailsFloorsWithoutAnInclude) {
    for (const std::string& floor : kFloors.floors) Write(floor + "/a.h", "#pragma once\n");
    EXPECT_FALSE(Check());
    EXPECT_THAT(report_.str(), HasSubstr("no includes in any floor"));
}

}  // namespace
}  // namespace floor_includes
