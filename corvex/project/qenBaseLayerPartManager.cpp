/*
 * Implements the lookups, the active-row selection, the changes and the text-file exchange that
 * the layer-part tables share. Rows live in the drawing's dictionary, so methods open what they
 * need, copy the result out and close it again; between calls the manager itself holds just the
 * record factory, the cached selection and the list of dialogs. Loading runs from readTextFile
 * through rowLines to appendRec, and saving from getRecordIds through writeTableFile to
 * writeTextFile. Derived managers shape both directions through the factory and getFileHeader.
 */
#include "corvex/project/qenBaseLayerPartManager.h"

#include "corvex/project/qenLayerPartLine.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/acutPrint.h>
#include <mfc/CDialog.h>
#include <mfc/CFile.h>
#include <mfc/CStdioFile.h>
#include <win/CodePage.h>
#include <win/FileApi.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr UINT kTextFileCodePage = 1252;
// The message that tells a table dialog to refresh.
constexpr UINT kUpdateMessage = WM_USER + 1001;
constexpr const wchar_t* kEndPrefix = L"ENDE_";

// Every character of the text has its own byte in the file's code page.
bool fitsCodePage(const CString& text)
{
    // The text is converted to bytes and back, then compared. "ä" exists in Windows-1252 and
    // survives the round trip; a Greek omega does not exist there, so the result differs and the
    // row counts as unwritable.
    const std::wstring_view wide(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    return qenwin::codePageToWide(qenwin::wideToCodePage(wide, kTextFileCodePage), kTextFileCodePage) == wide;
}

}  // namespace

qenBaseLayerPartManager::qenBaseLayerPartManager(const wchar_t* dictName, RecordFactory factory)
    : qenNamedDictManager(dictName), m_factory(factory)
{
}

qenLayerPartsBaseRecord* qenBaseLayerPartManager::newRecord()
{
    return m_factory != nullptr ? m_factory() : nullptr;
}

AcDbObjectIdArray qenBaseLayerPartManager::getRecordIds(AcDbDatabase* db)
{
    AcDbObjectIdArray ids;
    const std::unique_ptr<AcDbDictionaryIterator> it(newIterator(0, db));
    if (it != nullptr) {
        for (; !it->done(); it->next())
            ids.append(it->objectId());
    }
    return ids;
}

// The record is open only while fn runs, so fn must copy what it needs and must not close the
// record itself. Rows that cannot be opened in the requested mode are passed over without calling
// fn.
template <class Fn>
AcDbObjectId qenBaseLayerPartManager::findRecord(AcDbDatabase* db, AcDb::OpenMode mode, Fn&& fn)
{
    const std::unique_ptr<AcDbDictionaryIterator> it(newIterator(0, db));
    if (it == nullptr)
        return AcDbObjectId::kNull;
    for (; !it->done(); it->next()) {
        qenLayerPartsBaseRecord* record = nullptr;
        if (acdbOpenObject(record, it->objectId(), mode) != Acad::eOk)
            continue;
        const bool found = fn(it->objectId(), record);
        record->close();
        if (found)
            return it->objectId();
    }
    return AcDbObjectId::kNull;
}

// The key is looked up exactly as given. appendRec stores backslashes as "@", so a row added as
// "A\B" is found here under "A@B".
AcDbObjectId qenBaseLayerPartManager::getAtDictkuerzel(const CString& key, AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (dict->getAt(key, id) != Acad::eOk)
        id.setNull();
    dict->close();
    return id;
}

AcDbObjectId qenBaseLayerPartManager::getAtBezeichnung(const CString& designation, AcDbDatabase* db)
{
    return findRecord(db, AcDb::kForRead, [&](AcDbObjectId, qenLayerPartsBaseRecord* record) {
        return record->getBezeichnung() == designation;
    });
}

AcDbObjectId qenBaseLayerPartManager::getAtLayerkuerzel(const CString& layerKey, AcDbDatabase* db)
{
    return findRecord(db, AcDb::kForRead, [&](AcDbObjectId, qenLayerPartsBaseRecord* record) {
        return record->getLayerkuerzel() == layerKey;
    });
}

CString qenBaseLayerPartManager::getBezeichnung(AcDbObjectId recordId)
{
    qenLayerPartsBaseRecord* record = nullptr;
    if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
        return CString();
    const CString text = record->getBezeichnung();
    record->close();
    return text;
}

CString qenBaseLayerPartManager::getLayerkuerzel(AcDbObjectId recordId)
{
    qenLayerPartsBaseRecord* record = nullptr;
    if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
        return CString();
    const CString text = record->getLayerkuerzel();
    record->close();
    return text;
}

// The dictionary is taken from the database the id belongs to, so no database argument is needed.
// A null id has no database and is answered with an empty text first.
CString qenBaseLayerPartManager::getDictkuerzel(AcDbObjectId recordId)
{
    if (recordId.isNull())
        return CString();
    AcDbDictionary* dict = getDict(recordId.database(), AcDb::kForRead);
    if (dict == nullptr)
        return CString();
    std::wstring name;
    const Acad::ErrorStatus es = dict->nameAt(recordId, name);
    dict->close();
    return es == Acad::eOk ? CString(name) : CString();
}

AcDbObjectId qenBaseLayerPartManager::getActSelection(AcDbDatabase* db)
{
    m_actSelection.setNull();
    AcDbObjectId first;
    // One walk serves both answers: it remembers the first row that opens and stops at the first
    // active one. With flags 0, 1, 1 the second row is chosen; with 0, 0, 0 the first is.
    AcDbObjectId active = findRecord(db, AcDb::kForRead, [&](AcDbObjectId id, qenLayerPartsBaseRecord* record) {
        if (first.isNull())
            first = id;
        return record->getActiveFlag() != 0;
    });
    m_actSelection = active.isNull() ? first : active;
    return m_actSelection;
}

CString qenBaseLayerPartManager::getActBezeichnung(AcDbDatabase* db)
{
    return getBezeichnung(getActSelection(db));
}

CString qenBaseLayerPartManager::getActDictkuerzel(AcDbDatabase* db)
{
    return getDictkuerzel(getActSelection(db));
}

CString qenBaseLayerPartManager::getActLayerkuerzel(AcDbDatabase* db)
{
    return getLayerkuerzel(getActSelection(db));
}

bool qenBaseLayerPartManager::setActSelection(AcDbObjectId recordId, AcDbDatabase* db)
{
    if (recordId.isNull())
        return false;
    // An id that is no row of the table leaves the selection as it is.
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return false;
    // Membership is checked before any flag changes, because the walk below clears the flag of
    // every row it opens that is not recordId. A foreign id would therefore leave the table
    // without an active row.
    const bool isRow = dict->has(recordId);
    dict->close();
    if (!isRow)
        return false;
    findRecord(db, AcDb::kForWrite, [&](AcDbObjectId id, qenLayerPartsBaseRecord* record) {
        const int flag = id == recordId ? 1 : 0;
        // Flags are set only where they differ, so a row that is already right is not changed.
        if (record->getActiveFlag() != flag)
            record->setActiveFlag(flag);
        // Answering false keeps the walk going past the chosen row, so that later rows lose their
        // flag too. The cached selection is not touched here; getActSelection renews it.
        return false;
    });
    return true;
}

AcDbObjectId qenBaseLayerPartManager::appendRec(const CString& key, qenLayerPartsBaseRecord* record,
                                                AcDbDatabase* db, bool replace)
{
    // Ownership is taken before the first check, so the early returns, a failed setAt and a taken
    // key all delete the passed record. Callers must not use the pointer after this call.
    std::unique_ptr<qenLayerPartsBaseRecord> owned(record);
    if (owned == nullptr)
        return AcDbObjectId::kNull;
    AcDbDictionary* dict = getDict(db, AcDb::kForWrite);
    if (dict == nullptr)
        return AcDbObjectId::kNull;
    CString normalised = key;
    normalised.Replace(L'\\', L'@');
    AcDbObjectId id;
    if (dict->getAt(normalised, id) != Acad::eOk) {
        // Once setAt succeeds the record belongs to the database. It must then be closed and no
        // longer deleted, hence the release.
        if (dict->setAt(normalised, owned.get(), id) == Acad::eOk)
            owned.release()->close();
        else
            id.setNull();
    } else if (replace) {
        qenLayerPartsBaseRecord* existing = nullptr;
        if (acdbOpenObject(existing, id, AcDb::kForWrite) == Acad::eOk) {
            // The data is copied into the existing object instead of swapping the entry, so the
            // row keeps its object id and references to it stay valid. The passed record is
            // deleted on return.
            existing->copyFrom(owned.get());
            existing->close();
        }
    }
    dict->close();
    return id;
}

bool qenBaseLayerPartManager::removeRec(const CString& key, AcDbDatabase* db)
{
    const AcDbObjectId id = getAtDictkuerzel(key, db);
    if (id.isNull())
        return false;
    qenLayerPartsBaseRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForWrite) != Acad::eOk)
        return false;
    bool erased = false;
    // A row whose lock flag is set is not erased, but it was opened for write and so still has to
    // be closed.
    if (record->getLockFlag() == 0)
        erased = record->erase() == Acad::eOk;
    record->close();
    return erased;
}

void qenBaseLayerPartManager::getFileHeader(CString& header, CString& prefix)
{
    header.Empty();
    prefix.Empty();
}

bool qenBaseLayerPartManager::ensureDict(AcDbDatabase* db)
{
    AcDbDictionary* dict = getDict(db, AcDb::kForRead);
    if (dict == nullptr)
        return false;
    dict->close();
    return true;
}

bool qenBaseLayerPartManager::readTextFile(const CString& path, std::vector<CString>& lines)
{
    lines.clear();
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return false;
    file.SetCodePage(kTextFileCodePage);
    try {
        CString line;
        while (file.ReadString(line))
            lines.push_back(line);
    } catch (CException* e) {
        // MFC throws its exceptions as pointers, so the handler has to delete them. The lines read
        // so far are dropped, so a caller never sees half a file.
        e->Delete();
        file.Abort();
        lines.clear();
        return false;
    }
    file.Close();
    return true;
}

bool qenBaseLayerPartManager::writeTextFile(const CString& path, const std::vector<CString>& lines)
{
    CString text;
    for (const CString& line : lines)
        text += line;
    // The file is opened in binary mode, which does not translate line ends, so they are expanded
    // here. Callers pass a bare "\n": "ANL:\n" is written as "ANL:\r\n", while a line already
    // ending in "\r\n" would get a second "\r".
    text.Replace(L"\n", L"\r\n");
    std::string bytes;
    try {
        bytes = qenwin::wideToCodePage(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())),
                                       kTextFileCodePage);
    } catch (const std::exception&) {
        return false;
    }
    // Written beside the file, which it replaces only when whole.
    const CString temp = path + L".~part";
    CFile file;
    if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    try {
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Closing belongs inside the try block because it can still fail while flushing; the old
        // file is replaced only after it has succeeded.
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        DeleteFileW(temp);
        return false;
    }
    if (!MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temp);
        return false;
    }
    return true;
}

bool qenBaseLayerPartManager::writeTableFile(const CString& path, std::vector<CString> lines,
                                             const AcDbObjectIdArray& ids)
{
    CString header, prefix;
    getFileHeader(header, prefix);
    // An empty prefix marks a table without a text file. For such a table a row that yields no
    // line is left out silently, whereas otherwise it stops the whole save before the target is
    // touched.
    const bool hasTextFile = !prefix.IsEmpty();
    for (int i = 0; i < ids.length(); ++i) {
        qenLayerPartsBaseRecord* record = nullptr;
        if (acdbOpenObject(record, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        CString line;
        const int produced = record->setDataToString(line);
        const CString designation = record->getBezeichnung();
        record->close();
        if (produced != 0 && fitsCodePage(line)) {
            lines.push_back(line);
        } else if (hasTextFile) {
            acutPrintf(L"\n%s: row \"%s\" (%s) cannot be written to the text file: a field holds \":\", "
                       L"\"|\", a line break or a character outside Windows-1252.",
                       dictName().GetString(), getDictkuerzel(ids[i]).GetString(), designation.GetString());
            return false;
        }
    }
    lines.push_back(kEndPrefix + prefix);
    return writeTextFile(path, lines);
}

bool qenBaseLayerPartManager::saveToFile(const CString& path, AcDbDatabase* db)
{
    if (!ensureDict(db))
        return false;
    CString header, prefix;
    getFileHeader(header, prefix);
    return writeTableFile(path, {header, prefix}, getRecordIds(db));
}

bool qenBaseLayerPartManager::loadFromFile(const CString& path, AcDbDatabase* db)
{
    if (!ensureDict(db))
        return false;
    CString header, prefix;
    getFileHeader(header, prefix);
    std::vector<CString> lines;
    if (!readTextFile(path, lines))
        return false;
    std::vector<CString> rows;
    const bool ended = rowLines(lines, prefix, rows);
    for (const CString& line : rows) {
        std::unique_ptr<qenLayerPartsBaseRecord> record(newRecord());
        if (record == nullptr || record->setDataFromString(line) == 0)
            continue;
        // The key is read before release() empties the pointer. As appendRec is told to replace,
        // the later of two lines with the same layer key wins.
        const CString key = record->getLayerkuerzel();
        appendRec(key, record.release(), db, true);
    }
    // When the end line is missing, the rows found up to that point have already been stored;
    // false tells the caller that the file was incomplete.
    return ended;
}

bool qenBaseLayerPartManager::rowLines(const std::vector<CString>& lines, const CString& prefix,
                                       std::vector<CString>& rows)
{
    rows.clear();
    // The lines read from the file have no line end, so the prefix must lose its own before the
    // comparison.
    const CString prefixLine = qenLayerPartLine::withoutLineEnd(prefix);
    // The first line is the header, never compared.
    std::size_t i = 1;
    while (i < lines.size() && lines[i] != prefixLine)
        ++i;
    if (i >= lines.size())
        return false;
    for (++i; i < lines.size(); ++i) {
        // The 5 is the length of "ENDE_" and must change with it. For the lines header, "ANL:",
        // r1, r2, "ENDE_ANL:" the search stops at index 1, r1 and r2 are collected, and the result
        // is true.
        if (lines[i].Left(5) == kEndPrefix)
            return true;
        rows.push_back(lines[i]);
    }
    return false;
}

void qenBaseLayerPartManager::appendDialogPointer(CDialog* dialog)
{
    // Only the pointer is kept and updateUI dereferences it, so a dialog object must outlive its
    // entry. resetUI drops all entries at once.
    m_dialogs.AddTail(dialog);
}

void qenBaseLayerPartManager::updateUI()
{
    for (POSITION pos = m_dialogs.GetHeadPosition(); pos != nullptr;) {
        CDialog* dialog = m_dialogs.GetNext(pos);
        if (dialog != nullptr && dialog->GetSafeHwnd() != nullptr)
            dialog->PostMessage(kUpdateMessage, 0, 0);
    }
}

void qenBaseLayerPartManager::resetUI()
{
    m_dialogs.RemoveAll();
}
