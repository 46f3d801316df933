// Plays the part of F4SE VR for the Windows DLL, run under Wine: loads the DLL, hands it
// host records laid out by raw offsets (plugin_host.h), reads the log the DLL writes,
// and, with the start message, watches the DLL talk to a haptics service over a real
// Winsock connection.
//
// Usage: quiverna_windows_test_host [--dll PATH] [--external-service [--game-side]] [--exit-after MS [--flood]]
//   --external-service  the service on the plugin's loopback port is someone else's
//                       (the Linux emulator); only what the DLL logs is checked here.
//   --game-side         only starts the DLL in the whole simulated game and plays it
//                       one effect of every kind (game_side.h), in place of the bare
//                       image the other scenarios give it.
//   --exit-after MS     only starts the DLL against the service and ends the process MS
//                       milliseconds after the start message, its threads still running,
//                       as a game that is quit does; --flood makes the stand-in service
//                       send replies without pause once it has answered the registration.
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

#include "host/event_sink.h"
#include "host/input_records.h"
#include "sim/game/sim_image.h"
#include "tests/windows/game_side.h"
#include "tests/windows/msvc_calls.h"
#include "tests/windows/plugin_host.h"
#include "tests/windows/stand_in_service.h"

namespace {

using namespace quiverna_windows_test;

// ---------------------------------------------------------------------------------
// The bare game image. The DLL finds the game at the module base of the process, which
// here is this executable; what it reaches at the game's image offsets lies past this
// executable's own image, in the simulated game's image: small jumps into the host at
// the form lookup and the hit and equip sources, null at data offsets (no player, no
// data handler).

constexpr std::uintptr_t kLookupFormByID = 0x1598C0;
constexpr std::uintptr_t kGetHitEventSource = 0x42CD70;
constexpr std::uintptr_t kGetEquipEventSource = 0x42AF70;

std::atomic<int> g_formLookups{0};

// The game's hit source: its lock word at 0x00, sink storage at 0x08, capacity at 0x10,
// sink count at 0x18.
alignas(16) unsigned char g_hitSource[0x40] = {};
void* g_hitSinks[4] = {};

void* HostGetHitEventSource() { return g_hitSource; }

std::uint32_t HitSinkCount() {
    std::uint32_t count = 0;
    std::memcpy(&count, g_hitSource + 0x18, sizeof count);
    return count;
}

void* HostLookupFormByID(std::uint32_t) {
    ++g_formLookups;
    return nullptr;
}

// The game's equip event source: lock word, sink storage at 0x08, its capacity at 0x10,
// the sink count at 0x18.
alignas(16) unsigned char g_equipSource[0x40];
void* g_equipSinks[8];

void* HostGetEquipEventSource() { return g_equipSource; }

// The image past this executable's own, or null when it cannot be had there.
sim::SimImage* MapImage() {
    const std::string what = "the game's image lies at the host's module base, past the host's own image";
    try {
        auto* image = new sim::SimImage;
        Check(true, what);
        return image;
    } catch (const std::exception& error) {
        Check(false, what, error.what());
        return nullptr;
    }
}

bool MapBareGameImage() {
    // Never released: the DLL's threads read it until the process ends.
    sim::SimImage* image = MapImage();
    if (image == nullptr) return false;
    image->PutFunction(kLookupFormByID, reinterpret_cast<const void*>(&HostLookupFormByID));
    image->PutFunction(kGetHitEventSource, reinterpret_cast<const void*>(&HostGetHitEventSource));
    void* const sinks = g_hitSinks;
    const std::uint32_t capacity = 4;
    std::memcpy(g_hitSource + 0x08, &sinks, sizeof sinks);
    std::memcpy(g_hitSource + 0x10, &capacity, sizeof capacity);
    image->PutFunction(kGetEquipEventSource, reinterpret_cast<const void*>(&HostGetEquipEventSource));
    Put<void**>(g_equipSource, 0x08, g_equipSinks);
    Put<std::uint32_t>(g_equipSource, 0x10, static_cast<std::uint32_t>(std::size(g_equipSinks)));
    return true;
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

    ResetMessaging();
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
        Check(listening, scenario + ": stand-in service listens on 127.0.0.1:" + std::to_string(kServicePort), error);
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
    Check(HitSinkCount() == 1, scenario + ": the hit sink is added to the game's hit source",
          std::to_string(HitSinkCount()) + " sinks");
    if (HitSinkCount() == 1) {
        // The game calls slot 1 with an event and its source; a null event, and a hit
        // between two unknown participants, go on to the other sinks without a line.
        using Slot1 = std::uint32_t (*)(void* self, const void* event, void* source);
        const auto handle = reinterpret_cast<Slot1>((*reinterpret_cast<void***>(g_hitSinks[0]))[1]);
        alignas(16) unsigned char nobodysHit[0x108] = {};
        Check(handle(g_hitSinks[0], nullptr, g_hitSource) == 0, scenario + ": the hit sink returns 0 for a null event");
        Check(handle(g_hitSinks[0], nobodysHit, g_hitSource) == 0, scenario + ": the hit sink returns 0 for a hit without the player");
        bool hitLine = false;
        for (const std::string& line : ReadLog()) hitLine = hitLine || line.rfind("Something hit", 0) == 0 || line.rfind("Player Hit", 0) == 0;
        Check(!hitLine, scenario + ": neither hit writes a line", Joined(ReadLog()));
    }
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
    Check(HitSinkCount() == 1, scenario + ": the hit source refuses the hit sink a second time",
          std::to_string(HitSinkCount()) + " sinks");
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
    // The same slots called as code that MSVC built calls them: HandleEvent as a member
    // function, slot 0 as the virtual destructor, in place and by delete.
    {
        auto* sink = new TestSink;
        void* address = sink;
        TestEvent event{7};
        unsigned char source[0x40] = {};
        Check(MsvcHandleEvent(sink, &event, source) == 1 && g_seenEvent == &event && g_seenSource == source,
              scenario + ": slot 1 called by MSVC-built code gets the event and the source, and its result goes back");
        // Counted right around each call: the checks' own texts are freed as well.
        const int destroyedBefore = g_destroyed;
        int deletesBefore = g_deletes.load();
        MsvcDestroyInPlace(sink);
        int deletesAfter = g_deletes.load();
        Check(g_destroyed == destroyedBefore + 1 && deletesAfter == deletesBefore,
              scenario + ": an MSVC-built destructor call in place runs slot 0's destructor and frees nothing");
        new (address) TestSink;
        deletesBefore = g_deletes.load();
        MsvcDelete(address);
        deletesAfter = g_deletes.load();
        const void* const lastDeleted = g_lastDeleted.load();
        Check(g_destroyed == destroyedBefore + 2 && deletesAfter == deletesBefore + 1 && lastDeleted == address,
              scenario + ": an MSVC-built delete runs slot 0, which destroys and frees the object once",
              std::to_string(g_destroyed - destroyedBefore - 1) + " destroyed, " + std::to_string(deletesAfter - deletesBefore) + " freed");
    }
}

// The DLL started and the process ended a while later, with the DLL still loaded and its
// threads inside whatever they were doing; the caller bounds how long the end takes.
void StartThenExit(const std::wstring& dll, bool externalService, int exitAfterMs, bool flood) {
    const std::string scenario = "exit after " + std::to_string(exitAfterMs) + " ms";
    LoadedPlugin plugin;
    if (!LoadPlugin(dll, plugin, scenario)) return;
    const HostInterface f4se(kSupportedRuntime, 0);
    if (!QueryAndLoad(plugin, f4se, scenario)) return;
    if (!externalService) {
        // Never stopped: the process ends with it, as with the DLL's own threads.
        auto* service = new StandInService;
        if (flood) service->FloodAfterRegistration();
        std::string error;
        bool listening = service->Start(kServicePort, error);
        for (int attempt = 0; !listening && attempt < 80; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            listening = service->Start(kServicePort, error);
        }
        Check(listening, scenario + ": stand-in service listens on 127.0.0.1:" + std::to_string(kServicePort), error);
        if (!listening) return;
    }
    MessageRecord start(9);
    const auto started = Clock::now();
    g_listener(start.bytes);
    ExpectLine(ReadLog(), scenario, "is connected");
    std::this_thread::sleep_until(started + std::chrono::milliseconds(exitAfterMs));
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

alignas(8) const unsigned char g_controlNameEntry[0x20] = {};

void InputHandlerLayout() {
    const std::string scenario = "input handler layout";
    const auto slot = [](void* object, int index) { return (*reinterpret_cast<void***>(object))[index]; };
    // The event and the calls of slots 1 and 8 are built by clang for the MSVC target.
    void* const button = MsvcButtonEvent();
    g_msvcControlNameEntry = g_controlNameEntry;

    auto* handler = new TestInputHandler;
    Check(MsvcHandlerEnabled(handler), scenario + ": slot 1 answers the enabled flag, set");
    for (int index : {2, 3, 4, 5, 6, 7, 9, 10}) reinterpret_cast<void (*)(void*, const void*)>(slot(handler, index))(handler, button);
    Check(g_buttonSeen == nullptr, scenario + ": slots 2 to 7, 9 and 10 do nothing");
    MsvcHandleButtonEvent(handler, button);
    Check(g_buttonSeen == button, scenario + ": slot 8 is HandleButtonEvent(event)");
    const int deletesBefore = g_deletes.load();
    reinterpret_cast<void* (*)(void*, std::uint32_t)>(slot(handler, 0))(handler, 1);
    const int deletesAfter = g_deletes.load();
    Check(g_handlerDestroyed == 1 && deletesAfter == deletesBefore + 1, scenario + ": slot 0 destroys and frees the handler",
          std::to_string(g_handlerDestroyed) + " destroyed, " + std::to_string(deletesAfter - deletesBefore) + " freed");

    const F4VR_Quiverna::host::BSFixedString name =
        F4VR_Quiverna::host::ControlName(reinterpret_cast<const F4VR_Quiverna::host::ButtonEvent*>(button));
    Check(g_msvcControlNameSelf == button, scenario + ": slot 2 of the MSVC-built button event gets the event as its object");
    Check(static_cast<const void*>(name.entry) == g_controlNameEntry,
          scenario + ": the control's name comes back from the MSVC-built slot 2 through the result pointer");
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
    bool flood = false;
    bool gameSide = false;
    bool usable = true;
    int exitAfterMs = -1;
    std::wstring dll;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--external-service") {
            externalService = true;
        } else if (arg == "--dll" && i + 1 < argc) {
            dll = Widen(argv[++i]);
        } else if (arg == "--exit-after" && i + 1 < argc) {
            exitAfterMs = std::atoi(argv[++i]);
        } else if (arg == "--flood") {
            flood = true;
        } else if (arg == "--game-side") {
            gameSide = true;
        } else {
            usable = false;
        }
    }
    // The game side needs the emulator, and runs only by itself.
    if (!usable || (gameSide && (!externalService || exitAfterMs >= 0))) {
        std::printf("usage: %s [--dll PATH] [--external-service [--game-side]] [--exit-after MS [--flood]]\n", argv[0]);
        return 2;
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

    if (gameSide) {
        GameSide(dll);
        std::printf("test host: %d passed, %d failed; ending the process\n", Passed(), Failed());
        std::fflush(stdout);
        // Ends as the game does, the DLL's threads still running: nothing they read may
        // be destroyed first, as the simulated game's own globals would be by exit().
        std::_Exit(Failed() == 0 ? 0 : 1);
    }

    if (!MapBareGameImage()) return 1;

    if (exitAfterMs >= 0) {
        StartThenExit(dll, externalService, exitAfterMs, flood);
        std::printf("test host: %d passed, %d failed; ending the process\n", Passed(), Failed());
        std::fflush(stdout);
        std::exit(Failed() == 0 ? 0 : 1);
    }

    SinkSlotLayout();
    InputHandlerLayout();
    RefusedQuery(dll, "editor", kSupportedRuntime, 1, "loaded in editor, marking as incompatible",
                 "unsupported runtime version 01020481");
    RefusedQuery(dll, "old runtime", kOlderRuntime, 0, "unsupported runtime version 01020481",
                 "loaded in editor, marking as incompatible");
    AcceptedStart(dll, externalService);

    std::printf("test host: %d passed, %d failed\n", Passed(), Failed());
    std::fflush(stdout);
    return Failed() == 0 ? 0 : 1;
}
