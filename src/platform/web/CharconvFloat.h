// Reading floating-point numbers with std::from_chars in the browser build: the C++ library that
// comes with Debian's emscripten reads only integers with it. Included ahead of every file of
// that build (cmake/Web.cmake); the desktop's library has its own. It reads what from_chars
// reads: no leading space or '+', no hexadecimal in the general format, no exponent in the
// fixed one, "inf" and "nan" as words.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std {

namespace gridwar_charconv {
template <class T>
from_chars_result read(const char* first, const char* last, T& value, chars_format fmt) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const bool hexLead = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v' ||
        (hexLead && fmt != chars_format::hex))
        return {first, errc::invalid_argument};
    std::string text(first, last);
    if (fmt == chars_format::fixed) {
        const size_t e = text.find_first_of("eE");
        if (e != std::string::npos) text.resize(e);
    }
    errno = 0;
    char* end = nullptr;
    const T v = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                           : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc()};
}
}  // namespace gridwar_charconv

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return gridwar_charconv::read(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return gridwar_charconv::read(first, last, value, fmt);
}

}  // namespace std

#endif
