/*
 * Keeps one process-wide log file and two level thresholds, and writes each message to the file,
 * to standard output, or to both. The message is first formatted into a fixed buffer.
 * OpenRelativeToDocuments resolves the path under the documents folder and swaps the file in under
 * the same mutex that every write takes. That way a swap never cuts a line, and lines from
 * different threads never interleave.
 */
#include "host/debug_log.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include "host/log_format.h"
#include "host/platform.h"

namespace F4VR_Quiverna::debug_log {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::optional<std::filesystem::path> path;
};

// Never destroyed: detached threads may still log while the process ends.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

// A message goes to a target when its level is at most that target's threshold. With these
// defaults, kMessage (3) reaches the file but not the console, and kFatalError (0) reaches both.
std::atomic<int> g_consoleThreshold{1};
std::atomic<int> g_fileThreshold{5};

// Splits on either separator and skips empty parts, so "\\My Games\\\\x\\log.txt" becomes My
// Games/x/log.txt.
std::filesystem::path NativeRelative(const char* relativePath) {
    std::string text(relativePath);
    while (!text.empty() && (text.front() == '\\' || text.front() == '/')) text.erase(text.begin());
    std::filesystem::path result;
    std::string part;
    for (const char c : text) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) result /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) result /= part;
    return result;
}

std::FILE* OpenEmptied(const std::filesystem::path& path) {
#ifdef _WIN32
    return ::_wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

QUIVERNA_PRINTF(2, 0) void WriteLine(int level, const char* format, std::va_list args) {
    const bool toFile = level <= g_fileThreshold.load(std::memory_order_relaxed);
    const bool toConsole = level <= g_consoleThreshold.load(std::memory_order_relaxed);
    if (!toFile && !toConsole) return;

    // One fixed buffer: a message of any length costs the same and is cut at the end.
    std::array<char, kMaxLineLength + 1> line;
    // FormatLine is given one less than the buffer holds, which leaves the last place for the
    // newline; a failed format drops the message.
    const std::optional<std::size_t> written = FormatLine(line.data(), kMaxLineLength, format, args);
    if (!written) return;
    std::size_t length = *written;
    line[length++] = '\n';

    LogState& state = State();
    // Held across both writes so that OpenRelativeToDocuments cannot close the file in the middle
    // of a write.
    std::lock_guard lock(state.mutex);
    if (toFile && state.file != nullptr) {
        std::fwrite(line.data(), 1, length, state.file);
        std::fflush(state.file);
    }
    if (toConsole) {
        std::fwrite(line.data(), 1, length, stdout);
        std::fflush(stdout);
    }
}

}  // namespace

void OpenRelativeToDocuments(const char* relativePath) {
    const platform::DocumentsFolderLookup documents = platform::DocumentsFolder();
    if (!documents.path) {
        Write(kFatalError, "SHGetFolderPath %08X failed (result = %08X lasterr = %08X)", documents.folderId,
              documents.result, documents.lastError);
        return;
    }
    const std::filesystem::path path = *documents.path / NativeRelative(relativePath);
    std::error_code ignored;
    // A failure here is ignored; it shows up as the open below failing, which leads on to the
    // fallback names.
    std::filesystem::create_directories(path.parent_path(), ignored);

    std::FILE* file = OpenEmptied(path);
    std::filesystem::path opened = path;
    // Appends one digit to the path, e.g. log.txt0, then log.txt1, up to log.txt4. If all of these
    // fail, the file and path are cleared and file logging stops.
    for (char digit = '0'; file == nullptr && digit <= '4'; ++digit) {
        opened = path;
        opened += std::string(1, digit);
        file = OpenEmptied(opened);
    }

    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // A file opened earlier is closed, so reopening replaces the target.
    if (state.file != nullptr) std::fclose(state.file);
    state.file = file;
    state.path = file != nullptr ? std::optional(opened) : std::nullopt;
}

void SetConsoleThreshold(int level) { g_consoleThreshold.store(level); }
void SetFileThreshold(int level) { g_fileThreshold.store(level); }

void Write(int level, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    WriteLine(level, format, args);
    va_end(args);
}

void Message(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    WriteLine(kMessage, format, args);
    va_end(args);
}

std::optional<std::filesystem::path> OpenPath() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.path;
}

}  // namespace F4VR_Quiverna::debug_log
