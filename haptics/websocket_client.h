// The WebSocket client the service connection uses: exactly the operations it relies on.
// One connection object is used by one thread at a time; apart from opening, nothing
// here waits for the network.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace F4VR_Quiverna {

// Replies not yet dispatched that make a connection stop reading until some are: far
// more than the service ever has in flight, and little memory.
inline constexpr std::size_t kMaxUndispatchedMessages = 4096;
inline constexpr std::size_t kMaxUndispatchedBytes = 64u * 1024u * 1024u;
inline constexpr std::size_t kUnlimitedRead = static_cast<std::size_t>(-1);
inline constexpr std::size_t kUnlimitedWrites = static_cast<std::size_t>(-1);

// Requests not yet written that make a connection refuse new ones, until it has written
// out half of them. A busy second of the game asks for a few dozen plays of about a
// hundred bytes each and a few descriptions of a kilobyte or two: the messages' cap
// holds a minute and more of that, so a service that keeps reading is not refused for a
// burst, and the bytes' cap leaves room for thousands of descriptions. Only a service
// that has stopped reading, its socket buffers full, gets there; the queue then holds
// about half a megabyte of plays, and what reaches the service at once when it reads
// again is that many stale plays, not all that the game asked for meanwhile.
inline constexpr std::size_t kMaxUnwrittenMessages = 4096;
inline constexpr std::size_t kMaxUnwrittenBytes = 16u * 1024u * 1024u;

// What the socket itself may hold of the requests. Left to itself the system grows the
// send buffer to megabytes (4 MB on Linux) while a service does not read: tens of
// thousands of plays, which would all reach the service at once when it reads again.
// This much still takes many seconds of a busy game's requests in one go.
inline constexpr std::size_t kSocketSendBufferBytes = 64u * 1024u;

// Whether Send takes a text of `bytes` at all: not one that alone fills the bytes' cap,
// which would hold every other request back for as long as it took to write.
constexpr bool FitsUnwrittenCap(std::size_t bytes) { return bytes < kMaxUnwrittenBytes; }

class WebSocketConnection {
public:
    enum class ReadyState { Closing, Closed, Connecting, Open };
    using MessageHandler = std::function<void(const std::string& message)>;

    // Blocks until the TCP connection and the opening handshake have succeeded, failed,
    // or taken longer than `timeout`. An empty origin sends no Origin header. The host of
    // `url` must be a numeric address: no name is resolved.
    static std::unique_ptr<WebSocketConnection> Open(const std::string& url, const std::string& origin,
                                                     std::chrono::milliseconds timeout);

    // Releases the connection without sending anything.
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Queues one text message; it leaves at the next poll. Ignored unless open, while
    // WritesHeldBack(), and when it does not FitsUnwrittenCap().
    void Send(std::string text);

    // True from the moment kMaxUnwrittenMessages or kMaxUnwrittenBytes wait to be
    // written until a poll has written them down to half of each.
    bool WritesHeldBack() const;

    // Reads what has arrived and writes what the socket takes, within `timeoutMs` (0:
    // without waiting). A message that the socket's own buffer does not hold is given
    // room for itself there while it is written, so that it leaves whole in the poll
    // that starts it whenever the service keeps reading. Hands no message out. Once
    // kMaxUndispatchedMessages or kMaxUndispatchedBytes wait for dispatch, nothing more
    // is read until a dispatch has taken them. A poll with a `readLimit` reads at most
    // that many bytes of messages, in one look at the socket: what the look brings in is
    // worked through by later polls.
    void Poll(int timeoutMs, std::size_t readLimit = kUnlimitedRead);

    // Hands every complete message received so far, text or binary, to `handler`, in
    // order of arrival, on the calling thread. The handler may send and poll.
    void Dispatch(const MessageHandler& handler);

    ReadyState GetReadyState() const;

#ifndef _WIN32
    // Lets a test stand in for a service that reads at a pace of its own: from now on,
    // polls start no more than `messages` writes; kUnlimitedWrites lifts the limit.
    void LimitWritesForTesting(std::size_t messages);
#endif

    // Why the connection is closing or closed, once it is: the service's close message
    // with its code, or the error that ended it. Empty while it is open.
    const std::string& LossReason() const;

private:
    struct Impl;
    explicit WebSocketConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace F4VR_Quiverna
