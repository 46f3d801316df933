// The formatting of the log's lines. Text from outside the plugin (game memory, the
// service, the system) reaches the log only as a %s argument, and a control byte there
// would split a line in two or garble it. So each byte below 0x20, and 0x7F, of a %s
// argument is written as \xHH (a line feed as \x0A). The format's own text, its tabs
// among them, and every other conversion come out as printf writes them: a line whose
// arguments hold no control byte is the same as printf's, byte for byte.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <optional>

namespace F4VR_Quiverna::debug_log {

// Writes at most `capacity` characters of the line into `out` (not terminated) and
// returns how many; nullopt when printf would fail.
std::optional<std::size_t> FormatLine(char* out, std::size_t capacity, const char* format, std::va_list args);

}  // namespace F4VR_Quiverna::debug_log
