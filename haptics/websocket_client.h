// The WebSocket client the service connection uses: exactly the operations it relies on.
// One connection object is used by one thread at a time; apart from opening, nothing
// here waits for the network.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "haptics/unwritten_requests.h"

namespace F4VR_Quiverna {

// Replies not yet dispatched that make a connection stop reading until some are: far
// more than the service ever has in flight, and little memory.
inline constexpr std::size_t kMaxUndispatchedMessages = 4096;
inline constexpr std::size_t kMaxUndispatchedBytes = 64u * 1024u * 1024u;
inline constexpr std::size_t kUnlimitedRead = static_cast<std::size_t>(-1);
inline constexpr std::size_t kUnlimitedWrites = static_cast<std::size_t>(-1);

// What the socket itself may hold of the requests. Left to itself the system grows the
// send buffer to megabytes (4 MB on Linux) while a service does not read: tens of
// thousands of plays, which would all reach the service at once when it reads again.
// This much still takes many seconds of a busy game's requests in one go.
inline constexpr std::size_t kSocketSendBufferBytes = 64u * 1024u;

// What one poll may do besides reading: put at most `writeBytes` into the socket, and
// write parts of at most `writeMessages` messages, the one under way among them.
struct WriteLimit {
    std::size_t writeBytes = kUnlimitedWrites;
    std::size_t writeMessages = kUnlimitedWrites;
};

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

    // Whether Send would queue a text of `bytes` now: the connection is open and what
    // waits to be written admits it (UnwrittenRequests::Admits, which may begin the hold
    // that WritesHeldBack tells of).
    bool Admits(std::size_t bytes);
    // Queues one text message, after Admits(text.size()); it leaves with the polls that
    // follow. Ignored unless open.
    void Send(std::string text);

    // From the moment what waits to be written reaches a cap, or a request would take it
    // past one, until a poll has written it down to half of each.
    bool WritesHeldBack() const;
    // Something waits to be written, or is on its way.
    bool HasUnwritten() const;

    // Reads what has arrived and writes what the socket takes and `writeLimit` allows,
    // within `timeoutMs` (0: without waiting). A message that the socket's own buffer does
    // not hold is given room for itself there while it is written, so that what a poll
    // leaves of it takes few more turns of the receive loop. Hands no message out. Once
    // kMaxUndispatchedMessages or kMaxUndispatchedBytes wait for dispatch, nothing more
    // is read until a dispatch has taken them. A poll with a `readLimit` reads at most
    // that many bytes of messages, in one look at the socket: what the look brings in is
    // worked through by later polls.
    void Poll(int timeoutMs, std::size_t readLimit = kUnlimitedRead, WriteLimit writeLimit = {});

    // Writes on what waits, for as long as the socket takes it at once, without waiting;
    // starts no read. A read that an earlier poll started may end in it.
    void WriteOn();

    // Hands every complete message received so far, text or binary, to `handler`, in
    // order of arrival, on the calling thread. The handler may send and poll.
    void Dispatch(const MessageHandler& handler);

    ReadyState GetReadyState() const;

    // Why the connection is closing or closed, once it is: the service's close message
    // with its code, or the error that ended it. Empty while it is open.
    const std::string& LossReason() const;

private:
    struct Impl;
    explicit WebSocketConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace F4VR_Quiverna
