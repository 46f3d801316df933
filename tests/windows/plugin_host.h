// What the test host's scenarios share in playing F4SE VR for the DLL: the PASS/FAIL
// lines, the host's records laid out by raw offsets (deliberately not the plugin's own
// headers, so a wrong offset there shows up here), loading the DLL, and reading back the
// log it writes and the requests it logs.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sim/service/service_port.h"

namespace quiverna_windows_test {

using Clock = std::chrono::steady_clock;

using sim::kServicePort;
inline constexpr std::uint32_t kSupportedRuntime = 0x01020482;
inline constexpr std::uint32_t kOlderRuntime = 0x01020481;
inline constexpr std::uint32_t kHandleGiven = 0x00C0FFEE;

// Prints "PASS: what" or "FAIL: what: detail" and counts it.
void Check(bool ok, const std::string& what, const std::string& detail = {});
int Passed();
int Failed();

std::string Narrow(const std::wstring& wide);
std::wstring Widen(const std::string& text);

// ---------------------------------------------------------------------------------
// The host's records, by raw offsets.

template <class T>
void Put(unsigned char* record, std::size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}
template <class T>
T Get(const unsigned char* record, std::size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

using Listener = void (*)(void* message);

// What the DLL asked of the host, and the listener it registered.
extern std::atomic<int> g_handleRequests;
extern std::vector<std::uint32_t> g_interfaceQueries;
extern std::vector<std::uint32_t> g_listenerHandles;
extern std::vector<std::string> g_listenerSenders;
extern Listener g_listener;

struct HostInterface {
    alignas(16) unsigned char bytes[0x40];
    HostInterface(std::uint32_t runtime, std::uint32_t editor);
};

struct PluginInfoRecord {
    alignas(16) unsigned char bytes[0x20];
    PluginInfoRecord() { std::memset(bytes, 0xCD, sizeof bytes); }
    std::uint32_t InfoVersion() const { return Get<std::uint32_t>(bytes, 0x00); }
    const char* Name() const { return Get<const char*>(bytes, 0x08); }
    std::uint32_t Version() const { return Get<std::uint32_t>(bytes, 0x10); }
};

struct MessageRecord {
    alignas(16) unsigned char bytes[0x20];
    explicit MessageRecord(std::uint32_t type) {
        std::memset(bytes, 0, sizeof bytes);
        Put<const char*>(bytes, 0x00, "F4SE");
        Put<std::uint32_t>(bytes, 0x08, type);
    }
};

// Puts the listener registration into the messaging interface and forgets what an
// earlier load asked for.
void ResetMessaging();

using QueryFn = bool (*)(const void* f4se, void* info);
using LoadFn = bool (*)(const void* f4se);

struct LoadedPlugin {
    HMODULE module = nullptr;
    QueryFn query = nullptr;
    LoadFn load = nullptr;
};

bool LoadPlugin(const std::wstring& path, LoadedPlugin& plugin, const std::string& scenario);
void UnloadPlugin(LoadedPlugin& plugin, const std::string& scenario);
// The query accepts the supported runtime and the load registers a listener.
bool QueryAndLoad(const LoadedPlugin& plugin, const HostInterface& f4se, const std::string& scenario);

// ---------------------------------------------------------------------------------
// The DLL's log.

extern std::wstring g_logPath;

std::vector<std::string> ReadLog();
int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from = 0);
bool Contains(const std::vector<std::string>& lines, const std::string& line);
// The lines for a FAIL line's detail, each cut to a readable length.
std::string Joined(const std::vector<std::string>& lines);
void ExpectLine(const std::vector<std::string>& lines, const std::string& scenario, const std::string& line);
void ExpectNoLine(const std::vector<std::string>& lines, const std::string& scenario, const std::string& line);
void CheckInfoRecord(const PluginInfoRecord& info, const std::string& scenario);

// Polls `done` every 20 ms; false once `limit` has passed without it.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

// ---------------------------------------------------------------------------------
// The requests the DLL sends, as texts.

struct DecodedRequest {
    std::string method;
    std::string body;
    std::string reqId;
    bool ok = false;
};

DecodedRequest Decode(const std::string& text);

// The registration and the three lookups, in order.
void CheckRequestSequence(const std::vector<std::string>& texts, const std::string& scenario, const std::string& where);

// The texts of every request the DLL logged, in order. Lines of other threads may come
// between a "request" line and its text, so the texts are found by their form.
std::vector<std::string> LoggedRequests(const std::vector<std::string>& log);

}  // namespace quiverna_windows_test
