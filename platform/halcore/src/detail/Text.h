#pragma once
// Small text and file helpers shared by Halcore's sources (not exported).
#include <mfc/CString.h>

#include <string>
#include <string_view>
#include <vector>

namespace halcore::detail {

inline std::wstring_view view(const CString& s) noexcept
{
    return {s.GetString(), static_cast<std::size_t>(s.GetLength())};
}

inline CString toCString(std::wstring_view v)
{
    return CString(std::wstring(v));
}

std::string toUtf8(std::wstring_view text);
std::wstring fromUtf8(std::string_view text);
// UTF-16LE bytes (without mark); a lone surrogate or an odd last byte becomes U+FFFD.
std::wstring fromUtf16Le(std::string_view bytes);

// Native path of a Windows-form or native path.
std::string nativePath(std::wstring_view path);

// Whole file; false when it cannot be read.
bool readFile(const std::string& nativePath, std::string& bytes);
// Writes beside the target and renames over it, so a failed write leaves the old file whole.
// Missing folders are not created. On failure errorText tells why.
bool writeFileAtomic(const std::string& nativePath, std::string_view bytes, std::wstring* errorText = nullptr);
// The same for bytes given in chunks, written in order.
bool writeFileAtomic(const std::string& nativePath, const std::vector<std::string_view>& chunks,
                     std::wstring* errorText = nullptr);

bool equalsNoCase(std::wstring_view a, std::wstring_view b) noexcept;

// Shortest text that reads back as the same double ("0.1", "2.5", "1e+300"); '.' always.
std::wstring doubleToText(double value);
// Whole text as a number (blanks around allowed); false when it is none.
bool parseInt(std::wstring_view text, int& value) noexcept;
bool parseDouble(std::wstring_view text, double& value) noexcept;
// Leading number as the C runtime reads it (blanks skipped, stops at the first other
// character); 0 when there is none.
int leadingInt(std::wstring_view text) noexcept;
double leadingDouble(std::wstring_view text) noexcept;

}  // namespace halcore::detail
