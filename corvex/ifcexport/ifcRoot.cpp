/*
 * Gives export records their number and their GlobalId. A record takes its number first, then
 * getGuid picks or makes an id, and claimGuid passes it to the file to be made unique. Ids that
 * are made, not found, come from a key joined with the file's fingerprint.
 */
#include "corvex/ifcexport/ifcRoot.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/attributes/qenCadAttTables.h"
#include "corvex/ifcexport/ifcLineText.h"
#include "halvik/qenDbIdUtil.h"

#include <halcore/CHashing.h>

CString ifcRoot::quoted(const CString& guid)
{
    if (!guid.IsEmpty() && guid[0] == L'\'')
        return guid;
    return CString(L"'") + guid + CString(L"'");
}

int ifcRoot::takeNumber(ifcOutputFile& file)
{
    m_number = file.takeNumber();
    number = ifcNumberText(m_number);
    return m_number;
}

CString ifcRoot::claimGuid(ifcOutputFile& file, const CString& key)
{
    // takeNumber must have run before this: m_number is passed on, and a record without a key
    // builds its id from number.
    return file.claimGuid(getGuid(file), key, m_number);
}

ifcVisibleObject::ifcVisibleObject(const CString& key) : guidKey(key) {}

ifcVisibleObject::ifcVisibleObject(const AcDbObjectId& objectId)
    : entity(objectId), guidKey(handleStringFromObjId(objectId, false))
{
}

CString ifcVisibleObject::getGuid(ifcOutputFile& file)
{
    // An object's own GlobalId, else one the model import stored for the key; an empty or
    // unusable one gives way when it is claimed.
    if (!entity.isNull()) {
        const CString own = qenCadAttMan::getStrValue(entity, L"IFC_GUID", true, true);
        if (!own.IsEmpty())
            return quoted(own);
    }
    const std::map<CString, CString>& imported = getIfcGuidsMap();
    const auto found = imported.find(guidKey);
    if (found != imported.end() && !found->second.IsEmpty())
        return quoted(found->second);
    // With key "2A4" and fingerprint "F" the id is made from "2A4F", so the same handle gives
    // different input under another fingerprint.
    return quoted(CreateIFCGuidStringFromString(guidKey + file.fingerprint));
}

CString ifcNonVisibleObjectWithGuid::getGuid(ifcOutputFile& file)
{
    if (guidKey == L"$")
        guidKey.Empty();
    const CString key = guidKey.IsEmpty() ? number : guidKey;
    return quoted(CreateIFCGuidStringFromString(key + file.fingerprint));
}

void ifcNonVisibleObjectWithGuid::setKeyFromTable(const ifcOutputFile& file, int relating,
                                                  const std::vector<int>& related)
{
    const CString* head = file.findGuid(relating);
    if (!head)
        return;
    // Order matters: ids A, B and C give "ABC", but "ACB" when the last two are swapped. Related
    // instances without a known id are left out.
    CString key = *head;
    for (int n : related)
        if (const CString* g = file.findGuid(n))
            key += *g;
    guidKey = key;
}
