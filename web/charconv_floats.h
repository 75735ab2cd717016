// For a C++ library without the floating-point conversions of <charconv>
// (the one of Debian's emscripten): included before each file of the site
// report, they say they cannot convert, and the report's own fallback to the
// C library's strtod and snprintf, which rounds alike, does the work.
#pragma once

#include <charconv>
#include <system_error>

namespace std {
inline to_chars_result to_chars(char* first, char*, double, chars_format, int)
{
    return {first, errc::not_supported};
}
inline from_chars_result from_chars(const char* first, const char*, double&,
                                    chars_format = chars_format::general)
{
    return {first, errc::not_supported};
}
}  // namespace std
