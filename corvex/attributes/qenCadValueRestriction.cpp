/*
 * Turns a restriction into its one-line text and back, and tests value texts against it. Reading
 * clears the object, splits the text at ':' and lets the first part, the kind, decide which
 * members the rest fills. Writing and testing switch on the same m_kind and ignore the members of
 * the other kinds. Compiled patterns are shared by all objects through one static cache, so
 * repeated tests do not compile the same pattern again while it stays cached.
 */
#include "corvex/attributes/qenCadValueRestriction.h"

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <memory>
#include <regex>
#include <string>
#include <unordered_map>

namespace {

constexpr double kTolerance = 1e-10;

// Parts of text split at sep, a trailing empty part dropped.
std::vector<CString> splitParts(const CString& text, wchar_t sep)
{
    std::vector<CString> parts;
    int start = 0;
    for (;;) {
        const int at = text.Find(sep, start);
        if (at < 0) {
            parts.push_back(text.Mid(start));
            break;
        }
        parts.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
    // Splitting "x;y;" leaves an empty part behind the last separator, which is not a value. Only
    // one is dropped: "a;;" gives "a" and one empty part, and an empty text gives no parts at all.
    if (!parts.empty() && parts.back().IsEmpty())
        parts.pop_back();
    return parts;
}

// The leading decimal number of the text with '.' as decimal point; 0 without one.
double leadingNumber(const CString& text)
{
    const std::string narrow(CStringA(text).GetString());
    const char* begin = narrow.c_str();
    // strtod in the "C" way, independent of the process locale.
    std::size_t i = 0;
    while (begin[i] == ' ' || begin[i] == '\t')
        ++i;
    std::size_t j = i;
    if (begin[j] == '+' || begin[j] == '-')
        ++j;
    bool digits = false;
    while (begin[j] >= '0' && begin[j] <= '9') {
        ++j;
        digits = true;
    }
    if (begin[j] == '.') {
        ++j;
        while (begin[j] >= '0' && begin[j] <= '9') {
            ++j;
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // The exponent counts only with a digit behind it, otherwise the number ends before the 'e':
    // "2e3" is 2000, but "3em" is 3.
    if (begin[j] == 'e' || begin[j] == 'E') {
        std::size_t k = j + 1;
        if (begin[k] == '+' || begin[k] == '-')
            ++k;
        if (begin[k] >= '0' && begin[k] <= '9') {
            j = k;
            while (begin[j] >= '0' && begin[j] <= '9')
                ++j;
        }
    }
    std::string number(begin + i, begin + j);
    // strtod expects the decimal point of the current locale. Under one with a comma, "1.5" has to
    // be handed over as "1,5" or it would be read as 1.
    for (char& c : number)
        if (c == '.')
            c = *std::localeconv()->decimal_point;
    return std::strtod(number.c_str(), nullptr);
}

int toInt(const CString& text)
{
    // Text without a leading integer gives 0, so a restriction text that starts without one is
    // read as kind 0.
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

// Compiled patterns by text (main thread only); a pattern that does not compile is kept as null.
// Matching runs in polynomial time (the breadth-first executor); a pattern with a back-reference
// does not compile in that mode and so is invalid.
const std::wregex* compiledPattern(const CString& pattern)
{
    static std::unordered_map<std::wstring, std::unique_ptr<std::wregex>> cache;
    constexpr std::size_t kMaxCached = 256;
    auto found = cache.find(pattern.str());
    // A stored null is a hit too, so a pattern that does not compile costs its exception only once
    // while it stays in the cache.
    if (found != cache.end())
        return found->second.get();
    std::unique_ptr<std::wregex> compiled;
    try {
        compiled = std::make_unique<std::wregex>(pattern.str(), std::regex::ECMAScript | std::regex::icase | std::regex_constants::__polynomial);
    } catch (const std::regex_error&) {
        compiled.reset();
    }
    // A full cache is emptied as a whole, which destroys the expressions handed out earlier. A
    // returned pointer must therefore be used up before the next call, as isValueValid does.
    if (cache.size() >= kMaxCached)
        cache.clear();
    return cache.emplace(pattern.str(), std::move(compiled)).first->second.get();
}

}  // namespace

void qenCadValueRestriction::clear()
{
    *this = qenCadValueRestriction();
}

CString qenCadValueRestriction::serializeToSimpleString() const
{
    CString text;
    switch (m_kind) {
    case eNone:
        text.Format(L"%i", 0);
        break;
    case eRange:
        // Limits 0.5 and 10, both inclusive, give "1:0.500000:10.000000:1:1".
        // deSerializeFromSimpleString reads these parts by index, so their order is fixed.
        text.Format(L"%i:%f:%f:%i:%i", 1, m_min, m_max, m_minInclusive ? 1 : 0, m_maxInclusive ? 1 : 0);
        break;
    case ePattern:
        text.Format(L"%i:%s", 2, m_pattern.GetString());
        break;
    case eList:
        text.Format(L"%i:", 3);
        // The ';' closes each value, the last one included, and splitParts drops the empty part
        // this leaves. A value must not contain ';' itself, since reading would split it there.
        for (const CString& value : m_allowedValues) {
            text += value;
            text += L';';
        }
        break;
    default:
        text.Format(L"%i", m_kind);
        break;
    }
    return text;
}

bool qenCadValueRestriction::deSerializeFromSimpleString(const CString& text)
{
    clear();
    if (text.IsEmpty())
        return true;
    const std::vector<CString> parts = splitParts(text, L':');
    if (parts.empty())
        return false;
    // An unknown kind is kept, not rejected: "7" is written back as "7", and isValueValid then
    // refuses every value.
    m_kind = toInt(parts[0]);
    const int colon = text.Find(L':');
    // Everything after the first ':' (kinds 2 and 3).
    const bool hasRest = colon >= 0 && colon + 1 < text.GetLength();
    const CString rest = hasRest ? text.Mid(colon + 1) : CString();
    switch (m_kind) {
    case eRange:
        // With fewer than five parts the defaults set by clear() remain, so "1:5" is a range open
        // on both sides.
        if (parts.size() >= 5) {
            m_min = leadingNumber(parts[1]);
            m_max = leadingNumber(parts[2]);
            m_minInclusive = toInt(parts[3]);
            m_maxInclusive = toInt(parts[4]);
        }
        break;
    case ePattern:
        if (hasRest)
            m_pattern = rest;
        break;
    case eList:
        // Without a rest, as in "3:", the list stays empty and no value passes.
        if (hasRest)
            m_allowedValues = splitParts(rest, L';');
        break;
    default:
        break;
    }
    return true;
}

bool qenCadValueRestriction::isValueValid(const CString& value) const
{
    switch (m_kind) {
    case eNone:
        return true;
    case eRange: {
        // Text after the number is ignored, so "12 mm" is tested as 12. A text without a leading
        // number counts as 0 and passes if the range includes 0.
        const double v = leadingNumber(value);
        // -DBL_MAX means no lower limit, as DBL_MAX means no upper one below. The tolerance widens
        // an inclusive limit and tightens an exclusive one: with a minimum of 5, a value 1e-11
        // below it passes when inclusive, and a value 1e-11 above it fails when exclusive.
        if (m_min > -DBL_MAX) {
            if (m_minInclusive) {
                if (m_min > v && std::fabs(v - m_min) > kTolerance)
                    return false;
            } else if (m_min > v || std::fabs(v - m_min) <= kTolerance) {
                return false;
            }
        }
        if (!(m_max < DBL_MAX))
            return true;
        if (m_maxInclusive)
            return v <= m_max || std::fabs(v - m_max) <= kTolerance;
        return !(v > m_max || std::fabs(v - m_max) <= kTolerance);
    }
    case ePattern: {
        if (value.GetLength() > kMaxPatternValueLength)
            return false;
        const std::wregex* pattern = compiledPattern(m_pattern);
        if (!pattern)
            return false;
        try {
            // The whole value has to match, so the pattern "a" refuses "ab". Matching can throw as
            // well as compiling, hence the second try block.
            return std::regex_match(value.str(), *pattern);
        } catch (const std::regex_error&) {
            return false;
        }
    }
    case eList:
        for (const CString& allowed : m_allowedValues)
            if (allowed == value)
                return true;
        return false;
    default:
        return false;
    }
}
