// Base64 for the bodies of the service's requests and replies: an encoder with the
// standard and the URL-safe alphabet, a lenient group-by-group decoder that takes both
// alphabets and both pad characters, and encoders that break their output into lines.
// Bad input raises std::runtime_error or std::out_of_range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace F4VR_Quiverna {

std::string Base64Encode(const unsigned char* data, std::uint32_t length, bool url = false);
std::string Base64Encode(const std::string& text, bool url = false);

// With `removeLinefeeds`, every "\n" is dropped before decoding.
std::string Base64Decode(const std::string& text, bool removeLinefeeds = false);

// The value 0 to 63 of one character of either alphabet.
unsigned Base64CharValue(unsigned char character);

// A line feed after every `lineLength` characters, none at the end.
std::string InsertLineBreaks(std::string text, std::size_t lineLength);

template <std::size_t LineLength>
std::string EncodeWithLineBreaks(const std::string& text);

std::string Base64EncodePem(const std::string& text);   // lines of 64
std::string Base64EncodeMime(const std::string& text);  // lines of 76

}  // namespace F4VR_Quiverna
