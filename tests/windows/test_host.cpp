// Plays the part of F4SE VR for the Windows DLL, run under Wine: loads the DLL, hands it
// host records laid out by raw offsets (deliberately not the plugin's own headers, so a
// wrong offset there shows up here), reads the log the DLL writes, and, with the start
// message, watches the DLL talk to a haptics service over a real Winsock connection.
//
// Usage: quiverna_windows_test_host [--dll PATH] [--external-service]
//   --external-service  the service on 127.0.0.1:18233 is someone else's (the Linux
//                       emulator); only what the DLL logs is checked here.
// Prints one PASS/FAIL line per check and "test host: N passed, M failed" at the end;
// the exit code is 0 only when nothing failed.

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/event_sink.h"
#include "host/input_records.h"
#include "tests/windows/stand_in_service.h"

namespace {

using namespace quiverna_windows_test;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kServicePort = 18233;
constexpr std::uint32_t kSupportedRuntime = 0x01020482;
constexpr std::uint32_t kOlderRuntime = 0x01020481;
constexpr std::uint32_t kHandleGiven = 0x00C0FFEE;

int g_passed = 0;
int g_failed = 0;

void Check(bool ok, const std::string& what, const std::string& detail = {}) {
    if (ok) {
        ++g_passed;
        std::printf("PASS: %s\n", what.c_str());
    } else {
        ++g_failed;
        std::printf("FAIL: %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
    std::fflush(stdout);
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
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

std::atomic<int> g_handleRequests{0};
std::vector<std::uint32_t> g_interfaceQueries;
std::vector<std::uint32_t> g_listenerHandles;
std::vector<std::string> g_listenerSenders;
Listener g_listener = nullptr;
alignas(16) unsigned char g_messaging[0x40];

std::uint32_t HostGetPluginHandle() {
    ++g_handleRequests;
    return kHandleGiven;
}

bool HostRegisterListener(std::uint32_t handle, const char* sender, Listener listener) {
    g_listenerHandles.push_back(handle);
    g_listenerSenders.push_back(sender != nullptr ? sender : "(null)");
    g_listener = listener;
    return true;
}

void* HostQueryInterface(std::uint32_t id) {
    g_interfaceQueries.push_back(id);
    return id == 1 ? g_messaging : nullptr;
}

struct HostInterface {
    alignas(16) unsigned char bytes[0x40];
    HostInterface(std::uint32_t runtime, std::uint32_t editor) {
        std::memset(bytes, 0xCD, sizeof bytes);
        Put<std::uint32_t>(bytes, 0x00, 0);  // the host's own version: never read
        Put<std::uint32_t>(bytes, 0x04, runtime);
        Put<std::uint32_t>(bytes, 0x08, 0);
        Put<std::uint32_t>(bytes, 0x0C, editor);
        Put<void* (*)(std::uint32_t)>(bytes, 0x10, HostQueryInterface);
        Put<std::uint32_t (*)()>(bytes, 0x18, HostGetPluginHandle);
    }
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

using QueryFn = bool (*)(const void* f4se, void* info);
using LoadFn = bool (*)(const void* f4se);

struct LoadedPlugin {
    HMODULE module = nullptr;
    QueryFn query = nullptr;
    LoadFn load = nullptr;
};

bool LoadPlugin(const std::wstring& path, LoadedPlugin& plugin, const std::string& scenario) {
    plugin.module = ::LoadLibraryW(path.c_str());
    Check(plugin.module != nullptr, scenario + ": LoadLibraryW(" + Narrow(path) + ")",
          "error " + std::to_string(::GetLastError()));
    if (plugin.module == nullptr) return false;
    plugin.query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(::GetProcAddress(plugin.module, "F4SEPlugin_Query")));
    plugin.load = reinterpret_cast<LoadFn>(reinterpret_cast<void*>(::GetProcAddress(plugin.module, "F4SEPlugin_Load")));
    Check(plugin.query != nullptr, scenario + ": GetProcAddress(F4SEPlugin_Query)");
    Check(plugin.load != nullptr, scenario + ": GetProcAddress(F4SEPlugin_Load)");
    return plugin.query != nullptr && plugin.load != nullptr;
}

void UnloadPlugin(LoadedPlugin& plugin, const std::string& scenario) {
    Check(::FreeLibrary(plugin.module) != 0, scenario + ": FreeLibrary");
    plugin = {};
}

// ---------------------------------------------------------------------------------
// The game's image. The DLL finds the game at the module base of the process, which
// here is this executable; what it reaches at the game's image offsets lies past this
// executable's own image, in memory the host reserves there: small jumps into the host
// at function offsets, null at data offsets (no player, no data handler).

constexpr std::uintptr_t kGameImageSize = 0x6000000;
constexpr std::uintptr_t kLookupFormByID = 0x1598C0;
constexpr std::uintptr_t kGetEquipEventSource = 0x42AF70;

std::atomic<int> g_formLookups{0};

void* HostLookupFormByID(std::uint32_t) {
    ++g_formLookups;
    return nullptr;
}

// The game's equip event source: lock word, sink storage at 0x08, its capacity at 0x10,
// the sink count at 0x18.
alignas(16) unsigned char g_equipSource[0x40];
void* g_equipSinks[8];

void* HostGetEquipEventSource() { return g_equipSource; }

void PutJump(unsigned char* at, const void* function) {
    // movabs rax, function; jmp rax
    unsigned char stub[12] = {0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0};
    const auto target = reinterpret_cast<std::uintptr_t>(function);
    std::memcpy(stub + 2, &target, sizeof target);
    std::memcpy(at, stub, sizeof stub);
}

bool MapGameImage() {
    const auto base = reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
    const std::uintptr_t ownEnd = (nt->OptionalHeader.SizeOfImage + 0xFFFF) & ~std::uintptr_t{0xFFFF};
    Check(ownEnd <= kLookupFormByID, "the host's own image ends before the game's first offset",
          std::to_string(nt->OptionalHeader.SizeOfImage) + " bytes");
    void* region = ::VirtualAlloc(reinterpret_cast<void*>(base + ownEnd), kGameImageSize - ownEnd, MEM_RESERVE | MEM_COMMIT,
                                  PAGE_EXECUTE_READWRITE);
    Check(region != nullptr, "the game's image is mapped past the host's", "error " + std::to_string(::GetLastError()));
    if (region == nullptr || ownEnd > kLookupFormByID) return false;
    PutJump(reinterpret_cast<unsigned char*>(base + kLookupFormByID), reinterpret_cast<const void*>(&HostLookupFormByID));
    PutJump(reinterpret_cast<unsigned char*>(base + kGetEquipEventSource), reinterpret_cast<const void*>(&HostGetEquipEventSource));
    Put<void**>(g_equipSource, 0x08, g_equipSinks);
    Put<std::uint32_t>(g_equipSource, 0x10, static_cast<std::uint32_t>(std::size(g_equipSinks)));
    return true;
}

// ---------------------------------------------------------------------------------
// The DLL's log.

std::wstring g_logPath;

std::vector<std::string> ReadLog() {
    // The DLL keeps the file open for writing; share everything so it may go on.
    const HANDLE file = ::CreateFileW(g_logPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::vector<std::string> lines;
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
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
    Check(info.Version() == 4161, scenario + ": plugin version 4161", std::to_string(info.Version()));
}

// ---------------------------------------------------------------------------------
// Scenarios.

void RefusedQuery(const std::wstring& dll, const std::string& scenario, std::uint32_t runtime, std::uint32_t editor,
                  const std::string& refusalLine, const std::string& otherRefusalLine) {
    LoadedPlugin plugin;
    if (!LoadPlugin(dll, plugin, scenario)) return;
    const HostInterface f4se(runtime, editor);
    PluginInfoRecord info;
    const int handleRequestsBefore = g_handleRequests.load();
    const bool accepted = plugin.query(f4se.bytes, info.bytes);
    Check(!accepted, scenario + ": F4SEPlugin_Query refuses");
    Check(g_handleRequests.load() > handleRequestsBefore, scenario + ": plugin handle was asked for although refused");
    CheckInfoRecord(info, scenario);
    const std::vector<std::string> log = ReadLog();
    Check(!log.empty() && log.front() == "F4VR_Quiverna: 1.0.0", scenario + ": log starts with \"F4VR_Quiverna: 1.0.0\"", Joined(log));
    ExpectLine(log, scenario, "F4SEVR Version: " + std::to_string(runtime));
    ExpectLine(log, scenario, refusalLine);
    // The log is emptied at every query, so nothing of an earlier scenario may remain.
    ExpectNoLine(log, scenario, otherRefusalLine);
    UnloadPlugin(plugin, scenario);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct DecodedRequest {
    std::string method;
    std::string body;
    std::string reqId;
    bool ok = false;
};

DecodedRequest Decode(const std::string& text) {
    DecodedRequest request;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("Method") || !json.contains("Body") || !json.contains("ReqId")) return request;
    if (!json["Method"].is_string() || !json["Body"].is_string() || !json["ReqId"].is_string()) return request;
    request.method = json["Method"].get<std::string>();
    request.reqId = json["ReqId"].get<std::string>();
    request.body = Base64Decode(json["Body"].get<std::string>(), request.ok);
    return request;
}

const char* const kLookups[] = {"BodyDamage", "DefaultDamage", "PlayerBulletDamage"};

// The registration and the three lookups, in order, as request texts.
void CheckRequestSequence(const std::vector<std::string>& texts, const std::string& scenario, const std::string& where) {
    Check(texts.size() >= 4, scenario + ": " + where + " holds the registration and three lookups",
          std::to_string(texts.size()) + " request(s)");
    if (texts.empty()) return;
    const DecodedRequest registration = Decode(texts[0]);
    Check(registration.ok && registration.method == "register_app" && registration.reqId == "0" &&
              registration.body == "611660;Fallout4 VR",
          scenario + ": " + where + ": first request is register_app, id \"0\", body \"611660;Fallout4 VR\"", texts[0]);
    for (std::size_t i = 0; i < 3; ++i) {
        if (texts.size() <= i + 1) break;
        const DecodedRequest lookup = Decode(texts[i + 1]);
        const std::string body = std::string("611660;") + kLookups[i];
        Check(lookup.ok && lookup.method == "seek_by_uuid" && lookup.reqId == std::to_string(i + 1) && lookup.body == body,
              scenario + ": " + where + ": request " + std::to_string(i + 2) + " is seek_by_uuid, id \"" +
                  std::to_string(i + 1) + "\", body \"" + body + "\"",
              texts[i + 1]);
    }
}

// The texts the DLL logged after each "request" line.
std::vector<std::string> LoggedRequests(const std::vector<std::string>& log) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i] == "request") texts.push_back(log[i + 1]);
    }
    return texts;
}

// The start message adds the DLL's equip sink to the game's equip source, which calls
// it through slot 1; without a player every event is passed on.
void CheckEquipSink(const std::string& scenario) {
    const auto count = Get<std::uint32_t>(g_equipSource, 0x18);
    Check(count == 1, scenario + ": the start message adds one sink to the equip source", std::to_string(count) + " sinks");
    if (count != 1) return;
    void* sink = g_equipSinks[0];
    using Slot1 = std::uint32_t (*)(void* self, const void* event, void* source);
    const auto handle = reinterpret_cast<Slot1>((*reinterpret_cast<void***>(sink))[1]);
    alignas(8) unsigned char event[0x18] = {};
    event[0x14] = 1;
    Check(handle(sink, event, g_equipSource) == 0 && handle(sink, nullptr, g_equipSource) == 0,
          scenario + ": the equip sink's slot 1 answers 0 (continue)");
}

void AcceptedStart(const std::wstring& dll, bool externalService) {
    const std::string scenario = "accepted";
    LoadedPlugin plugin;
    if (!LoadPlugin(dll, plugin, scenario)) return;
    const HostInterface f4se(kSupportedRuntime, 0);
    PluginInfoRecord info;
    const int handleRequestsBefore = g_handleRequests.load();
    Check(plugin.query(f4se.bytes, info.bytes), scenario + ": F4SEPlugin_Query accepts runtime 01020482");
    Check(g_handleRequests.load() > handleRequestsBefore, scenario + ": plugin handle was asked for");
    CheckInfoRecord(info, scenario);
    std::vector<std::string> log = ReadLog();
    Check(log.size() == 2 && log[0] == "F4VR_Quiverna: 1.0.0" && log[1] == "F4SEVR Version: 16909442",
          scenario + ": query logs exactly the name and \"F4SEVR Version: 16909442\"", Joined(log));

    std::memset(g_messaging, 0xCD, sizeof g_messaging);
    Put<bool (*)(std::uint32_t, const char*, Listener)>(g_messaging, 0x08, HostRegisterListener);
    g_interfaceQueries.clear();
    g_listenerHandles.clear();
    g_listenerSenders.clear();
    g_listener = nullptr;
    Check(plugin.load(f4se.bytes), scenario + ": F4SEPlugin_Load returns true");
    Check(g_interfaceQueries.size() == 1 && g_interfaceQueries[0] == 1, scenario + ": Load asks for interface 1 (messaging)");
    Check(g_listenerHandles.size() == 1 && g_listenerHandles[0] == kHandleGiven,
          scenario + ": listener registered with the handle the host gave");
    Check(g_listenerSenders.size() == 1 && g_listenerSenders[0] == "F4SE", scenario + ": listener registered for sender \"F4SE\"");
    Check(g_listener != nullptr, scenario + ": listener is a function");
    log = ReadLog();
    Check(log.size() == 3 && log[2] == "F4SE_Quiverna is loaded", scenario + ": Load logs \"F4SE_Quiverna is loaded\"", Joined(log));
    if (g_listener == nullptr) return;

    // Messages other than the start message change nothing.
    MessageRecord other(8);
    g_listener(other.bytes);
    g_listener(nullptr);
    Check(ReadLog().size() == 3, scenario + ": a message of type 8 and a null message write nothing", Joined(ReadLog()));

    StandInService service;
    if (!externalService) {
        // Other test suites use the same port for a while; wait for it, within bounds.
        std::string error;
        bool listening = service.Start(kServicePort, error);
        for (int attempt = 0; !listening && attempt < 80; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            listening = service.Start(kServicePort, error);
        }
        Check(listening, scenario + ": stand-in service listens on 127.0.0.1:18233", error);
        if (!listening) return;
    }

    MessageRecord start(9);
    const auto started = Clock::now();
    g_listener(start.bytes);
    const auto returned = Clock::now();
    Check(g_formLookups.load() == 16, scenario + ": start-up looks up the 16 actor values in the game",
          std::to_string(g_formLookups.load()) + " lookups");
    CheckEquipSink(scenario);
    log = ReadLog();
    ExpectLine(log, scenario, "is connected");
    const int startLine = IndexOf(log, "F4VR_Quiverna Start!!!");
    const int buildingLine = IndexOf(log, "Building Event Sinks...");
    const int doneLine = IndexOf(log, "Building Event Sinks...Done.");
    Check(startLine >= 0 && buildingLine > startLine && doneLine > buildingLine,
          scenario + ": \"F4VR_Quiverna Start!!!\", \"Building Event Sinks...\", \"Building Event Sinks...Done.\" in order",
          Joined(log));
    Check(IndexOf(log, "is connected") >= 0 && IndexOf(log, "is connected") < startLine,
          scenario + ": connected before \"F4VR_Quiverna Start!!!\"", Joined(log));
    std::printf("note: the start message took %lld ms on the host's thread\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(returned - started).count()));

    // The registration goes out during start-up; its reply is handled by the receive loop
    // about 0.93 s later, and the lookups follow. A few seconds bound the wait.
    const auto requestCount = [] {
        int count = 0;
        for (const std::string& line : ReadLog()) count += line == "request" ? 1 : 0;
        return count;
    };
    Check(WaitFor([&] { return requestCount() >= 4; }, std::chrono::seconds(8)),
          scenario + ": the DLL logged four requests within 8 s", std::to_string(requestCount()) + " logged");
    log = ReadLog();
    CheckRequestSequence(LoggedRequests(log), scenario, "the DLL's log");
    ExpectLine(log, scenario, "SendSeekEffectByUUid");

    if (!externalService) {
        Check(WaitFor([&] { return service.Messages().size() >= 4; }, std::chrono::seconds(3)),
              scenario + ": the service received four messages", std::to_string(service.Messages().size()) + " received");
        const std::vector<StandInService::Received> received = service.Messages();
        std::vector<std::string> texts;
        for (const auto& message : received) texts.push_back(message.text);
        CheckRequestSequence(texts, scenario, "the service");
        Check(service.ConnectionsAccepted() == 1 && service.HandshakesCompleted() == 1,
              scenario + ": one connection and one WebSocket handshake",
              std::to_string(service.ConnectionsAccepted()) + " connection(s), " + std::to_string(service.HandshakesCompleted()) +
                  " handshake(s)");
        const std::string handshake = service.LastHandshakeRequest();
        Check(handshake.find("\r\nOrigin:") == std::string::npos && handshake.find("\r\norigin:") == std::string::npos,
              scenario + ": the opening handshake carries no Origin header", handshake);
        Clock::time_point answeredAt{};
        if (service.RegistrationAnsweredAt(answeredAt) && received.size() >= 2) {
            Check(received[1].at >= answeredAt, scenario + ": the lookups follow the service's reply");
            const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(received[1].at - answeredAt).count();
            // The first poll-and-dispatch comes on the 32nd tick (31 x 30 ms); Wine's timers
            // are coarse, so only the order of magnitude is held to.
            Check(delay >= 500 && delay <= 5000, scenario + ": the reply is handled by the receive loop about 0.93 s later",
                  std::to_string(delay) + " ms");
        } else {
            Check(false, scenario + ": the service answered the registration");
        }
    }

    // A second start message only registers the sinks again, which the sources refuse.
    const std::size_t before = ReadLog().size();
    g_listener(start.bytes);
    log = ReadLog();
    Check(log.size() == before + 2 && log[before] == "Building Event Sinks..." && log[before + 1] == "Building Event Sinks...Done.",
          scenario + ": a second start message writes only the two sink lines", Joined(log));
    Check(Get<std::uint32_t>(g_equipSource, 0x18) == 1, scenario + ": a second start message adds no second equip sink");
    if (!externalService) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Check(service.ConnectionsAccepted() == 1, scenario + ": a second start message opens no second connection");
        service.Stop();
    }
    // The DLL stays loaded: its detached threads run until the process ends, as in the game.
}

// ---------------------------------------------------------------------------------
// The sink classes' slot layout, as the game calls through it.

std::atomic<int> g_deletes{0};
std::atomic<void*> g_lastDeleted{nullptr};

struct TestEvent {
    int value;
};

int g_destroyed = 0;
const TestEvent* g_seenEvent = nullptr;
const void* g_seenSource = nullptr;

class TestSink final : public F4VR_Quiverna::host::EventSink<TestSink, TestEvent> {
public:
    F4VR_Quiverna::host::EventResult HandleEvent(const TestEvent* event, F4VR_Quiverna::host::BSTEventSource<TestEvent>* source) override {
        g_seenEvent = event;
        g_seenSource = source;
        return event != nullptr && event->value == 7 ? F4VR_Quiverna::host::EventResult::kStop
                                                     : F4VR_Quiverna::host::EventResult::kContinue;
    }
    ~TestSink() { ++g_destroyed; }
    int padding = 42;
};

void SinkSlotLayout() {
    const std::string scenario = "sink layout";
    using Slot0 = void* (*)(void* self, std::uint32_t flags);
    using Slot1 = std::uint32_t (*)(void* self, const void* event, void* source);
    const auto slot = [](void* object, int index) { return (*reinterpret_cast<void***>(object))[index]; };

    // Slot 1 on an object on the stack, then slot 0 without freeing.
    {
        alignas(TestSink) unsigned char storage[sizeof(TestSink)];
        auto* sink = new (storage) TestSink;
        TestEvent event{7};
        unsigned char source[0x40] = {};
        const auto handle = reinterpret_cast<Slot1>(slot(sink, 1));
        const std::uint32_t result = handle(sink, &event, source);
        Check(g_seenEvent == &event && g_seenSource == source, scenario + ": slot 1 is HandleEvent(event, source)");
        Check(result == 1, scenario + ": slot 1 returns HandleEvent's u32 result", std::to_string(result));
        TestEvent other{0};
        Check(handle(sink, &other, source) == 0, scenario + ": slot 1 returns 0 to go on to the other sinks");

        const int deletesBefore = g_deletes.load();
        const auto destroy = reinterpret_cast<Slot0>(slot(sink, 0));
        void* returned = destroy(sink, 0);
        const int deletesAfter = g_deletes.load();
        Check(g_destroyed == 1, scenario + ": slot 0 with flags 0 runs the destructor");
        Check(deletesAfter == deletesBefore, scenario + ": slot 0 with flags 0 frees nothing");
        Check(returned == static_cast<void*>(storage), scenario + ": slot 0 returns the object's address");
    }
    // Slot 0 with flags 1 on a heap object frees it.
    {
        auto* sink = new TestSink;
        void* address = sink;
        const int deletesBefore = g_deletes.load();
        const auto destroy = reinterpret_cast<Slot0>(slot(sink, 0));
        destroy(sink, 1);
        const int deletesAfter = g_deletes.load();
        void* const lastDeleted = g_lastDeleted.load();
        Check(g_destroyed == 2, scenario + ": slot 0 with flags 1 runs the destructor");
        Check(deletesAfter == deletesBefore + 1 && lastDeleted == address, scenario + ": slot 0 with flags 1 frees the object");
    }
}

// ---------------------------------------------------------------------------------
// The input handler's eleven slots, and the call of a game function that returns a
// record, both as the game (built with MSVC) has them.

const void* g_buttonSeen = nullptr;
int g_handlerDestroyed = 0;

class TestInputHandler final : public F4VR_Quiverna::host::InputHandler<TestInputHandler> {
public:
    void HandleButtonEvent(const F4VR_Quiverna::host::ButtonEvent* event) override { g_buttonSeen = event; }
    ~TestInputHandler() { ++g_handlerDestroyed; }
};

// What MSVC makes of a member function that returns a record by value: the object in
// the first register, the address of the result in the second, the address handed back.
const void* g_controlSelf = nullptr;
alignas(8) const unsigned char g_controlNameEntry[0x20] = {};
void* ControlNameAsMsvcBuildsIt(const void* self, void* result) {
    g_controlSelf = self;
    Put<const void*>(static_cast<unsigned char*>(result), 0, g_controlNameEntry);
    return result;
}
void UnusedEventSlot() {}
const void* const kButtonEventTable[] = {reinterpret_cast<const void*>(&UnusedEventSlot),
                                         reinterpret_cast<const void*>(&UnusedEventSlot),
                                         reinterpret_cast<const void*>(&ControlNameAsMsvcBuildsIt)};

void InputHandlerLayout() {
    const std::string scenario = "input handler layout";
    const auto slot = [](void* object, int index) { return (*reinterpret_cast<void***>(object))[index]; };
    alignas(8) unsigned char button[0x40] = {};
    Put<const void*>(button, 0x00, kButtonEventTable);

    auto* handler = new TestInputHandler;
    Check(reinterpret_cast<bool (*)(void*)>(slot(handler, 1))(handler), scenario + ": slot 1 answers the enabled flag, set");
    for (int index : {2, 3, 4, 5, 6, 7, 9, 10}) reinterpret_cast<void (*)(void*, const void*)>(slot(handler, index))(handler, button);
    Check(g_buttonSeen == nullptr, scenario + ": slots 2 to 7, 9 and 10 do nothing");
    reinterpret_cast<void (*)(void*, const void*)>(slot(handler, 8))(handler, button);
    Check(g_buttonSeen == button, scenario + ": slot 8 is HandleButtonEvent(event)");
    const int deletesBefore = g_deletes.load();
    reinterpret_cast<void* (*)(void*, std::uint32_t)>(slot(handler, 0))(handler, 1);
    const int deletesAfter = g_deletes.load();
    Check(g_handlerDestroyed == 1 && deletesAfter == deletesBefore + 1, scenario + ": slot 0 destroys and frees the handler",
          std::to_string(g_handlerDestroyed) + " destroyed, " + std::to_string(deletesAfter - deletesBefore) + " freed");

    const F4VR_Quiverna::host::BSFixedString name =
        F4VR_Quiverna::host::ControlName(reinterpret_cast<const F4VR_Quiverna::host::ButtonEvent*>(button));
    Check(g_controlSelf == button, scenario + ": slot 2 of the button event gets the event as its object");
    Check(static_cast<const void*>(name.entry) == g_controlNameEntry,
          scenario + ": the control's name comes back through the result pointer passed after the object");
}

}  // namespace

// Counts frees so that the deleting destructor's flag can be seen.
namespace {
void CountAndFree(void* pointer) noexcept {
    if (pointer != nullptr) {
        ++g_deletes;
        g_lastDeleted.store(pointer);
    }
    std::free(pointer);
}
}  // namespace
void operator delete(void* pointer) noexcept { CountAndFree(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { CountAndFree(pointer); }
void* operator new(std::size_t size) {
    if (void* pointer = std::malloc(size == 0 ? 1 : size)) return pointer;
    throw std::bad_alloc();
}

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    bool externalService = false;
    std::wstring dll;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--external-service") {
            externalService = true;
        } else if (arg == "--dll" && i + 1 < argc) {
            dll = Widen(argv[++i]);
        } else {
            std::printf("usage: %s [--dll PATH] [--external-service]\n", argv[0]);
            return 2;
        }
    }
    if (dll.empty()) {
        wchar_t self[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        dll = self;
        dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"F4VR_Quiverna.dll";
    }

    wchar_t documents[MAX_PATH] = {};
    const HRESULT found = ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
    Check(SUCCEEDED(found), "the Wine user's documents folder is known");
    if (FAILED(found)) return 1;
    g_logPath = std::wstring(documents) + L"\\My Games\\Fallout4VR\\F4SE\\F4VR_Quiverna.log";
    std::printf("note: DLL %s, log %s\n", Narrow(dll).c_str(), Narrow(g_logPath).c_str());

    if (!MapGameImage()) return 1;
    SinkSlotLayout();
    InputHandlerLayout();
    RefusedQuery(dll, "editor", kSupportedRuntime, 1, "loaded in editor, marking as incompatible",
                 "unsupported runtime version 01020481");
    RefusedQuery(dll, "old runtime", kOlderRuntime, 0, "unsupported runtime version 01020481",
                 "loaded in editor, marking as incompatible");
    AcceptedStart(dll, externalService);

    std::printf("test host: %d passed, %d failed\n", g_passed, g_failed);
    std::fflush(stdout);
    return g_failed == 0 ? 0 : 1;
}
