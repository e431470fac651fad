// MSVC decorated names of functions turned into g++ symbols.
//
// Understood: global and namespace functions, static and non-static member functions (const
// ones too), parameters of the built-in types, classes, structs, unions and enums (qualified
// names), pointers and references with const/volatile, name and parameter back references, the
// ellipsis. Not understood (answer empty): templates, operators, constructors and destructors,
// function pointers, arrays, member pointers.
//
// The platform's sizes decide the built-in types: long is 32 bits on the original platform and
// maps to int here, __int64 to long (int64_t).
#include "detail/DecoratedName.h"

#include <memory>
#include <optional>
#include <vector>

namespace halcore::detail {

namespace {

struct Type {
    enum Kind { Builtin, Named, Pointer, LRef, RRef, Qualified } kind = Builtin;
    std::string builtin;               // Builtin: Itanium code
    std::vector<std::string> name;     // Named: outermost first
    bool isConst = false;              // Qualified
    bool isVolatile = false;           // Qualified
    std::shared_ptr<const Type> inner; // Pointer, references, Qualified
};
using TypePtr = std::shared_ptr<const Type>;

class MsvcParser {
public:
    explicit MsvcParser(std::string_view s) : s_(s) {}

    bool parse();

    std::vector<std::string> scope;  // outermost first
    std::string function;
    bool member = false;             // non-static member function
    bool constMember = false;
    std::vector<TypePtr> params;
    bool ellipsis = false;

private:
    bool eat(char c)
    {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    char next() { return i_ < s_.size() ? s_[i_++] : '\0'; }

    std::optional<std::string> fragment();
    std::optional<std::vector<std::string>> qualifiedName();
    TypePtr type(bool memorise);
    TypePtr pointee(Type::Kind kind);

    std::string_view s_;
    std::size_t i_ = 0;
    std::vector<std::string> names_;
    std::vector<TypePtr> paramRefs_;
};

std::optional<std::string> MsvcParser::fragment()
{
    const char c = peek();
    if (c >= '0' && c <= '9') {
        ++i_;
        const std::size_t n = static_cast<std::size_t>(c - '0');
        if (n >= names_.size())
            return std::nullopt;
        return names_[n];
    }
    if (c == '?' || c == '\0' || c == '@')
        return std::nullopt;  // templates, operators, special names
    const std::size_t end = s_.find('@', i_);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string id(s_.substr(i_, end - i_));
    i_ = end + 1;
    if (names_.size() < 10)
        names_.push_back(id);
    return id;
}

// Fragments up to the closing '@', innermost first in the text; answered outermost first.
std::optional<std::vector<std::string>> MsvcParser::qualifiedName()
{
    std::vector<std::string> parts;
    while (!eat('@')) {
        auto f = fragment();
        if (!f)
            return std::nullopt;
        parts.insert(parts.begin(), *f);
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

TypePtr MsvcParser::pointee(Type::Kind kind)
{
    // Pointer modifiers: __ptr64, __restrict, __unaligned.
    while (peek() == 'E' || peek() == 'I' || peek() == 'F')
        ++i_;
    const char cv = next();
    if (cv < 'A' || cv > 'D')
        return nullptr;  // function pointers ('6'), member pointers, based pointers
    TypePtr inner = type(false);
    if (!inner)
        return nullptr;
    if (cv != 'A') {
        auto q = std::make_shared<Type>();
        q->kind = Type::Qualified;
        q->isConst = cv == 'B' || cv == 'D';
        q->isVolatile = cv == 'C' || cv == 'D';
        q->inner = inner;
        inner = q;
    }
    auto t = std::make_shared<Type>();
    t->kind = kind;
    t->inner = inner;
    return t;
}

TypePtr MsvcParser::type(bool memorise)
{
    const std::size_t start = i_;
    auto builtin = [](const char* code) {
        auto t = std::make_shared<Type>();
        t->builtin = code;
        return TypePtr(t);
    };
    TypePtr t;
    const char c = next();
    switch (c) {
    case 'C': t = builtin("a"); break;
    case 'D': t = builtin("c"); break;
    case 'E': t = builtin("h"); break;
    case 'F': t = builtin("s"); break;
    case 'G': t = builtin("t"); break;
    case 'H': t = builtin("i"); break;
    case 'I': t = builtin("j"); break;
    case 'J': t = builtin("i"); break;  // long: 32 bits
    case 'K': t = builtin("j"); break;  // unsigned long: 32 bits
    case 'M': t = builtin("f"); break;
    case 'N': t = builtin("d"); break;
    case 'O': t = builtin("e"); break;
    case 'X': t = builtin("v"); break;
    case '_':
        switch (next()) {
        case 'N': t = builtin("b"); break;
        case 'J': t = builtin("l"); break;
        case 'K': t = builtin("m"); break;
        case 'W': t = builtin("w"); break;
        case 'S': t = builtin("Ds"); break;
        case 'U': t = builtin("Di"); break;
        default: return nullptr;
        }
        break;
    case 'T':
    case 'U':
    case 'V':
    case 'W': {
        if (c == 'W' && next() != '4')
            return nullptr;
        auto name = qualifiedName();
        if (!name)
            return nullptr;
        auto n = std::make_shared<Type>();
        n->kind = Type::Named;
        n->name = std::move(*name);
        t = n;
        break;
    }
    case 'P':
    case 'Q':
    case 'R':
    case 'S': t = pointee(Type::Pointer); break;
    case 'A': t = pointee(Type::LRef); break;
    case '$':
        if (next() == '$' && next() == 'Q')
            t = pointee(Type::RRef);
        break;
    default:
        if (c >= '0' && c <= '9') {
            const std::size_t n = static_cast<std::size_t>(c - '0');
            return n < paramRefs_.size() ? paramRefs_[n] : nullptr;
        }
        return nullptr;
    }
    if (t && memorise && i_ - start > 1 && paramRefs_.size() < 10)
        paramRefs_.push_back(t);
    return t;
}

bool MsvcParser::parse()
{
    if (!eat('?'))
        return false;
    auto fn = fragment();
    if (!fn)
        return false;
    function = *fn;
    while (!eat('@')) {
        auto f = fragment();
        if (!f)
            return false;
        scope.insert(scope.begin(), *f);
    }
    const char access = next();
    if (access == 'Y' || access == 'Z') {
        // global or namespace function
    } else if (access >= 'A' && access <= 'V') {
        const int group = (access - 'A') / 2;  // A/B, C/D, E/F, (G/H), I/J, K/L, M/N, (O/P), Q/R, S/T, U/V
        const bool isStatic = group == 1 || group == 5 || group == 9;
        if (group == 3 || group == 7)
            return false;  // thunks
        if (scope.empty())
            return false;
        if (!isStatic) {
            member = true;
            if (eat('E')) {
            }
            const char cv = next();
            if (cv < 'A' || cv > 'D')
                return false;
            constMember = cv == 'B' || cv == 'D';
        }
    } else {
        return false;
    }
    const char convention = next();
    if (convention < 'A' || convention > 'Q')
        return false;
    // Return type: not part of the g++ symbol, but it must be read past.
    if (eat('?')) {
        if (!next())
            return false;
    }
    if (!eat('@') && !type(false))
        return false;
    if (eat('X')) {
        // no parameters
    } else {
        for (;;) {
            if (eat('@'))
                break;
            if (eat('Z')) {
                ellipsis = true;
                break;
            }
            TypePtr p = type(true);
            if (!p)
                return false;
            params.push_back(std::move(p));
        }
    }
    // Exception list 'Z'; nothing may follow.
    return eat('Z') && i_ == s_.size();
}

// Writes Itanium types with substitutions.
class ItaniumWriter {
public:
    std::string& out;
    explicit ItaniumWriter(std::string& o) : out(o) {}

    void sourceName(const std::string& id) { out += std::to_string(id.size()) + id; }

    // Emits a nested prefix (without N/E) for the components, registering each prefix.
    void prefix(const std::vector<std::string>& parts, std::size_t count)
    {
        std::size_t known = 0;
        int sub = -1;
        for (std::size_t k = count; k > 0; --k)
            if ((sub = find(key(parts, k))) >= 0) {
                known = k;
                break;
            }
        if (known > 0)
            out += substitution(sub);
        for (std::size_t k = known + 1; k <= count; ++k) {
            sourceName(parts[k - 1]);
            add(key(parts, k));
        }
    }

    void name(const std::vector<std::string>& parts)
    {
        if (const int sub = find(key(parts, parts.size())); sub >= 0) {
            out += substitution(sub);
            return;
        }
        if (parts.size() == 1) {
            sourceName(parts[0]);
            add(key(parts, 1));
            return;
        }
        out += 'N';
        prefix(parts, parts.size());
        out += 'E';
    }

    void type(const Type& t)
    {
        if (t.kind == Type::Builtin) {
            out += t.builtin;
            return;
        }
        if (t.kind == Type::Named) {
            name(t.name);
            return;
        }
        const std::string k = canonical(t);
        if (const int sub = find(k); sub >= 0) {
            out += substitution(sub);
            return;
        }
        switch (t.kind) {
        case Type::Pointer: out += 'P'; break;
        case Type::LRef: out += 'R'; break;
        case Type::RRef: out += 'O'; break;
        case Type::Qualified:
            if (t.isVolatile)
                out += 'V';
            if (t.isConst)
                out += 'K';
            break;
        default: break;
        }
        type(*t.inner);
        add(k);
    }

private:
    static std::string key(const std::vector<std::string>& parts, std::size_t count)
    {
        std::string k = "N";
        for (std::size_t i = 0; i < count; ++i)
            k += std::to_string(parts[i].size()) + parts[i];
        return k;
    }
    static std::string canonical(const Type& t)
    {
        switch (t.kind) {
        case Type::Builtin: return t.builtin;
        case Type::Named: return key(t.name, t.name.size());
        case Type::Pointer: return "P" + canonical(*t.inner);
        case Type::LRef: return "R" + canonical(*t.inner);
        case Type::RRef: return "O" + canonical(*t.inner);
        case Type::Qualified:
            return std::string(t.isVolatile ? "V" : "") + (t.isConst ? "K" : "") + canonical(*t.inner);
        }
        return {};
    }
    int find(const std::string& k) const
    {
        for (std::size_t i = 0; i < table_.size(); ++i)
            if (table_[i] == k)
                return static_cast<int>(i);
        return -1;
    }
    void add(const std::string& k)
    {
        if (find(k) < 0)
            table_.push_back(k);
    }
    static std::string substitution(int index)
    {
        if (index == 0)
            return "S_";
        std::string digits;
        for (unsigned n = static_cast<unsigned>(index - 1);;) {
            const unsigned d = n % 36;
            digits.insert(digits.begin(), static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10));
            n /= 36;
            if (n == 0)
                break;
        }
        return "S" + digits + "_";
    }

    std::vector<std::string> table_;
};

}  // namespace

std::string msvcToItanium(std::string_view decorated)
{
    MsvcParser p(decorated);
    if (!p.parse())
        return {};
    std::string out = "_Z";
    ItaniumWriter w(out);
    if (p.scope.empty()) {
        w.sourceName(p.function);
    } else {
        out += 'N';
        if (p.constMember)
            out += 'K';
        w.prefix(p.scope, p.scope.size());
        w.sourceName(p.function);
        out += 'E';
    }
    if (p.params.empty() && !p.ellipsis)
        out += 'v';
    for (const auto& t : p.params)
        w.type(*t);
    if (p.ellipsis)
        out += 'z';
    return out;
}

}  // namespace halcore::detail
