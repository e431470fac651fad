#pragma once
// The dimension styles of the working drawing: the named-objects dictionary entry
// "BEM_PARAMETER", style name -> CQenBemDictRecord, exactly one style flagged current. Made
// with eleven built-in styles when missing, "Haustechnik_025" (translated) current. Every
// operation opens the dictionary for the time of the call; a record handed in is taken over
// (added to the drawing, or deleted when it cannot be).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>

class AcDbDictionary;
class CQenBemDictRecord;

class CORVEX_API CQenBemDict {
public:
    static constexpr const wchar_t* kDictName = L"BEM_PARAMETER";

    // Finds or makes "BEM_PARAMETER" of the working database.
    CQenBemDict();

    // The dictionary's id; null when it was neither found nor made.
    AcDbObjectId dictId() const { return m_dictId; }

    // The style opened in mode (the caller closes it); null when missing.
    CQenBemDictRecord* get(const CString& name, AcDb::OpenMode mode) const;
    // The first current style in dictionary order; empty when none.
    CString getAktName() const;
    CQenBemDictRecord* getAktuell(AcDb::OpenMode mode) const;
    bool getAllNames(CStringArray& names) const;
    // Removes the entry and erases its record.
    bool loeschen(const CString& name);
    // A new style under a name not taken yet (a default record when null); null id otherwise.
    AcDbObjectId neu(const CString& name, CQenBemDictRecord* record = nullptr);
    // Makes the style the only current one; a missing name is added first (the record, or a
    // default one) only with create.
    AcDbObjectId setAktuell(const CString& name, bool create = false, CQenBemDictRecord* record = nullptr);
    bool setName(const CString& oldName, const CString& newName);
    // Stores the record under the name, replacing an entry; without record a default one with
    // create, else the null id.
    AcDbObjectId speichern(const CString& name, CQenBemDictRecord* record, bool create);

private:
    AcDbDictionary* open(AcDb::OpenMode mode) const;
    // Adds the record under the name (replacing an entry); its id, null when it failed.
    AcDbObjectId store(AcDbDictionary* dict, const CString& name, CQenBemDictRecord* record);
    // Clears the current flag of every style but keep.
    static void clearOtherCurrent(AcDbDictionary* dict, AcDbObjectId keep);
    void createBuiltInStyles();

    AcDbObjectId m_dictId;
};
