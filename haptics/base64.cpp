#include "haptics/base64.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace F4VR_Quiverna {

namespace {

struct Base64Alphabet {
    const char* characters;  // the characters for the values 0 to 63, in order
    char pad;
};

// Selected by the URL flag: false picks the first entry.
constexpr std::array<Base64Alphabet, 2> kAlphabets{{
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", '='},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", '.'},
}};

constexpr char kInvalidData[] = "Input is not valid base64-encoded data.";
// What a bounds-tested string access reports, as the decoder's callers know it.
constexpr char kPastTheText[] = "invalid string position";

constexpr unsigned char kNotBase64 = 0xFF;

// The decoder takes both alphabets at once, so its table is their union, derived from the
// alphabets themselves rather than kept as a second copy of them.
constexpr std::array<unsigned char, 256> MakeCharValues() {
    std::array<unsigned char, 256> values{};
    values.fill(kNotBase64);
    for (const Base64Alphabet& alphabet : kAlphabets) {
        for (unsigned value = 0; value < 64; ++value) {
            values[static_cast<unsigned char>(alphabet.characters[value])] = static_cast<unsigned char>(value);
        }
    }
    return values;
}

constexpr std::array<unsigned char, 256> kCharValues = MakeCharValues();

// A group of four characters that are all in the alphabets decodes with four lookups:
// each table holds a character's value already moved to its place in the group's 24 bits,
// and a character outside the alphabets sets a bit no value reaches, so one test finds it.
constexpr std::uint32_t kNotInGroup = 0x80000000u;

constexpr std::array<std::uint32_t, 256> MakeGroupPlace(unsigned shift) {
    std::array<std::uint32_t, 256> place{};
    for (unsigned character = 0; character < 256; ++character) {
        const unsigned char value = kCharValues[character];
        place[character] = value == kNotBase64 ? kNotInGroup : static_cast<std::uint32_t>(value) << shift;
    }
    return place;
}

constexpr std::array<std::array<std::uint32_t, 256>, 4> kGroupPlaces{
    {MakeGroupPlace(18), MakeGroupPlace(12), MakeGroupPlace(6), MakeGroupPlace(0)}};

// The encoder writes two characters per lookup: the table holds, for every 12-bit value,
// the characters of its two 6-bit halves, one table per alphabet.
using CharPairs = std::array<std::array<char, 2>, 4096>;

constexpr CharPairs MakeCharPairs(const Base64Alphabet& alphabet) {
    CharPairs pairs{};
    for (unsigned value = 0; value < 4096; ++value) {
        pairs[value] = {alphabet.characters[value >> 6], alphabet.characters[value & 0x3F]};
    }
    return pairs;
}

constexpr std::array<CharPairs, 2> kCharPairs{{MakeCharPairs(kAlphabets[0]), MakeCharPairs(kAlphabets[1])}};

// Either pad ends a group, whichever alphabet the rest of the text uses.
bool IsPad(char character) {
    return character == kAlphabets[0].pad || character == kAlphabets[1].pad;
}

char ToChar(unsigned byte) {
    return static_cast<char>(byte & 0xFFu);
}

// One group as the lenient decoder reads it: the second character first, a pad in the
// third or fourth place ending the group. Appends the group's bytes at `out`; returns
// the end of what it wrote.
char* DecodeGroup(const std::string& text, std::uint64_t p, char* out) {
    const std::uint64_t length = text.size();
    // A lone character in the last group fails as an out-of-range access would, not by
    // reading past the text.
    if (p + 1 >= length) throw std::out_of_range(kPastTheText);
    const unsigned c1 = Base64CharValue(static_cast<unsigned char>(text[p + 1]));
    const unsigned c0 = Base64CharValue(static_cast<unsigned char>(text[p]));
    *out++ = ToChar((c0 << 2) + ((c1 & 0x30) >> 4));
    if (p + 2 >= length || IsPad(text[p + 2])) return out;
    const unsigned c2 = Base64CharValue(static_cast<unsigned char>(text[p + 2]));
    *out++ = ToChar(((c1 & 0x0F) << 4) + ((c2 & 0x3C) >> 2));
    if (p + 3 >= length || IsPad(text[p + 3])) return out;
    *out++ = ToChar(((c2 & 0x03) << 6) + Base64CharValue(static_cast<unsigned char>(text[p + 3])));
    return out;
}

std::string DecodeGroups(const std::string& text) {
    const std::uint64_t length = text.size();
    // Rounded up, so that a last group written without its pads has room too.
    std::string result(static_cast<std::size_t>((length + 3) / 4 * 3), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* out = result.data();
    std::uint64_t p = 0;
    for (; p + 4 <= length; p += 4) {
        const std::uint32_t group = kGroupPlaces[0][in[p]] | kGroupPlaces[1][in[p + 1]] | kGroupPlaces[2][in[p + 2]] |
                                    kGroupPlaces[3][in[p + 3]];
        if ((group & kNotInGroup) != 0) {
            // A pad or a character outside the alphabets: the group as the rules read it.
            out = DecodeGroup(text, p, out);
            continue;
        }
        out[0] = ToChar(group >> 16);
        out[1] = ToChar(group >> 8);
        out[2] = ToChar(group);
        out += 3;
    }
    if (p < length) out = DecodeGroup(text, p, out);
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

}  // namespace

std::string Base64Encode(const unsigned char* data, std::uint32_t length, bool url) {
    const Base64Alphabet& alphabet = kAlphabets[url ? 1 : 0];
    const CharPairs& pairs = kCharPairs[url ? 1 : 0];
    const char* const characters = alphabet.characters;
    std::string result((static_cast<std::size_t>(length) + 2) / 3 * 4, '\0');
    char* out = result.data();
    std::uint32_t p = 0;
    for (; length - p >= 3; p += 3) {
        const std::uint32_t group = (static_cast<std::uint32_t>(data[p]) << 16) |
                                    (static_cast<std::uint32_t>(data[p + 1]) << 8) | data[p + 2];
        std::memcpy(out, pairs[group >> 12].data(), 2);
        std::memcpy(out + 2, pairs[group & 0xFFF].data(), 2);
        out += 4;
    }
    const std::uint32_t left = length - p;
    if (left > 0) {
        const unsigned b0 = data[p];
        *out++ = characters[(b0 & 0xFC) >> 2];
        if (left == 1) {
            *out++ = characters[(b0 & 0x03) << 4];
            *out++ = alphabet.pad;
            *out++ = alphabet.pad;
        } else {
            const unsigned b1 = data[p + 1];
            *out++ = characters[((b0 & 0x03) << 4) + ((b1 & 0xF0) >> 4)];
            *out++ = characters[(b1 & 0x0F) << 2];
            *out++ = alphabet.pad;
        }
    }
    return result;
}

// Encodes the caller's bytes in place: the text is only read, so a copy of it would guard
// nothing and cost an allocation on every request.
std::string Base64Encode(const std::string& text, bool url) {
    // The encoder counts in 32 bits; a longer text must not be encoded cut short in silence.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("Input is too long to base64-encode.");
    }
    return Base64Encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()),
                        url);
}

std::string Base64Decode(const std::string& text, bool removeLinefeeds) {
    if (text.empty()) return {};
    if (!removeLinefeeds) return DecodeGroups(text);
    std::string joined;
    joined.reserve(text.size());
    std::remove_copy(text.begin(), text.end(), std::back_inserter(joined), '\n');
    return DecodeGroups(joined);
}

unsigned Base64CharValue(unsigned char character) {
    const unsigned char value = kCharValues[character];
    if (value == kNotBase64) throw std::runtime_error(kInvalidData);
    return value;
}

// A line length of 0 would ask for a line feed before every character and after each
// inserted one, without end; the text is returned unchanged instead.
std::string InsertLineBreaks(std::string text, std::size_t lineLength) {
    if (lineLength == 0 || text.size() <= lineLength) return text;
    const std::size_t breaks = (text.size() - 1) / lineLength;
    std::string result;
    result.reserve(text.size() + breaks);
    for (std::size_t p = 0; p < text.size(); p += lineLength) {
        if (p != 0) result.push_back('\n');
        result.append(text, p, lineLength);
    }
    return result;
}

template <std::size_t LineLength>
std::string EncodeWithLineBreaks(const std::string& text) {
    return InsertLineBreaks(Base64Encode(text), LineLength);
}

template std::string EncodeWithLineBreaks<64>(const std::string& text);
template std::string EncodeWithLineBreaks<76>(const std::string& text);

std::string Base64EncodePem(const std::string& text) {
    return EncodeWithLineBreaks<64>(text);
}

std::string Base64EncodeMime(const std::string& text) {
    return EncodeWithLineBreaks<76>(text);
}

}  // namespace F4VR_Quiverna
