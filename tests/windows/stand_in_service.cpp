/*
 * Runs a loopback WebSocket server on its own thread for the test host and records what clients
 * send it. Start binds the listener and launches Run, which uses select to serve at most eight
 * clients at once. For each client, Run performs the HTTP upgrade handshake, decodes the client's
 * frames, and stores every complete data message with its arrival time. The messages, the last
 * handshake request and the registration-answer time are shared with the caller under mutex_,
 * while the counters are atomics. Only "register_app" requests get a reply; if flooding was
 * enabled before Start, a registered client then gets 64 replies on every pass of the loop.
 */
#include "tests/windows/stand_in_service.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include <nlohmann/json.hpp>

namespace quiverna_windows_test {
namespace {

// Appended to the client's Sec-WebSocket-Key; hashing that with SHA-1 and Base64-encoding the
// digest gives the Sec-WebSocket-Accept value of RFC 6455.
constexpr const char* kHandshakeGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// SHA-1 only for the handshake's accept key; nothing here needs it to be secure.
std::array<std::uint8_t, 20> Sha1(const std::string& input) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string data = input;
    // Padding appends 0x80, then zeros until the size is 56 mod 64, then the bit length in 8
    // big-endian bytes. For example, a 24-character key plus the 36-character GUID is 60 bytes:
    // the 0x80 makes 61, the zeros make 120, and the length makes 128, which is two chunks.
    const std::uint64_t bitLength = static_cast<std::uint64_t>(input.size()) * 8U;
    data += static_cast<char>(0x80);
    while (data.size() % 64 != 56) data += '\0';
    for (int shift = 56; shift >= 0; shift -= 8) data += static_cast<char>((bitLength >> shift) & 0xFF);
    const auto rotl = [](std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); };
    for (std::size_t chunk = 0; chunk < data.size(); chunk += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data() + chunk + static_cast<std::size_t>(i) * 4);
            w[i] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        }
        // Expands the 16 big-endian words of the chunk to the 80-word schedule used by the rounds
        // below.
        for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f;
            std::uint32_t k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t next = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> digest{};
    // Serializes the five state words big-endian: byte i comes from h[i / 4] shifted by 24 - 8 *
    // (i % 4), so byte 5 is h[1] >> 16.
    for (int i = 0; i < 20; ++i) digest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

// Packs each group of three bytes into 24 bits and emits four 6-bit characters; a missing byte
// counts as zero and its character becomes '='. The 20-byte digest makes six full groups plus one
// group of two bytes, so 28 characters ending in one '='.
std::string Base64Encode(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (i + 1 < size ? std::uint32_t{bytes[i + 1]} << 8 : 0U) |
                                (i + 2 < size ? std::uint32_t{bytes[i + 2]} : 0U);
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += i + 1 < size ? kBase64Alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < size ? kBase64Alphabet[n & 63] : '=';
    }
    return out;
}

// Matching is case-insensitive because a lowered copy is searched; tolower maps byte for byte, so
// positions found in the copy index the original. The leading CRLF means the name must start a
// header line. Returns empty when the header is absent. The caller passes a request that keeps its
// final CRLF, so end is always found.
std::string HeaderValue(const std::string& request, const std::string& name) {
    std::string lower = request;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string wanted = "\r\n" + name + ":";
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t at = lower.find(wanted);
    if (at == std::string::npos) return {};
    std::size_t begin = at + wanted.size();
    const std::size_t end = request.find("\r\n", begin);
    while (begin < end && request[begin] == ' ') ++begin;
    std::size_t last = end;
    while (last > begin && request[last - 1] == ' ') --last;
    return request.substr(begin, last - begin);
}

// Loops because send may take only part of the buffer; returns false on the first error or
// zero-byte send, and the bytes already sent stay sent.
bool SendAll(SOCKET socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Server frames always have FIN set and are never masked. For example, a 200-byte text payload
// gets the header 0x81, 126, 0x00, 0xC8.
std::string ServerFrame(std::uint8_t opcode, const std::string& payload) {
    std::string frame;
    frame += static_cast<char>(0x80 | opcode);
    if (payload.size() < 126) {
        frame += static_cast<char>(payload.size());
    } else if (payload.size() < 65536) {
        frame += static_cast<char>(126);
        frame += static_cast<char>((payload.size() >> 8) & 0xFF);
        frame += static_cast<char>(payload.size() & 0xFF);
    } else {
        frame += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xFF);
    }
    return frame + payload;
}

// Per-connection state. A socket of INVALID_SOCKET marks the client for removal at the end of the
// pass. buffer holds received bytes not yet parsed, and fragments gathers frame payloads until one
// with FIN arrives.
struct Client {
    SOCKET socket = INVALID_SOCKET;
    bool upgraded = false;
    std::string buffer;
    std::string fragments;
    bool flooding = false;
    std::uint64_t floodReplies = 0;
};

}  // namespace

// Each character adds 6 bits, and a byte is emitted whenever 8 or more are pending. For "TQ==", T
// (19) and Q (16) give 1232 over 12 bits, so 1232 >> 4 = 77 ('M') is emitted and 4 bits are
// dropped. High bits shifted out of the accumulator are never read. A character after '=' fails,
// and so does '\0', which strchr would otherwise find as the terminator.
std::string Base64Decode(const std::string& text, bool& ok) {
    ok = text.size() % 4 == 0;
    std::string out;
    std::uint32_t accumulator = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const char* at = std::strchr(kBase64Alphabet, c);
        if (at == nullptr || c == '\0' || padding != 0) {
            ok = false;
            return {};
        }
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(at - kBase64Alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    if (padding > 2) ok = false;
    return out;
}

// Stops and joins the thread so that Run never outlives the members it uses.
StandInService::~StandInService() { Stop(); }

// Can be called again after a failure, as the test host's retry loop does; the listener binds to
// loopback only.
bool StandInService::Start(std::uint16_t port, std::string& error) {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        error = "WSAStartup failed";
        return false;
    }
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) {
        error = "socket() failed: " + std::to_string(::WSAGetLastError());
        return false;
    }
    // A connection of an earlier run may still linger on the port.
    const BOOL reuse = TRUE;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + " (error " + std::to_string(::WSAGetLastError()) +
                "); is another service running?";
        ::closesocket(listener);
        return false;
    }
    // Written before the thread starts, so Run reads a valid socket.
    listener_ = static_cast<std::uintptr_t>(listener);
    thread_ = std::thread([this] { Run(); });
    return true;
}

// The stop flag is set first, and Run sees it within its 50 ms select timeout. The listener is
// closed only after the join, so Run never selects on a closed socket. A second call does nothing,
// because the thread is no longer joinable and the listener is back at the sentinel.
void StandInService::Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (listener_ != ~std::uintptr_t{0}) {
        ::closesocket(static_cast<SOCKET>(listener_));
        listener_ = ~std::uintptr_t{0};
    }
}

std::vector<StandInService::Received> StandInService::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

// Writes `at` in every case; it stays the default time point until the registration has been
// answered.
bool StandInService::RegistrationAnsweredAt(std::chrono::steady_clock::time_point& at) const {
    std::lock_guard lock(mutex_);
    at = registrationAnsweredAt_;
    return registrationAnswered_;
}

std::string StandInService::LastHandshakeRequest() const {
    std::lock_guard lock(mutex_);
    return lastHandshakeRequest_;
}

void StandInService::Run() {
    const SOCKET listener = static_cast<SOCKET>(listener_);
    std::vector<Client> clients;
    while (!stop_.load()) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener, &readable);
        // The set is rebuilt on every pass because select overwrites it; Winsock ignores select's
        // first argument.
        for (const Client& client : clients) FD_SET(client.socket, &readable);
        timeval wait{0, 50 * 1000};
        // While any client is flooding, the wait is zero, so replies go out on every pass without
        // pause. Send results are not checked.
        if (flood_) {
            for (Client& client : clients) {
                if (client.socket == INVALID_SOCKET || !client.flooding) continue;
                for (int i = 0; i < 64; ++i) {
                    const nlohmann::json reply = {{"Method", "play_effect_by_uuid"},
                                                  {"Result", "ok"},
                                                  {"ReqId", std::to_string(client.floodReplies++)}};
                    SendAll(client.socket, ServerFrame(0x1, reply.dump()));
                }
            }
            wait.tv_usec = 0;
        }
        if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;

        if (FD_ISSET(listener, &readable)) {
            const SOCKET accepted = ::accept(listener, nullptr, nullptr);
            // Connections past the eighth are accepted and closed at once; only the connections
            // that are kept count.
            if (accepted != INVALID_SOCKET && clients.size() < 8) {
                ++connections_;
                Client client;
                client.socket = accepted;
                clients.push_back(std::move(client));
            } else if (accepted != INVALID_SOCKET) {
                ::closesocket(accepted);
            }
        }

        for (Client& client : clients) {
            if (client.socket == INVALID_SOCKET || !FD_ISSET(client.socket, &readable)) continue;
            char chunk[4096];
            const int n = ::recv(client.socket, chunk, sizeof chunk, 0);
            // A closed or failed connection is marked here and removed after the pass.
            if (n <= 0) {
                ::closesocket(client.socket);
                client.socket = INVALID_SOCKET;
                continue;
            }
            client.buffer.append(chunk, static_cast<std::size_t>(n));

            // Waits for the blank line. Bytes after it stay in the buffer and are parsed as frames
            // in this same pass.
            if (!client.upgraded) {
                const std::size_t end = client.buffer.find("\r\n\r\n");
                if (end == std::string::npos) continue;
                const std::string request = client.buffer.substr(0, end + 2);
                client.buffer.erase(0, end + 4);
                {
                    std::lock_guard lock(mutex_);
                    // Recorded before validation, so a rejected request can be inspected too.
                    lastHandshakeRequest_ = request;
                }
                const std::string key = HeaderValue(request, "Sec-WebSocket-Key");
                // The request line must start exactly with "GET /v1/tact/ ", and the key must be
                // present.
                if (request.rfind("GET /v1/tact/ ", 0) != 0 || key.empty()) {
                    SendAll(client.socket, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                    ::closesocket(client.socket);
                    client.socket = INVALID_SOCKET;
                    continue;
                }
                const auto digest = Sha1(key + kHandshakeGuid);
                SendAll(client.socket, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                       "Sec-WebSocket-Accept: " + Base64Encode(digest.data(), digest.size()) + "\r\n\r\n");
                client.upgraded = true;
                ++handshakes_;
            }

            // Every complete frame in the buffer.
            for (;;) {
                // Parses frames one at a time and stops at the first incomplete one; its bytes
                // wait for the next recv.
                const std::string& b = client.buffer;
                if (b.size() < 2) break;
                const auto byte = [&b](std::size_t i) { return static_cast<std::uint8_t>(b[i]); };
                const bool fin = (byte(0) & 0x80) != 0;
                const std::uint8_t opcode = byte(0) & 0x0F;
                const bool masked = (byte(1) & 0x80) != 0;
                std::uint64_t length = byte(1) & 0x7F;
                std::size_t header = 2;
                if (length == 126) {
                    if (b.size() < 4) break;
                    length = (std::uint64_t{byte(2)} << 8) | byte(3);
                    header = 4;
                } else if (length == 127) {
                    if (b.size() < 10) break;
                    length = 0;
                    for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
                    header = 10;
                }
                // The 4-byte mask key follows the length fields, and payload byte i is XORed with
                // key byte i % 4. The payload is unmasked from b before the erase below removes
                // those bytes.
                const std::size_t maskAt = header;
                if (masked) header += 4;
                if (b.size() < header + length) break;
                std::string payload = b.substr(header, static_cast<std::size_t>(length));
                if (masked) {
                    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ b[maskAt + i % 4]);
                }
                client.buffer.erase(0, header + static_cast<std::size_t>(length));

                // A close frame is answered with its first two bytes (the status code), then the
                // socket is closed and parsing stops.
                if (opcode == 0x8) {
                    SendAll(client.socket, ServerFrame(0x8, payload.substr(0, 2)));
                    ::closesocket(client.socket);
                    client.socket = INVALID_SOCKET;
                    break;
                }
                if (opcode == 0x9) {
                    SendAll(client.socket, ServerFrame(0xA, payload));
                    continue;
                }
                // Control frames other than close and ping are dropped; continuation, text and
                // binary payloads are concatenated.
                if (opcode != 0x0 && opcode != 0x1 && opcode != 0x2) continue;
                client.fragments += payload;
                if (!fin) continue;
                const std::string message = std::move(client.fragments);
                // Cleared so that the next message starts from an empty string after the move.
                client.fragments.clear();
                {
                    std::lock_guard lock(mutex_);
                    messages_.push_back({message, std::chrono::steady_clock::now()});
                }

                // Only the registration is answered: lookups of names the stand-in has no
                // description for are left unanswered, which the plugin tolerates.
                const nlohmann::json request = nlohmann::json::parse(message, nullptr, false);
                // Parsing with exceptions off turns bad JSON into a discarded value, which
                // is_object rejects; a missing Method or ReqId reads as an empty string.
                if (request.is_object() && request.value("Method", std::string()) == "register_app") {
                    const nlohmann::json reply = {{"Method", "register_app"},
                                                  {"Result", "ok"},
                                                  {"ReqId", request.value("ReqId", std::string())}};
                    SendAll(client.socket, ServerFrame(0x1, reply.dump()));
                    // Flooding starts only for a client whose registration has been answered.
                    client.flooding = flood_;
                    std::lock_guard lock(mutex_);
                    // Only the first answer's time is kept, even if a client registers more than
                    // once.
                    if (!registrationAnswered_) {
                        registrationAnswered_ = true;
                        registrationAnsweredAt_ = std::chrono::steady_clock::now();
                    }
                }
            }
        }
        // Closed clients are removed only after the pass, so the loop above never iterates a
        // vector being shrunk.
        clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.socket == INVALID_SOCKET; }),
                      clients.end());
    }
    // On stop, the sockets still open are closed; the listener is left to Stop.
    for (Client& client : clients) {
        if (client.socket != INVALID_SOCKET) ::closesocket(client.socket);
    }
}

}  // namespace quiverna_windows_test
