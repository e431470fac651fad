#pragma once
// Attribute values of block references, read and written by tag (tags compare ignoring case).
#include "halvik/HalvikExport.h"

#include <acad/AcDb.h>
#include <mfc/CString.h>

class AcDbAttribute;
class AcDbBlockReference;

namespace BlockUtils {
// The reference's first attribute with that tag, opened in mode and left open for the caller;
// null when there is none.
HALVIK_API AcDbAttribute* FindAttribute(const AcDbBlockReference* ref, const wchar_t* tag, AcDb::OpenMode mode);
// The attribute's text; false when there is no such attribute.
HALVIK_API bool GetAttributeVal(const AcDbBlockReference* ref, const wchar_t* tag, CString& value);
// The attribute's text as a number; an empty text leaves value unchanged unless allowEmpty
// (then 0). True whenever the attribute exists.
HALVIK_API bool GetAttributeVal(const AcDbBlockReference* ref, const wchar_t* tag, double& value, bool allowEmpty);
// Sets the attribute's text; true when it was accepted.
HALVIK_API bool SetAttributeVal(const AcDbBlockReference* ref, const wchar_t* tag, const wchar_t* value);
}  // namespace BlockUtils
