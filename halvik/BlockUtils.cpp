#include "halvik/BlockUtils.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <win/CRuntime.h>

AcDbAttribute* BlockUtils::FindAttribute(const AcDbBlockReference* ref, const wchar_t* tag, AcDb::OpenMode mode)
{
    if (ref == nullptr || tag == nullptr)
        return nullptr;
    for (const AcDbObjectId& id : ref->attributeIds()) {
        AcDbAttribute* att = nullptr;
        if (acdbOpenObject(att, id, mode) != Acad::eOk)
            continue;
        if (_wcsicmp(att->tagConst(), tag) == 0)
            return att;
        att->close();
    }
    return nullptr;
}

bool BlockUtils::GetAttributeVal(const AcDbBlockReference* ref, const wchar_t* tag, CString& value)
{
    AcDbAttribute* att = FindAttribute(ref, tag, AcDb::kForRead);
    if (att == nullptr)
        return false;
    value = att->textStringConst();
    att->close();
    return true;
}

bool BlockUtils::GetAttributeVal(const AcDbBlockReference* ref, const wchar_t* tag, double& value, bool allowEmpty)
{
    CString text;
    if (!GetAttributeVal(ref, tag, text))
        return false;
    if (!text.IsEmpty() || allowEmpty)
        value = text.IsEmpty() ? 0.0 : _wtof(text.GetString());
    return true;
}

bool BlockUtils::SetAttributeVal(const AcDbBlockReference* ref, const wchar_t* tag, const wchar_t* value)
{
    AcDbAttribute* att = FindAttribute(ref, tag, AcDb::kForWrite);
    if (att == nullptr)
        return false;
    const bool ok = att->setTextString(value) == Acad::eOk;
    att->close();
    return ok;
}
