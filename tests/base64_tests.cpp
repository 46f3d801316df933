/*
 * Checks the Base64 helpers against fixed vectors and sweeps: encoding in the standard alphabet
 * and in the URL one, which uses '-', '_' and '.' as its pad; lenient decoding that takes either
 * alphabet and full, partial or absent pads; and the exception type and message for each kind of
 * malformed text. It also checks the per-character lookup over all 256 byte values and the line
 * breaking used for PEM and MIME widths. LineLengths and EveryByte build the inputs and measure
 * the outputs of several tests.
 */
#include "haptics/base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace F4VR_Quiverna {
namespace {

using namespace std::string_literals;

// Splits on '\n' and returns each line's length, including the piece after the last feed: "ab\n"
// gives {2, 0} and "" gives {0}, so a trailing entry shows whether a final feed was added.
std::vector<std::size_t> LineLengths(const std::string& text) {
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lengths.push_back(end - start);
        start = end + 1;
    }
    lengths.push_back(text.size() - start);
    return lengths;
}

// All 256 byte values in ascending order; its prefixes and slices reach every encoded character.
std::string EveryByte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

struct EncodeCase {
    std::string bytes;
    std::string standard;
    std::string url;
};

// RFC 4648 section 10, plus bytes that reach the two characters where the alphabets differ.
const std::vector<EncodeCase> kEncodeCases = {
    {"", "", ""},
    {"f", "Zg==", "Zg.."},
    {"fo", "Zm8=", "Zm8."},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg.."},
    {"fooba", "Zm9vYmE=", "Zm9vYmE."},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    {"\xFB\xFF", "+/8=", "-_8."},
    {"\xFB\xEF\xBE\xFF\xFF\xFF", "++++////", "----____"},
    {"\0\0"s, "AAA=", "AAA."},
};

// Each case goes through both overloads, string and pointer with a 32-bit length, in both
// alphabets, then decodes both texts back, since the decoder takes either.
TEST(Base64Encode, GivesTheRfcVectorsInBothAlphabets) {
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(c.standard);
        EXPECT_EQ(Base64Encode(c.bytes), c.standard);
        EXPECT_EQ(Base64Encode(c.bytes, true), c.url);
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(Base64Encode(data, static_cast<std::uint32_t>(c.bytes.size())), c.standard);
        EXPECT_EQ(Base64Encode(data, static_cast<std::uint32_t>(c.bytes.size()), true), c.url);
        EXPECT_EQ(Base64Decode(c.standard), c.bytes);
        EXPECT_EQ(Base64Decode(c.url), c.bytes);
    }
}

TEST(Base64Encode, RoundTripsEveryByteValueAtEveryTailLength) {
    const std::string bytes = EveryByte();
    // Lengths 253 to 256 cover every remainder modulo 3 (253 gives 1, 254 gives 2, 255 gives 0,
    // 256 gives 1), so two pads, one pad and none are each round-tripped in both alphabets.
    for (std::size_t length = bytes.size() - 3; length <= bytes.size(); ++length) {
        const std::string prefix = bytes.substr(0, length);
        for (const bool url : {false, true}) {
            const std::string encoded = Base64Encode(prefix, url);
            EXPECT_EQ(encoded.size() % 4, 0u);
            EXPECT_EQ(Base64Decode(encoded), prefix) << "length " << length << " url " << url;
        }
    }
}

struct DecodeCase {
    std::string text;
    std::string bytes;
};

// In "Zh==", 'h' is 33 where 'g' is 32; only the top two bits of the second character go into the
// single byte, so both give "f".
TEST(Base64Decode, IsLenientAboutPadsAlphabetsAndGroupEnds) {
    const std::vector<DecodeCase> cases = {
        // A last group with all, some or none of its pads, in either pad character.
        {"Zg==", "f"}, {"Zg..", "f"}, {"Zg=.", "f"}, {"Zg.=", "f"}, {"Zg=", "f"}, {"Zg.", "f"}, {"Zg", "f"},
        {"Zm8=", "fo"}, {"Zm8.", "fo"}, {"Zm8", "fo"},
        // Both alphabets mixed in one text.
        {"+/-_", "\xFB\xFF\xBF"}, {"-_+/", "\xFB\xFF\xBF"},
        // A pad ends only its own group.
        {"Zg==Zg==", "ff"}, {"Zg..Zm9v", "ffoo"}, {"Zm8=YmFy", "fobar"},
        // After a pad in the third place the fourth character is never looked at.
        {"Zg=!", "f"}, {"Zg. ", "f"}, {"Zg=\nZg==", "ff"},
        // Bits of the last character that do not fill a byte are dropped.
        {"Zh==", "f"}, {"Zm9=", "fo"}, {"Zm9vZh", "foof"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

// Without the flag a '\n' is an invalid character and the last call throws; with it, feeds
// anywhere, even inside a group, are removed before decoding.
TEST(Base64Decode, DropsLineFeedsOnlyWhenAsked) {
    EXPECT_EQ(Base64Decode(""), "");
    EXPECT_EQ(Base64Decode("", true), "");
    EXPECT_EQ(Base64Decode("\n\n", true), "");
    EXPECT_EQ(Base64Decode("Zm9v\nYmFy\n", true), "foobar");
    EXPECT_EQ(Base64Decode("Zm\n9vYm\nFy", true), "foobar");
    EXPECT_THROW(Base64Decode("Zm9v\nYmFy"), std::runtime_error);
}

enum class Failure { InvalidData, OutOfRange };

struct FailureCase {
    std::string text;
    bool removeLinefeeds;
    Failure failure;
};

TEST(Base64Decode, RejectsWhatIsNotBase64) {
    const std::vector<FailureCase> cases = {
        {"Z", false, Failure::OutOfRange},
        // The second character of a group is read before the first.
        {"=", false, Failure::OutOfRange},
        {"Zm9v!", false, Failure::OutOfRange},
        {"Zm9vZ", false, Failure::OutOfRange},
        {"Zg==Zg==Z", false, Failure::OutOfRange},
        {"Zm9v\nZ", true, Failure::OutOfRange},  // length 4k+1 only once the line feed is gone
        {"Zm9v\nZ\n", true, Failure::OutOfRange},
        {"=m9v", false, Failure::InvalidData},  // pad in the first place
        {".m9v", false, Failure::InvalidData},
        {"Z=9v", false, Failure::InvalidData},  // pad in the second place
        {"Z.==", false, Failure::InvalidData},
        {"====", false, Failure::InvalidData},
        {"Zm 9", false, Failure::InvalidData},
        {"Zm9\t", false, Failure::InvalidData},
        {" Zm9v", false, Failure::InvalidData},
        {"Zm9v\r\nYmFy", false, Failure::InvalidData},
        {"Zm9v\r\nYmFy", true, Failure::InvalidData},
        {"Zm9v\nYmFy", false, Failure::InvalidData},
        {"Zm9!", false, Failure::InvalidData},
        {"Zm9v\xC3\xA9==", false, Failure::InvalidData},
        {"Zm\0v"s, false, Failure::InvalidData},
        {"=m9vZ", false, Failure::InvalidData},  // an earlier group fails before the short last one
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // std::out_of_range derives from std::logic_error, not std::runtime_error, so neither
        // catch takes the other kind: a decoder that threw the wrong type would let it escape, and
        // gtest would report it as uncaught.
        if (c.failure == Failure::OutOfRange) {
            try {
                Base64Decode(c.text, c.removeLinefeeds);
                ADD_FAILURE() << "decoded without an error";
            } catch (const std::out_of_range& error) {
                EXPECT_STREQ(error.what(), "invalid string position");
            }
            // Skips the runtime_error check, which an out-of-range case must not reach.
            continue;
        }
        try {
            Base64Decode(c.text, c.removeLinefeeds);
            ADD_FAILURE() << "decoded without an error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Input is not valid base64-encoded data.");
        }
    }
}

// The expected value is a byte's index in the standard alphabet, else in the URL one, so '+' and
// '-' both give 62 and '/' and '_' give 63; any other byte, the pad characters included, must
// throw.
TEST(Base64CharValue, KnowsExactlyTheCharactersOfBothAlphabets) {
    const std::string standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (int code = 0; code < 256; ++code) {
        const auto character = static_cast<unsigned char>(code);
        std::size_t value = standard.find(static_cast<char>(character));
        if (value == std::string::npos) value = url.find(static_cast<char>(character));
        if (value == std::string::npos) {
            EXPECT_THROW(Base64CharValue(character), std::runtime_error) << "code " << code;
        } else {
            EXPECT_EQ(Base64CharValue(character), value) << "code " << code;
        }
    }
}

struct LineBreakCase {
    std::size_t textLength;
    std::size_t lineLength;
    std::vector<std::size_t> lines;
};

// No feed follows the last line even when it is full (128 by 64 gives {64, 64}); an empty text
// stays one empty line; and removing the feeds must give back the text.
TEST(InsertLineBreaks, PutsALineFeedAfterEveryFullLineButTheLast) {
    const std::vector<LineBreakCase> cases = {
        {130, 64, {64, 64, 2}},
        {128, 64, {64, 64}},
        {129, 64, {64, 64, 1}},
        {64, 64, {64}},
        {63, 64, {63}},
        {0, 64, {0}},
        {3, 1, {1, 1, 1}},
        {7, 0, {7}},  // a line length of 0 leaves the text alone
    };
    const std::string bytes = EveryByte();
    for (const LineBreakCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.textLength << " by " << c.lineLength);
        // The encoding of all 256 bytes is 344 characters, so every prefix up to 130 exists.
        const std::string text = Base64Encode(bytes).substr(0, c.textLength);
        const std::string broken = InsertLineBreaks(text, c.lineLength);
        EXPECT_EQ(LineLengths(broken), c.lines);
        std::string joined = broken;
        std::erase(joined, '\n');
        EXPECT_EQ(joined, text);
    }
}

// 100 bytes encode to 136 characters (34 groups of 4, the last one padded): PEM width 64 gives 64,
// 64 and 8, MIME width 76 gives 76 and 60, and each must equal the template at the same width and
// decode back with its feeds removed.
TEST(Base64EncodeLines, BreaksAHundredBytesIntoPemAndMimeLines) {
    const std::string bytes = EveryByte().substr(100, 100);
    const std::string pem = Base64EncodePem(bytes);
    const std::string mime = Base64EncodeMime(bytes);
    EXPECT_EQ(LineLengths(pem), (std::vector<std::size_t>{64, 64, 8}));
    EXPECT_EQ(LineLengths(mime), (std::vector<std::size_t>{76, 60}));
    EXPECT_EQ(pem, EncodeWithLineBreaks<64>(bytes));
    EXPECT_EQ(mime, EncodeWithLineBreaks<76>(bytes));
    for (const std::string* lines : {&pem, &mime}) {
        std::string joined = *lines;
        std::erase(joined, '\n');
        EXPECT_EQ(joined, Base64Encode(bytes));
        EXPECT_EQ(Base64Decode(*lines, true), bytes);
    }
}

}  // namespace
}  // namespace F4VR_Quiverna
