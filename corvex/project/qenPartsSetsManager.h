#pragma once
// Finding the parts sets of a drawing: every set is an entry of the dictionary
// "PARTS_SETS_DICT" in the drawing's named-object dictionary, under a name of the form prefix,
// '_', set ID.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>
#include <mfc/CStringList.h>

#include <vector>

class AcDbDatabase;
class AcDbDictionary;
class qenPartsDataDict;
class qenPartsSet;

// One parts set available to a drawing: offered by a catalogue, present in the drawing, or both.
struct partsSetInfo {
    CString catalogId;
    // Translated; empty for a set found only in the drawing.
    CString hersteller;
    // Prefix, '_', set ID: the entry name in "PARTS_SETS_DICT".
    CString setName;
    CString displayName;
    CString descr;
    // The set in the drawing; null while it is not loaded.
    AcDbObjectId setId;
    // The set description file; empty for a set found only in the drawing.
    CString filePath;
};

class CORVEX_API qenPartsSetsManager {
public:
    static constexpr const wchar_t* kPartsSetsDictName = L"PARTS_SETS_DICT";
    // partsSetName answers an empty text for a name of this length or longer.
    static constexpr int kNameBufferSize = 2048;

    // The database's (null: the working database's) "PARTS_SETS_DICT", created when missing,
    // opened in the mode; null when it can be neither opened nor created. The caller closes it.
    static AcDbDictionary* getPartsSetsRoot(AcDbDatabase* db, AcDb::OpenMode mode);
    // The id of the set of that name; null when missing.
    static AcDbObjectId findPartsSet(const CString& setName, AcDbDatabase* db);
    // The set of that name opened in the mode; null when missing or not openable. The caller
    // closes it.
    static qenPartsSet* findPartsSet(const CString& setName, AcDbDatabase* db, AcDb::OpenMode mode);
    // The set's entry name in its database's "PARTS_SETS_DICT", in a buffer shared by all callers
    // and valid until the next call; empty when the id is no entry; null for an invalid id.
    static const wchar_t* partsSetName(AcDbObjectId setId);

    // The MD5 digest text of the set name, remembered for getNameFromHash.
    static CString getHashedName(const CString& setName);
    // The name remembered for the digest; empty when none.
    static CString getNameFromHash(const CString& digest);

    // Appends the sets available for the prefix: those the catalogues offer (leaving out the
    // excluded catalogue ids), then those of the database's "PARTS_SETS_DICT"; then drops those
    // whose catalogue id is not among the allowed ':'-separated ids (when the first is not empty)
    // and those whose manufacturer does not match the pattern (unless empty or "*").
    static void getPartsSetsInfo(std::vector<partsSetInfo>& list, const CString& prefix,
                                 const CStringList* excluded, const CString& pattern, AcDbDatabase* db,
                                 const CStringList* allowed);
    // The display names of the sets available for the prefix in the working drawing, leaving
    // out the catalogues the active trade deactivates; cached per prefix, drawing and those
    // catalogues.
    static CStringList getPossibleSetNames(const CString& prefix);

    // Loads the set of the description file into the database (null: the working one) or
    // refreshes the loaded one; its id, or null. A new set that fails leaves nothing; an existing
    // one whose fill yields no group keeps its former state (and its id is answered).
    static AcDbObjectId loadPartsSet(const partsSetInfo& info, AcDbDatabase* db, CStringList* unused = nullptr);
    // True when the dictionary's material database is loaded or none is needed; otherwise the
    // file is looked for next to the description files of the sets of its set's prefix and
    // loaded. A file that failed is not tried again; a name with a path separator or ".." is
    // never loaded.
    static bool ensureMmdFileLoaded(const qenPartsDataDict* dict);
    // True when the record's dictionary is listed in an abandoned group of its set.
    static bool isRecordAbandoned(AcDbObjectId recordId);
};
