#include "haptics/base64.h"

#include <algorithm>
#include <array>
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

// Either pad ends a group, whichever alphabet the rest of the text uses.
bool IsPad(char character) {
    return character == kAlphabets[0].pad || character == kAlphabets[1].pad;
}

char ToChar(unsigned byte) {
    return static_cast<char>(byte & 0xFFu);
}

std::string DecodeGroups(const std::string& text) {
    const std::uint64_t length = text.size();
    std::string result;
    // Rounded up, so that a last group written without its pads does not grow the result.
    result.reserve(static_cast<std::size_t>((length + 3) / 4 * 3));
    for (std::uint64_t p = 0; p < length; p += 4) {
        // The second character is read first and through at(): a lone character in the
        // last group must fail as an out-of-range access, not read past the text.
        const unsigned c1 = Base64CharValue(static_cast<unsigned char>(text.at(p + 1)));
        const unsigned c0 = Base64CharValue(static_cast<unsigned char>(text[p]));
        result.push_back(ToChar((c0 << 2) + ((c1 & 0x30) >> 4)));
        if (p + 2 >= length || IsPad(text[p + 2])) continue;
        const unsigned c2 = Base64CharValue(static_cast<unsigned char>(text[p + 2]));
        result.push_back(ToChar(((c1 & 0x0F) << 4) + ((c2 & 0x3C) >> 2)));
        if (p + 3 >= length || IsPad(text[p + 3])) continue;
        result.push_back(ToChar(((c2 & 0x03) << 6) + Base64CharValue(static_cast<unsigned char>(text[p + 3]))));
    }
    return result;
}

}  // namespace

std::string Base64Encode(const unsigned char* data, std::uint32_t length, bool url) {
    const Base64Alphabet& alphabet = kAlphabets[url ? 1 : 0];
    const char* const characters = alphabet.characters;
    std::string result;
    result.reserve((static_cast<std::size_t>(length) + 2) / 3 * 4);
    for (std::uint32_t p = 0; p < length; p += 3) {
        const std::uint32_t left = length - p;
        const unsigned b0 = data[p];
        result.push_back(characters[(b0 & 0xFC) >> 2]);
        if (left == 1) {
            result.push_back(characters[(b0 & 0x03) << 4]);
            result.append(2, alphabet.pad);
            continue;
        }
        const unsigned b1 = data[p + 1];
        result.push_back(characters[((b0 & 0x03) << 4) + ((b1 & 0xF0) >> 4)]);
        if (left == 2) {
            result.push_back(characters[(b1 & 0x0F) << 2]);
            result.push_back(alphabet.pad);
            continue;
        }
        const unsigned b2 = data[p + 2];
        result.push_back(characters[((b1 & 0x0F) << 2) + ((b2 & 0xC0) >> 6)]);
        result.push_back(characters[b2 & 0x3F]);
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
