/*
 * Looks up the set a part refers to, loads it from a catalogue when the drawing lacks it, and
 * reports the outcome to an audit. A named set is sought in the drawing first, and the catalogue
 * list is built only when that fails; without a name, the listed sets are opened one after another
 * until one holds the key. Lookup and loading both go through qenPartsSetsManager. The audit
 * functions are separate from the search: one words and counts a single part, the other turns
 * totals into a status.
 */
#include "corvex/project/qenPartsSetRecovery.h"

#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbAuditInfo.h>

#include <vector>

qenPartsSet* findPartsSetForRecovery(const CString& setName, const CString& dictKey, const wchar_t* tradeKey,
                                     AcDbDatabase* db)
{
    // A lambda, so that the catalogue files are read only when the list is really needed. With a
    // null trade key the list is empty and either loop falls through to null.
    auto descriptions = [&]() {
        std::vector<partsSetInfo> list;
        if (tradeKey != nullptr)
            qenPartsSetsManager::getPartsSetsInfo(list, tradeKey, nullptr, L"*", db, nullptr);
        return list;
    };
    if (setName.IsEmpty()) {
        for (const partsSetInfo& info : descriptions()) {
            const AcDbObjectId setId = info.setId.isNull() ? qenPartsSetsManager::loadPartsSet(info, db) : info.setId;
            qenPartsSet* candidate = nullptr;
            if (acdbOpenObject(candidate, setId, AcDb::kForRead) != Acad::eOk)
                continue;
            // The match is handed out still open for read; a set without the key is closed before
            // the next one is opened.
            if (!candidate->getDataDictId(dictKey).isNull())
                return candidate;
            candidate->close();
        }
        return nullptr;
    }
    if (qenPartsSet* set = qenPartsSetsManager::findPartsSet(setName, db, AcDb::kForRead))
        return set;
    for (const partsSetInfo& info : descriptions()) {
        if (info.setName.CompareNoCase(setName) != 0)
            continue;
        if (info.setId.isNull())
            qenPartsSetsManager::loadPartsSet(info, db);
        // The first entry with the name ends the search. The load result is not looked at, because
        // this lookup answers null when nothing was loaded.
        return qenPartsSetsManager::findPartsSet(setName, db, AcDb::kForRead);
    }
    return nullptr;
}

int auditMissingMaterial(AcDbAuditInfo* auditInfo, bool fix, const CString& typeName, const AcGePoint3d& at,
                         const CString& setName, const CString& dictKey, const std::function<bool()>& recover,
                         int& found, int& fixed)
{
    const bool named = !setName.IsEmpty() && !dictKey.IsEmpty();
    const wchar_t* type = typeName.GetString();
    int missing = 0;
    CString text;
    if (fix && recover()) {
        text.Format(L"%s at position %.f,%.f,%.f: missing material recovered", type, at.x, at.y, at.z);
        // Only a recovered material raises the counters here; one that stays missing is reported
        // through the return value alone.
        ++found;
        ++fixed;
    } else {
        if (!fix && !named)
            text.Format(L"%s at position %.f,%.f,%.f: material is missing ", type, at.x, at.y, at.z);
        else if (!fix)
            text.Format(L"%s at position %.f,%.f,%.f: material (%s/%s) is missing ", type, at.x, at.y, at.z,
                        setName.GetString(), dictKey.GetString());
        else if (!named)
            text.Format(L"%s at position %.f,%.f,%.f: material is missing  -> NOT recoverable", type, at.x, at.y,
                        at.z);
        else
            text.Format(L"%s at position %.f,%.f,%.f: material (%s/%s) is missing -> NOT loadable", type, at.x,
                        at.y, at.z, setName.GetString(), dictKey.GetString());
        missing = 1;
    }
    auditInfo->printError(nullptr, text.GetString(), nullptr, nullptr);
    return missing;
}

Acad::ErrorStatus finishPartAudit(AcDbAuditInfo* auditInfo, int errors, int fixed)
{
    if (errors == 0)
        return Acad::eOk;
    auditInfo->errorsFound(errors);
    if (fixed > 0)
        auditInfo->errorsFixed(fixed);
    // With 3 errors and 3 fixed the answer is eFixedAllErrors; with 3 and 2 it is
    // eLeftErrorsUnfixed.
    return fixed == errors ? Acad::eFixedAllErrors : Acad::eLeftErrorsUnfixed;
}
