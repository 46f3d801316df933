/*
 * Formats one log line printf-style into a caller's fixed buffer, escaping control bytes in narrow
 * %s arguments. FormatLine walks the format, copying plain text in runs and turning %% into one
 * percent. Each other conversion goes to ReadConversion, which rebuilds its spec with any stars
 * replaced by numbers. AppendConversion then pulls the argument of the matching type from a
 * private copy of the va_list, and either writes it through AppendText or lets snprintf format it
 * through AppendFormatted. Every write passes through Line, which drops whatever exceeds the
 * capacity, so the output is cut short rather than overrun.
 */
#include "host/log_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <type_traits>

namespace F4VR_Quiverna::debug_log {
namespace {

// The line as it grows, cut at its capacity.
class Line {
public:
    // The buffer is borrowed: Line never owns it or terminates it, and length_ starts at zero.
    Line(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

    void Append(const char* text, std::size_t length) {
        // Copies only as much of the run as still fits. With capacity 10, length 8 and a 5-byte
        // run, room is 2, so only the first 2 bytes land.
        const std::size_t room = capacity_ - length_;
        const std::size_t taken = std::min(room, length);
        std::memcpy(out_ + length_, text, taken);
        length_ += taken;
    }
    void Append(char c, std::size_t count = 1) {
        // Also stops at the capacity, so a padding count larger than the room left fills only up
        // to the end.
        for (; count > 0 && length_ < capacity_; --count) out_[length_++] = c;
    }
    std::size_t Length() const { return length_; }

private:
    char* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

// Covers bytes 0x00 to 0x1F and 0x7F; bytes 0x80 and above pass through unchanged, so multi-byte
// UTF-8 text is not escaped.
bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// One conversion, its stars already replaced by their numbers.
struct Conversion {
    // Rebuilt by ReadConversion from the parsed pieces rather than copied from the format, so a
    // star appears here as its number; at most 63 characters are kept before the terminator.
    std::array<char, 64> spec{};  // "%-5.2f" and the like, terminated
    bool leftAligned = false;
    int width = 0;
    int precision = -1;  // none
    // Points into the format string, so it is valid only while the format is.
    std::string_view length;
    char type = 0;
};

// A %s argument: at most `precision` bytes, each control byte escaped, padded to the width.
void AppendText(Line& line, const Conversion& conversion, const char* text) {
    if (text == nullptr) text = "(null)";
    // With a precision, the scan stops at the first NUL or after precision bytes, whichever comes
    // first, so an unterminated buffer is not read past it; %.3s of "abcdef" takes 3 bytes.
    const std::size_t bytes = conversion.precision >= 0
                                  ? static_cast<std::size_t>(std::find(text, text + conversion.precision, '\0') - text)
                                  : std::strlen(text);
    // Width is measured against the escaped form: each control byte becomes four characters, hence
    // three extra. "a", a line feed and "b" under %6s count 3+3 = 6, so they get no padding.
    std::size_t shown = bytes;
    for (std::size_t i = 0; i < bytes; ++i) {
        if (IsControlByte(static_cast<unsigned char>(text[i]))) shown += 3;
    }
    // No padding when the width is zero or already met.
    const std::size_t padding = conversion.width > 0 && static_cast<std::size_t>(conversion.width) > shown
                                    ? static_cast<std::size_t>(conversion.width) - shown
                                    : 0;
    if (!conversion.leftAligned) line.Append(' ', padding);
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsControlByte(byte)) {
            line.Append(text[i]);
            continue;
        }
        constexpr char kHex[] = "0123456789ABCDEF";
        // The upper four bits pick the first hex digit and the lower four the second, so byte 0x1B
        // becomes \x1B.
        const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        line.Append(escape, sizeof escape);
    }
    if (conversion.leftAligned) line.Append(' ', padding);
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
// Any other conversion, as printf writes it.
template <class Value>
bool AppendFormatted(Line& line, const Conversion& conversion, Value value) {
    // One conversion is bounded at 512 bytes. snprintf truncates longer output but returns the
    // full length, so the append is capped at the 511 bytes the piece actually holds.
    std::array<char, 512> piece;
    const int written = std::snprintf(piece.data(), piece.size(), conversion.spec.data(), value);
    // A negative return means snprintf itself failed, and FormatLine then gives up on the whole
    // line.
    if (written < 0) return false;
    line.Append(piece.data(), std::min(static_cast<std::size_t>(written), piece.size() - 1));
    return true;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Reads one conversion after its '%', taking the numbers of its stars from `args`.
// Returns where the format goes on.
const char* ReadConversion(const char* p, std::va_list& args, Conversion& conversion) {
    // at is the write position in conversion.spec; put clips every piece so the spec never exceeds
    // 63 characters plus its terminator.
    std::size_t at = 0;
    auto put = [&](const char* text, std::size_t length) {
        length = std::min(length, conversion.spec.size() - 1 - at);
        std::memcpy(conversion.spec.data() + at, text, length);
        at += length;
    };
    auto putNumber = [&](int number) {
        std::array<char, 16> digits;
        const int length = std::snprintf(digits.data(), digits.size(), "%d", number);
        put(digits.data(), static_cast<std::size_t>(std::max(length, 0)));
    };
    // The spec carries its own percent sign, since snprintf needs a complete conversion.
    put("%", 1);
    // Flags may come in any order and number; only '-' is remembered, because AppendText does its
    // own padding.
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
        if (*p == '-') conversion.leftAligned = true;
        put(p++, 1);
    }
    if (*p == '*') {
        ++p;
        // A star width comes from the next int argument. A negative one means left alignment: the
        // spec keeps the signed number, which printf reads as the '-' flag plus a width, while
        // width stores the magnitude for AppendText. An argument of -8 with %*s gives spec "%-8s"
        // and width 8.
        conversion.width = va_arg(args, int);
        if (conversion.width < 0) conversion.leftAligned = true;
        putNumber(conversion.width);
        if (conversion.width < 0) conversion.width = -conversion.width;
    } else {
        for (; *p >= '0' && *p <= '9'; ++p) {
            conversion.width = conversion.width * 10 + (*p - '0');
            put(p, 1);
        }
    }
    if (*p == '.') {
        ++p;
        // A bare '.' gives precision 0. A negative star precision is treated as no precision at
        // all, so it is left out of the spec and precision stays -1.
        int precision = 0;
        if (*p == '*') {
            ++p;
            precision = va_arg(args, int);
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) precision = precision * 10 + (*p - '0');
        }
        if (precision >= 0) {
            conversion.precision = precision;
            put(".", 1);
            putNumber(precision);
        }
    }
    // Length modifiers are taken as one run, so ll or hh arrive as two characters and the Append
    // functions compare the whole run.
    const char* lengthStart = p;
    while (*p != '\0' && std::strchr("hljztL", *p) != nullptr) ++p;
    conversion.length = std::string_view(lengthStart, static_cast<std::size_t>(p - lengthStart));
    put(lengthStart, conversion.length.size());
    // The type is the terminator when the format ends right after the percent. AppendConversion
    // then rejects it, and p stays on the terminator, so the loop ends.
    conversion.type = *p;
    if (*p != '\0') put(p++, 1);
    conversion.spec[at] = '\0';
    return p;
}

// Each branch reads the argument at the size its modifier names. Reading the wrong size from a
// va_list would misalign every argument after it.
bool AppendSigned(Line& line, const Conversion& c, std::va_list& args) {
    if (c.length == "l") return AppendFormatted(line, c, va_arg(args, long));
    if (c.length == "ll") return AppendFormatted(line, c, va_arg(args, long long));
    if (c.length == "j") return AppendFormatted(line, c, va_arg(args, std::intmax_t));
    if (c.length == "z") return AppendFormatted(line, c, va_arg(args, std::make_signed_t<std::size_t>));
    if (c.length == "t") return AppendFormatted(line, c, va_arg(args, std::ptrdiff_t));
    return AppendFormatted(line, c, va_arg(args, int));  // hh and h come promoted
}

bool AppendUnsigned(Line& line, const Conversion& c, std::va_list& args) {
    if (c.length == "l") return AppendFormatted(line, c, va_arg(args, unsigned long));
    if (c.length == "ll") return AppendFormatted(line, c, va_arg(args, unsigned long long));
    if (c.length == "j") return AppendFormatted(line, c, va_arg(args, std::uintmax_t));
    if (c.length == "z") return AppendFormatted(line, c, va_arg(args, std::size_t));
    if (c.length == "t") return AppendFormatted(line, c, va_arg(args, std::make_unsigned_t<std::ptrdiff_t>));
    return AppendFormatted(line, c, va_arg(args, unsigned));
}

// A wide character as it comes through "...": Windows' is narrower than int, so promoted.
using WideCharArgument = std::conditional_t<(sizeof(std::wint_t) < sizeof(int)), int, std::wint_t>;

// Picks the argument's type from the conversion letter and its length run. Any letter not listed
// returns false, so the line fails rather than guessing how many bytes to read.
bool AppendConversion(Line& line, const Conversion& c, std::va_list& args) {
    switch (c.type) {
        case 'd': case 'i': return AppendSigned(line, c, args);
        case 'o': case 'u': case 'x': case 'X': return AppendUnsigned(line, c, args);
        case 'c':
            if (c.length == "l") return AppendFormatted(line, c, va_arg(args, WideCharArgument));
            return AppendFormatted(line, c, va_arg(args, int));
        case 's':
            // Wide strings skip escaping and go straight to snprintf.
            if (c.length == "l") return AppendFormatted(line, c, va_arg(args, const wchar_t*));
            AppendText(line, c, va_arg(args, const char*));
            return true;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            if (c.length == "L") return AppendFormatted(line, c, va_arg(args, long double));
            return AppendFormatted(line, c, va_arg(args, double));
        case 'p': return AppendFormatted(line, c, va_arg(args, void*));
        case 'n': va_arg(args, void*); return true;  // counts nothing here
        default: return false;  // not a conversion printf knows
    }
}

}  // namespace

// The va_list is copied so the caller's list stays unread. The copy is advanced by every
// conversion, star arguments included, in format order.
std::optional<std::size_t> FormatLine(char* out, std::size_t capacity, const char* format, std::va_list args) {
    Line line(out, capacity);
    std::va_list own;
    va_copy(own, args);
    bool ok = true;
    for (const char* p = format; ok && *p != '\0';) {
        if (*p != '%') {
            // Plain text up to the next percent, or to the end, goes in as one run.
            const char* end = std::strchr(p, '%');
            if (end == nullptr) end = p + std::strlen(p);
            line.Append(p, static_cast<std::size_t>(end - p));
            p = end;
        } else if (p[1] == '%') {
            line.Append('%');
            p += 2;
        } else {
            Conversion conversion;
            p = ReadConversion(p + 1, own, conversion);
            // Once a conversion fails, the loop stops and the caller gets nullopt instead of a
            // length.
            ok = AppendConversion(line, conversion, own);
        }
    }
    va_end(own);
    if (!ok) return std::nullopt;
    return line.Length();
}

}  // namespace F4VR_Quiverna::debug_log
