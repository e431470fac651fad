#pragma once
// The one printf-style formatter, with the original platform's meanings:
//   in a wide format %s is a wide string and %S a narrow one; in a narrow format the reverse;
//   %hs/%hc are always narrow, %ls/%lc/%ws/%wc always wide;
//   h, l (32 bits, as on the original platform), ll, I64, I32, I (pointer size), z, j, t.
// Arguments are captured with their kind, so a wrong kind or a missing argument gives a visible
// marker ("<bad %d>", "<missing %s>") instead of undefined behaviour. A string of the other width
// than the conversion asks for is converted (UTF-8). A null string prints "(null)".
// Any argument with a GetString() member (CString, CStringA) passes as its pointer.
#include <mfc/MfcExport.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace qenmfc {

// One captured argument.
struct FormatArg {
    enum class Kind : unsigned char { Signed, Unsigned, Double, Narrow, Wide, Pointer, Other };
    Kind kind = Kind::Other;
    union {
        long long i;
        unsigned long long u;
        double d;
        const char* s;
        const wchar_t* w;
        const void* p;
    };
    FormatArg() : i(0) {}
};

MFC_API std::wstring formatArgs(std::wstring_view fmt, const FormatArg* args, std::size_t count);
MFC_API std::string formatArgs(std::string_view fmt, const FormatArg* args, std::size_t count);

namespace detail {

template <class T>
concept HasGetString = requires(const T& t) {
    { t.GetString() } -> std::convertible_to<const void*>;
};

template <class T>
FormatArg makeArg(const T& v)
{
    using D = std::remove_cvref_t<T>;
    FormatArg a;
    if constexpr (std::is_same_v<D, bool>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = v ? 1 : 0;
    } else if constexpr (std::is_enum_v<D>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = static_cast<long long>(v);
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = static_cast<long long>(v);
    } else if constexpr (std::is_integral_v<D>) {
        a.kind = FormatArg::Kind::Unsigned;
        a.u = static_cast<unsigned long long>(v);
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = FormatArg::Kind::Double;
        a.d = static_cast<double>(v);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        a.kind = FormatArg::Kind::Pointer;
        a.p = nullptr;
    } else if constexpr (std::is_array_v<D>) {
        return makeArg(static_cast<const std::remove_extent_t<D>*>(v));
    } else if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_same_v<P, char>) {
            a.kind = FormatArg::Kind::Narrow;
            a.s = v;
        } else if constexpr (std::is_same_v<P, wchar_t>) {
            a.kind = FormatArg::Kind::Wide;
            a.w = v;
        } else if constexpr (std::is_function_v<P>) {
            a.kind = FormatArg::Kind::Pointer;
            a.p = reinterpret_cast<const void*>(v);
        } else {
            a.kind = FormatArg::Kind::Pointer;
            a.p = static_cast<const void*>(v);
        }
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::wstring>) {
        return makeArg(v.c_str());
    } else if constexpr (HasGetString<D>) {
        return makeArg(v.GetString());
    } else {
        static_assert(!sizeof(D*), "qenmfc::format: this argument type cannot be formatted");
    }
    return a;
}

}  // namespace detail

template <class... A>
std::wstring format(const wchar_t* fmt, const A&... a)
{
    if constexpr (sizeof...(A) == 0) {
        return formatArgs(fmt ? std::wstring_view(fmt) : std::wstring_view(), nullptr, 0);
    } else {
        const FormatArg args[] = {detail::makeArg(a)...};
        return formatArgs(fmt ? std::wstring_view(fmt) : std::wstring_view(), args, sizeof...(A));
    }
}

template <class... A>
std::string format(const char* fmt, const A&... a)
{
    if constexpr (sizeof...(A) == 0) {
        return formatArgs(fmt ? std::string_view(fmt) : std::string_view(), nullptr, 0);
    } else {
        const FormatArg args[] = {detail::makeArg(a)...};
        return formatArgs(fmt ? std::string_view(fmt) : std::string_view(), args, sizeof...(A));
    }
}

}  // namespace qenmfc
