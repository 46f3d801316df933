// A host kit that loads the plugin as the script extender does: it calls the query entry
// point with its interface and an information record to fill, then the load entry point,
// and later delivers its messages to the listeners registered for a sender. The records
// are laid out by raw offsets, as the extender lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class SimHost {
public:
    using QueryFn = bool (*)(const void* f4se, void* info);
    using LoadFn = bool (*)(const void* f4se);

    struct Listener {
        std::uint32_t pluginHandle;
        std::string sender;
        void (*callback)(void* message);
    };

    static constexpr std::uint32_t kRuntimeVersion = 0x01020482;
    static constexpr std::uint32_t kPluginHandle = 7;

    explicit SimHost(std::uint32_t runtimeVersion = kRuntimeVersion, bool editor = false);
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    // Whether QueryInterface(1) hands out the messaging interface.
    void OfferMessaging(bool offer) { offerMessaging_ = offer; }

    bool Query(QueryFn query);
    bool Load(LoadFn load);

    // Delivers a message of `type` from `sender` to every listener registered for it.
    void SendMessage(std::uint32_t type, const std::string& sender = "F4SE");

    // What the plugin wrote into the information record.
    std::uint32_t InfoVersion() const;
    std::string InfoName() const;
    std::uint32_t InfoPluginVersion() const;

    const std::vector<Listener>& Listeners() const { return listeners_; }
    int HandleRequests() const { return handleRequests_; }

private:
    static void* QueryInterface(std::uint32_t id);
    static std::uint32_t GetPluginHandle();
    static bool RegisterListener(std::uint32_t pluginHandle, const char* sender, void (*callback)(void*));

    alignas(16) unsigned char interface_[0x40] = {};
    alignas(16) unsigned char info_[0x20] = {};
    alignas(16) unsigned char messaging_[0x20] = {};
    bool offerMessaging_ = true;
    int handleRequests_ = 0;
    std::vector<Listener> listeners_;
};

}  // namespace sim
