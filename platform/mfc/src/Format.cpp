/*
 * Formats printf-style text from an array of typed arguments, so that a conversion can check the
 * kind of its argument before using it. Both formatArgs overloads run a Formatter for their
 * character type: run() copies plain text and passes a '%' to conversion(), which parses it into a
 * Spec and calls the method for its letter. Those methods draw arguments in order through the
 * shared index next_ and append to out_. A missing or unsuitable argument leaves a visible marker,
 * and formatting goes on. Numbers are printed by snprintf from a rebuilt format, while text and
 * pointers are padded here.
 */
#include <mfc/Format.h>

#include <win/CodePage.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace qenmfc {
namespace {

using Kind = FormatArg::Kind;

// Width and precision digits saturate here: a larger field is a fault of the format, not a request
// for a gigabyte of padding.
constexpr int kFieldLimit = 1 << 20;

// Copies unit by unit without decoding, which is right for ASCII alone.
template <class C>
std::basic_string<C> widen(std::string_view ascii)
{
    return std::basic_string<C>(ascii.begin(), ascii.end());
}

// Text of one width in the other (UTF-8 for the narrow side).
void appendConverted(std::wstring& out, std::string_view s) { out += qenwin::codePageToWide(s, CP_UTF8); }
// The two overloads whose sides have the same width append the units unchanged, with no check or
// conversion.
void appendConverted(std::string& out, std::string_view s) { out.append(s); }
void appendConverted(std::wstring& out, std::wstring_view s) { out.append(s); }
void appendConverted(std::string& out, std::wstring_view s) { out += qenwin::wideToCodePage(s, CP_UTF8); }

// Length of a string, reading at most max units (precision bounds what is read, as printf does).
template <class C>
std::size_t boundedLength(const C* s, std::size_t max)
{
    std::size_t n = 0;
    // The bound is tested before the unit is read, so a buffer of exactly max units needs no
    // terminator.
    while (n < max && s[n] != C(0))
        ++n;
    return n;
}

// A cut that leaves a UTF-8 sequence unfinished drops that sequence; looks only at s[0, n).
std::size_t utf8Complete(const char* s, std::size_t n)
{
    // Walks back over at most four bytes to the last byte that can start a sequence, then compares
    // the length it announces with the bytes present. For C3 A9 cut after one byte, C3 needs 2 and
    // has 1, so the answer is 0; with both bytes present the answer is 2.
    std::size_t lead = n;
    std::size_t back = 0;
    while (lead > 0 && back < 4) {
        --lead;
        ++back;
        const unsigned char b = static_cast<unsigned char>(s[lead]);
        if ((b & 0xC0) != 0x80) {
            const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            return need > back ? lead : n;
        }
    }
    // Reached for an empty string or when four bytes hold no start of a sequence; nothing is
    // dropped then.
    return n;
}

// One parsed conversion. A width or precision of -1 means that none was given, which differs from
// a precision of 0: that one cuts a string to nothing.
struct Spec {
    std::string flags;  // subset of "-+ #0"
    int width = -1;
    int precision = -1;
    enum class Len { None, hh, h, l, ll, I32, I64, I, z, L, w } len = Len::None;
    char conv = 0;
    bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

// Serves a single run: next_ is not reset and the result is moved out. It refers to the format and
// the arguments without owning them, so both must stay alive until run() returns.
template <class C>
class Formatter {
public:
    Formatter(std::basic_string_view<C> fmt, const FormatArg* args, std::size_t count)
        : fmt_(fmt), args_(args), count_(count)
    {
    }

    std::basic_string<C> run()
    {
        out_.reserve(fmt_.size() + 16);
        std::size_t i = 0;
        while (i < fmt_.size()) {
            const C c = fmt_[i];
            if (c != C('%')) {
                out_.push_back(c);
                ++i;
                continue;
            }
            // conversion() answers an index beyond the '%', so the loop moves forward even on a
            // malformed directive.
            i = conversion(i);
        }
        // out_ is a member, not a local, so without the move it would be copied.
        return std::move(out_);
    }

private:
    static constexpr bool kWide = std::is_same_v<C, wchar_t>;

    // Star widths, star precisions and values share one index, so "%*d" takes the width first and
    // then the number. After the last argument it keeps answering null.
    const FormatArg* nextArg()
    {
        if (next_ >= count_)
            return nullptr;
        return &args_[next_++];
    }

    // Shows the directive as it was written: "%d" without an argument gives "<missing %d>". The
    // range runs from the '%' up to, but not including, to.
    void marker(const char* what, std::size_t from, std::size_t to)
    {
        out_ += widen<C>("<");
        out_ += widen<C>(what);
        out_.push_back(C(' '));
        out_.append(fmt_.substr(from, to - from));
        out_.push_back(C('>'));
    }

    // Reads digits or '*' for a width or precision; answers false when '*' found no integer.
    bool field(std::size_t& i, int& value, bool& fromStar)
    {
        fromStar = false;
        if (i < fmt_.size() && fmt_[i] == C('*')) {
            ++i;
            fromStar = true;
            const FormatArg* a = nextArg();
            if (!a || (a->kind != Kind::Signed && a->kind != Kind::Unsigned))
                return false;
            const long long v = static_cast<int>(a->i);  // an int, as printf reads it
            // Limiting both ends also means that a negative width can later be negated without
            // overflow.
            value = static_cast<int>(v < -kFieldLimit ? -kFieldLimit : (v > kFieldLimit ? kFieldLimit : v));
            return true;
        }
        bool any = false;
        long long v = 0;
        while (i < fmt_.size() && fmt_[i] >= C('0') && fmt_[i] <= C('9')) {
            v = v * 10 + (fmt_[i] - C('0'));
            // Limiting after each digit keeps v small enough for the next multiplication, however
            // many digits follow.
            if (v > kFieldLimit)
                v = kFieldLimit;
            ++i;
            any = true;
        }
        // Without digits the value keeps what the caller put there: -1 for a width, 0 for a
        // precision after a bare dot.
        if (any)
            value = static_cast<int>(v);
        return true;
    }

    // Reaching the end of the format counts as no match, so nothing is read past it.
    bool startsWith(std::size_t i, const char* s) const
    {
        for (std::size_t k = 0; s[k]; ++k)
            if (i + k >= fmt_.size() || fmt_[i + k] != C(static_cast<unsigned char>(s[k])))
                return false;
        return true;
    }

    // Handles the conversion starting at fmt_[start] == '%'; answers the index after it.
    std::size_t conversion(std::size_t start)
    {
        std::size_t i = start + 1;
        // Just the adjacent pair is an escape, and it takes no argument. Something like "%5%" ends
        // as a bad marker.
        if (i < fmt_.size() && fmt_[i] == C('%')) {
            out_.push_back(C('%'));
            return i + 1;
        }
        Spec directive;
        while (i < fmt_.size()) {
            const C f = fmt_[i];
            if (f == C('-') || f == C('+') || f == C(' ') || f == C('#') || f == C('0')) {
                // Storing a flag once keeps the rebuilt format short, even if the text repeats it
                // many times.
                if (directive.flags.find(static_cast<char>(f)) == std::string::npos)
                    directive.flags.push_back(static_cast<char>(f));
                ++i;
            } else {
                break;
            }
        }
        bool star = false;
        bool fieldOk = field(i, directive.width, star);
        // As in C, a negative star width asks for left alignment: -6 becomes the '-' flag and a
        // width of 6.
        if (fieldOk && star && directive.width < 0) {
            if (!directive.leftAlign())
                directive.flags.push_back('-');
            directive.width = -directive.width;
        }
        if (i < fmt_.size() && fmt_[i] == C('.')) {
            ++i;
            directive.precision = 0;
            bool pstar = false;
            if (!field(i, directive.precision, pstar))
                fieldOk = false;
            // A negative star precision counts as none given, again as in C.
            if (pstar && directive.precision < 0)
                directive.precision = -1;
        }
        using Len = Spec::Len;
        if (startsWith(i, "I64")) {
            directive.len = Len::I64;
            i += 3;
        } else if (startsWith(i, "I32")) {
            directive.len = Len::I32;
            i += 3;
        } else if (startsWith(i, "hh")) {
            directive.len = Len::hh;
            i += 2;
        } else if (startsWith(i, "ll")) {
            directive.len = Len::ll;
            i += 2;
        } else if (i < fmt_.size()) {
            switch (static_cast<char>(fmt_[i])) {
            case 'h': directive.len = Len::h; ++i; break;
            case 'l': directive.len = Len::l; ++i; break;
            case 'I': directive.len = Len::I; ++i; break;
            case 'z': case 'j': case 't': directive.len = Len::z; ++i; break;
            case 'L': directive.len = Len::L; ++i; break;
            case 'w': directive.len = Len::w; ++i; break;
            default: break;
            }
        }
        if (i >= fmt_.size()) {
            // An unfinished conversion at the end stays as written.
            out_.append(fmt_.substr(start));
            return fmt_.size();
        }
        const C cc = fmt_[i];
        // A unit outside printable ASCII becomes '?', which no case below accepts. Cutting a wide
        // unit down to a char could otherwise turn it into a valid letter.
        directive.conv = (cc >= C(0x20) && cc < C(0x7F)) ? static_cast<char>(cc) : '?';
        const std::size_t end = i + 1;
        // A star without an integer is reported here, once the end of the directive is known, so
        // the marker can show all of it. No value argument is taken for it.
        if (!fieldOk) {
            marker("bad", start, end);
            return end;
        }
        switch (directive.conv) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
            integer(directive, start, end);
            break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            floating(directive, start, end);
            break;
        case 'c': case 'C':
            character(directive, start, end);
            break;
        case 's': case 'S':
            string(directive, start, end);
            break;
        case 'p':
            pointer(directive, start, end);
            break;
        default:
            // %n and anything unknown: never written through, shown as a marker.
            marker("bad", start, end);
            break;
        }
        return end;
    }

    // Takes the argument even when its kind does not fit, so later conversions stay in step: "%d
    // %s" with two strings gives a marker and then the second string. On null the marker has
    // already been written, and the caller just returns.
    const FormatArg* argOf(std::size_t start, std::size_t end, std::initializer_list<Kind> kinds)
    {
        const FormatArg* a = nextArg();
        if (!a) {
            marker("missing", start, end);
            return nullptr;
        }
        for (Kind k : kinds)
            if (a->kind == k)
                return a;
        marker("bad", start, end);
        return nullptr;
    }

    // Rebuilds the directive as char for both output widths. Flag '-', width 8, precision 3,
    // length "ll" and d give "%-8.3lld". The length comes from the caller, not from the parsed
    // text, because it must match the C++ type that is passed to snprintf.
    std::string numberFormat(const Spec& directive, const char* length, char conv) const
    {
        std::string f = "%" + directive.flags;
        if (directive.width >= 0)
            f += std::to_string(directive.width);
        if (directive.precision >= 0)
            f += "." + std::to_string(directive.precision);
        f += length;
        f.push_back(conv);
        return f;
    }

    // The length in f must fit V, since snprintf cannot check it.
    template <class V>
    void printNumber(const std::string& f, V value)
    {
        char small[64];
        const int n = std::snprintf(small, sizeof small, f.c_str(), value);
        if (n < 0)
            return;
        // The count from snprintf leaves out the terminator, so 63 characters fit in the buffer
        // and 64 do not.
        if (static_cast<std::size_t>(n) < sizeof small) {
            out_.append(small, small + n);
            return;
        }
        // The extra unit is for the terminator, which the append below leaves out.
        std::string big(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(big.data(), big.size(), f.c_str(), value);
        out_.append(big.begin(), big.begin() + n);
    }

    // Cuts the value to the size that the directive names, then prints it as 64 bits. 300 with
    // "%hhd" becomes 44, and the low 32 bits FFFFFFFF give -1 with "%d" but 4294967295 with "%u".
    void integer(const Spec& directive, std::size_t start, std::size_t end)
    {
        const FormatArg* a = argOf(start, end, {Kind::Signed, Kind::Unsigned});
        if (!a)
            return;
        using Len = Spec::Len;
        const unsigned long long raw = a->u;
        const bool isSigned = directive.conv == 'd' || directive.conv == 'i';
        int bits = 32;
        switch (directive.len) {
        case Len::hh: bits = 8; break;
        case Len::h: bits = 16; break;
        case Len::ll: case Len::I64: case Len::I: case Len::z: case Len::L: bits = 64; break;
        default: bits = 32; break;  // none, l, I32, w: 32 bits as on the original platform
        }
        const std::string f = numberFormat(directive, "ll", directive.conv);
        if (isSigned) {
            long long v = 0;
            switch (bits) {
            case 8: v = static_cast<int8_t>(raw); break;
            case 16: v = static_cast<int16_t>(raw); break;
            case 32: v = static_cast<int32_t>(raw); break;
            default: v = static_cast<long long>(raw); break;
            }
            printNumber(f, v);
        } else {
            unsigned long long v = raw;
            // A 64-bit value skips the mask, because shifting 1ULL by 64 is undefined.
            if (bits < 64)
                v &= (1ULL << bits) - 1;
            printNumber(f, v);
        }
    }

    // The length prefix has no effect, since the value is held as a double. An integer argument
    // gives a bad marker and is not converted.
    void floating(const Spec& directive, std::size_t start, std::size_t end)
    {
        const FormatArg* a = argOf(start, end, {Kind::Double});
        if (!a)
            return;
        printNumber(numberFormat(directive, "", directive.conv), a->d);
    }

    void pointer(const Spec& directive, std::size_t start, std::size_t end)
    {
        const FormatArg* a = argOf(start, end, {Kind::Pointer, Kind::Signed, Kind::Unsigned});
        if (!a)
            return;
        const unsigned long long v =
            a->kind == Kind::Pointer ? static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a->p)) : a->u;
        // Sixteen upper-case digits without a prefix: 255 is shown as 00000000000000FF. Of the
        // flags and fields, just the width and '-' still count, through pad().
        char digits[32];
        std::snprintf(digits, sizeof digits, "%016llX", v);
        pad(directive, widen<C>(digits));
    }

    // Does this conversion want narrow text?
    bool wantsNarrow(const Spec& directive) const
    {
        using Len = Spec::Len;
        // An explicit h, l or w decides first. Otherwise the lower-case letter means the
        // formatter's own width and the upper-case one the other, so "%c" is wide in a wide format
        // and narrow in a narrow one.
        if (directive.len == Len::h)
            return true;
        if (directive.len == Len::l || directive.len == Len::w)
            return false;
        const bool upper = directive.conv == 'S' || directive.conv == 'C';
        return kWide ? upper : !upper;
    }

    // The width counts units of C, not visible characters: in narrow output a two-byte UTF-8
    // letter with "%4s" gets two blanks. Longer text is not cut, and the 0 flag is ignored.
    void pad(const Spec& directive, const std::basic_string<C>& text)
    {
        const std::size_t w = directive.width > 0 ? static_cast<std::size_t>(directive.width) : 0;
        if (text.size() >= w) {
            out_ += text;
            return;
        }
        if (directive.leftAlign()) {
            out_ += text;
            out_.append(w - text.size(), C(' '));
        } else {
            out_.append(w - text.size(), C(' '));
            out_ += text;
        }
    }

    void character(const Spec& directive, std::size_t start, std::size_t end)
    {
        const FormatArg* a = argOf(start, end, {Kind::Signed, Kind::Unsigned});
        if (!a)
            return;
        std::basic_string<C> text;
        if (wantsNarrow(directive)) {
            const char ch = static_cast<char>(a->u & 0xFF);
            // The explicit length of 1 keeps a zero character from being taken for an empty
            // string.
            appendConverted(text, std::string_view(&ch, 1));
        } else {
            // The mask keeps 16 bits where wchar_t has two bytes and 21 bits otherwise, enough for
            // the highest Unicode code point.
            const wchar_t ch = static_cast<wchar_t>(a->u & (sizeof(wchar_t) == 2 ? 0xFFFFu : 0x1FFFFFu));
            appendConverted(text, std::wstring_view(&ch, 1));
        }
        pad(directive, text);
    }

    // The kind of the argument, not the letter or length prefix, decides how the text is read, so
    // "%s" and "%S" give the same result. Text of the other width is converted.
    void string(const Spec& directive, std::size_t start, std::size_t end)
    {
        const FormatArg* a = argOf(start, end, {Kind::Narrow, Kind::Wide, Kind::Pointer});
        if (!a)
            return;
        // The limit counts units of the source text before conversion, so the converted text may
        // be longer than the precision.
        const std::size_t max = directive.precision >= 0 ? static_cast<std::size_t>(directive.precision) : SIZE_MAX;
        std::basic_string<C> text;
        if (a->kind == Kind::Pointer) {
            // Only a null pointer (nullptr, NULL cast to void*) passes as a string.
            if (a->p != nullptr) {
                marker("bad", start, end);
                return;
            }
            // The precision cuts this placeholder too: "%.3s" gives "(nu".
            appendConverted(text, std::string_view("(null)").substr(0, std::min<std::size_t>(max, 6)));
        } else if (a->kind == Kind::Narrow) {
            if (!a->s) {
                appendConverted(text, std::string_view("(null)").substr(0, std::min<std::size_t>(max, 6)));
            } else {
                std::size_t n = boundedLength(a->s, max);
                // Without a precision the text ran to its terminator and was not cut here, so its
                // last bytes are kept as they are.
                if (directive.precision >= 0)
                    n = utf8Complete(a->s, n);
                appendConverted(text, std::string_view(a->s, n));
            }
        } else {
            if (!a->w)
                appendConverted(text, std::string_view("(null)").substr(0, std::min<std::size_t>(max, 6)));
            else
                appendConverted(text, std::wstring_view(a->w, boundedLength(a->w, max)));
        }
        pad(directive, text);
    }

    std::basic_string_view<C> fmt_;
    const FormatArg* args_;
    std::size_t count_;
    // Index of the next unused argument; nextArg() alone advances it, and it does not pass count_.
    std::size_t next_ = 0;
    std::basic_string<C> out_;
};

}  // namespace

// args must hold count elements; with a count of zero it is not read. Narrow arguments are decoded
// as UTF-8.
std::wstring formatArgs(std::wstring_view fmt, const FormatArg* args, std::size_t count)
{
    return Formatter<wchar_t>(fmt, args, count).run();
}

// Wide arguments are encoded as UTF-8, while the format and narrow arguments are copied byte for
// byte.
std::string formatArgs(std::string_view fmt, const FormatArg* args, std::size_t count)
{
    return Formatter<char>(fmt, args, count).run();
}

}  // namespace qenmfc
