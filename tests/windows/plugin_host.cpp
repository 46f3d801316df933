#include "tests/windows/plugin_host.h"

#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/windows/stand_in_service.h"

namespace quiverna_windows_test {
namespace {

int g_passed = 0;
int g_failed = 0;

// Each call is counted, so a scenario can tell whether the DLL asked for its handle and how often.
// It always hands out kHandleGiven.
std::uint32_t HostGetPluginHandle() {
    ++g_handleRequests;
    return kHandleGiven;
}

// The messaging interface, its listener registration at 0x08.
alignas(16) unsigned char g_messaging[0x40];

// Every registration is recorded, but only the latest listener is kept in g_listener. A null
// sender is stored as "(null)" so that the vector never holds a null pointer.
bool HostRegisterListener(std::uint32_t handle, const char* sender, Listener listener) {
    g_listenerHandles.push_back(handle);
    g_listenerSenders.push_back(sender != nullptr ? sender : "(null)");
    g_listener = listener;
    return true;
}

// Every id asked for is recorded. Only id 1 yields the messaging record; any other id yields null.
void* HostQueryInterface(std::uint32_t id) {
    g_interfaceQueries.push_back(id);
    return id == 1 ? g_messaging : nullptr;
}

// The bodies the three lookup requests must carry after the "611660;" prefix, in the order they
// must come.
const char* const kLookups[] = {"BodyDamage", "DefaultDamage", "PlayerBulletDamage"};

}  // namespace

void Check(bool ok, const std::string& what, const std::string& detail) {
    if (ok) {
        ++g_passed;
        std::printf("PASS: %s\n", what.c_str());
    } else {
        ++g_failed;
        // Prints the detail only when there is one, so an empty detail leaves no trailing ": ".
        std::printf("FAIL: %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
    // Flushed at once so each line reaches the output in order, before anything the process prints
    // or does later.
    std::fflush(stdout);
}

int Passed() { return g_passed; }
int Failed() { return g_failed; }

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    // Two passes: the first asks only for the UTF-8 length, the second converts into a string of
    // that size. Empty input returns before either call.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::atomic<int> g_handleRequests{0};
std::vector<std::uint32_t> g_interfaceQueries;
std::vector<std::uint32_t> g_listenerHandles;
std::vector<std::string> g_listenerSenders;
Listener g_listener = nullptr;

HostInterface::HostInterface(std::uint32_t runtime, std::uint32_t editor) {
    // The 0xCD fill marks every field that is not written below, so a read at a wrong offset gets
    // that pattern instead of a plausible value.
    std::memset(bytes, 0xCD, sizeof bytes);
    Put<std::uint32_t>(bytes, 0x00, 0);  // the host's own version: never read
    Put<std::uint32_t>(bytes, 0x04, runtime);
    Put<std::uint32_t>(bytes, 0x08, 0);
    Put<std::uint32_t>(bytes, 0x0C, editor);
    Put<void* (*)(std::uint32_t)>(bytes, 0x10, HostQueryInterface);
    // Function pointers go at 0x10 and 0x18, eight bytes each. The DLL reaches the host only
    // through these two.
    Put<std::uint32_t (*)()>(bytes, 0x18, HostGetPluginHandle);
}

void ResetMessaging() {
    // Refilled with 0xCD and cleared on every load, so the records show only what this load asked
    // for.
    std::memset(g_messaging, 0xCD, sizeof g_messaging);
    Put<bool (*)(std::uint32_t, const char*, Listener)>(g_messaging, 0x08, HostRegisterListener);
    g_interfaceQueries.clear();
    g_listenerHandles.clear();
    g_listenerSenders.clear();
    g_listener = nullptr;
}

bool LoadPlugin(const std::wstring& path, LoadedPlugin& plugin, const std::string& scenario) {
    plugin.module = ::LoadLibraryW(path.c_str());
    Check(plugin.module != nullptr, scenario + ": LoadLibraryW(" + Narrow(path) + ")",
          "error " + std::to_string(::GetLastError()));
    if (plugin.module == nullptr) return false;
    // The exports are looked up by their plain names. The double cast goes through void* to turn
    // the FARPROC into the function type.
    plugin.query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(::GetProcAddress(plugin.module, "F4SEPlugin_Query")));
    plugin.load = reinterpret_cast<LoadFn>(reinterpret_cast<void*>(::GetProcAddress(plugin.module, "F4SEPlugin_Load")));
    Check(plugin.query != nullptr, scenario + ": GetProcAddress(F4SEPlugin_Query)");
    Check(plugin.load != nullptr, scenario + ": GetProcAddress(F4SEPlugin_Load)");
    // When an export is missing, the module stays loaded and stays in `plugin`, so the caller can
    // still unload it.
    return plugin.query != nullptr && plugin.load != nullptr;
}

void UnloadPlugin(LoadedPlugin& plugin, const std::string& scenario) {
    Check(::FreeLibrary(plugin.module) != 0, scenario + ": FreeLibrary");
    // Clears the module and both function pointers, so none of them can be called after the
    // library is freed.
    plugin = {};
}

bool QueryAndLoad(const LoadedPlugin& plugin, const HostInterface& f4se, const std::string& scenario) {
    PluginInfoRecord info;
    Check(plugin.query(f4se.bytes, info.bytes), scenario + ": F4SEPlugin_Query accepts");
    // Runs between the query and the load, so the recorded queries and registrations belong to the
    // load alone.
    ResetMessaging();
    Check(plugin.load(f4se.bytes) && g_listener != nullptr, scenario + ": F4SEPlugin_Load registers a listener");
    // The result rests only on whether a listener was registered; a load that returns false but
    // registered one still yields true.
    return g_listener != nullptr;
}

std::wstring g_logPath;

std::vector<std::string> ReadLog() {
    // The DLL keeps the file open for writing; share everything so it may go on.
    const HANDLE file = ::CreateFileW(g_logPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::vector<std::string> lines;
    // A log that cannot be opened reads as no lines.
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::string content;
    char chunk[65536];
    DWORD read = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &read, nullptr) != 0 && read > 0) content.append(chunk, read);
    ::CloseHandle(file);
    std::size_t begin = 0;
    while (begin < content.size()) {
        std::size_t end = content.find('\n', begin);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(begin, end - begin);
        // Drops a trailing CR, so CRLF lines read the same as LF lines. "a\r\nb\n" gives
        // ["a","b"]: a final newline adds no empty line, but empty lines in between are kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

// Matches whole lines exactly, starting at `from`. A negative `from` casts to a huge index, so the
// result is -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from) {
    for (std::size_t i = static_cast<std::size_t>(from); i < lines.size(); ++i) {
        if (lines[i] == line) return static_cast<int>(i);
    }
    return -1;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) { return IndexOf(lines, line) >= 0; }

std::string Joined(const std::vector<std::string>& lines) {
    std::string out = "log was [";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) out += " | ";
        // Lines over 120 characters are cut and marked with "...", so a FAIL line stays readable.
        out += lines[i].size() > 120 ? lines[i].substr(0, 120) + "..." : lines[i];
    }
    return out + "]";
}

void ExpectLine(const std::vector<std::string>& lines, const std::string& scenario, const std::string& line) {
    Check(Contains(lines, line), scenario + ": log has \"" + line + "\"", Joined(lines));
}

void ExpectNoLine(const std::vector<std::string>& lines, const std::string& scenario, const std::string& line) {
    Check(!Contains(lines, line), scenario + ": log has no \"" + line + "\"", Joined(lines));
}

void CheckInfoRecord(const PluginInfoRecord& info, const std::string& scenario) {
    Check(info.InfoVersion() == 1, scenario + ": info version 1", std::to_string(info.InfoVersion()));
    const char* name = info.Name();
    Check(name != nullptr && std::strcmp(name, "F4VR_Quiverna") == 0, scenario + ": plugin name \"F4VR_Quiverna\"");
    // The name must be the exact string, and a null name pointer fails the check instead of being
    // passed to strcmp.
    Check(info.Version() == 4161, scenario + ": plugin version 4161", std::to_string(info.Version()));
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    // `done` is tested before the clock, so a condition that already holds returns true even when
    // the limit is zero.
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

DecodedRequest Decode(const std::string& text) {
    DecodedRequest request;
    // Parsing without exceptions: bad text gives a value that is not an object, so the check below
    // returns a request whose ok is false.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("Method") || !json.contains("Body") || !json.contains("ReqId")) return request;
    if (!json["Method"].is_string() || !json["Body"].is_string() || !json["ReqId"].is_string()) return request;
    request.method = json["Method"].get<std::string>();
    request.reqId = json["ReqId"].get<std::string>();
    // ok is set only here, by the flag Base64Decode sets. All three fields must exist and be
    // strings before this line is reached.
    request.body = Base64Decode(json["Body"].get<std::string>(), request.ok);
    return request;
}

void CheckRequestSequence(const std::vector<std::string>& texts, const std::string& scenario, const std::string& where) {
    Check(texts.size() >= 4, scenario + ": " + where + " holds the registration and three lookups",
          std::to_string(texts.size()) + " request(s)");
    // With fewer than four texts the count check fails, but the texts that are there are still
    // checked one by one. Texts after the fourth are not checked.
    if (texts.empty()) return;
    const DecodedRequest registration = Decode(texts[0]);
    Check(registration.ok && registration.method == "register_app" && registration.reqId == "0" &&
              registration.body == "611660;Fallout4 VR",
          scenario + ": " + where + ": first request is register_app, id \"0\", body \"611660;Fallout4 VR\"", texts[0]);
    for (std::size_t i = 0; i < 3; ++i) {
        // Text i+1 must be lookup i, with id i+1. For i = 0 that is id "1" and body
        // "611660;BodyDamage".
        if (texts.size() <= i + 1) break;
        const DecodedRequest lookup = Decode(texts[i + 1]);
        const std::string body = std::string("611660;") + kLookups[i];
        Check(lookup.ok && lookup.method == "seek_by_uuid" && lookup.reqId == std::to_string(i + 1) && lookup.body == body,
              scenario + ": " + where + ": request " + std::to_string(i + 2) + " is seek_by_uuid, id \"" +
                  std::to_string(i + 1) + "\", body \"" + body + "\"",
              texts[i + 1]);
    }
}

std::vector<std::string> LoggedRequests(const std::vector<std::string>& log) {
    std::vector<std::string> texts;
    for (const std::string& line : log) {
        // rfind from position 0 is a starts-with test: a line counts as a request only if it
        // begins with the JSON object's Body key.
        if (line.rfind("{\"Body\":", 0) == 0) texts.push_back(line);
    }
    return texts;
}
}  // namespace quiverna_windows_test
