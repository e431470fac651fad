#pragma once
// Keys of records kept in named dictionaries of the drawing, for cloning them into another
// drawing under the host's duplicate-record modes: the keys of a record, a unique key ("$n$key"),
// a key built from the xref's name ("xref$n$key") and the unique prefix stripped again, and
// the sub-dictionaries involved. Every function answers false or null on failure.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;
class AcDbDictionary;

// The key of the dictionary in the named-objects dictionary and the key of the record in that
// dictionary; true only when both were found.
CORVEX_API bool getDictRecordKeys(const AcDbObjectId& dictId, const AcDbObjectId& recordId, AcDbDatabase* db,
                                  CString& dictKey, CString& recordKey);
// key becomes the first "$n$key" (n = 0, 1, ...) that target does not hold.
CORVEX_API bool makeUniqueDictKey(CString& key, const AcDbDictionary* target);
// key becomes the first "xref$n$key" that target does not hold, xref being the name of the
// current drawing's external reference whose drawing is bound; false when bound is no loaded
// external reference. Without extended names a form longer than 31 characters becomes the
// key's head and "$n" within 31 characters.
CORVEX_API bool makeXrefDictKey(CString& key, AcDbDatabase* bound, const AcDbDictionary* target);
// "$digits$rest" (rest not empty) becomes rest; anything else stays (false).
CORVEX_API bool stripUniqueDictKeyPrefix(CString& key);
// The sub-dictionary name of parent, open for writing (the caller closes it); created when
// missing and create is set. Null when the entry is no dictionary or cannot be opened.
CORVEX_API AcDbDictionary* getSubDict(const wchar_t* name, bool create, AcDbDictionary* parent);
// getSubDict on the named-objects dictionary of db.
CORVEX_API AcDbDictionary* getNamedObjectsSubDict(const wchar_t* name, bool create, AcDbDatabase* db);
