#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/debug_log.h"
#include "support/log_file.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::ReadAll;
using testing_support::ReadLines;
using testing_support::TempDocuments;

constexpr const char* kRelativePath = "\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log";

TEST(DebugLog, CreatesMissingFoldersAndEmptiesTheFileAtEveryOpen) {
    TempDocuments documents;
    debug_log::OpenRelativeToDocuments(kRelativePath);
    debug_log::Message("first run");
    ASSERT_EQ(debug_log::OpenPath(), documents.PluginLog());

    debug_log::OpenRelativeToDocuments(kRelativePath);
    debug_log::Message("second run");
    EXPECT_EQ(ReadLines(documents.PluginLog()), std::vector<std::string>{"second run"});
}

TEST(DebugLog, FallsBackToNumberedNamesWhenTheFileCannotBeOpened) {
    TempDocuments documents;
    const auto blocked = documents.PluginLog();
    std::filesystem::create_directories(blocked);  // a folder where the file should be
    for (const char* taken : {"0", "1"}) std::filesystem::create_directories(blocked.string() + taken);

    debug_log::OpenRelativeToDocuments(kRelativePath);
    debug_log::Message("into the third fallback");

    const std::filesystem::path expected = blocked.string() + "2";
    ASSERT_EQ(debug_log::OpenPath(), expected);
    EXPECT_EQ(ReadLines(expected), std::vector<std::string>{"into the third fallback"});
}

TEST(DebugLog, RunsWithoutAFileWhenNoNameCanBeOpened) {
    TempDocuments documents;
    const std::string blocked = documents.PluginLog().string();
    for (const char* suffix : {"", "0", "1", "2", "3", "4"}) std::filesystem::create_directories(blocked + suffix);

    debug_log::OpenRelativeToDocuments(kRelativePath);
    EXPECT_FALSE(debug_log::OpenPath().has_value());
    debug_log::Message("dropped");
}

TEST(DebugLog, ReportsAMissingDocumentsFolderOnTheConsole) {
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("HOME");
    testing::internal::CaptureStdout();
    debug_log::OpenRelativeToDocuments(kRelativePath);
    debug_log::Message("no file to go to");
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(console, "SHGetFolderPath 00000005 failed (result = 80004005 lasterr = 00000000)\n");
    EXPECT_FALSE(debug_log::OpenPath().has_value());
}

TEST(DebugLog, ThresholdsDecideWhereALevelGoes) {
    TempDocuments documents;
    debug_log::OpenRelativeToDocuments(kRelativePath);
    debug_log::SetConsoleThreshold(1);
    debug_log::SetFileThreshold(5);

    testing::internal::CaptureStdout();
    debug_log::Write(0, "fatal");
    debug_log::Write(3, "message");
    debug_log::Write(5, "verbose");
    debug_log::Write(6, "too verbose");
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(console, "fatal\n");
    EXPECT_EQ(ReadLines(documents.PluginLog()), (std::vector<std::string>{"fatal", "message", "verbose"}));
}

TEST(DebugLog, OutsideTextIsWrittenAsItIs) {
    TempDocuments documents;
    debug_log::OpenRelativeToDocuments(kRelativePath);
    debug_log::Message("%s", "%s%n%x%%");
    EXPECT_EQ(ReadLines(documents.PluginLog()), std::vector<std::string>{"%s%n%x%%"});
}

TEST(DebugLog, AMessageLongerThanALineIsCutToOneLine) {
    TempDocuments documents;
    debug_log::OpenRelativeToDocuments(kRelativePath);
    const std::string huge(5 * 1024 * 1024, 'x');
    debug_log::Message("%s", huge.c_str());
    debug_log::Message("after");

    const auto lines = ReadLines(documents.PluginLog());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(debug_log::kMaxLineLength, 'x'));
    EXPECT_EQ(lines[1], "after");
}

TEST(DebugLog, LinesFromManyThreadsStayWhole) {
    TempDocuments documents;
    debug_log::OpenRelativeToDocuments(kRelativePath);
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 200;
    const std::string payload(300, 'p');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLinesEach; ++i) debug_log::Message("thread %d line %d %s", t, i, payload.c_str());
        });
    }
    for (auto& thread : threads) thread.join();

    const auto lines = ReadLines(documents.PluginLog());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        int thread = -1;
        int index = -1;
        char rest[400] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d %399s", &thread, &index, rest), 3) << line;
        ASSERT_EQ(rest, payload) << line;
        EXPECT_EQ(index, next[thread]++) << "lines of one thread come in order";
    }
}

}  // namespace
