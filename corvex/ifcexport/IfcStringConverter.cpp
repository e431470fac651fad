/*
 * Turns texts into string literals of the exchange file and back. Writing goes character by
 * character and puts whatever may not stand as plain ASCII into hexadecimal runs of one UTF-16
 * unit each. Reading in autoDecode is a single pass that gathers the units of neighbouring runs
 * and converts them only when something else follows, because a surrogate pair is written as two
 * runs. The single-directive decoders instead search and replace over the whole text until no
 * directive they can decode is left.
 */
#include "corvex/ifcexport/IfcStringConverter.h"

#include <string>
#include <vector>

namespace {

const wchar_t kApostrophe = L'\'';

// The digit's value 0 to 15 in either case, or -1 for another character, which callers use as the
// test for a digit.
int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

bool startsAt(const std::wstring& text, std::size_t pos, const wchar_t* what)
{
    // compare cuts the range at the end of the text, so a directive broken off there is simply
    // unequal. pos must not lie beyond the end, or compare throws; the callers pass an index
    // inside the text.
    return text.compare(pos, std::char_traits<wchar_t>::length(what), what) == 0;
}

void appendRun(std::wstring& out, unsigned unit)
{
    static const wchar_t* const kHex = L"0123456789ABCDEF";
    out += L"\\X2\\";
    // Four digits from the highest down, so 0x27 gives 0027. Bits above the sixteenth would be
    // lost, which is why encode_2byte splits larger codes first.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
    out += L"\\X0\\";
}

// The groups of `width` hexadecimal digits of text[first, last); false when the digits are no
// whole number of groups or hold another character.
bool readGroups(const std::wstring& text, std::size_t first, std::size_t last, int width,
                std::vector<unsigned long>& groups)
{
    groups.clear();
    // last must not lie before first, as the difference is unsigned. The test also keeps the inner
    // loop below last: eight digits at width 4 make two groups, six digits are refused.
    if ((last - first) % static_cast<std::size_t>(width) != 0)
        return false;
    for (std::size_t i = first; i < last; i += static_cast<std::size_t>(width)) {
        unsigned long value = 0;
        for (int k = 0; k < width; ++k) {
            const int digit = hexValue(text[i + static_cast<std::size_t>(k)]);
            // Groups read so far stay in the vector on failure, so callers may use it only after
            // true.
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<unsigned long>(digit);
        }
        groups.push_back(value);
    }
    return true;
}

// UTF-16 units to wide characters: a high surrogate followed by a low one becomes one
// character, any other unit stands for itself.
void appendUnits(std::wstring& out, const std::vector<unsigned long>& units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        const unsigned long u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The low unit is used up here, hence the extra step of i.
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u != 0) {
            out += static_cast<wchar_t>(u);
        }
    }
}

}  // namespace

CString IfcStringConverter::autoencode(const CString& text)
{
    if (text.IsEmpty() || text == L"$")
        return CString(L"$");
    const std::wstring& s = text.str();
    // A lone apostrophe is content, not a pair of quotes.
    const bool quoted = s.size() >= 2 && s.front() == kApostrophe && s.back() == kApostrophe;
    // Two apostrophes alone have empty content and become an empty literal, whereas the empty text
    // has already become "$" above.
    const CString content = quoted ? CString(s.substr(1, s.size() - 2)) : text;
    return CString(L"'") + encode_2byte(content) + CString(L"'");
}

CString IfcStringConverter::encode_2byte(const CString& text)
{
    std::wstring out;
    out.reserve(static_cast<std::size_t>(text.GetLength()) + 8);
    for (wchar_t ch : text.str()) {
        const unsigned long code = static_cast<unsigned long>(ch);
        if (code == L'\\') {
            out += L"\\\\";
        } else if (code >= 32 && code <= 126 && code != static_cast<unsigned long>(kApostrophe)) {
            out += ch;
        } else if (code > 0xFFFF) {
            if (code > 0x10FFFF) {
                // No character: written as the replacement character.
                appendRun(out, 0xFFFD);
                continue;
            }
            // 0x1F600 leaves 0xF600 after the subtraction; its upper ten bits 0x3D give D83D, its
            // lower ten 0x200 give DE00.
            const unsigned long v = code - 0x10000;
            appendRun(out, static_cast<unsigned>(0xD800 + (v >> 10)));
            appendRun(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
        } else {
            appendRun(out, static_cast<unsigned>(code));
        }
    }
    return CString(std::move(out));
}

CString IfcStringConverter::encode_4byte(const CString&)
{
    return CString();
}

CString IfcStringConverter::encode_8bit(const char&)
{
    return CString();
}

CString IfcStringConverter::encode_ISO8859(const CString&, const int&)
{
    return CString();
}

CString IfcStringConverter::autoDecode(const CString& text)
{
    if (text == L"$")
        return text;
    const std::wstring& s = text.str();
    const std::size_t n = s.size();
    std::wstring out;
    out.reserve(n);
    std::vector<unsigned long> units;   // of adjacent \X2\ runs, so that a pair split over two runs joins
    std::vector<unsigned long> groups;
    // Must run before anything else is added to the output, otherwise gathered units would land
    // behind text that follows them in the source.
    auto flush = [&]() {
        appendUnits(out, units);
        units.clear();
    };
    std::size_t i = 0;
    while (i < n) {
        if (s[i] != L'\\') {
            flush();
            out += s[i++];
            continue;
        }
        // Both backslashes are consumed together, so the second cannot open a directive: a doubled
        // backslash followed by X2 and another doubled one comes back as the plain text \X2\.
        if (i + 1 < n && s[i + 1] == L'\\') {
            flush();
            out += L'\\';
            i += 2;
            continue;
        }
        if (startsAt(s, i, L"\\S\\") && i + 3 < n) {
            flush();
            // The directive moves a character into the upper half of the 8-bit range: for \S\d,
            // 100 + 128 gives 228.
            out += static_cast<wchar_t>((static_cast<unsigned long>(s[i + 3]) + 128) % 256);
            i += 4;
            continue;
        }
        if (startsAt(s, i, L"\\X\\") && i + 4 < n && hexValue(s[i + 3]) >= 0 && hexValue(s[i + 4]) >= 0) {
            flush();
            const int code = hexValue(s[i + 3]) * 16 + hexValue(s[i + 4]);
            if (code != 0)
                out += static_cast<wchar_t>(code);
            i += 5;
            continue;
        }
        const bool x2 = startsAt(s, i, L"\\X2\\");
        if (x2 || startsAt(s, i, L"\\X4\\")) {
            const std::size_t end = s.find(L"\\X0\\", i + 4);
            if (end != std::wstring::npos && readGroups(s, i + 4, end, x2 ? 4 : 8, groups)) {
                if (x2) {
                    units.insert(units.end(), groups.begin(), groups.end());
                } else {
                    flush();
                    // These groups are whole characters of eight digits, so no pairs are joined;
                    // zero and values above 0x10FFFF are left out.
                    for (unsigned long code : groups)
                        if (code != 0 && code <= 0x10FFFF)
                            out += static_cast<wchar_t>(code);
                }
                i = end + 4;
                continue;
            }
        }
        // No directive: the backslash stands for itself.
        flush();
        out += s[i++];
    }
    flush();
    return CString(std::move(out));
}

CString IfcStringConverter::decode_ISO8859(const CString& text)
{
    CString result = text;
    for (;;) {
        const int pos = result.Find(L"\\S\\");
        if (pos < 0 || pos + 3 >= result.GetLength())
            break;
        const wchar_t c = result[pos + 3];
        const CString directive = result.Mid(pos, 4);
        // Replaces all equal directives at once, four characters by one, so the text shrinks on
        // every pass and the loop ends.
        result.Replace(directive, CString(static_cast<wchar_t>((static_cast<unsigned long>(c) + 128) % 256)));
    }
    return result;
}

CString IfcStringConverter::decode_8bit(const CString& text)
{
    CString result = text;
    for (;;) {
        const int pos = result.Find(L"\\X\\");
        if (pos < 0)
            break;
        const CString digits = result.Mid(pos + 3, 2);
        int code = 0;
        for (int k = 0; k < digits.GetLength() && hexValue(digits[k]) >= 0; ++k)
            code = code * 16 + hexValue(digits[k]);
        // \X\E9 gives 14 * 16 + 9 = 233. The replacement is at most one character for at least
        // three, so this loop ends too.
        const CString replacement = code == 0 ? CString() : CString(static_cast<wchar_t>(code));
        result.Replace(CString(L"\\X\\") + digits, replacement);
    }
    return result;
}

CString IfcStringConverter::decode_2Byte(const CString& text)
{
    std::wstring s = text.str();
    std::vector<unsigned long> groups;
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = s.find(L"\\X2\\", from);
        if (start == std::wstring::npos)
            break;
        const std::size_t end = s.find(L"\\X0\\", start + 4);
        if (end == std::wstring::npos)
            break;
        if (!readGroups(s, start + 4, end, 4, groups)) {
            from = start + 1;   // a malformed run stays; later runs are still decoded
            continue;
        }
        const std::wstring run = s.substr(start, end + 4 - start);
        std::wstring decoded;
        appendUnits(decoded, groups);
        std::wstring next;
        next.reserve(s.size());
        std::size_t pos = 0;
        // Every copy of this same run is replaced in one sweep into a new string, so a text that
        // repeats one character many times is not searched again for each copy.
        for (std::size_t hit = s.find(run); hit != std::wstring::npos; hit = s.find(run, pos)) {
            next.append(s, pos, hit - pos);
            next += decoded;
            pos = hit + run.size();
        }
        next.append(s, pos, std::wstring::npos);
        s = std::move(next);
        // The positions have shifted, so the search starts over. Malformed runs are met and
        // skipped again, and each success shortens the text, which bounds the loop.
        from = 0;
    }
    return CString(std::move(s));
}
