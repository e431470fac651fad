/*
 * Decides whether a condition holds. The aliases are resolved before the text is split, so an " or
 * " inside an alias value separates pieces as well.
 */
#include "Condition.h"

#include "AliasTable.h"

#include <halcore/CTokenizer.h>

namespace {

bool comparison(const CString& text)
{
    if (text.Find(L'=') < 0)
        return false;
    CString left;
    CString right;
    GetNotEmptyToken(text, L"=", 0, left);
    GetNotEmptyToken(text, L"=", 1, right);
    left.Trim();
    right.Trim();
    return left == right;
}

}  // namespace

bool EvaluateCondition(const CString& condition, const CAliasTable& aliases)
{
    // Tested before resolving: a condition that becomes empty only through its aliases is false.
    if (condition.IsEmpty())
        return true;
    const CString text = aliases.Resolve(condition);
    const wchar_t* const orWord = L" or ";
    if (text.Find(orWord) < 0)
        return comparison(text);
    // Non-empty pieces between " or "; only the first two count.
    CString pieces[2];
    int found = 0;
    int start = 0;
    while (found < 2 && start <= text.GetLength()) {
        int end = text.Find(orWord, start);
        if (end < 0)
            end = text.GetLength();
        CString piece = text.Mid(start, end - start);
        if (!piece.IsEmpty())
            pieces[found++] = piece;
        // Skips the four characters of " or ". After the last piece, start lies beyond the text
        // and ends the loop.
        start = end + 4;
    }
    for (int i = 0; i < found; ++i) {
        pieces[i].Trim();
        if (comparison(pieces[i]))
            return true;
    }
    return false;
}
