// The plugin's own log file under the user's documents folder. Callable from any
// thread: every message comes out as one whole, flushed line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#if defined(__GNUC__)
#define QUIVERNA_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QUIVERNA_PRINTF(fmt, args)
#endif

namespace F4VR_Quiverna::debug_log {

// Levels: lower is more severe.
constexpr int kFatalError = 0;
constexpr int kMessage = 3;

// A line holds at most this many characters; the rest of a longer message is cut.
constexpr std::size_t kMaxLineLength = 8191;

// Opens (emptied) the file at `relativePath` under the documents folder, creating any
// missing folder; on failure the same path with "0" to "4" appended, then no file.
// `relativePath` uses backslashes, as on Windows.
void OpenRelativeToDocuments(const char* relativePath);

void SetConsoleThreshold(int level);
void SetFileThreshold(int level);

// printf-style. Outside text must only ever be an argument, never the format. Each
// control byte of a %s argument is written as \xHH, so a message stays one line.
void Write(int level, const char* format, ...) QUIVERNA_PRINTF(2, 3);
void Message(const char* format, ...) QUIVERNA_PRINTF(1, 2);

// The file that is open, if any.
std::optional<std::filesystem::path> OpenPath();

}  // namespace F4VR_Quiverna::debug_log
