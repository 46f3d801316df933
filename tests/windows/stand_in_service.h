// A minimal haptics service for the Windows test host: a WebSocket server (RFC 6455) on
// loopback, written on Winsock so that both ends of the connection run through Wine's
// socket layer. It records every message it receives and answers the registration, which
// is what makes the plugin send its lookups.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quiverna_windows_test {

class StandInService {
public:
    struct Received {
        std::string text;
        std::chrono::steady_clock::time_point at;
    };

    StandInService() = default;
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // Binds and listens on 127.0.0.1:`port`; false (with `error` filled) when it cannot.
    bool Start(std::uint16_t port, std::string& error);
    void Stop();

    // From the registration's answer on, sends small replies without pause, as a service
    // gone wrong might. Set before Start.
    void FloodAfterRegistration() { flood_ = true; }

    std::vector<Received> Messages() const;
    int ConnectionsAccepted() const { return connections_.load(); }
    int HandshakesCompleted() const { return handshakes_.load(); }
    // When the answer to the registration left, if it has.
    bool RegistrationAnsweredAt(std::chrono::steady_clock::time_point& at) const;
    std::string LastHandshakeRequest() const;

private:
    void Run();

    std::uintptr_t listener_ = ~std::uintptr_t{0};
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool flood_ = false;
    std::atomic<int> connections_{0};
    std::atomic<int> handshakes_{0};
    mutable std::mutex mutex_;
    std::vector<Received> messages_;
    bool registrationAnswered_ = false;
    std::chrono::steady_clock::time_point registrationAnsweredAt_{};
    std::string lastHandshakeRequest_;
};

// Helpers shared with the test host.
std::string Base64Decode(const std::string& text, bool& ok);

}  // namespace quiverna_windows_test
