#include "sim/service/test_service.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

namespace sim {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Effect descriptions reshaped by the plugin can run to megabytes; a test of large
// messages must not be cut short by the server's own limit.
constexpr std::size_t kMaxMessageBytes = 64u * 1024u * 1024u;

// The kernel caps this at its own maximum (net.core.wmem_max) and doubles it.
constexpr int kSendBufferBytes = 32 * 1024 * 1024;

// How long the destructor lets aborted operations finish before it stops the io
// context outright; they finish at once unless something is badly wrong.
constexpr auto kShutdownGrace = std::chrono::seconds(2);

struct Outgoing {
    enum class Kind { Text, Binary, Fragmented, Close, Drop };
    Kind kind = Kind::Text;
    std::string data;
    std::size_t fragmentBytes = 0;
};

}  // namespace

struct TestService::Impl {
    class Session;

    Options options;
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    tcp::acceptor acceptor{io};
    std::uint16_t port = 0;

    // io thread only
    std::set<std::shared_ptr<Session>> sessions;
    std::weak_ptr<Session> current;

    // shared with the callers' threads
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> received;
    int handshakes = 0;
    int accepted = 0;
    int openConnections = 0;
    bool closeFrameReceived = false;
    std::size_t pendingSends = 0;  // asked for, neither written nor dropped yet
    bool readingStopped = false;
    bool ioFinished = false;
    Responder responder;

    std::thread thread;  // last, so that it starts after everything it uses exists

    explicit Impl(Options opts) : options(std::move(opts)), responder(options.responder) {}

    template <class Predicate>
    bool WaitUntil(std::chrono::milliseconds limit, Predicate predicate) const {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, predicate);
    }

    void SendsDone(std::size_t count) {
        if (count == 0) return;
        {
            std::lock_guard lock(mutex);
            pendingSends -= count;
        }
        changed.notify_all();
    }

    void Listen();
    void Accept();
    void Post(std::vector<Outgoing> items);
    void Shutdown();
};

class TestService::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(Impl& service, tcp::socket socket) : service_(service), ws_(std::move(socket)) {}

    void Start() {
        if (service_.options.handshake == Handshake::NeverAnswer) return Drain();
        auto self = shared_from_this();
        http::async_read(ws_.next_layer(), incoming_, request_, [self](beast::error_code error, std::size_t) {
            if (error) return self->End();
            self->OnRequest();
        });
    }

    bool Open() const { return open_ && !ended_ && !closing_; }

    // After StopReading, where the connection stopped.
    void ReadOnIfStopped() {
        if (!stopped_ || ended_) return;
        stopped_ = false;
        Read();
    }

    void Enqueue(Outgoing item) {
        if (ended_ || closing_) return service_.SendsDone(1);
        queue_.push_back(std::move(item));
        StartWrite();
    }

    // Closes the socket at once; what is still queued is dropped.
    void End() {
        if (ended_) return;
        ended_ = true;
        beast::error_code ignored;
        ws_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
        ws_.next_layer().close(ignored);
        if (!writing_) DropQueue();
        {
            std::lock_guard lock(service_.mutex);
            --service_.openConnections;
        }
        service_.changed.notify_all();
        service_.sessions.erase(shared_from_this());
    }

private:
    // Reading what arrives is the only way to notice that the client has gone; none of
    // it is ever answered.
    void Drain() {
        auto self = shared_from_this();
        ws_.next_layer().async_read_some(asio::buffer(scratch_), [self](beast::error_code error, std::size_t) {
            if (error) return self->End();
            self->Drain();
        });
    }

    void OnRequest() {
        const std::string target(request_.target());
        const std::string path = target.substr(0, target.find('?'));
        if (path != kPath) return Answer(http::status::not_found, "no such endpoint\n");
        if (service_.options.handshake == Handshake::Refuse) return Answer(http::status::forbidden, "refused\n");

        ws_.read_message_max(kMaxMessageBytes);
        ws_.auto_fragment(false);  // one frame per message, unless a test asks for fragments
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, "quiverna-test-service"); }));
        auto self = shared_from_this();
        ws_.async_accept(request_, [self](beast::error_code error) {
            if (error) return self->End();
            self->OnOpen();
        });
    }

    void Answer(http::status status, std::string body) {
        auto response = std::make_shared<http::response<http::string_body>>(status, request_.version());
        response->set(http::field::server, "quiverna-test-service");
        response->set(http::field::content_type, "text/plain");
        response->keep_alive(false);
        response->body() = std::move(body);
        response->prepare_payload();
        auto self = shared_from_this();
        http::async_write(ws_.next_layer(), *response,
                          [self, response](beast::error_code, std::size_t) { self->End(); });
    }

    void OnOpen() {
        open_ = true;
        service_.current = shared_from_this();
        {
            std::lock_guard lock(service_.mutex);
            ++service_.handshakes;
        }
        service_.changed.notify_all();
        incoming_.consume(incoming_.size());
        Read();
        StartWrite();
    }

    void Read() {
        {
            std::lock_guard lock(service_.mutex);
            stopped_ = service_.readingStopped;
        }
        if (stopped_) return;
        auto self = shared_from_this();
        ws_.async_read(incoming_, [self](beast::error_code error, std::size_t) {
            if (error) {
                // A close frame without a status leaves no reason, only this error.
                if (error == websocket::error::closed) self->MarkCloseFrame();
                self->NoteCloseFrame();
                return self->End();
            }
            self->OnMessage();
        });
    }

    // Whichever operation took the client's close frame in (the read, or our own close
    // when it answers ours), the stream keeps the reason that came with it.
    void NoteCloseFrame() {
        if (ws_.reason().code != websocket::close_code::none) MarkCloseFrame();
    }

    void MarkCloseFrame() {
        {
            std::lock_guard lock(service_.mutex);
            service_.closeFrameReceived = true;
        }
        service_.changed.notify_all();
    }

    void OnMessage() {
        std::string message = beast::buffers_to_string(incoming_.data());
        incoming_.consume(incoming_.size());
        Responder responder;
        {
            std::lock_guard lock(service_.mutex);
            if (service_.options.keepReceived) service_.received.push_back(message);
            responder = service_.responder;
            // Counted from now, so that a Flush after seeing the message waits for the
            // replies the responder is about to make.
            if (responder) ++service_.pendingSends;
        }
        service_.changed.notify_all();
        if (responder) Reply(responder, message);
        if (!ended_) Read();
    }

    void Reply(const Responder& responder, const std::string& message) {
        std::vector<std::string> replies;
        try {
            replies = responder(message);
        } catch (const std::exception& error) {
            // A faulty responder is the test's bug; the server must live on to report it.
            std::cerr << "TestService: responder threw: " << error.what() << '\n';
        }
        {
            std::lock_guard lock(service_.mutex);
            service_.pendingSends += replies.size();
            --service_.pendingSends;
        }
        service_.changed.notify_all();
        if (replies.empty()) return;
        for (std::string& reply : replies) Enqueue(Outgoing{Outgoing::Kind::Text, std::move(reply), 0});
    }

    void StartWrite() {
        if (writing_ || !Open() || queue_.empty()) return;
        Outgoing& item = queue_.front();
        auto self = shared_from_this();
        writing_ = true;
        switch (item.kind) {
        case Outgoing::Kind::Text:
        case Outgoing::Kind::Binary:
            ws_.text(item.kind == Outgoing::Kind::Text);
            ws_.async_write(asio::buffer(item.data),
                            [self](beast::error_code error, std::size_t) { self->OnWritten(error); });
            break;
        case Outgoing::Kind::Fragmented:
            ws_.text(true);
            fragmentOffset_ = 0;
            WriteFragment();
            break;
        case Outgoing::Kind::Close:
            // The close completes only when the client answers, which a polling client
            // does at its next poll; the send counts as done once the frame is on its
            // way, and nothing queued after it can go out any more.
            closing_ = true;
            ws_.async_close(websocket::close_code::normal, [self](beast::error_code error) {
                self->writing_ = false;
                self->NoteCloseFrame();
                if (error) self->End();
            });
            queue_.pop_front();
            service_.SendsDone(1);
            DropQueue();
            break;
        case Outgoing::Kind::Drop:
            End();
            OnWritten({});
            break;
        }
    }

    void WriteFragment() {
        const Outgoing& item = queue_.front();
        const std::size_t step = item.fragmentBytes == 0 ? item.data.size() : item.fragmentBytes;
        const std::size_t size = std::min(step, item.data.size() - fragmentOffset_);
        const bool last = fragmentOffset_ + size >= item.data.size();
        auto self = shared_from_this();
        ws_.async_write_some(last, asio::buffer(item.data.data() + fragmentOffset_, size),
                             [self, size, last](beast::error_code error, std::size_t) {
                                 if (error || last) return self->OnWritten(error);
                                 self->fragmentOffset_ += size;
                                 self->WriteFragment();
                             });
    }

    void OnWritten(beast::error_code error) {
        writing_ = false;
        queue_.pop_front();
        service_.SendsDone(1);
        if (error) End();
        if (ended_) return DropQueue();
        StartWrite();
    }

    void DropQueue() {
        const std::size_t dropped = queue_.size();
        queue_.clear();
        service_.SendsDone(dropped);
    }

    Impl& service_;
    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer incoming_;
    http::request<http::string_body> request_;
    std::array<char, 4096> scratch_{};
    std::deque<Outgoing> queue_;  // the front one is being written while `writing_`
    std::size_t fragmentOffset_ = 0;
    bool writing_ = false;
    bool open_ = false;
    bool ended_ = false;
    bool closing_ = false;
    bool stopped_ = false;  // no read under way, for StopReading
};

void TestService::Impl::Listen() {
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), options.port);
    acceptor.open(endpoint.protocol());
    // Tests start a service on the same port right after the previous one went away.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    port = acceptor.local_endpoint().port();
}

void TestService::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!error) {
            {
                std::lock_guard lock(mutex);
                ++accepted;
                ++openConnections;
            }
            changed.notify_all();
            // Replies go out as they are written: with Nagle's algorithm a small reply
            // would wait for the client's delayed acknowledgement of the one before.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            // Replies of a megabyte or more should leave at once even while the client
            // is not reading, so that a test can flush them before it polls, where the
            // system grants it: a stock kernel caps it at 212992 bytes, and there a test
            // that sends more must poll while the service writes.
            socket.set_option(asio::socket_base::send_buffer_size(kSendBufferBytes), ignored);
            auto session = std::make_shared<Session>(*this, std::move(socket));
            sessions.insert(session);
            session->Start();
        }
        Accept();
    });
}

void TestService::Impl::Post(std::vector<Outgoing> items) {
    {
        std::lock_guard lock(mutex);
        pendingSends += items.size();
    }
    asio::post(io, [this, items = std::move(items)]() mutable {
        const std::shared_ptr<Session> session = current.lock();
        for (Outgoing& item : items) {
            if (session && session->Open()) {
                session->Enqueue(std::move(item));
            } else {
                SendsDone(1);
            }
        }
    });
}

void TestService::Impl::Shutdown() {
    asio::post(io, [this] {
        beast::error_code ignored;
        acceptor.close(ignored);
        const auto open = sessions;  // End() removes the session from the set
        for (const auto& session : open) session->End();
    });
    work.reset();
    if (!WaitUntil(std::chrono::duration_cast<std::chrono::milliseconds>(kShutdownGrace), [this] { return ioFinished; })) {
        io.stop();
    }
    thread.join();
    sessions.clear();
}

TestService::TestService() : TestService(Options{}) {}

TestService::TestService(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    Impl& self = *impl_;
    self.Listen();
    self.Accept();
    self.thread = std::thread([&self] {
        self.io.run();
        {
            std::lock_guard lock(self.mutex);
            self.ioFinished = true;
        }
        self.changed.notify_all();
    });
}

TestService::~TestService() { impl_->Shutdown(); }

std::uint16_t TestService::Port() const { return impl_->port; }

std::vector<std::string> TestService::Received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

bool TestService::WaitForReceived(std::size_t count, std::chrono::milliseconds limit) const {
    return impl_->WaitUntil(limit, [this, count] { return impl_->received.size() >= count; });
}

bool TestService::WaitForClient(std::chrono::milliseconds limit) const { return WaitForSessions(1, limit); }

bool TestService::WaitForSessions(int count, std::chrono::milliseconds limit) const {
    return impl_->WaitUntil(limit, [this, count] { return impl_->handshakes >= count; });
}

bool TestService::WaitForClientGone(std::chrono::milliseconds limit) const {
    return impl_->WaitUntil(limit, [this] { return impl_->accepted > 0 && impl_->openConnections == 0; });
}

int TestService::Sessions() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->handshakes;
}

int TestService::Connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->accepted;
}

bool TestService::CloseFrameReceived() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->closeFrameReceived;
}

void TestService::SendText(std::string text) {
    std::vector<Outgoing> items;
    items.push_back({Outgoing::Kind::Text, std::move(text), 0});
    impl_->Post(std::move(items));
}

void TestService::SendBinary(std::string bytes) {
    std::vector<Outgoing> items;
    items.push_back({Outgoing::Kind::Binary, std::move(bytes), 0});
    impl_->Post(std::move(items));
}

void TestService::SendFragmented(std::string text, std::size_t fragmentBytes) {
    std::vector<Outgoing> items;
    items.push_back({Outgoing::Kind::Fragmented, std::move(text), fragmentBytes});
    impl_->Post(std::move(items));
}

void TestService::SendBurst(std::vector<std::string> texts) {
    std::vector<Outgoing> items;
    items.reserve(texts.size());
    for (std::string& text : texts) items.push_back({Outgoing::Kind::Text, std::move(text), 0});
    impl_->Post(std::move(items));
}

void TestService::Close() {
    std::vector<Outgoing> items;
    items.push_back({Outgoing::Kind::Close, {}, 0});
    impl_->Post(std::move(items));
}

void TestService::DropTcp() {
    std::vector<Outgoing> items;
    items.push_back({Outgoing::Kind::Drop, {}, 0});
    impl_->Post(std::move(items));
}

void TestService::SetResponder(Responder responder) {
    std::lock_guard lock(impl_->mutex);
    impl_->responder = std::move(responder);
}

void TestService::StopReading() {
    std::lock_guard lock(impl_->mutex);
    impl_->readingStopped = true;
}

void TestService::ResumeReading() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->readingStopped = false;
    }
    asio::post(impl_->io, [this] {
        const auto open = impl_->sessions;  // a read that fails ends its session
        for (const auto& session : open) session->ReadOnIfStopped();
    });
}

bool TestService::Flush(std::chrono::milliseconds limit) const {
    return impl_->WaitUntil(limit, [this] { return impl_->pendingSends == 0; });
}

}  // namespace sim
