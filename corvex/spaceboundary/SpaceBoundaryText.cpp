/*
 * Cuts list texts into pieces, reads those pieces as numbers, and widens the engine's 8-bit texts.
 */
#include "corvex/spaceboundary/SpaceBoundaryText.h"

#include <win/CRuntime.h>

namespace spaceboundary {

std::vector<CString> listOf(const CString& text, const wchar_t* separators)
{
    std::vector<CString> pieces;
    int pos = 0;
    // Tokenize sets pos to -1 once no piece is left, which ends the loop: "0.1;;0.2;" cut at ";"
    // gives "0.1" and "0.2".
    for (CString piece = text.Tokenize(separators, pos); pos >= 0; piece = text.Tokenize(separators, pos))
        pieces.push_back(piece);
    return pieces;
}

std::vector<double> numbersOf(const CString& text, const wchar_t* separators)
{
    std::vector<double> numbers;
    for (const CString& piece : listOf(text, separators))
        numbers.push_back(_wtof(piece));
    return numbers;
}

CString wideOf(const char* chars, std::int64_t length)
{
    if (chars == nullptr || length <= 0)
        return CString();
    return CString(CStringA(chars, static_cast<int>(length)));
}

}  // namespace spaceboundary
