// The site report run on one input in every format, and what every run must
// be: the fuzzer's harness, which the unit tests also use to replay its finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Runs the report on the bytes as a site file on standard input, in each
// format; returns what is wrong with the first run that fails, or "".
std::string check_report_input(std::string_view input);

inline std::string check_report_bytes(const std::uint8_t* data, std::size_t size)
{
    return check_report_input(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Text that a terminal shows as it is: valid UTF-8 and no control character
// but the line feed.
bool terminal_safe(std::string_view text);

// A JSON text by RFC 8259, in UTF-8.
bool valid_json(std::string_view text);
