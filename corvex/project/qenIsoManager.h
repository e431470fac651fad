#pragma once
// The insulation kinds of a drawing: the dictionary "QEN_ISO_DICT" of the named-object
// dictionary, entries kind key -> qenIsoDictRec. One process-wide manager without state.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;
class AcDbDictionary;
class AcDbDictionaryIterator;

class CORVEX_API qenIsoManager {
public:
    static qenIsoManager* instance();

    qenIsoManager(const qenIsoManager&) = delete;
    qenIsoManager& operator=(const qenIsoManager&) = delete;

    // "QEN_ISO_DICT" of the database (the working database when null) opened in mode, created
    // when missing; null on failure. The caller closes it.
    AcDbDictionary* getDict(AcDbDatabase* db, AcDb::OpenMode mode);
    // The record of that key; null when missing.
    AcDbObjectId findIsoDictRec(const CString& key, AcDbDatabase* db);
    // A new record under the key (colour index 2, 0.18 mm, short designation = key, long
    // designation "Neue Dämmung" translated); null when the key exists or it cannot be added.
    AcDbObjectId createNewIsoDictRec(AcDbDatabase* db, const CString& key);
    // The key of the record; empty when it is not in the dictionary (or there is none).
    CString getIsoStrId(AcDbObjectId recordId, AcDbDatabase* db);
    // An iterator over the dictionary (the caller deletes it); null without dictionary. The type
    // is unused.
    AcDbDictionaryIterator* newIterator(int iterationType, AcDbDatabase* db);
    // Copies every kind of the drawing file into the database's dictionary (the working one when
    // null), replacing kinds of the same key; their materials and linetypes come along, those
    // the database has by name being kept. False when the file cannot be read or a dictionary
    // can neither be opened nor made; true, copying nothing, for a file without kinds.
    bool loadIsoDictFromFile(const CString& file, AcDbDatabase* db);

private:
    qenIsoManager() = default;
};
