// The one connection to the local haptics service: opened once at start-up, used by
// every sender and by the receive loop, discarded once the service has closed it, never
// reopened. Its lock is only ever tried, so no game thread ever waits on the service.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "haptics/websocket_client.h"

namespace F4VR_Quiverna {

inline constexpr const char* kServiceUrl = "ws://127.0.0.1:18233/v1/tact/";
inline constexpr const char* kServiceOrigin = "";
// A service that takes the TCP connection but never answers the handshake must not
// hold the host's thread for ever.
inline constexpr std::chrono::milliseconds kServiceOpenTimeout{3000};
inline constexpr std::chrono::milliseconds kConnectedTick{30};
inline constexpr std::chrono::milliseconds kDisconnectedTick{50};
// Poll-and-dispatch runs once the tick counter exceeds this.
inline constexpr int kTicksBetweenDispatches = 30;
// What the poll after a send may read and write: however fast the service sends and
// however much waits to be written, a game thread does a bounded amount of work, a few
// system calls, and the receive loop does the rest. It writes from the front of what
// waits, parts of at most four messages (the one under way among them) and at most the
// usual send buffer's 64 KiB, so a request of the usual size leaves whole with it
// whenever little waits before it. A message costs a system call of its own, so bytes
// alone would not bound the work: 64 KiB is some 700 plays.
inline constexpr std::size_t kSendPollReadLimit = 64u * 1024u;
inline constexpr WriteLimit kSendPollWriteLimit{kSocketSendBufferBytes, 4};

// Never destroyed: the plugin's threads are never stopped, and one of them may be inside
// the connection when the process ends, where destroying its I/O would wait for them.
extern std::unique_ptr<WebSocketConnection>& g_ws;
extern std::mutex g_wsMutex;

void ConnectToService();
void SendRequest(std::string request);
[[noreturn]] void ReceiveLoop();
bool IsConnected();
void PollAndDispatch();
// Between dispatches: what the sends' polls left of a large request, or of a backlog
// after a stall, goes on for as long as the socket takes it, on the receive thread.
void WriteOnWhatWaits();

// One tick of ReceiveLoop; `tickCounter` is the loop's counter. A tick that does not
// poll and dispatch writes on what the sends' polls left.
void ReceiveTick(int& tickCounter);

}  // namespace F4VR_Quiverna
