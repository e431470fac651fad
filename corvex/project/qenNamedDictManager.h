#pragma once
// The common base of the managers whose table is one dictionary under the manager's name in
// the drawing's named-object dictionary (Corvex's project-structure tables, Wexlo's
// building-structure records): the name, the table opened (made when the named-object
// dictionary has no entry of the name), its number of entries and an iterator over it. A
// manager is neither copied nor destroyed through this base.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDb.h>
#include <mfc/CString.h>

class AcDbDatabase;
class AcDbDictionary;
class AcDbDictionaryIterator;

class CORVEX_API qenNamedDictManager {
public:
    qenNamedDictManager(const qenNamedDictManager&) = delete;
    qenNamedDictManager& operator=(const qenNamedDictManager&) = delete;

    const CString& dictName() const noexcept { return m_dictName; }

    // The table opened in mode (the caller closes it), created when missing; null without
    // database or when it cannot be opened or created.
    AcDbDictionary* getDict(AcDbDatabase* db, AcDb::OpenMode mode);
    // The entries of the table (0 without one).
    int getCount(AcDbDatabase* db);
    // An iterator over the table (the caller deletes it); null without table. The type is unused.
    AcDbDictionaryIterator* newIterator(int iterationType, AcDbDatabase* db);

protected:
    explicit qenNamedDictManager(const wchar_t* dictName);
    ~qenNamedDictManager() = default;

private:
    CString m_dictName;
};
