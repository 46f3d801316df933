/*
 * Serves the haptics protocol behind a TestService. Handle is the responder the service calls for
 * each message: Serve checks the envelope and body and decides the replies, then Handle commits
 * the outcome under the mutex, wakes waiters and calls the observer outside the lock. Every
 * deviation goes to Fault, whether or not the request is still answered. Lookups prefer a per-name
 * override set by SetDescription over the library. Getters return copies taken under the mutex,
 * and the Wait methods block on the one condition variable notified after each change.
 */
#include "sim/service/haptics_emulator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "sim/service/base64_text.h"

namespace sim {
namespace {

using nlohmann::json;

// nlohmann::json keeps object keys sorted, so this dumps as compact
// {"Method":…,"ReqId":…,"Result":…}.
std::string Reply(const std::string& method, const std::string& reqId, const std::string& result) {
    return json{{"Method", method}, {"ReqId", reqId}, {"Result", result}}.dump();
}

// Accepts "0" and digit strings without a leading zero: "17" passes; "017", "", "-1" and "1a" do
// not.
bool IsDecimalId(const std::string& id) {
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return id == "0" || id.front() != '0';
}

// Quoting through JSON escapes quotes and control characters, so raw input shows readably inside a
// fault message.
std::string Quoted(const std::string& text) { return json(text).dump(); }

}  // namespace

// Serve fills in what one message produced without touching the records; Handle then commits it in
// one locked step. A field is set only when the message was of that kind.
struct HapticsEmulator::Outcome {
    std::optional<Request> request;
    std::optional<std::string> registration;
    std::optional<std::string> lookup;
    std::optional<Play> play;
    std::vector<std::string> replies;
};

HapticsEmulator::HapticsEmulator() : HapticsEmulator(Options{}) {}

// The service is created only after library_ and keepRecords_ are set, because its thread may call
// Handle through this responder as soon as it exists.
HapticsEmulator::HapticsEmulator(Options options) : library_(options.library), keepRecords_(options.keepRecords) {
    options.service.responder = [this](const std::string& message) { return Handle(message); };
    service_ = std::make_unique<TestService>(std::move(options.service));
}

// Stops the service, and so its thread's calls into Handle, before any other member is destroyed.
HapticsEmulator::~HapticsEmulator() { service_.reset(); }

void HapticsEmulator::Fault(const std::string& fault) {
    {
        std::lock_guard lock(mutex_);
        faults_.push_back(fault);
    }
    changed_.notify_all();
}

std::vector<std::string> HapticsEmulator::Handle(const std::string& message) {
    Outcome outcome = Serve(message);
    Observer observer;
    {
        std::lock_guard lock(mutex_);
        // The registered id is the body before the first ';', so "611660;Fallout4 VR" gives
        // "611660". It is updated even without kept records, so later lookups and plays are still
        // checked against it.
        if (outcome.registration) appId_ = outcome.registration->substr(0, outcome.registration->find(';'));
        if (keepRecords_) {
            if (outcome.request) requests_.push_back(*outcome.request);
            if (outcome.registration) registrations_.push_back(*outcome.registration);
            if (outcome.lookup) lookups_.push_back(*outcome.lookup);
            if (outcome.play) plays_.push_back(*outcome.play);
        }
        // Copied under the lock so that SetObserver cannot change it mid-call. It is called after
        // unlocking, so an observer may call the getters without deadlock.
        observer = observer_;
    }
    changed_.notify_all();
    // A message whose envelope could not be read has no request and is not shown.
    if (observer && outcome.request) observer(*outcome.request, outcome.play ? &*outcome.play : nullptr);
    return std::move(outcome.replies);
}

HapticsEmulator::Outcome HapticsEmulator::Serve(const std::string& message) {
    Outcome outcome;
    const json envelope = json::parse(message, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object()) {
        // Without a readable method no reply can be addressed, so only the fault is kept and no
        // reply is sent.
        Fault("a message that is not a JSON object: " + Quoted(message.substr(0, 200)));
        return outcome;
    }
    if (!envelope.contains("Method") || !envelope.at("Method").is_string()) {
        Fault("a request without a string \"Method\": " + Quoted(message.substr(0, 200)));
        return outcome;
    }
    const std::string method = envelope.at("Method").get<std::string>();
    const bool hasReqId = envelope.contains("ReqId") && envelope.at("ReqId").is_string();
    const std::string reqId = hasReqId ? envelope.at("ReqId").get<std::string>() : std::string();
    const std::string where = method + " " + Quoted(reqId) + ": ";
    // Records the fault and answers "error: <fault>". A refusal after the body was decoded still
    // has its request set, so it is recorded and observed.
    auto refuse = [&](const std::string& fault) {
        Fault(where + fault);
        outcome.replies.push_back(Reply(method, reqId, "error: " + fault));
        return std::move(outcome);
    };

    // The envelope needs exactly three keys, one of them "Body"; {"Body":…,"Method":…} without
    // "ReqId" has two and is refused.
    if (envelope.size() != 3 || !envelope.contains("Body")) return refuse("the envelope must hold exactly Body, Method and ReqId");
    if (!envelope.at("Body").is_string()) return refuse("\"Body\" is not a string");
    if (!hasReqId) return refuse("\"ReqId\" is not a string");
    // Still served: the service would understand it, but the client is meant to write
    // the compact text with its keys in order.
    if (envelope.dump() != message) Fault(where + "the envelope is not compact JSON with its keys in order");
    // Only a fault; the request is still served.
    if (!IsDecimalId(reqId)) Fault(where + "the request id is not a decimal number");

    const std::optional<std::string> body = DecodeBase64(envelope.at("Body").get<std::string>());
    if (!body) return refuse("\"Body\" is not padded standard base64");
    outcome.request = Request{method, reqId, *body};

    if (method == kPlayByContent) {
        WrittenEffect effect;
        try {
            effect = ReadWriteForm(*body);
        } catch (const FormError& error) {
            return refuse(error.what());
        }
        // The same re-serialising check as for the envelope, applied to the description inside the
        // body.
        if (*body != json::parse(*body).dump()) Fault(where + "the description is not compact JSON with its keys in order");
        outcome.play = Play{method, effect.uuid, DrivenMotors(effect.tracks), *body};
        outcome.replies.push_back(Reply(method, reqId, "played"));
        return outcome;
    }

    // The split is at the first ';', so the argument may itself contain ';': "611660;a;b" gives
    // the id "611660" and the argument "a;b".
    const std::size_t separator = body->find(';');
    if (separator == std::string::npos) return refuse("the body is not \"<application id>;<text>\"");
    const std::string appId = body->substr(0, separator);
    const std::string argument = body->substr(separator + 1);

    // Registration always replies "ok"; Handle then takes this id as the registered one.
    if (method == kRegisterApp) {
        outcome.registration = *body;
        outcome.replies.push_back(Reply(method, reqId, "ok"));
        return outcome;
    }
    if (method != kSeekByUuid && method != kPlayByUuid) return refuse("unknown method");

    std::string registered;
    std::optional<std::string> overridden;
    {
        // appId_ and descriptions_ are written from other threads, by Handle and SetDescription,
        // so they are read under the lock.
        std::lock_guard lock(mutex_);
        registered = appId_;
        const auto found = descriptions_.find(argument);
        if (found != descriptions_.end()) overridden = found->second;
    }
    // Still served. Before any registration the registered id is empty, so every id is faulted
    // then.
    if (appId != registered) Fault(where + "application id " + Quoted(appId) + " is not the registered one");
    const LibraryEffect* effect = library_.Find(argument);

    if (method == kSeekByUuid) {
        // An override comes first, then the library, and otherwise empty text, whose base64 is
        // also empty.
        const std::string description = overridden ? *overridden : effect ? effect->text : std::string();
        outcome.lookup = argument;
        outcome.replies.push_back(Reply(method, reqId, EncodeBase64(description)));
        return outcome;
    }
    // Recorded even for an unknown name, with no motors and an empty description.
    Play play{method, argument, {}, effect ? effect->text : std::string()};
    if (effect) play.motors = DrivenMotors(effect->tracks);
    outcome.play = std::move(play);
    outcome.replies.push_back(Reply(method, reqId, effect ? "played" : "unknown effect"));
    return outcome;
}

std::vector<Request> HapticsEmulator::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> HapticsEmulator::Registrations() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

std::vector<std::string> HapticsEmulator::Lookups() const {
    std::lock_guard lock(mutex_);
    return lookups_;
}

std::vector<Play> HapticsEmulator::Plays() const {
    std::lock_guard lock(mutex_);
    return plays_;
}

std::vector<std::string> HapticsEmulator::Faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

bool HapticsEmulator::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    // WaitUntil runs the predicate with the mutex held; false means the limit passed first.
    // Without kept records the counts stay at zero.
    return WaitUntil(limit, [this, count] { return requests_.size() >= count; });
}

bool HapticsEmulator::WaitForLookups(std::size_t count, std::chrono::milliseconds limit) const {
    return WaitUntil(limit, [this, count] { return lookups_.size() >= count; });
}

bool HapticsEmulator::WaitForPlays(std::size_t count, std::chrono::milliseconds limit) const {
    return WaitUntil(limit, [this, count] { return plays_.size() >= count; });
}

// Affects lookups only; play_effect_by_uuid still plays from the library.
void HapticsEmulator::SetDescription(const std::string& name, std::string text) {
    std::lock_guard lock(mutex_);
    descriptions_[name] = std::move(text);
}

void HapticsEmulator::SetObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

}  // namespace sim
