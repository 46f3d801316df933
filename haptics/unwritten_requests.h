// What waits to be written to the service, and whether more may join it: two caps, one
// on requests and one on their bytes, and a hold that begins at either and ends only
// once what waits is down to half of both. Used under the connection lock only.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace F4VR_Quiverna {

// A busy second of the game asks for a few dozen plays of about a hundred bytes each and
// a few descriptions of a kilobyte or two: the messages' cap holds a minute and more of
// that, so a service that keeps reading is not refused for a burst, and the bytes' cap
// leaves room for thousands of descriptions. Only a service that has stopped reading,
// its socket buffers full, gets there; the queue then holds about half a megabyte of
// plays, and what reaches the service at once when it reads again is that many stale
// plays, not all that the game asked for meanwhile.
inline constexpr std::size_t kMaxUnwrittenMessages = 4096;
inline constexpr std::size_t kMaxUnwrittenBytes = 16u * 1024u * 1024u;

// Whether a request of `bytes` may ever wait: not one that alone fills the bytes' cap,
// which would hold every other request back for as long as it took to write.
constexpr bool FitsUnwrittenCap(std::size_t bytes) { return bytes < kMaxUnwrittenBytes; }

class UnwrittenRequests {
public:
    // Whether a request of `bytes` may join what waits now. One that would take it past
    // a cap starts the hold, as one that reaches a cap does, so that what waits never
    // holds more than the caps and a service that reads just slower than the game asks
    // does not take and refuse requests by turns.
    bool Admits(std::size_t bytes);
    // Only after Admits(text.size()) answered true.
    void Add(std::string text);

    bool Empty() const { return texts_.empty(); }
    // The oldest request, which is written first.
    const std::string& Front() const { return texts_.front(); }
    // The front request's write has ended.
    void RemoveFront();

    bool HeldBack() const { return holding_; }
    std::size_t Messages() const { return texts_.size(); }
    std::size_t Bytes() const { return bytes_; }

private:
    bool AtACap() const { return texts_.size() >= kMaxUnwrittenMessages || bytes_ >= kMaxUnwrittenBytes; }
    bool DownToHalf() const {
        return texts_.size() <= kMaxUnwrittenMessages / 2 && bytes_ <= kMaxUnwrittenBytes / 2;
    }

    std::deque<std::string> texts_;
    std::size_t bytes_ = 0;
    bool holding_ = false;
};

}  // namespace F4VR_Quiverna
