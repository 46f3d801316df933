// The haptics service's side of the protocol, served through a TestService: it answers
// registrations, lookups and plays, and records all of them so that tests can check what
// the plugin asked for.
//
// Replies are {"Method": the request's, "ReqId": the request's, "Result": ...}:
//   register_app            "ok"
//   seek_by_uuid            base64 of the library's description (compact read form); for
//                           a name the library lacks, "" (decodes to no JSON at all, so a
//                           client drops it as it drops any unreadable description)
//   play_effect_by_uuid     "played", or "unknown effect" for a name the library lacks
//                           (the play is recorded either way)
//   play_effect_by_content  "played"
//   anything faulty         "error: <fault>" when the request's method can be read,
//                           no reply at all otherwise
// Every deviation from the protocol is also recorded in Faults(), also those that still
// get an answer (a non-compact envelope, an unknown application id, ...).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <string>
#include <vector>

#include "sim/service/effect_library.h"
#include "sim/service/play.h"
#include "sim/service/test_service.h"

namespace sim {

class HapticsEmulator {
public:
    struct Options {
        TestService::Options service;  // its responder is replaced by the emulator's
        std::filesystem::path library = EffectLibrary::DefaultDirectory();
        // false: no request, lookup or play is kept (faults still are, and the observer
        // still sees each), so that a long run does not keep them all; the Wait and
        // record getters then see none.
        bool keepRecords = true;
    };

    // Called on the server's thread after each message has been handled; `play` is set
    // when the message was a play.
    using Observer = std::function<void(const Request& request, const Play* play)>;

    // Throws when the library cannot be read or the port cannot be bound.
    HapticsEmulator();  // with the default options
    explicit HapticsEmulator(Options options);
    ~HapticsEmulator();
    HapticsEmulator(const HapticsEmulator&) = delete;
    HapticsEmulator& operator=(const HapticsEmulator&) = delete;

    TestService& Service() { return *service_; }
    const EffectLibrary& Library() const { return library_; }

    std::vector<Request> Requests() const;
    std::vector<std::string> Registrations() const;  // decoded bodies, e.g. "611660;Fallout4 VR"
    std::vector<std::string> Lookups() const;        // names looked up, in order
    std::vector<Play> Plays() const;
    std::vector<std::string> Faults() const;

    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool WaitForLookups(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool WaitForPlays(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    // From now on a lookup of `name` is answered with base64 of `text` exactly, valid
    // description or not; lets tests feed a client odd or faulty descriptions.
    void SetDescription(const std::string& name, std::string text);

    void SetObserver(Observer observer);

    // The responder: the replies to one message. Public so that the protocol can be
    // tested without a socket.
    std::vector<std::string> Handle(const std::string& message);

private:
    struct Outcome;
    Outcome Serve(const std::string& message);
    void Fault(const std::string& fault);

    template <class Predicate>
    bool WaitUntil(std::chrono::milliseconds limit, Predicate predicate) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, predicate);
    }

    const EffectLibrary library_;
    const bool keepRecords_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Request> requests_;
    std::vector<std::string> registrations_;
    std::string appId_;  // of the latest registration
    std::vector<std::string> lookups_;
    std::vector<Play> plays_;
    std::vector<std::string> faults_;
    std::map<std::string, std::string> descriptions_;
    Observer observer_;
    std::unique_ptr<TestService> service_;  // last: its thread calls into everything above
};

}  // namespace sim
