#include "haptics/websocket_client.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <charconv>
#include <deque>
#include <optional>
#include <string_view>
#include <system_error>

#include "haptics/budgeted_socket.h"

namespace F4VR_Quiverna {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Large effect descriptions are a few hundred kilobytes; anything far beyond is not a
// reply of the service.
constexpr std::size_t kMaxMessageBytes = 64u * 1024u * 1024u;

// What the socket's send buffer is set to while `message` is written. A request larger
// than the usual buffer, an effect description of a few hundred kilobytes, is given room
// for itself on top of it: the receive loop's ticks carry a write on for as long as the
// socket takes it at once, and with the usual buffer alone a mebibyte could take eight of
// them, a quarter of a second. The buffer is back to its usual size before the next
// message starts, so that plays never fill more of it than that, however long a service
// does not read: a stalled connection's socket holds at most the largest request and the
// usual buffer (twice that on Linux, which doubles what it is asked for).
int SendBufferBytesFor(const std::string& message) {
    const std::size_t bytes = message.size() <= kSocketSendBufferBytes ? kSocketSendBufferBytes
                                                                       : message.size() + kSocketSendBufferBytes;
    return static_cast<int>(bytes);
}

// The parts, each masked in a buffer of its own size, in which the library writes a
// message: a request of a mebibyte goes in sixteen writes rather than 256 of the
// library's 4 KiB.
constexpr std::size_t kWriteChunkBytes = 64u * 1024u;

// Polls of the receive loop, about a second apart, that a connection the library has
// failed waits for the service to end TCP. The sends' polls do not count: a burst of a
// game thread's plays would otherwise give up on the service within microseconds.
constexpr int kPollsToEndAFailedConnection = 3;

struct Endpoint {
    tcp::endpoint address;
    std::string host;  // as written in the URL, for the handshake's Host header
    std::string path;
};

// The service's address is numeric, so no name is resolved: a resolver would start a
// thread of its own that lives as long as the connection.
std::optional<Endpoint> ParseWebSocketUrl(const std::string& url) {
    constexpr std::string_view scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const std::size_t pathStart = rest.find('/');
    const std::string authority = rest.substr(0, pathStart);
    const std::size_t colon = authority.rfind(':');
    const std::string host = authority.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : authority.substr(colon + 1);
    std::uint16_t portNumber = 0;
    const auto [end, parseError] = std::from_chars(port.data(), port.data() + port.size(), portNumber);
    if (parseError != std::errc() || end != port.data() + port.size() || port.empty()) return std::nullopt;
    beast::error_code addressError;
    const asio::ip::address address = asio::ip::make_address(host, addressError);
    if (addressError) return std::nullopt;
    return Endpoint{tcp::endpoint(address, portNumber), authority, pathStart == std::string::npos ? "/" : rest.substr(pathStart)};
}

}  // namespace

struct WebSocketConnection::Impl {
    asio::io_context io{1};
    websocket::stream<BudgetedSocket> stream{io.get_executor()};
    Endpoint endpoint;
    bool opened = false;
    beast::flat_buffer incoming;  // the message being read
    std::deque<std::string> received;
    std::size_t receivedBytes = 0;
    UnwrittenRequests outgoing;  // the front one is on its way while `writing`
    // What the socket's send buffer was last set to, or nothing when the system refused the
    // setting: the next message then sets it again rather than trusting a size it never got.
    std::optional<int> sendBufferBytes;
    std::size_t readBudget = 0;     // what this poll may still read
    std::size_t messagesLeft = 0;   // messages whose writes this poll may still start
    bool reading = false;
    bool writing = false;
    bool closed = false;
    bool releasing = false;
    int pollsWhileFailing = 0;
    std::uint64_t passesStarted = 0;
    std::uint64_t passesEnded = 0;
    std::string lossReason;

    ~Impl() {
        // Close the socket without a closing handshake, then let the aborted operations
        // finish so none is left holding the stream.
        releasing = true;
        beast::error_code ignored;
        Socket().close(ignored);
        // A write still waiting for a budget is started, on the closed socket, so that it
        // ends as the others do.
        stream.next_layer().AllowWrites(kUnlimitedWrites);
        io.restart();
        io.poll();
    }

    // The first reason given is the one that stands: later errors are its consequences.
    void NoteLoss(std::string reason) {
        if (lossReason.empty()) lossReason = std::move(reason);
    }

    BudgetedSocket::Socket& Socket() { return stream.next_layer().next_layer(); }

    void MarkClosed() {
        closed = true;
        beast::error_code ignored;
        Socket().close(ignored);
    }

    void Lost(const beast::error_code& error) {
        if (error == websocket::error::closed) {
            NoteLoss(ServiceCloseReason());
        } else {
            NoteLoss(error.message());
        }
        MarkClosed();
    }

    std::string ServiceCloseReason() const {
        const websocket::close_reason& reason = stream.reason();
        std::string text = "closed by the service (code " + std::to_string(reason.code);
        if (!reason.reason.empty()) text += ", \"" + std::string(reason.reason.data(), reason.reason.size()) + "\"";
        return text + ")";
    }

    bool AtCap() const {
        return received.size() >= kMaxUndispatchedMessages || receivedBytes >= kMaxUndispatchedBytes;
    }

    // Reads a part of the current message, no more than this poll may still read. Held
    // at the cap, the socket's own flow control holds the service back.
    void StartRead() {
        if (reading || closed || releasing || readBudget == 0 || AtCap()) return;
        reading = true;
        stream.async_read_some(incoming, readBudget, [this](beast::error_code error, std::size_t bytes) {
            reading = false;
            if (error) return Lost(error);
            readBudget -= bytes < readBudget ? bytes : readBudget;
            if (stream.is_message_done()) {
                receivedBytes += incoming.size();
                received.push_back(beast::buffers_to_string(incoming.data()));
                incoming.consume(incoming.size());
            }
            StartRead();
        });
    }

    // The system may grant less than is asked (Linux caps it at net.core.wmem_max, 212992
    // bytes on a stock kernel): the request then leaves over more of the receive loop's
    // ticks, each writing what the socket takes.
    void SetSendBuffer(int bytes) {
        if (sendBufferBytes == bytes) return;
        beast::error_code refused;
        Socket().set_option(asio::socket_base::send_buffer_size(bytes), refused);
        sendBufferBytes = refused ? std::nullopt : std::optional<int>(bytes);
    }

    void StartWrite() {
        if (writing || closed || releasing || outgoing.Empty() || messagesLeft == 0) return;
        if (messagesLeft != kUnlimitedWrites) --messagesLeft;
        writing = true;
        SetSendBuffer(SendBufferBytesFor(outgoing.Front()));
        stream.text(true);
        stream.async_write(asio::buffer(outgoing.Front()), [this](beast::error_code error, std::size_t) {
            writing = false;
            outgoing.RemoveFront();
            if (error) return Lost(error);
            StartWrite();
        });
    }

    // The message under way counts among those this poll writes.
    void LimitWrites(const WriteLimit& limit) {
        messagesLeft = limit.writeMessages;
        if (writing && messagesLeft != kUnlimitedWrites && messagesLeft > 0) --messagesLeft;
        stream.next_layer().AllowWrites(limit.writeBytes);
    }

    // The library writes a message in parts, each made ready by the one before: they go
    // on for as long as the socket takes them at once and the poll's limit allows.
    void WriteOnAtOnce() {
        while (writing && io.poll_one() > 0) {
        }
    }

    void RunReady(int timeoutMs, bool onePass) {
        io.restart();
        if (timeoutMs > 0) {
            io.run_for(std::chrono::milliseconds(timeoutMs));
        } else if (onePass) {
            // One pass of the reactor reads what has arrived; the handlers that it makes
            // ready run at the next poll. The marker goes in behind the reactor's turn, so
            // running up to it costs one look at the socket, however busy the service.
            const std::uint64_t marker = ++passesStarted;
            asio::post(io, [this, marker] { passesEnded = marker; });
            while (passesEnded != marker && io.poll_one() > 0) {
            }
            WriteOnAtOnce();
        } else {
            // One poll goes on until a pass of the reactor finds nothing more to do, so a
            // read started by a finished one is served in the same call; the cap of
            // undispatched replies ends it however fast data comes in.
            io.poll();
        }
    }
};

WebSocketConnection::WebSocketConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebSocketConnection::~WebSocketConnection() = default;

std::unique_ptr<WebSocketConnection> WebSocketConnection::Open(const std::string& url, const std::string& origin,
                                                               std::chrono::milliseconds timeout) {
    const std::optional<Endpoint> endpoint = ParseWebSocketUrl(url);
    if (!endpoint) return nullptr;

    auto impl = std::make_unique<Impl>();
    Impl& self = *impl;
    self.stream.read_message_max(kMaxMessageBytes);
    self.stream.auto_fragment(false);
    self.stream.write_buffer_bytes(kWriteChunkBytes);
    self.stream.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
        if (!origin.empty()) request.set(beast::http::field::origin, origin);
    }));

    // Connect and shake hands as one chain, all of it bounded by `timeout`.
    self.endpoint = *endpoint;
    self.Socket().async_connect(self.endpoint.address, [&self](beast::error_code connectError) {
        if (connectError) return;
        beast::error_code ignored;
        self.Socket().set_option(tcp::no_delay(true), ignored);
        self.SetSendBuffer(static_cast<int>(kSocketSendBufferBytes));
        self.stream.async_handshake(self.endpoint.host, self.endpoint.path,
                                    [&self](beast::error_code handshakeError) { self.opened = !handshakeError; });
    });
    self.io.run_for(timeout);
    if (!self.opened) return nullptr;  // Impl's destructor closes whatever is half open
    return std::unique_ptr<WebSocketConnection>(new WebSocketConnection(std::move(impl)));
}

bool WebSocketConnection::Admits(std::size_t bytes) {
    return GetReadyState() == ReadyState::Open && impl_->outgoing.Admits(bytes);
}

void WebSocketConnection::Send(std::string text) {
    if (GetReadyState() != ReadyState::Open) return;
    impl_->outgoing.Add(std::move(text));
}

bool WebSocketConnection::WritesHeldBack() const { return impl_->outgoing.HeldBack(); }

bool WebSocketConnection::HasUnwritten() const {
    // The library's own frames (a close or a pong) wait for a budget too.
    return !impl_->outgoing.Empty() || impl_->stream.next_layer().WriteWaiting();
}

void WebSocketConnection::Poll(int timeoutMs, std::size_t readLimit, WriteLimit writeLimit) {
    Impl& self = *impl_;
    if (self.closed) return;
    if (!self.stream.is_open()) {
        const bool nothingOnItsWay = !self.writing && !self.stream.next_layer().WriteWaiting();
        if (self.stream.reason().code != websocket::close_code::none && nothingOnItsWay) {
            // The service's close message was answered by an earlier poll and nothing of
            // ours is on its way: the closing handshake ends here, whether or not the
            // service ever ends the TCP connection.
            self.NoteLoss(self.ServiceCloseReason());
            self.MarkClosed();
            return;
        }
        // The library failed the connection and told the service why; its read ends,
        // with the error, once the service has ended TCP, and so does a request of ours
        // that was on its way. A service that never does is given up on after a few polls.
        if (self.stream.reason().code == websocket::close_code::none && readLimit == kUnlimitedRead &&
            ++self.pollsWhileFailing > kPollsToEndAFailedConnection) {
            self.NoteLoss("failed, and the service did not end it");
            self.MarkClosed();
            return;
        }
    }
    self.readBudget = readLimit;
    self.LimitWrites(writeLimit);
    self.StartRead();
    self.StartWrite();
    self.RunReady(timeoutMs, readLimit != kUnlimitedRead);
    self.readBudget = 0;
}

void WebSocketConnection::WriteOn() {
    Impl& self = *impl_;
    if (self.closed) return;
    self.LimitWrites(WriteLimit{});
    self.io.restart();
    self.StartWrite();
    self.WriteOnAtOnce();
}

void WebSocketConnection::Dispatch(const MessageHandler& handler) {
    // Only what is buffered now: messages that the handler's own polls bring in wait for
    // the next dispatch.
    std::size_t pending = impl_->received.size();
    while (pending-- > 0 && !impl_->received.empty()) {
        const std::string message = std::move(impl_->received.front());
        impl_->received.pop_front();
        impl_->receivedBytes -= message.size();
        handler(message);
    }
}

WebSocketConnection::ReadyState WebSocketConnection::GetReadyState() const {
    if (impl_->closed) return ReadyState::Closed;
    if (!impl_->stream.is_open()) return ReadyState::Closing;
    return ReadyState::Open;
}

const std::string& WebSocketConnection::LossReason() const { return impl_->lossReason; }

}  // namespace F4VR_Quiverna
