// MSVC decorated names of functions turned into g++ symbols.
//
// Understood: global and namespace functions, static and non-static member functions (const
// ones too), parameters of the built-in types, classes, structs, unions and enums (qualified
// names), class templates with type arguments (each instantiation with its own back-reference
// tables, as the decoration has them), pointers and references with const/volatile, name and
// parameter back references, the ellipsis. Not understood (answer empty): function templates,
// non-type template arguments, operators, constructors and destructors, function pointers,
// arrays, member pointers.
//
// The class library's wide and narrow strings, ATL::CStringT<C, traits> in the decoration, are
// our CStringT<C>. The platform's sizes decide the built-in types: long is 32 bits on the
// original platform and maps to int here, __int64 to long (int64_t).
#include "detail/DecoratedName.h"

#include <memory>
#include <optional>
#include <vector>

namespace halcore::detail {

namespace {

struct Type;
using TypePtr = std::shared_ptr<const Type>;

// One component of a qualified name; a class template instantiation carries its arguments.
struct NamePart {
    std::string id;
    bool isTemplate = false;
    std::vector<TypePtr> args;
};
using Name = std::vector<NamePart>;  // outermost first

struct Type {
    enum Kind { Builtin, Named, Pointer, LRef, RRef, Qualified } kind = Builtin;
    std::string builtin;               // Builtin: Itanium code
    Name name;                         // Named
    bool isConst = false;              // Qualified
    bool isVolatile = false;           // Qualified
    std::shared_ptr<const Type> inner; // Pointer, references, Qualified
};

class MsvcParser {
public:
    explicit MsvcParser(std::string_view s) : s_(s) {}

    bool parse();

    Name scope;  // outermost first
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

    std::optional<NamePart> fragment();
    std::optional<NamePart> templateInstance();
    std::optional<Name> qualifiedName();
    TypePtr type(bool memorise);
    TypePtr pointee(Type::Kind kind);

    std::string_view s_;
    std::size_t i_ = 0;
    std::vector<NamePart> names_;
    std::vector<TypePtr> paramRefs_;
};

std::optional<NamePart> MsvcParser::fragment()
{
    const char c = peek();
    if (c >= '0' && c <= '9') {
        ++i_;
        const std::size_t n = static_cast<std::size_t>(c - '0');
        if (n >= names_.size())
            return std::nullopt;
        return names_[n];
    }
    if (c == '?') {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '$') {
            i_ += 2;
            auto part = templateInstance();
            if (part && names_.size() < 10)
                names_.push_back(*part);
            return part;
        }
        return std::nullopt;  // operators, special names
    }
    if (c == '\0' || c == '@')
        return std::nullopt;
    const std::size_t end = s_.find('@', i_);
    if (end == std::string_view::npos)
        return std::nullopt;
    NamePart part{std::string(s_.substr(i_, end - i_)), false, {}};
    i_ = end + 1;
    if (names_.size() < 10)
        names_.push_back(part);
    return part;
}

// After "?$": the template's name, then its arguments up to '@'. The instantiation has back
// reference tables of its own, the template's name first in its name table.
std::optional<NamePart> MsvcParser::templateInstance()
{
    std::vector<NamePart> outerNames;
    std::vector<TypePtr> outerRefs;
    std::swap(outerNames, names_);
    std::swap(outerRefs, paramRefs_);
    std::optional<NamePart> result;
    auto name = fragment();
    if (name && !name->isTemplate) {
        NamePart part{name->id, true, {}};
        bool ok = true;
        while (!eat('@')) {
            TypePtr arg = type(false);
            if (!arg) {
                ok = false;
                break;
            }
            part.args.push_back(std::move(arg));
        }
        if (ok && !part.args.empty())
            result = std::move(part);
    }
    std::swap(outerNames, names_);
    std::swap(outerRefs, paramRefs_);
    return result;
}

// Fragments up to the closing '@', innermost first in the text; answered outermost first.
std::optional<Name> MsvcParser::qualifiedName()
{
    Name parts;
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
        if (next() != '$')
            return nullptr;
        switch (next()) {
        case 'Q': t = pointee(Type::RRef); break;
        case 'C': {  // a cv-qualified type, as template arguments have it
            const char cv = next();
            if (cv < 'A' || cv > 'D')
                return nullptr;
            TypePtr inner = type(false);
            if (!inner)
                return nullptr;
            if (cv == 'A')
                return inner;
            auto q = std::make_shared<Type>();
            q->kind = Type::Qualified;
            q->isConst = cv == 'B' || cv == 'D';
            q->isVolatile = cv == 'C' || cv == 'D';
            q->inner = inner;
            t = q;
            break;
        }
        default: return nullptr;
        }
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
    if (peek() == '?')
        return false;  // operators, constructors, function templates
    auto fn = fragment();
    if (!fn)
        return false;
    function = fn->id;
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

// The class library's string template: ATL::CStringT<C, traits> is our CStringT<C>.
TypePtr toOurTypes(const TypePtr& t);

Name toOurName(const Name& name)
{
    Name out;
    for (const NamePart& part : name) {
        NamePart p{part.id, part.isTemplate, {}};
        for (const TypePtr& arg : part.args)
            p.args.push_back(toOurTypes(arg));
        out.push_back(std::move(p));
    }
    if (out.size() == 2 && out[0].id == "ATL" && !out[0].isTemplate && out[1].id == "CStringT" && out[1].isTemplate &&
        out[1].args.size() == 2) {
        NamePart str{"CStringT", true, {out[1].args[0]}};
        return {str};
    }
    return out;
}

TypePtr toOurTypes(const TypePtr& t)
{
    if (!t || t->kind == Type::Builtin)
        return t;
    auto copy = std::make_shared<Type>(*t);
    if (t->kind == Type::Named)
        copy->name = toOurName(t->name);
    else
        copy->inner = toOurTypes(t->inner);
    return copy;
}

// Writes Itanium names and types with substitutions.
class ItaniumWriter {
public:
    std::string& out;
    explicit ItaniumWriter(std::string& o) : out(o) {}

    void sourceName(const std::string& id) { out += std::to_string(id.size()) + id; }

    // A nested prefix (without N/E) for the first count components, registering each prefix
    // (a template component twice: its template name, then the instantiation).
    void prefix(const Name& parts, std::size_t count)
    {
        std::size_t known = 0;
        for (std::size_t k = count; k > 0 && known == 0; --k) {
            if (const int sub = find(key(parts, k, true)); sub >= 0) {
                out += substitution(sub);
                known = k;
            } else if (parts[k - 1].isTemplate) {
                if (const int tsub = find(key(parts, k, false)); tsub >= 0) {
                    out += substitution(tsub);  // the template name, then this instance's arguments
                    templateArgs(parts[k - 1]);
                    add(key(parts, k, true));
                    known = k;
                }
            }
        }
        for (std::size_t k = known + 1; k <= count; ++k) {
            const NamePart& part = parts[k - 1];
            if (k == 1 && part.id == "std" && !part.isTemplate) {
                out += "St";  // not a substitution candidate
                continue;
            }
            component(parts, k);
        }
    }

    void name(const Name& parts)
    {
        if (const int sub = find(key(parts, parts.size(), true)); sub >= 0) {
            out += substitution(sub);
            return;
        }
        const bool inStd = parts.size() == 2 && parts[0].id == "std" && !parts[0].isTemplate;
        if (parts.size() == 1 || inStd) {
            // Unscoped: "3Foo", "St3map", "Sa" (std::allocator, never a candidate itself).
            if (inStd && parts[1].id == "allocator" && parts[1].isTemplate) {
                out += "Sa";
                templateArgs(parts[1]);
                add(key(parts, parts.size(), true));
                return;
            }
            component(parts, parts.size(), inStd ? "St" : "");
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
    // Component k (from 1) after what precedes it was written: its name (or the substitution
    // of its template name) and, for a template, its arguments.
    // lead ("St" for an unscoped name in std) goes before a name that is written out.
    void component(const Name& parts, std::size_t k, const char* lead = "")
    {
        const NamePart& part = parts[k - 1];
        if (!part.isTemplate) {
            out += lead;
            sourceName(part.id);
            add(key(parts, k, true));
            return;
        }
        const std::string templateKey = key(parts, k, false);
        if (const int sub = find(templateKey); sub >= 0) {
            out += substitution(sub);
        } else {
            out += lead;
            sourceName(part.id);
            add(templateKey);
        }
        templateArgs(part);
        add(key(parts, k, true));
    }

    void templateArgs(const NamePart& part)
    {
        out += 'I';
        for (const TypePtr& arg : part.args)
            type(*arg);
        out += 'E';
    }

    // The first count components; withArgs false leaves out the last one's arguments.
    static std::string key(const Name& parts, std::size_t count, bool withArgs)
    {
        std::string k = "N";
        for (std::size_t i = 0; i < count; ++i) {
            k += std::to_string(parts[i].id.size()) + parts[i].id;
            if (parts[i].isTemplate && (withArgs || i + 1 < count)) {
                k += '<';
                for (const TypePtr& arg : parts[i].args)
                    k += canonical(*arg) + ',';
                k += '>';
            }
        }
        return k;
    }
    static std::string canonical(const Type& t)
    {
        switch (t.kind) {
        case Type::Builtin: return t.builtin;
        case Type::Named: return key(t.name, t.name.size(), true);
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
        const Name scope = toOurName(p.scope);
        w.prefix(scope, scope.size());
        w.sourceName(p.function);
        out += 'E';
    }
    if (p.params.empty() && !p.ellipsis)
        out += 'v';
    for (const auto& t : p.params)
        w.type(*toOurTypes(t));
    if (p.ellipsis)
        out += 'z';
    return out;
}

}  // namespace halcore::detail
