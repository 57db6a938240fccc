#pragma once
// The standard-library pieces that not every library we build with has yet (the browser build's libc++ 13 lacks
// <coroutine>, std::bit_cast and std::from_chars for floating point). Code that needs them uses these names;
// where the library has the piece, they are the library's own.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#define REEFDIVE_CORO_NS std
#else
#include <experimental/coroutine>
#define REEFDIVE_CORO_NS std::experimental
#endif

namespace dive::portable {

using REEFDIVE_CORO_NS::coroutine_handle;
using REEFDIVE_CORO_NS::suspend_always;
using REEFDIVE_CORO_NS::suspend_never;

// std::bit_cast: both compilers have the builtin that the library's own is made of.
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To bitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

// std::from_chars, floating point included: the same text is taken and the same value given (general format, no
// leading '+', no leading space, no hexadecimal prefix; out of range is std::errc::result_out_of_range).
template <class T>
    requires std::is_integral_v<T>
std::from_chars_result fromChars(const char* first, const char* last, T& value, int base = 10) {
    return std::from_chars(first, last, value, base);
}

template <class T>
    requires std::is_floating_point_v<T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars) || (defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 11)
    return std::from_chars(first, last, value);
#else
    // strtod's grammar is wider (space, '+', hexadecimal): refuse what from_chars refuses first. The library's
    // locale is always "C" here, so the decimal point is '.'.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                       *p == 'n' || *p == 'N'))
        return {first, std::errc::invalid_argument};
    if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
        value = *first == '-' ? T(-0.0) : T(0);
        return {p + 1, std::errc()};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = std::strtof(text.c_str(), &end);
    else if constexpr (std::is_same_v<T, double>)
        v = std::strtod(text.c_str(), &end);
    else
        v = std::strtold(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
#endif
}

}  // namespace dive::portable

#undef REEFDIVE_CORO_NS
