/*
 * Turns dot-grouped digits into plain digits inside the caller's own buffer. Outer spaces and the
 * sign come off first, then each group is checked and added to a running magnitude. The buffer is
 * written only after the last group has passed, so a refusal leaves it unchanged.
 */
#include "NormalizeGroupedInteger.h"

#include <halcore/CTokenizer.h>
#include <mfc/CString.h>

#include <cstdint>
#include <cwchar>
#include <limits>

int NormalizeGroupedInteger(wchar_t* buffer)
{
    if (!buffer)
        return 0;
    CString text(buffer);
    text.Trim();
    if (text.IsEmpty())
        return 0;
    int sign = 1;
    if (text[0] == L'-') {
        sign = -1;
        text = text.Mid(1);
        if (text.IsEmpty())
            return 0;
    }
    // Accumulated as a magnitude, so that the most negative value fits too.
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = sign > 0 ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                                         : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    CTokenizer groups(text, L".");
    CString group;
    int index = 0;
    bool any = false;
    while (groups.Next(group)) {
        any = true;
        // Only the first group may be shorter than three digits: "12.345" passes, "12.34" does
        // not.
        if (group.GetLength() > 3 || (index > 0 && group.GetLength() != 3))
            return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < group.GetLength(); ++i) {
            const wchar_t c = group[i];
            if (c < L'0' || c > L'9')
                return 0;
            value = value * 10 + static_cast<std::uint64_t>(c - L'0');
        }
        // Tested before multiplying, so the sum cannot pass the limit. For a positive number, a
        // last group of 807 gives the quotient 9223372036854775; 808 gives one less, and the same
        // leading groups are refused.
        if (magnitude > (limit - value) / 1000)
            return 0;
        magnitude = magnitude * 1000 + value;
        ++index;
    }
    long long result = 0;
    if (!any)
        result = sign;
    else if (sign < 0)
        result = magnitude == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
    else
        result = static_cast<long long>(magnitude);
    CString out;
    out.Format(L"%lld", result);
    // Never longer than the text it replaces.
    std::wmemcpy(buffer, out.GetString(), static_cast<std::size_t>(out.GetLength()) + 1);
    return 1;
}
