/*
 * Replaces four reserved characters by entities and back again. Both directions use the same table
 * and go through the text once, so a replacement is not itself examined again.
 */
#include <halcore/LKWM.h>

#include <cwchar>
#include <string>

namespace {

struct Entity {
    wchar_t ch;
    const wchar_t* text;
};

constexpr Entity kEntities[] = {{L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'|', L"&#124;"}};

}  // namespace

CString LKWM::EncodeKeyWord(const CString& text)
{
    std::wstring out;
    out.reserve(static_cast<std::size_t>(text.GetLength()));
    for (wchar_t ch : text.str()) {
        const wchar_t* replacement = nullptr;
        for (const Entity& e : kEntities)
            if (e.ch == ch)
                replacement = e.text;
        if (replacement)
            out += replacement;
        else
            out += ch;
    }
    return CString(out);
}

CString LKWM::DecodeKeyWord(const CString& text)
{
    const std::wstring& s = text.str();
    std::wstring out;
    out.reserve(s.size());
    // Decoding resumes after the whole entity: "&amp;lt;" gives "&lt;" and not "<".
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == L'&')
            for (const Entity& e : kEntities)
                if (s.compare(i, std::wcslen(e.text), e.text) == 0) {
                    out += e.ch;
                    i += std::wcslen(e.text);
                    replaced = true;
                    break;
                }
        // An ampersand that starts no entity of the table is copied as it stands.
        if (!replaced)
            out += s[i++];
    }
    return CString(out);
}
