/*
 * Converts between text encodings, reads and writes whole files, and turns numbers into text and
 * back for the rest of the library. The encoding and path functions forward to the platform layer.
 * Number parsing comes in two kinds: the strict functions trim blanks through a shared helper,
 * demand that the whole text is a number and report failure, while the leading ones take what they
 * can from the front and fall back to 0.
 */
#include "detail/Text.h"

#include <win/CRuntime.h>
#include <win/CodePage.h>
#include <win/Path.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace halcore::detail {

std::string toUtf8(std::wstring_view text)
{
    return qenwin::wideToCodePage(text, CP_UTF8);
}

std::wstring fromUtf8(std::string_view text)
{
    return qenwin::codePageToWide(text, CP_UTF8);
}

std::wstring fromUtf16Le(std::string_view bytes)
{
    return qenwin::utf16LeToWide(bytes);
}

std::string nativePath(std::wstring_view path)
{
    return qenwin::toNativePath(path);
}

bool readFile(const std::string& nativePath, std::string& bytes)
{
    bytes.clear();
    std::FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // After an error, bytes may hold a partial file.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

namespace {

std::wstring errnoText(const char* what, int err)
{
    return fromUtf8(std::string(what) + ": " + std::strerror(err));
}

}  // namespace

bool writeFileAtomic(const std::string& nativePath, std::string_view bytes, std::wstring* errorText)
{
    return writeFileAtomic(nativePath, std::vector<std::string_view>{bytes}, errorText);
}

bool writeFileAtomic(const std::string& nativePath, const std::vector<std::string_view>& chunks,
                     std::wstring* errorText)
{
    // The same folder keeps the rename within one directory, and the process id keeps two
    // processes from sharing a temporary file: process 42 writes "a.txt" through "a.txt.tmp-42".
    const std::string temp = nativePath + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errorText)
            *errorText = errnoText(nativePath.c_str(), errno);
        return false;
    }
    for (const std::string_view bytes : chunks) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // write may accept fewer bytes than asked, so done advances by what was taken and the
            // loop sends the rest.
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // Saved first, because close and unlink may overwrite errno before the message is
                // built.
                const int err = errno;
                ::close(fd);
                ::unlink(temp.c_str());
                if (errorText)
                    *errorText = errnoText(nativePath.c_str(), err);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    // The order matters: the data is flushed to disk before the rename makes it visible under the
    // target name, and a failing step stops those after it.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), nativePath.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        if (errorText)
            *errorText = errnoText(nativePath.c_str(), err);
        return false;
    }
    return true;
}

bool equalsNoCase(std::wstring_view a, std::wstring_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    // Equal characters skip the lowercase conversion; only differing ones need it.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && qenwin::lowerChar(a[i]) != qenwin::lowerChar(b[i]))
            return false;
    return true;
}

std::wstring doubleToText(double value)
{
    // The shortest form of a double needs far fewer than 64 characters, so to_chars cannot run out
    // of room.
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::wstring(buffer, r.ptr);
}

namespace {

std::string asciiTrimmed(std::wstring_view text, bool& ascii)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && std::iswspace(static_cast<wint_t>(text[b])))
        ++b;
    while (e > b && std::iswspace(static_cast<wint_t>(text[e - 1])))
        --e;
    std::string s;
    ascii = true;
    for (std::size_t i = b; i < e; ++i) {
        // The text collected so far is incomplete at this point, so callers must check ascii
        // before using it.
        if (text[i] > 0x7f) {
            ascii = false;
            break;
        }
        s.push_back(static_cast<char>(text[i]));
    }
    return s;
}

}  // namespace

bool parseInt(std::wstring_view text, int& value) noexcept
{
    bool ascii = false;
    const std::string s = asciiTrimmed(text, ascii);
    if (!ascii || s.empty())
        return false;
    const char* b = s.data();
    // from_chars does not accept a leading plus sign.
    if (*b == '+')
        ++b;
    int v = 0;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    // The end check rejects trailing characters: "12x" stops at the x and fails. On failure, value
    // keeps what it had.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    value = v;
    return true;
}

bool parseDouble(std::wstring_view text, double& value) noexcept
{
    bool ascii = false;
    const std::string s = asciiTrimmed(text, ascii);
    if (!ascii || s.empty())
        return false;
    const char* b = s.data();
    if (*b == '+')
        ++b;
    double v = 0;
    // from_chars ignores the locale, so the decimal separator is a point everywhere.
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    value = v;
    return true;
}

int leadingInt(std::wstring_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        v = v * 10 + (text[i] - L'0');
        // Capping on every digit keeps v from overflowing on long input. The cap is one above the
        // largest int so that "-2147483648" still comes out exactly; a positive value is cut to
        // 2147483647 below.
        if (v > 2147483648LL)
            v = 2147483648LL;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        v = 2147483647LL;
    return static_cast<int>(v);
}

double leadingDouble(std::wstring_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    std::string s;
    // Copies only characters that can occur in a decimal number, at most 400: "2.5kg" gives "2.5".
    // A leftover such as the e in "2.5e" is left to from_chars, which still reads 2.5.
    for (; i < text.size() && s.size() < 400; ++i) {
        const wchar_t c = text[i];
        if (!((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E'))
            break;
        s.push_back(static_cast<char>(c));
    }
    const char* b = s.data();
    if (!s.empty() && *b == '+')
        ++b;
    double v = 0;
    // from_chars reads the longest prefix that is a number and ignores the rest.
    std::from_chars(b, s.data() + s.size(), v);
    return v;
}

}  // namespace halcore::detail
