/*
 * Turns the text of a label block into finished label text. expand either answers a single
 * variable or translates the text and walks it from left to right, copying literal parts and
 * handing the inside of each "<<" ... ">>" pair to fill. That method peels off the decorations in
 * a fixed order, looks up the value and appends the piece to the shared Result. The found flag is
 * set once a name resolves and is not reset later, so one hit among several placeholders is
 * enough.
 */
#include "corvex/annotation/qenLabelTemplate.h"

#include "corvex/framework/CorvexModule.h"

#include <halcore/CTranslationManager.h>
#include <halcore/qenUnits.h>

#include <cmath>
#include <cwchar>
#include <utility>

namespace {

// kValueUnit and kValueUnitAfter give the same output; they only record whether the '+' stood
// before or after the name.
enum UnitPlacement { kNoUnit = 0, kUnitBlankValue = 1, kValueUnit = 2, kValueBlankUnit = 3, kValueUnitAfter = 4 };

double numberOf(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

}  // namespace

// The variables are kept by reference, so the caller's map must outlive the template.
qenLabelTemplate::qenLabelTemplate(const qenLabelVariables& variables, AttributeValue attributeValue)
    : m_variables(variables), m_attributeValue(std::move(attributeValue))
{
}

bool qenLabelTemplate::variable(const CString& name, CString& value) const
{
    const auto found = m_variables.find(name);
    if (found == m_variables.end())
        return false;
    value = found->second;
    return true;
}

qenLabelTemplate::Result qenLabelTemplate::expand(const CString& text, bool directLookup) const
{
    Result result;
    if (directLookup) {
        result.isStatic = false;
        result.found = variable(text, result.text);
        if (!result.found)
            result.text.Empty();
        return result;
    }
    const CString t = CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
    int at = 0;
    while (at < t.GetLength()) {
        const int open = t.Find(L"<<", at);
        if (open < 0)
            break;
        result.text += t.Mid(at, open - at);
        result.isStatic = false;
        const int close = t.Find(L">>", open + 2);
        if (close < 0) {
            at = open + 2;  // an unmatched "<<" is dropped
            continue;
        }
        fill(t.Mid(open + 2, close - open - 2), result);
        at = close + 2;
    }
    if (at < t.GetLength())
        result.text += t.Mid(at);
    // A separator is usually carried as a prefix: with A empty and B = 5, "<<A>><<, |B>>" yields
    // ", 5", which becomes "5".
    if (result.text.Left(2) == L", ")
        result.text = result.text.Mid(2);
    return result;
}

void qenLabelTemplate::fill(CString s, Result& result) const
{
    // The first '|' always ends the prefix, so a suffix alone needs a leading bar. "L=|WIDTH +|
    // max" with WIDTH = 20 and WIDTH_UNIT = mm gives "L=20 mm max".
    CString prefix, suffix;
    int bar = s.Find(L'|');
    if (bar >= 0) {
        prefix = s.Left(bar);
        s = s.Mid(bar + 1);
    }
    if (const int brace = s.Find(L'}'); brace >= 0) {
        prefix += s.Left(brace);
        s = s.Mid(brace + 1);
    }
    if ((bar = s.Find(L'|')) >= 0) {
        suffix = s.Mid(bar + 1);
        s = s.Left(bar);
    }
    if (const int semicolon = s.ReverseFind(L';'); semicolon >= 0) {
        prefix += s.Left(semicolon + 1);
        s = s.Mid(semicolon + 1);
    }

    int placement = kNoUnit;
    if (s.Left(2) == L"+ ") {
        placement = kUnitBlankValue;
        s = s.Mid(2);
    } else if (s.Left(1) == L"+") {
        placement = kValueUnit;
        s = s.Mid(1);
    } else if (const int blankPlus = s.Find(L" +"); blankPlus >= 0 && blankPlus == s.GetLength() - 2) {
        placement = kValueBlankUnit;
        s = s.Left(blankPlus);
    } else if (const int plus = s.Find(L'+'); plus >= 0 && plus == s.GetLength() - 1) {
        placement = kValueUnitAfter;
        s = s.Left(plus);
    }

    CString value;
    const int colon = s.Find(L':');
    if (colon >= 0 && s.Mid(colon + 1, 2) == L"U_") {
        const CString request = s.Mid(colon + 3);
        s = s.Left(colon);
        const int underscore = request.Find(L'_');
        const CString target = underscore >= 0 ? request.Left(underscore) : request;
        // "WIDTH:U_m_2" asks for m with 2 decimals; without the second underscore the number is
        // printed with none.
        const int decimals = underscore >= 0 ? static_cast<int>(std::wcstol(request.Mid(underscore + 1).GetString(), nullptr, 10)) : 0;
        double number = numberOf(m_attributeValue ? m_attributeValue(s) : CString());
        result.found = true;
        CString unit;
        if (variable(s + L"_UNIT", unit)) {
            const double converted =
                qenUnits::unitTrans(number, qenUnits::getEnumValueByUnitLabelCaseInsensitive(unit),
                                    qenUnits::getEnumValueByUnitLabelCaseInsensitive(target));
            // Units that do not convert into each other leave the number as it is.
            if (std::isfinite(converted))
                number = converted;
        }
        // The doubled percent sign survives as one, so 2 decimals build "%0.2f" and 1.5 prints as
        // "1.50".
        CString format;
        format.Format(L"%%0.%if", decimals);
        value.Format(format.GetString(), number);
    } else if (variable(s, value) || variable(L"QEN_" + s, value)) {
        result.found = true;
    }

    // A variable that exists but is empty still counts as found, although nothing is appended.
    if (value.IsEmpty())
        return;
    CString unit;
    if (placement != kNoUnit && variable(s + L"_UNIT", unit)) {
        switch (placement) {
        case kUnitBlankValue: value = unit + L" " + value; break;
        case kValueBlankUnit: value = value + L" " + unit; break;
        default: value = value + unit; break;
        }
    }
    result.text += prefix + value + suffix;
}
