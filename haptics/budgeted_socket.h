// The TCP socket as the WebSocket stream writes through it, with a budget of bytes that
// each poll sets: a game thread's send writes a bounded amount, whatever waits behind
// its request, and the receive loop writes the rest. A write that the library asks for
// with the budget spent waits, unstarted, for the next poll that has one. Reads pass
// straight through. Private to the WebSocket client.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_prefix.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include "haptics/websocket_client.h"

namespace F4VR_Quiverna {

class BudgetedSocket {
public:
    // Bound to the connection's own I/O context rather than to a type-erased executor,
    // which every operation would copy and destroy again on the game thread.
    using Socket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;
    using executor_type = Socket::executor_type;

    explicit BudgetedSocket(const executor_type& executor) : socket_(executor) {}

    executor_type get_executor() noexcept { return socket_.get_executor(); }
    Socket& next_layer() noexcept { return socket_; }

    // What writes may still put into the socket until the next call; a write left
    // waiting for a budget starts now if there is one.
    void AllowWrites(std::size_t bytes) {
        budget_ = bytes;
        if (budget_ > 0 && waiting_) std::exchange(waiting_, nullptr)->Start();
    }

    // Whether the library's write waits for a budget; it is then on its way as far as
    // the library knows.
    bool WriteWaiting() const { return waiting_ != nullptr; }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        socket_.async_read_some(buffers, std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        if (budget_ == 0) {
            waiting_ = std::make_unique<WaitingWriteOf<Buffers, std::decay_t<Handler>>>(*this, buffers,
                                                                                       std::forward<Handler>(handler));
            return;
        }
        StartWrite(buffers, std::forward<Handler>(handler));
    }

private:
    struct WaitingWrite {
        virtual ~WaitingWrite() = default;
        virtual void Start() = 0;
    };

    template <class Buffers, class Handler>
    struct WaitingWriteOf final : WaitingWrite {
        WaitingWriteOf(BudgetedSocket& owner, const Buffers& buffers, Handler&& handler)
            : owner_(owner), buffers_(buffers), handler_(std::move(handler)) {}
        void Start() override { owner_.StartWrite(buffers_, std::move(handler_)); }
        BudgetedSocket& owner_;
        Buffers buffers_;
        Handler handler_;
    };

    // The socket is offered no more than the budget, and what it took is taken off it
    // when the write completes: a write may finish in a later poll than the one that
    // started it, and is then counted against that one.
    template <class Buffers, class Handler>
    void StartWrite(const Buffers& buffers, Handler&& handler) {
        socket_.async_write_some(boost::beast::buffers_prefix(budget_, buffers),
                                 [this, handler = std::forward<Handler>(handler)](
                                     const boost::beast::error_code& error, std::size_t bytes) mutable {
                                     if (budget_ != kUnlimitedWrites) budget_ -= std::min(bytes, budget_);
                                     std::move(handler)(error, bytes);
                                 });
    }

    Socket socket_;
    std::size_t budget_ = kUnlimitedWrites;
    std::unique_ptr<WaitingWrite> waiting_;
};

// The closing handshake's end is the socket's own.
inline void teardown(boost::beast::role_type role, BudgetedSocket& socket, boost::beast::error_code& error) {
    boost::beast::websocket::teardown(role, socket.next_layer(), error);
}

template <class Handler>
void async_teardown(boost::beast::role_type role, BudgetedSocket& socket, Handler&& handler) {
    boost::beast::websocket::async_teardown(role, socket.next_layer(), std::forward<Handler>(handler));
}

}  // namespace F4VR_Quiverna
