#pragma once
// Dictionary entries copied between drawings, owners of objects, and object ids written as
// handle texts and read back. Failures show only in the result (the null id, the empty text);
// nothing throws.
#include "halvik/HalvikExport.h"

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;
class AcDbDictionary;
class AcRxClass;

// Copies the dictionary entry source into the dictionary (or owner) target and answers the
// copy's id. Rules other than kDrcReplace deep-clone through the target database's wblock clone
// (the source must belong to a database). kDrcReplace copies by hand under the source's key
// ("*" at its start becomes "_"): a new copy when target has no live entry of the key or
// overwrite is false (an existing entry is replaced), else the source's contents are copied
// into the existing entry, whose id is answered.
HALVIK_API AcDbObjectId cloneDictEntry(const AcDbObjectId& source, const AcDbObjectId& target,
                                       AcDb::DuplicateRecordCloning rule, bool overwrite);
// cloneDictEntry for every entry of the source dictionary (open for reading), in its order.
HALVIK_API void cloneDict(AcDbDictionary* source, const AcDbObjectId& target, AcDb::DuplicateRecordCloning rule,
                          bool overwrite);
// The owner of the object, or the null id when it cannot be opened.
HALVIK_API AcDbObjectId ownerIdFrom(const AcDbObjectId& id);

// The id's handle in hexadecimal ("1A2F"); the empty text for the null id. With withDatabase,
// an id of another database than the working one gets "#" and that database's address
// appended: such a text is valid only within this process while that database lives.
HALVIK_API CString handleStringFromObjId(const AcDbObjectId& id, bool withDatabase);
// The id of a handle text in db. A text with "#" names its database by address after it; the
// address is taken only when it is db, the working database or the database of an open
// document. A handle text with "|" is read after the first "|" ("XREF|1A2F"). Erased objects
// count only with allowErased; with cls the object must be of that class or one derived from
// it. The null id for every failure.
HALVIK_API AcDbObjectId objIdFromHandleString(const CString& text, AcDbDatabase* db, const AcRxClass* cls,
                                              bool allowErased);
