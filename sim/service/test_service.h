// A WebSocket server on the loopback address for tests and the demo: it stands where
// the haptics service stands, records what its client sends and sends what a test asks
// for. It runs its own io thread from construction to destruction; every public member
// may be called from any other thread meanwhile.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/service/service_port.h"

namespace sim {

class TestService {
public:
    enum class Handshake {
        Accept,
        Refuse,       // answers the upgrade with HTTP 403
        NeverAnswer,  // accepts TCP and answers nothing, so a client's opening hangs
    };

    // Replies to send, as text, for one received message; called on the io thread.
    using Responder = std::function<std::vector<std::string>(const std::string& request)>;

    struct Options {
        std::uint16_t port = kServicePort;  // 0: any free port, see Port()
        Handshake handshake = Handshake::Accept;
        Responder responder;  // in place from the first message on, unlike SetResponder
        // false: Received() stays empty, so that a long run does not keep every message.
        bool keepReceived = true;
    };

    static constexpr const char* kPath = "/v1/tact/";

    // Listens before it returns; throws boost::system::system_error when the port
    // cannot be bound.
    TestService();  // with the default options
    explicit TestService(Options options);
    // Closes every socket without a closing handshake and joins the io thread.
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    std::uint16_t Port() const;

    // Every message received from any client, in order, text or binary payload.
    std::vector<std::string> Received() const;
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    // A handshake has completed (at least `count` of them, for WaitForSessions).
    bool WaitForClient(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool WaitForSessions(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // A client connected and no accepted TCP connection is left open.
    bool WaitForClientGone(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    int Sessions() const;     // completed handshakes so far
    int Connections() const;  // accepted TCP connections so far, refused ones included
    bool CloseFrameReceived() const;

    // Sends go to the newest client whose handshake completed and which is still
    // connected; with no such client they are dropped. They leave in the order of the
    // calls, each after the ones before it has been written.
    void SendText(std::string text);
    void SendBinary(std::string bytes);
    void SendFragmented(std::string text, std::size_t fragmentBytes);  // one text message in several frames
    void SendBurst(std::vector<std::string> texts);                    // many text messages back to back
    void Close();    // a closing handshake from the service side, after what is queued
    void DropTcp();  // ends the TCP connection without a close frame, after what is queued

    void SetResponder(Responder responder);

    // Stops reading what clients send, once the message being read is in; connections
    // stay open, so a client that goes on sending fills the sockets' buffers and then its
    // own. ResumeReading reads on where each connection stopped.
    void StopReading();
    void ResumeReading();

    // Every send asked for before the call has been written to its socket (or its
    // client went away).
    bool Flush(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
