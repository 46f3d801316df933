#include "haptics/websocket_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <optional>

namespace F4VR_Quiverna {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Large effect descriptions are a few hundred kilobytes; anything far beyond is not a
// reply of the service.
constexpr std::size_t kMaxMessageBytes = 64u * 1024u * 1024u;

struct Endpoint {
    std::string host;
    std::string port;
    std::string path;
};

std::optional<Endpoint> ParseWebSocketUrl(const std::string& url) {
    constexpr std::string_view scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const std::size_t pathStart = rest.find('/');
    const std::string authority = rest.substr(0, pathStart);
    Endpoint endpoint;
    endpoint.path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
    const std::size_t colon = authority.rfind(':');
    endpoint.host = authority.substr(0, colon);
    endpoint.port = colon == std::string::npos ? "80" : authority.substr(colon + 1);
    if (endpoint.host.empty() || endpoint.port.empty()) return std::nullopt;
    return endpoint;
}

}  // namespace

struct WebSocketConnection::Impl {
    asio::io_context io{1};
    tcp::resolver resolver{io};
    websocket::stream<tcp::socket> stream{io};
    Endpoint endpoint;
    bool opened = false;
    beast::flat_buffer incoming;
    std::deque<std::string> received;
    std::deque<std::string> outgoing;  // the front one is on its way while `writing`
    bool reading = false;
    bool writing = false;
    bool closed = false;
    bool releasing = false;

    ~Impl() {
        // Close the socket without a closing handshake, then let the aborted operations
        // finish so none is left holding the stream.
        releasing = true;
        resolver.cancel();
        beast::error_code ignored;
        stream.next_layer().close(ignored);
        io.restart();
        io.poll();
    }

    void MarkClosed() {
        closed = true;
        beast::error_code ignored;
        stream.next_layer().close(ignored);
    }

    void StartRead() {
        if (reading || closed || releasing) return;
        reading = true;
        stream.async_read(incoming, [this](beast::error_code error, std::size_t) {
            reading = false;
            if (error) return MarkClosed();
            received.push_back(beast::buffers_to_string(incoming.data()));
            incoming.consume(incoming.size());
            StartRead();
        });
    }

    void StartWrite() {
        if (writing || closed || releasing || outgoing.empty()) return;
        writing = true;
        stream.text(true);
        stream.async_write(asio::buffer(outgoing.front()), [this](beast::error_code error, std::size_t) {
            writing = false;
            outgoing.pop_front();
            if (error) return MarkClosed();
            StartWrite();
        });
    }

    void RunReady(int timeoutMs) {
        io.restart();
        if (timeoutMs <= 0) {
            // A completed read starts the next one, which may need another pass of the
            // reactor: go on until a pass runs nothing, so all that has arrived is read.
            while (io.poll() > 0) io.restart();
        } else {
            io.run_for(std::chrono::milliseconds(timeoutMs));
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
    self.stream.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
        if (!origin.empty()) request.set(beast::http::field::origin, origin);
    }));

    // Resolve, connect and shake hands as one chain, all of it bounded by `timeout`.
    self.endpoint = *endpoint;
    self.resolver.async_resolve(self.endpoint.host, self.endpoint.port, [&self](beast::error_code error, tcp::resolver::results_type results) {
        if (error) return;
        asio::async_connect(self.stream.next_layer(), results, [&self](beast::error_code connectError, const tcp::endpoint&) {
            if (connectError) return;
            beast::error_code ignored;
            self.stream.next_layer().set_option(tcp::no_delay(true), ignored);
            self.stream.async_handshake(self.endpoint.host + ":" + self.endpoint.port, self.endpoint.path,
                                        [&self](beast::error_code handshakeError) { self.opened = !handshakeError; });
        });
    });
    self.io.run_for(timeout);
    if (!self.opened) return nullptr;  // Impl's destructor closes whatever is half open
    return std::unique_ptr<WebSocketConnection>(new WebSocketConnection(std::move(impl)));
}

void WebSocketConnection::Send(std::string text) {
    if (GetReadyState() != ReadyState::Open) return;
    impl_->outgoing.push_back(std::move(text));
}

void WebSocketConnection::Poll(int timeoutMs) {
    Impl& self = *impl_;
    if (self.closed) return;
    if (!self.stream.is_open() && !self.writing) {
        // The service's close message was answered by an earlier poll and nothing of ours
        // is on its way: the closing handshake ends here, whether or not the service ever
        // ends the TCP connection.
        self.MarkClosed();
        return;
    }
    self.StartRead();
    self.StartWrite();
    self.RunReady(timeoutMs);
}

void WebSocketConnection::Dispatch(const MessageHandler& handler) {
    // Only what is buffered now: messages that the handler's own polls bring in wait for
    // the next dispatch.
    std::size_t pending = impl_->received.size();
    while (pending-- > 0 && !impl_->received.empty()) {
        const std::string message = std::move(impl_->received.front());
        impl_->received.pop_front();
        handler(message);
    }
}

WebSocketConnection::ReadyState WebSocketConnection::GetReadyState() const {
    if (impl_->closed) return ReadyState::Closed;
    if (!impl_->stream.is_open()) return ReadyState::Closing;
    return ReadyState::Open;
}

}  // namespace F4VR_Quiverna
