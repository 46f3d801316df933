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
// What the poll after a send may read: however fast the service sends, a game thread
// does a bounded amount of work; the receive loop reads the rest.
inline constexpr std::size_t kSendPollReadLimit = 64u * 1024u;

// Never destroyed: the plugin's threads are never stopped, and one of them may be inside
// the connection when the process ends, where destroying its I/O would wait for them.
extern std::unique_ptr<WebSocketConnection>& g_ws;
extern std::mutex g_wsMutex;

void ConnectToService();
void SendRequest(std::string request);
[[noreturn]] void ReceiveLoop();
bool IsConnected();
void PollAndDispatch();

// One tick of ReceiveLoop; `tickCounter` is the loop's counter.
void ReceiveTick(int& tickCounter);

}  // namespace F4VR_Quiverna
