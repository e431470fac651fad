#pragma once
// The common manager of one kind of building-structure record: the records are the entries of a
// dictionary under the manager's name in the drawing's named-object dictionary
// (qenNamedDictManager), filed under their running number ("%i"). The manager keeps only that
// name and the running counter, which never decreases and is not reset between drawings
// (updateLaufnummer raises it to the highest number of the working drawing's records). Every
// lookup opens records for read and closes them again; records that do not open are skipped.
// Each kind has one process-wide manager (WexloManagers.h).
#include "corvex/project/qenNamedDictManager.h"
#include "wexlo/app/WexloExport.h"

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstdint>
#include <memory>
#include <unordered_set>

class AcDbDatabase;
class AcDbDictionary;
class AcDbDictionaryIterator;
class WexloBaseRecord;
class WexloNameIndex;

class WEXLO_API WexloBaseManager : public qenNamedDictManager {
public:
    std::int32_t laufnummer() const noexcept { return m_laufnummer; }

    // Files the record under the first number from the counter up that is no key yet, adds it to
    // its parent's children, sets the counter past that number and closes the record; the new id.
    // Without dictionary, when the parent (if any) does not open for write, or when the record
    // cannot be filed, the answer is null, nothing is filed, the counter stays and the record is
    // deleted (closed instead when it belongs to a database already). The caller must not use the
    // pointer afterwards.
    AcDbObjectId appendRec(WexloBaseRecord* record, AcDbDatabase* db);
    // The first record of db whose name equals name ignoring case and whose parent is parentId;
    // null when there is none. A walk over every record also fills an index that answers the
    // following searches until any object of the drawing changes.
    AcDbObjectId findRecAtName(const CString& name, AcDbObjectId parentId, AcDbDatabase* db);
    // Takes every record out of the dictionary and erases it; a record that does not open for
    // write keeps its entry.
    void removeAll(AcDbDatabase* db);
    // Raises the counter to the highest number of the working drawing's records (decimal; a text
    // that does not start with a number counts 0).
    void updateLaufnummer();

    // Collects the room components below the record of id: kinds 0 to 5 make the manager of the
    // next level exist (kinds 4 and 5 the room manager) and go into every child, kind 6 is
    // appended. True for kinds 0 to 6, false for another kind or a record that does not open; the
    // children's answers are not combined. A record met again (its own ancestor) is not entered.
    static bool collectRaumbauteilIds(AcDbObjectId id, AcDbObjectIdArray& ids);

protected:
    // Sets the name and updates the counter from the working drawing.
    explicit WexloBaseManager(const wchar_t* dictName);
    ~WexloBaseManager();

private:
    static bool collect(AcDbObjectId id, AcDbObjectIdArray& ids, std::unordered_set<AcDbObjectId>& met);

    std::int32_t m_laufnummer = 0;
    // The records by name and parent for findRecAtName.
    std::unique_ptr<WexloNameIndex> m_names;
};
