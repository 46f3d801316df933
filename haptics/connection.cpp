#include "haptics/connection.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "host/debug_log.h"
#include "host/platform.h"
#include "host/sleep.h"
#include "haptics/protocol.h"

namespace F4VR_Quiverna {
namespace {

// Set while the receive thread holds the lock for poll-and-dispatch, so that the requests
// the reply handler makes go out under that hold.
thread_local bool t_holdsConnectionLockForDispatch = false;

class ConnectionLockAttempt {
public:
    ConnectionLockAttempt() : held_(t_holdsConnectionLockForDispatch), owns_(!held_ && g_wsMutex.try_lock()) {}
    ~ConnectionLockAttempt() {
        if (owns_) g_wsMutex.unlock();
    }
    ConnectionLockAttempt(const ConnectionLockAttempt&) = delete;
    ConnectionLockAttempt& operator=(const ConnectionLockAttempt&) = delete;

    bool Held() const { return held_ || owns_; }

private:
    bool held_;
    bool owns_;
};

// Requests dropped because the connection held writes back, since it began to; touched
// only under the connection lock. One line says that it began and one that it ended, so
// that a service that stays away fills no log.
std::uint64_t g_droppedWhileHeldBack = 0;

// Whether something waits to be written: set under the connection lock after every use
// of the connection, read without it, so that a tick with nothing to write takes no lock
// beyond the connection test's and no game thread's send finds it held for that.
std::atomic<bool> g_unwrittenWaits = false;

void NoteWhatWaits() { g_unwrittenWaits.store(g_ws && g_ws->HasUnwritten(), std::memory_order_relaxed); }

// Whether a request of `bytes` may go to the connection. One that is closing admits
// nothing and holds nothing back: its requests are logged, and go nowhere.
bool TakeOrDropForBacklog(std::size_t bytes) {
    if (!g_ws->Admits(bytes) && g_ws->WritesHeldBack()) {
        if (g_droppedWhileHeldBack++ == 0) debug_log::Message("the service is not reading: requests are dropped until it does");
        return false;
    }
    if (g_droppedWhileHeldBack > 0) {
        debug_log::Message("the service is reading again: %llu requests were dropped",
                           static_cast<unsigned long long>(g_droppedWhileHeldBack));
        g_droppedWhileHeldBack = 0;
    }
    return true;
}

}  // namespace

void ConnectToService() {
    if (!platform::StartSocketLayer()) {
        std::fputs("WSAStartup Failed.\n", stdout);
        std::fflush(stdout);
        return;
    }
    g_ws = WebSocketConnection::Open(kServiceUrl, kServiceOrigin, kServiceOpenTimeout);
    g_droppedWhileHeldBack = 0;
    NoteWhatWaits();
    if (g_ws) debug_log::Message("is connected");
}

void SendRequest(std::string request) {
    const ConnectionLockAttempt lock;
    if (!lock.Held() || !g_ws) return;
    if (!FitsUnwrittenCap(request.size())) {
        debug_log::Message("a request of %llu bytes is more than the connection holds: it is dropped",
                           static_cast<unsigned long long>(request.size()));
        return;
    }
    if (!TakeOrDropForBacklog(request.size())) return;
    debug_log::Message("request");
    debug_log::Message("%s", request.c_str());
    g_ws->Send(std::move(request));
    g_ws->Poll(0, kSendPollReadLimit, kSendPollWriteLimit);
    NoteWhatWaits();
}

bool IsConnected() {
    if (!g_ws) return false;
    std::unique_lock lock(g_wsMutex, std::try_to_lock);
    if (!lock.owns_lock()) return true;
    if (g_ws->GetReadyState() != WebSocketConnection::ReadyState::Closed) return true;
    debug_log::Message("lost the connection to the service: %s", g_ws->LossReason().c_str());
    g_ws.reset();
    NoteWhatWaits();
    return false;
}

void PollAndDispatch() {
    std::unique_lock lock(g_wsMutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    t_holdsConnectionLockForDispatch = true;
    g_ws->Poll(0);
    g_ws->Dispatch([](const std::string& message) { OnServiceMessage(message); });
    t_holdsConnectionLockForDispatch = false;
    NoteWhatWaits();
}

void WriteOnWhatWaits() {
    if (!g_unwrittenWaits.load(std::memory_order_relaxed)) return;
    std::unique_lock lock(g_wsMutex, std::try_to_lock);
    if (!lock.owns_lock() || !g_ws) return;
    g_ws->WriteOn();
    NoteWhatWaits();
}

void ReceiveTick(int& tickCounter) {
    if (!IsConnected()) {
        SleepFor(kDisconnectedTick);
        return;
    }
    if (tickCounter > kTicksBetweenDispatches) {
        PollAndDispatch();
        tickCounter = 0;
    } else {
        WriteOnWhatWaits();
    }
    ++tickCounter;
    SleepFor(kConnectedTick);
}

void ReceiveLoop() {
    int tickCounter = 0;
    for (;;) ReceiveTick(tickCounter);
}

}  // namespace F4VR_Quiverna
