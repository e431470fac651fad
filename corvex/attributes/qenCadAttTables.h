#pragma once
// Process-wide tables of the attribute map build, internal to the attribute manager (exported for
// its tests); main thread only.
//
// IFC GUIDs: per database the map handle text -> GUID of the drawing variable "IFCGUIDS" (save
// type 2, alternating handle texts and GUIDs separated by ':'; the first GUID of a handle wins),
// read on first use while it is empty, and again after the variable or the drawing's variables
// dictionary changed (a reactor on both drops the table; a database's table goes with its
// dictionary). getIfcGuidsMap answers the working drawing's table.
//
// Classification: lookup key -> IFC class from the files "*.csv" of the folder "Classification\"
// below the module's data folder, read once per process. A file's prefix is the first two letters
// of its name ("GL" in any case: none); a line "a;b;c[;...]" gives lowercase(prefix + a + b) ->
// c, the first entry of a key winning; lines with fewer than two ';' are skipped. Lookup keys
// found without a class are remembered.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <map>

class AcDbDatabase;

namespace qenCadAttTables {

// The GUID the database's "IFCGUIDS" holds for the handle text; false when it holds none.
CORVEX_API bool ifcGuidFor(AcDbDatabase* db, const CString& handleText, CString& guid);

// The IFC class of lowercase(trade code + key 1 + key 2), else of key 1 exactly; empty without.
CORVEX_API CString classify(const CString& tradeCode, const CString& classKey1, const CString& classKey2);
CORVEX_API bool isWithoutClass(const CString& lookupKey);
CORVEX_API void noteWithoutClass(const CString& lookupKey);

// Forgets the classification table and the remembered keys (the files are read again).
CORVEX_API void resetClassification();

}  // namespace qenCadAttTables

// The working drawing's map handle text -> IFC GlobalId from "IFCGUIDS"; valid until the
// variable changes.
CORVEX_API const std::map<CString, CString>& getIfcGuidsMap();
