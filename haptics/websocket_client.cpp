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

namespace F4VR_Quiverna {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
// Bound to the connection's own I/O context rather than to a type-erased executor, which
// every operation would copy and destroy again on the game thread.
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;

// Large effect descriptions are a few hundred kilobytes; anything far beyond is not a
// reply of the service.
constexpr std::size_t kMaxMessageBytes = 64u * 1024u * 1024u;

// What the socket's send buffer is set to while `message` is written. A request larger
// than the usual buffer, an effect description of a few hundred kilobytes, is given room
// for itself on top of it: left to the usual buffer it would leave over the receive
// loop's polls, seconds late. The buffer is back to its usual size before the next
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
// library's 4 KiB, on the game thread that sends it.
constexpr std::size_t kWriteChunkBytes = 64u * 1024u;

// Polls that a connection the library has failed waits for the service to end TCP.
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
    websocket::stream<Socket> stream{io.get_executor()};
    Endpoint endpoint;
    bool opened = false;
    beast::flat_buffer incoming;  // the message being read
    std::deque<std::string> received;
    std::size_t receivedBytes = 0;
    std::deque<std::string> outgoing;  // the front one is on its way while `writing`
    std::size_t outgoingBytes = 0;
    bool holdingBack = false;
    int sendBufferBytes = static_cast<int>(kSocketSendBufferBytes);  // as the socket's option is set now
    std::size_t writesLeft = kUnlimitedWrites;  // a test's stand-in for a slow service
    std::size_t readBudget = 0;        // what this poll may still read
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
        stream.next_layer().close(ignored);
        io.restart();
        io.poll();
    }

    // The first reason given is the one that stands: later errors are its consequences.
    void NoteLoss(std::string reason) {
        if (lossReason.empty()) lossReason = std::move(reason);
    }

    void MarkClosed() {
        closed = true;
        beast::error_code ignored;
        stream.next_layer().close(ignored);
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

    bool AtWriteCap() const {
        return outgoing.size() >= kMaxUnwrittenMessages || outgoingBytes >= kMaxUnwrittenBytes;
    }

    // Down to half before new messages are taken again, so that a service that reads
    // just slower than the game asks does not take and refuse them by turns.
    bool WrittenDownToHalf() const {
        return outgoing.size() <= kMaxUnwrittenMessages / 2 && outgoingBytes <= kMaxUnwrittenBytes / 2;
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

    void SizeSendBufferFor(const std::string& message) {
        const int bytes = SendBufferBytesFor(message);
        if (bytes == sendBufferBytes) return;
        sendBufferBytes = bytes;
        beast::error_code ignored;
        stream.next_layer().set_option(asio::socket_base::send_buffer_size(bytes), ignored);
    }

    void StartWrite() {
        if (writing || closed || releasing || outgoing.empty() || writesLeft == 0) return;
        if (writesLeft != kUnlimitedWrites) --writesLeft;
        writing = true;
        SizeSendBufferFor(outgoing.front());
        stream.text(true);
        stream.async_write(asio::buffer(outgoing.front()), [this](beast::error_code error, std::size_t) {
            writing = false;
            outgoingBytes -= outgoing.front().size();
            outgoing.pop_front();
            if (holdingBack && WrittenDownToHalf()) holdingBack = false;
            if (error) return Lost(error);
            StartWrite();
        });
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
            // A write goes on for as long as the socket takes it at once: the library
            // writes a large request in parts, each made ready by the one before, and what
            // this poll left would wait for the receive loop's.
            while (writing && io.poll_one() > 0) {
            }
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
    self.stream.next_layer().async_connect(self.endpoint.address, [&self](beast::error_code connectError) {
        if (connectError) return;
        beast::error_code ignored;
        self.stream.next_layer().set_option(tcp::no_delay(true), ignored);
        self.stream.next_layer().set_option(asio::socket_base::send_buffer_size(self.sendBufferBytes), ignored);
        self.stream.async_handshake(self.endpoint.host, self.endpoint.path,
                                    [&self](beast::error_code handshakeError) { self.opened = !handshakeError; });
    });
    self.io.run_for(timeout);
    if (!self.opened) return nullptr;  // Impl's destructor closes whatever is half open
    return std::unique_ptr<WebSocketConnection>(new WebSocketConnection(std::move(impl)));
}

void WebSocketConnection::Send(std::string text) {
    Impl& self = *impl_;
    if (GetReadyState() != ReadyState::Open || self.holdingBack || !FitsUnwrittenCap(text.size())) return;
    self.outgoingBytes += text.size();
    self.outgoing.push_back(std::move(text));
    if (self.AtWriteCap()) self.holdingBack = true;
}

bool WebSocketConnection::WritesHeldBack() const { return impl_->holdingBack; }

void WebSocketConnection::Poll(int timeoutMs, std::size_t readLimit) {
    Impl& self = *impl_;
    if (self.closed) return;
    if (!self.stream.is_open() && !self.writing) {
        if (self.stream.reason().code != websocket::close_code::none) {
            // The service's close message was answered by an earlier poll and nothing of
            // ours is on its way: the closing handshake ends here, whether or not the
            // service ever ends the TCP connection.
            self.NoteLoss(self.ServiceCloseReason());
            self.MarkClosed();
            return;
        }
        // The library failed the connection and told the service why; its read ends,
        // with the error, once the service has ended TCP. A service that never does is
        // given up on after a few polls.
        if (++self.pollsWhileFailing > kPollsToEndAFailedConnection) {
            self.NoteLoss("failed, and the service did not end it");
            self.MarkClosed();
            return;
        }
    }
    self.readBudget = readLimit;
    self.StartRead();
    self.StartWrite();
    self.RunReady(timeoutMs, readLimit != kUnlimitedRead);
    self.readBudget = 0;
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

#ifndef _WIN32
void WebSocketConnection::LimitWritesForTesting(std::size_t messages) { impl_->writesLeft = messages; }
#endif

}  // namespace F4VR_Quiverna
