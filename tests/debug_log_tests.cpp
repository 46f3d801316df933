/*
 * Tests the debug log end to end: opening a file below the documents folder, the numbered
 * fallbacks when that file cannot be opened, the console and file level thresholds, the escaping
 * of argument text, printf-compatible formatting, cutting long lines, and whole lines under
 * concurrent writers. Each test opens the log again through OpenRelativeToDocuments. TempDocuments
 * supplies the folder whose PluginLog path the opened log is expected to match. Reading the file
 * back through ReadLines or ReadAll is how every expectation is checked.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/debug_log.h"
#include "host/log_format.h"
#include "support/log_file.h"

namespace {

using namespace F4VR_Quiverna;
using testing_support::ReadAll;
using testing_support::ReadLines;
using testing_support::TempDocuments;

// Every test opens this path below the documents folder, and documents.PluginLog() names the same
// file.
constexpr const char* kRelativePath = "\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log";

TEST(DebugLog, CreatesMissingFoldersAndEmptiesTheFileAtEveryOpen) {
    TempDocuments documents;
    debug_log::OpenRelativeToDocuments(kRelativePath);
    debug_log::Message("first run");
    // Checking the path after the first open proves that the missing folders were created then.
    ASSERT_EQ(debug_log::OpenPath(), documents.PluginLog());

    // Opening a second time must empty the file, so only the second run's line is left.
    debug_log::OpenRelativeToDocuments(kRelativePath);
    debug_log::Message("second run");
    EXPECT_EQ(ReadLines(documents.PluginLog()), std::vector<std::string>{"second run"});
}

TEST(DebugLog, FallsBackToNumberedNamesWhenTheFileCannotBeOpened) {
    TempDocuments documents;
    const auto blocked = documents.PluginLog();
    // A folder at the log's own path makes the open fail. The folders ending in "0" and "1" block
    // the first two fallbacks, so the log can only land on the name ending in "2".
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
    // The plain name and the suffixes 0 to 4 are all blocked. OpenPath must then be empty, and
    // Message must drop its line without failing.
    for (const char* suffix : {"", "0", "1", "2", "3", "4"}) std::filesystem::create_directories(blocked + suffix);

    debug_log::OpenRelativeToDocuments(kRelativePath);
    EXPECT_FALSE(debug_log::OpenPath().has_value());
    debug_log::Message("dropped");
}

TEST(DebugLog, ReportsAMissingDocumentsFolderOnTheConsole) {
    // With both variables unset the documents folder cannot be found, so the error line goes to
    // stdout and no file is opened.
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
    // A level reaches a sink when it is at or below that sink's threshold. Level 0 reaches both
    // sinks, 3 and 5 reach only the file, and 6 reaches neither.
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
    // Conversions inside an argument are written as plain text and are never formatted a second
    // time.
    debug_log::Message("%s", "%s%n%x%%");
    EXPECT_EQ(ReadLines(documents.PluginLog()), std::vector<std::string>{"%s%n%x%%"});
}

TEST(DebugLog, ControlBytesOfOutsideTextAreEscapedSoThatEachMessageStaysOneLine) {
    TempDocuments documents;
    debug_log::OpenRelativeToDocuments(kRelativePath);
    // Control bytes from %s arguments become \x plus two uppercase hex digits, including a tab,
    // while a tab in the format itself stays raw. Bytes above 0x7F pass through unchanged.
    debug_log::Message("name:%s end", "A\nB\rC");
    debug_log::Message("%s", "\x01\x1F\x7F\t ~");
    debug_log::Message("[%s]\tevent :%s", "12:00:00", "caf\xC3\xA9");  // the format's own tab stays
    // Precision cuts the raw argument and width pads the escaped text. %5s of "\n" gives the
    // 4-character "\x0A" plus one space, and %.3s of "x\ny\nz" keeps "x\ny", which escapes to
    // "x\x0Ay".
    debug_log::Message("%5s|%-7s|%.3s|", "\n", "a\nb", "x\ny\nz");
    EXPECT_EQ(ReadAll(documents.PluginLog()),
              "name:A\\x0AB\\x0DC end\n"
              "\\x01\\x1F\\x7F\\x09 ~\n"
              "[12:00:00]\tevent :caf\xC3\xA9\n"
              " \\x0A|a\\x0Ab |x\\x0Ay|\n");
}

// Formats the same arguments through the log's formatting and through printf.
QUIVERNA_PRINTF(1, 2) void ExpectLikePrintf(const char* format, ...) {
    // A va_list can be consumed only once, so vsnprintf reads a copy and FormatLine reads the
    // original.
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    va_copy(copy, args);
    char expected[512];
    const int expectedLength = std::vsnprintf(expected, sizeof expected, format, copy);
    va_end(copy);
    char line[512];
    // FormatLine returns the length as an optional. The comparison uses that length, and a missing
    // value fails the case and names the format.
    const auto length = debug_log::FormatLine(line, sizeof line - 1, format, args);
    va_end(args);
    ASSERT_TRUE(length.has_value()) << format;
    EXPECT_EQ(std::string(line, *length), std::string(expected, static_cast<std::size_t>(expectedLength))) << format;
}

// None of these arguments holds a control byte, so the log's output must equal vsnprintf byte for
// byte. The cases cover flags, length modifiers, star width and precision, floating forms and %p.
TEST(DebugLog, EveryOtherConversionComesOutAsPrintfWritesIt) {
    int marker = 0;
    ExpectLikePrintf("%d|%i|%u|%x|%X|%08X|%03lld|%o", -12, 34, 4000000000u, 0xbeefu, 0xbeefu, 0x1Fu, 7LL, 8u);
    ExpectLikePrintf("%ld|%lu|%zu|%hhd|%hu|%jd|%td|%+d|% d|%#x", -5L, 6UL, std::size_t{7}, static_cast<signed char>(-3),
                     static_cast<unsigned short>(65000), std::intmax_t{-9}, std::ptrdiff_t{-3}, 4, 5, 255u);
    ExpectLikePrintf("%f|%g|%.3f|%e|%10.2f|%-10.1f|%G|%a|%Lf", 1.5, 0.0001, 3.14159, 12345.678, -2.5, 9.75, 1e20, 1.0,
                     2.5L);
    ExpectLikePrintf("%*d|%-*d|%.*f|%*.*s|", 6, 42, 6, 42, 2, 2.71828, 8, 3, "abcdef");
    ExpectLikePrintf("%c|%%|%p|%s|%5s|%-5s|%.2s", 'q', static_cast<void*>(&marker), "plain text", "ab", "ab", "abcdef");
    ExpectLikePrintf("no conversion at all, a tab\there");
    ExpectLikePrintf("Button event: %s  -  %s", "Jump", "is down");
}

// A 5 MiB argument is cut to kMaxLineLength bytes and the rest is dropped rather than carried onto
// a new line. The next message therefore still starts its own line.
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

// Eight threads each write 200 lines with a 300-byte payload. The file must hold exactly 1600
// lines, each one parsed whole with its full payload.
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
    // next[t] is the index expected next from thread t. Lines of different threads may interleave,
    // but each thread's own lines must stay in order.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        int thread = -1;
        int index = -1;
        char rest[400] = {};
        // %399s fits the 400-byte buffer together with its terminator, and the payload has no
        // spaces, so one conversion reads all of it.
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d %399s", &thread, &index, rest), 3) << line;
        ASSERT_EQ(rest, payload) << line;
        EXPECT_EQ(index, next[thread]++) << "lines of one thread come in order";
    }
}

}  // namespace
