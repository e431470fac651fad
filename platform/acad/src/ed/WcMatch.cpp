// Wildcard matching: the pattern is split into alternatives, each compiled into single-character
// tokens and stars, and matched with the usual last-star backtracking (linear in the text for
// each star).
#include <acad/acutWcMatch.h>

#include <string_view>
#include <vector>

#include <locale.h>
#include <wctype.h>

namespace {

// Letters and case of characters beyond ASCII follow the UTF-8 C locale when the system has it.
class CharClasses {
public:
    // newlocale answers null when the system lacks this locale. The object still works then: ASCII
    // is handled by the range tests below, and other characters count as non-letters without case.
    CharClasses() : loc_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {}
    ~CharClasses()
    {
        if (loc_)
            freelocale(loc_);
    }
    // The destructor frees loc_, so a copy would free the same locale twice.
    CharClasses(const CharClasses&) = delete;
    CharClasses& operator=(const CharClasses&) = delete;

    bool isDigit(wchar_t c) const { return c >= L'0' && c <= L'9'; }
    bool isAlpha(wchar_t c) const
    {
        if (c < 0x80)
            return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        return loc_ && iswalpha_l(static_cast<wint_t>(c), loc_);
    }
    wchar_t upper(wchar_t c) const
    {
        if (c < 0x80)
            return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
        return loc_ ? static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), loc_)) : c;
    }
    wchar_t lower(wchar_t c) const
    {
        if (c < 0x80)
            return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        return loc_ ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), loc_)) : c;
    }

private:
    locale_t loc_;
};

// One shared instance, built on the first call, so the locale is not opened again for each
// character compared.
const CharClasses& charClasses()
{
    static const CharClasses classes;
    return classes;
}

struct Range {
    wchar_t lo;
    wchar_t hi;
};

// A Set token refers to its ranges by index and count rather than by pointer, so it stays valid
// while Alternative::ranges grows during parsing.
struct Token {
    enum class Kind { Literal, Digit, Alpha, NonAlnum, Any, Star, Set };
    Kind kind;
    wchar_t ch = 0;           // Literal
    bool negated = false;     // Set
    std::size_t first = 0;    // Set: its ranges in Alternative::ranges
    std::size_t count = 0;
};

// One comma-separated part of the pattern. The negated flag applies to the result of the whole
// part, unlike Token::negated, which inverts a single set.
struct Alternative {
    bool negated = false;
    std::vector<Token> tokens;
    std::vector<Range> ranges;
};

// Parses one bracket expression starting after '['. Answers the position after ']', or npos
// when the bracket is not closed.
std::size_t parseSet(std::wstring_view p, std::size_t i, Alternative& alt, Token& tok)
{
    tok.kind = Token::Kind::Set;
    tok.first = alt.ranges.size();
    if (i < p.size() && p[i] == L'~') {
        tok.negated = true;
        ++i;
    }
    // A ']' in first place is an ordinary member, so "[]a]" holds ']' and 'a'. A set that closes
    // therefore has at least one range.
    bool firstItem = true;
    while (i < p.size()) {
        wchar_t c = p[i];
        if (c == L']' && !firstItem) {
            tok.count = alt.ranges.size() - tok.first;
            return i + 1;
        }
        firstItem = false;
        // A backquote takes the next character literally, even ']': "[a`]]" holds 'a' and ']'.
        if (c == L'`' && i + 1 < p.size())
            c = p[++i];
        ++i;
        wchar_t hi = c;
        // "a-z" is a range; a '-' before the closing ']' stands for itself.
        if (i + 1 < p.size() && p[i] == L'-' && p[i + 1] != L']') {
            i += 1;
            hi = p[i];
            if (hi == L'`' && i + 1 < p.size())
                hi = p[++i];
            ++i;
        }
        // Single characters are stored as a range with equal ends, and reversed ends are swapped,
        // so "[z-a]" equals "[a-z]" and lo <= hi holds for inRanges.
        alt.ranges.push_back(c <= hi ? Range{c, hi} : Range{hi, c});
    }
    // No closing bracket was found, so the ranges added by this attempt are removed again. The
    // caller then treats '[' as a literal and reads the text after it as normal pattern.
    alt.ranges.resize(tok.first);
    return std::wstring_view::npos;
}

// Starts with one alternative, so an empty pattern compiles to an empty token list, which matches
// only the empty string. A comma inside a closed bracket is consumed by parseSet and does not
// split: "[a,b]" is one set, while "[a,b" becomes the alternatives "[a" and "b".
std::vector<Alternative> compile(std::wstring_view p)
{
    std::vector<Alternative> alts(1);
    bool atStart = true;
    std::size_t i = 0;
    while (i < p.size()) {
        Alternative& alt = alts.back();
        const wchar_t c = p[i];
        if (c == L',') {
            alts.emplace_back();
            atStart = true;
            ++i;
            continue;
        }
        // Only the first '~' of an alternative negates. In "~~a" the second one is a literal,
        // because atStart is already false.
        if (c == L'~' && atStart) {
            alt.negated = true;
            atStart = false;
            ++i;
            continue;
        }
        atStart = false;
        Token tok{Token::Kind::Literal};
        ++i;
        switch (c) {
        case L'#': tok.kind = Token::Kind::Digit; break;
        case L'@': tok.kind = Token::Kind::Alpha; break;
        case L'.': tok.kind = Token::Kind::NonAlnum; break;
        case L'?': tok.kind = Token::Kind::Any; break;
        case L'*':
            tok.kind = Token::Kind::Star;
            // Adjacent stars mean the same as one. The continue goes to the outer loop and so
            // skips the push_back below.
            if (!alt.tokens.empty() && alt.tokens.back().kind == Token::Kind::Star)
                continue;
            break;
        case L'`':
            // A backquote at the very end has nothing to escape and stands for itself.
            tok.ch = i < p.size() ? p[i++] : L'`';
            break;
        case L'[': {
            const std::size_t end = parseSet(p, i, alt, tok);
            if (end == std::wstring_view::npos) {
                // The token is rebuilt because parseSet has already changed its kind and perhaps
                // its negated flag. The position i is left just after '['.
                tok = Token{Token::Kind::Literal};
                tok.ch = L'[';
            } else {
                i = end;
            }
            break;
        }
        default: tok.ch = c; break;
        }
        alt.tokens.push_back(tok);
    }
    return alts;
}

bool sameChar(wchar_t a, wchar_t b, bool ignoreCase)
{
    return a == b || (ignoreCase && charClasses().upper(a) == charClasses().upper(b));
}

// When case is ignored, both case forms are tried, because the range may be written in either: 'C'
// against "[a-f]" fails as 'C' but matches as 'c'.
bool inRanges(const Alternative& alt, const Token& tok, wchar_t c, bool ignoreCase)
{
    const CharClasses& cc = charClasses();
    for (std::size_t k = tok.first; k < tok.first + tok.count; ++k) {
        const Range& r = alt.ranges[k];
        if (c >= r.lo && c <= r.hi)
            return true;
        if (ignoreCase) {
            const wchar_t u = cc.upper(c), l = cc.lower(c);
            if ((u >= r.lo && u <= r.hi) || (l >= r.lo && l <= r.hi))
                return true;
        }
    }
    return false;
}

bool matchOne(const Alternative& alt, const Token& tok, wchar_t c, bool ignoreCase)
{
    const CharClasses& cc = charClasses();
    switch (tok.kind) {
    case Token::Kind::Literal: return sameChar(tok.ch, c, ignoreCase);
    case Token::Kind::Digit: return cc.isDigit(c);
    case Token::Kind::Alpha: return cc.isAlpha(c);
    case Token::Kind::NonAlnum: return !cc.isDigit(c) && !cc.isAlpha(c);
    case Token::Kind::Any: return true;
    case Token::Kind::Set: return inRanges(alt, tok, c, ignoreCase) != tok.negated;
    case Token::Kind::Star: break;
    }
    return false;
}

// Matches the whole text, not a part of it. With "a*bc" and "abbc", the star first takes nothing
// and 'b' matches, then 'c' fails on the second 'b'. The star is widened to take the first 'b',
// and "bc" fits the rest.
bool matchTokens(const Alternative& alt, std::wstring_view s, bool ignoreCase)
{
    const std::vector<Token>& t = alt.tokens;
    std::size_t si = 0, ti = 0;
    std::size_t starToken = std::wstring_view::npos, starText = 0;
    while (si < s.size()) {
        if (ti < t.size() && t[ti].kind == Token::Kind::Star) {
            starToken = ti++;
            starText = si;
        } else if (ti < t.size() && matchOne(alt, t[ti], s[si], ignoreCase)) {
            ++ti;
            ++si;
        } else if (starToken != std::wstring_view::npos) {
            // Let the latest star take one more character and retry the tokens after it. Earlier
            // stars need no retry, since the latest one can absorb whatever they would have taken.
            ti = starToken + 1;
            si = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up. Remaining stars can match nothing, but another token left over means
    // failure.
    while (ti < t.size() && t[ti].kind == Token::Kind::Star)
        ++ti;
    return ti == t.size();
}

// Succeeds at the first alternative that holds. For "~a*,ab*" the text "abc" fails the negated
// first part but matches the second.
bool wcMatch(std::wstring_view s, std::wstring_view pattern, bool ignoreCase)
{
    for (const Alternative& alt : compile(pattern)) {
        if (matchTokens(alt, s, ignoreCase) != alt.negated)
            return true;
    }
    return false;
}

}  // namespace

int acutWcMatch(const wchar_t* string, const wchar_t* pattern)
{
    return acutWcMatchEx(string, pattern, false);
}

// RTERROR stands both for a null argument and for no match, so a caller cannot tell the two apart
// from the result.
int acutWcMatchEx(const wchar_t* string, const wchar_t* pattern, bool ignoreCase)
{
    if (!string || !pattern)
        return RTERROR;
    return wcMatch(string, pattern, ignoreCase) ? RTNORM : RTERROR;
}
