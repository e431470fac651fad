#pragma once
// The common manager of one project-structure table: the table is a dictionary under the
// manager's name in the drawing's named-object dictionary (qenNamedDictManager), and every row a
// qenLayerPartsBaseRecord. Every lookup opens objects for read and closes them again; ids are
// null when nothing was found. Each kind has one process-wide manager (its instance()).
//
// Text file of a table (Windows-1252, CR LF): the header line, the record prefix, one line per
// row (the row's setDataToString), "ENDE_" followed by the prefix. Rows read from a file are
// stored under their layer key, replacing a row of that key. A file is replaced only when it was
// written whole; a row that cannot be written as a line (or holds a character the code page
// lacks) leaves the file untouched.
#include "corvex/framework/CorvexExport.h"
#include "corvex/project/qenNamedDictManager.h"

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CList.h>
#include <mfc/CString.h>
#include <mfc/CTypedPtrList.h>

#include <vector>

class AcDbDatabase;
class CDialog;
class AcDbDictionary;
class AcDbDictionaryIterator;
class qenLayerPartsBaseRecord;

class CORVEX_API qenBaseLayerPartManager : public qenNamedDictManager {
public:
    // A new empty record of the manager's kind, not in any database (the caller owns it); null
    // for a manager made without a record kind.
    virtual qenLayerPartsBaseRecord* newRecord();
    // Adds the record under key (every backslash becomes "@"); when the key is taken, the existing
    // row is overwritten with the record's filed data when replace is set and left alone
    // otherwise. The manager owns the record from this call on. The id of the added or existing
    // row; null without dictionary.
    virtual AcDbObjectId appendRec(const CString& key, qenLayerPartsBaseRecord* record, AcDbDatabase* db,
                                   bool replace);
    // Erases the row of that key; false when there is none, it cannot be opened or it is locked.
    virtual bool removeRec(const CString& key, AcDbDatabase* db);
    // The header line and the record-prefix line of the text file, each with "\n"; both empty
    // for a table without text file.
    virtual void getFileHeader(CString& header, CString& prefix);

    AcDbObjectIdArray getRecordIds(AcDbDatabase* db);

    AcDbObjectId getAtDictkuerzel(const CString& key, AcDbDatabase* db);
    // The first row whose designation or layer key equals the text (case-sensitive).
    AcDbObjectId getAtBezeichnung(const CString& designation, AcDbDatabase* db);
    AcDbObjectId getAtLayerkuerzel(const CString& layerKey, AcDbDatabase* db);

    CString getBezeichnung(AcDbObjectId recordId);
    CString getLayerkuerzel(AcDbObjectId recordId);
    // The row's entry name in this manager's table of the row's database.
    CString getDictkuerzel(AcDbObjectId recordId);

    // The first active row, else the first row, else null; kept as the cached selection.
    AcDbObjectId getActSelection(AcDbDatabase* db);
    CString getActBezeichnung(AcDbDatabase* db);
    CString getActDictkuerzel(AcDbDatabase* db);
    CString getActLayerkuerzel(AcDbDatabase* db);
    // Makes that row the only active one; false for an id that is no row of the table.
    bool setActSelection(AcDbObjectId recordId, AcDbDatabase* db);

    AcDbObjectId cachedActSelection() const noexcept { return m_actSelection; }
    void resetCachedActSelection() noexcept { m_actSelection.setNull(); }

    // Reads the text file into the table; true when the end line was reached. A line the row
    // kind cannot read is skipped.
    bool loadFromFile(const CString& path, AcDbDatabase* db);
    // Writes the table as text file; true on success.
    bool saveToFile(const CString& path, AcDbDatabase* db);

    // Dialogs (not owned) that show the table; updateUI posts them message 2025 (WM_USER + 1001)
    // with both parameters 0, each that has a window.
    void appendDialogPointer(CDialog* dialog);
    void updateUI();
    void resetUI();

protected:
    using RecordFactory = qenLayerPartsBaseRecord* (*)();

    // A new record of kind RecordT, for a manager's record factory.
    template <class RecordT>
    static qenLayerPartsBaseRecord* makeRecord()
    {
        return new RecordT();
    }

    explicit qenBaseLayerPartManager(const wchar_t* dictName, RecordFactory factory = nullptr);
    ~qenBaseLayerPartManager() = default;

    // Writes the head lines (each with its line end, none when empty), the lines of the rows in
    // the order of ids and "ENDE_" with the prefix line. A row of
    // a table with text file that produces no line makes it false before anything is written (a
    // message naming the row on the command line).
    bool writeTableFile(const CString& path, std::vector<CString> lines, const AcDbObjectIdArray& ids);
    // Writes the texts one after the other (each "\n" as CR LF) in Windows-1252, replacing the
    // file only when all is written.
    static bool writeTextFile(const CString& path, const std::vector<CString>& lines);
    // All lines of a Windows-1252 text file without their line ends; false when it cannot be read.
    static bool readTextFile(const CString& path, std::vector<CString>& lines);
    // The row lines of a text file: those after the prefix line up to the "ENDE_" line; true when
    // the end line was reached.
    static bool rowLines(const std::vector<CString>& lines, const CString& prefix, std::vector<CString>& rows);
    // Makes the table's dictionary exist; false without database or when it cannot be made.
    bool ensureDict(AcDbDatabase* db);

private:
    // Applies fn(id, record) to every row that opens in mode, in table order, until fn answers
    // true; the id it stopped at, else null.
    template <class Fn>
    AcDbObjectId findRecord(AcDbDatabase* db, AcDb::OpenMode mode, Fn&& fn);

    RecordFactory m_factory;
    AcDbObjectId m_actSelection;
    CTypedPtrList<CPtrList, CDialog*> m_dialogs{10};
};
