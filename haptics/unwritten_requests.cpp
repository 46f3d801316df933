/*
 * Keeps the byte total in step with the queue and moves the hold: on at a cap, off once both
 * totals reach half.
 */
#include "haptics/unwritten_requests.h"

#include <utility>

namespace F4VR_Quiverna {

bool UnwrittenRequests::Admits(std::size_t bytes) {
    if (holding_) return false;
    // Compared as a subtraction so that bytes_ plus bytes cannot overflow.
    if (texts_.size() + 1 > kMaxUnwrittenMessages || bytes > kMaxUnwrittenBytes - bytes_) {
        holding_ = true;
        return false;
    }
    return true;
}

void UnwrittenRequests::Add(std::string text) {
    bytes_ += text.size();
    texts_.push_back(std::move(text));
    if (AtACap()) holding_ = true;
}

void UnwrittenRequests::RemoveFront() {
    bytes_ -= texts_.front().size();
    texts_.pop_front();
    if (holding_ && DownToHalf()) holding_ = false;
}

}  // namespace F4VR_Quiverna
