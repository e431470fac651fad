/*
 * Answers the small questions that duct queries share and turns names and numbers into report
 * text. No function here keeps state: each reads the part, the drawing variables or the database
 * anew. The position number takes the longest path, from scope to pattern, from pattern to
 * dictionary names, and from each name to a manager that formats the number.
 */
#include "dravik/reporting/qenDuctReporting.h"

#include "dravik/duct/DravikModule.h"

#include "corvex/annotation/qenDbNumberManager.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbHostApplicationServices.h>
#include <mfc/CStringList.h>

#include <cwchar>

namespace qenDuctReporting {

bool oenorm()
{
    int v = 0;
    QENTARVARS* vars = dravikVars();
    // A failed read sets v back to 0, so nothing the call left in it can count.
    if (vars == nullptr || !vars->get(L"KANAL_OENORM", v, eVarSaveDwgOrCfg))
        v = 0;
    return v != 0;
}

kanalAufmassEntry aufmass(const qenDbDuct& part, bool oenorm)
{
    return part.getAufmassDatenOhneUebermass(false, oenorm, 0.0, CString());
}

double passlaengeSumme(const qenDbDuct& part)
{
    double sum = 0.0;
    for (int i = 0; i < 2; ++i)
        if (const qenDbDuctAnschluss* end = part.getKanalAnschluss(i))
            sum += end->getPasslaenge();
    return sum;
}

CString positionsNummer(const qenDbBaseObject& entity, const wchar_t* defaultPattern, const CString& scope)
{
    const CString pattern = scope.IsEmpty() ? CString(defaultPattern) : scope;
    AcDbDatabase* db = entity.database();
    // An entity outside a database is looked up in the host's working database.
    if (db == nullptr && acdbHostApplicationServices() != nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    CStringList names;
    if (db == nullptr || qenDbNumberManager::hasNumbers(pattern, entity.objectId(), names) <= 0)
        return CString();
    const std::size_t prefixLength = std::wcslen(qenDbNumberManager::kDictPrefix);
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        CString suffix = names.GetNext(pos);
        // Everything through the end of the prefix goes; a name without it is used whole.
        if (const int at = suffix.Find(qenDbNumberManager::kDictPrefix); at >= 0)
            suffix = suffix.Mid(at + static_cast<int>(prefixLength));
        qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, suffix, false);
        if (manager == nullptr)
            continue;
        const CString number = manager->getFormattedNumber(entity.objectId());
        // Closed before the test, so neither the return nor the next round leaves it open.
        manager->close();
        if (!number.IsEmpty())
            return number;
    }
    return CString();
}

CString cut(const CString& text, int n) { return text.GetLength() > n ? text.Left(n) : text; }

CString quoted(const CString& text)
{
    CString inner = text;
    inner.Replace(L"\n", L" ");
    // The text a"b comes out as "a""b".
    inner.Replace(L"\"", L"\"\"");
    return L"\"" + inner + L"\"";
}

}  // namespace qenDuctReporting
