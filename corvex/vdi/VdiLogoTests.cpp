/*
 * Decides whether geometry stands for a logo, by searching the text of one table field for a
 * separate word. isRFERLogo follows a reference from the record through its parent to the sibling
 * table and puts that table to isLogoComponent.
 */
#include "corvex/vdi/VdiLogoTests.h"

#include "corvex/vdi/VdiLog.h"

#include <cctype>
#include <cwctype>

bool isLogoComponent(const Vdi3805TablePtr& table)
{
    if (!table) {
        writeVdiLog(L"FEHLER: in_pGestaltDatentable in isLogoComponent() ist nullptr!");
        return false;
    }
    const CString text = table->getStringAt(3);
    static const wchar_t kWord[] = L"LOGO";
    const auto isLetter = [](wchar_t c) { return c < 256 && std::isalpha(static_cast<int>(c)) != 0; };
    // Counts the letters of the word matched so far. At 4 the next character decides: "LOGO-1" and
    // "Mein Logo" match, "LOGOS" resets the count and "KATALOGO" never starts, as its L follows a
    // letter.
    int matched = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = static_cast<wchar_t>(std::towupper(text[i]));
        if (matched == 0) {
            if (c == L'L' && (i == 0 || !isLetter(text[i - 1])))
                matched = 1;
            continue;
        }
        if (matched == 4) {
            if (!isLetter(text[i]))
                return true;
            matched = 0;
            continue;
        }
        matched = c == kWord[matched] ? matched + 1 : 0;
    }
    return matched == 4;
}

bool isRFERLogo(const Vdi3805TablePtr& record)
{
    if (!record) {
        writeVdiLog(L"FEHLER: in_pGestaltDatenTable in isRFERLogo() ist nullptr!");
        return false;
    }
    if (record->getRawStringAt(4) != L"RFER")
        return false;
    const Vdi3805TablePtr parent = record->getParent();
    if (!parent)
        return false;
    const Vdi3805TablePtr referenced = parent->getSiblingViaIndex(record->getIntAt(17));
    return referenced && isLogoComponent(referenced);
}
