// The WebSocket client the service connection uses: exactly the operations it relies on.
// One connection object is used by one thread at a time; apart from opening, nothing
// here waits for the network.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace F4VR_Quiverna {

class WebSocketConnection {
public:
    enum class ReadyState { Closing, Closed, Connecting, Open };
    using MessageHandler = std::function<void(const std::string& message)>;

    // Blocks until the TCP connection and the opening handshake have succeeded, failed,
    // or taken longer than `timeout`. An empty origin sends no Origin header.
    static std::unique_ptr<WebSocketConnection> Open(const std::string& url, const std::string& origin,
                                                     std::chrono::milliseconds timeout);

    // Releases the connection without sending anything.
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Queues one text message; it leaves at the next poll. Ignored unless open.
    void Send(std::string text);

    // Reads what has arrived and writes what the socket takes, within `timeoutMs`
    // (0: without waiting). Hands no message out.
    void Poll(int timeoutMs);

    // Hands every complete message received so far, text or binary, to `handler`, in
    // order of arrival, on the calling thread. The handler may send and poll.
    void Dispatch(const MessageHandler& handler);

    ReadyState GetReadyState() const;

private:
    struct Impl;
    explicit WebSocketConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace F4VR_Quiverna
