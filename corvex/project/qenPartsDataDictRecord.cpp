/*
 * Holds the data of one parts-data record and files it to DWG and DXF. The level setters here
 * refuse every leaf, so a record can be filled from the parts-data tree only through a derived
 * class that overrides them. Accessors go through the read or write check of the database object,
 * directly or by way of qenRecordField. In DWG the connection descriptions share one string with
 * the record text, so dwgOutFields and dwgInFields must agree on field order, separator and
 * escaping. The 3D block is resolved on demand by getBtr, which remembers the id it loaded.
 */
#include "corvex/project/qenPartsDataDictRecord.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include "halvik/qenDwgLoad.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <win/FileApi.h>
#include <halcore/CQenSubStr.h>

#include <algorithm>
#include <cfloat>

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenPartsDataDictRecord, AcDbObject)
QEN_RX_DECLARE_CLASS(qenPartsDataDictRecord, AcDbObject, hCorvexInstance);

namespace {

constexpr int kCurrentVersion = 1;
constexpr wchar_t kTextSeparator = L':';

// A ':' inside a text travels as this character, so that the field's separator stays one.
constexpr wchar_t kColumnStandIn = L'\u00AE';

// Works on its own copy, so the const dwgOutFields can pass members without changing them. "A:B"
// becomes "A®B", and unescaped turns it back after the string has been split.
CString escaped(CString text)
{
    text.Replace(kTextSeparator, kColumnStandIn);
    return text;
}

CString unescaped(CString text)
{
    text.Replace(kColumnStandIn, kTextSeparator);
    return text;
}

// Levels count from 1 and connections from 0. The accessors test the range before converting to an
// unsigned index, where level 0 would otherwise wrap round to a huge position.
bool isLevel(int level) { return level >= 1 && level <= qenPartsDataDictRecord::kLevels; }
bool isConnection(int index) { return index >= 0 && index < qenPartsDataDictRecord::kConnections; }

}  // namespace

qenPartsDataDictRecord::qenPartsDataDictRecord() : m_recordValue(DBL_MAX)
{
    // The array has no initializer of its own, so without this its values would be indeterminate.
    // DBL_MAX marks a level as unset.
    m_levels.fill(DBL_MAX);
}

qenPartsDataDictRecord::~qenPartsDataDictRecord() = default;

int qenPartsDataDictRecord::BirthVersion() const { return kCurrentVersion; }
int qenPartsDataDictRecord::CurrentVersion() const { return kCurrentVersion; }

// qenPartsDataDict::createRecords drops a record at the first false, so a derived class has to
// override each setter from level 1 up to the level count of its dictionary.
bool qenPartsDataDictRecord::setLevel1FromLeaf(CLeaf*, const CString&, const CString&, qenPartsDataDict*,
                                               CStringList&)
{
    return false;
}

bool qenPartsDataDictRecord::setLevel2FromLeaf(CLeaf*, const CString&, const CString&, qenPartsDataDict*,
                                               CStringList&)
{
    return false;
}

bool qenPartsDataDictRecord::setLevel3FromLeaf(CLeaf*, const CString&, const CString&, qenPartsDataDict*,
                                               CStringList&)
{
    return false;
}

bool qenPartsDataDictRecord::setLevel4FromLeaf(CLeaf*, const CString&, const CString&, qenPartsDataDict*,
                                               CStringList&)
{
    return false;
}

CString qenPartsDataDictRecord::getStlText() { return CString(); }

double qenPartsDataDictRecord::getNumericValue() { return 0.0; }

double qenPartsDataDictRecord::getLevelValue(int level) const
{
    assertReadEnabled();
    return isLevel(level) ? m_levels[static_cast<std::size_t>(level - 1)] : DBL_MAX;
}

void qenPartsDataDictRecord::setLevelValue(int level, double value)
{
    // Tested before the write check, so that an invalid level neither marks the object as modified
    // nor records undo data.
    if (!isLevel(level))
        return;
    assertWriteEnabled();
    m_levels[static_cast<std::size_t>(level - 1)] = value;
}

// The reference points into the record, so a caller that needs the values after closing it must
// copy them, as qenPartsDataLevelTable does.
const std::array<double, qenPartsDataDictRecord::kLevels>& qenPartsDataDictRecord::levelValues() const
{
    assertReadEnabled();
    return m_levels;
}

AcDbBlockTableRecord* qenPartsDataDictRecord::getBtr(AcDb::OpenMode mode)
{
    assertReadEnabled();
    AcDbBlockTableRecord* block = nullptr;
    // The stored id is tried first. If it is null or the block does not open, for instance because
    // it was erased, the block is loaded again from its file.
    if (!m_blockId.isNull() && acdbOpenObject(block, m_blockId, mode) == Acad::eOk)
        return block;
    AcDbDatabase* db = database();
    // Loading needs a target drawing, so a record that is not yet in a database gets null here, as
    // does one whose file path is empty or not found.
    if (db == nullptr || m_blockFilePath.IsEmpty() || !PathFileExistsW(m_blockFilePath.GetString()))
        return nullptr;
    const AcDbObjectId loaded = BlockDefLoad(db, m_blockFilePath, L"*U");
    if (loaded.isNull())
        return nullptr;
    // Kept before the open is tried: if the open fails in this mode, a later call can still use
    // the loaded block instead of loading it a second time.
    m_blockId = loaded;
    if (acdbOpenObject(block, loaded, mode) != Acad::eOk)
        return nullptr;
    return block;
}

CString qenPartsDataDictRecord::getAnsDesc(int connection) const
{
    assertReadEnabled();
    return isConnection(connection) ? m_ansDesc[static_cast<std::size_t>(connection)] : CString();
}

void qenPartsDataDictRecord::setAnsDesc(int connection, const CString& text)
{
    if (!isConnection(connection))
        return;
    assertWriteEnabled();
    m_ansDesc[static_cast<std::size_t>(connection)] = text;
}

CString qenPartsDataDictRecord::getRecordText() const { return qenRecordField::get(*this, m_recordText); }
void qenPartsDataDictRecord::setRecordText(const CString& text) { qenRecordField::set(*this, m_recordText, text); }

double qenPartsDataDictRecord::getRecordValue() const { return qenRecordField::get(*this, m_recordValue); }
void qenPartsDataDictRecord::setRecordValue(double value) { qenRecordField::set(*this, m_recordValue, value); }

CString qenPartsDataDictRecord::getBlockFilePath() const { return qenRecordField::get(*this, m_blockFilePath); }
void qenPartsDataDictRecord::setBlockFilePath(const CString& path)
{
    qenRecordField::set(*this, m_blockFilePath, path);
}

AcDbObjectId qenPartsDataDictRecord::getBlockId() const { return qenRecordField::get(*this, m_blockId); }
void qenPartsDataDictRecord::setBlockId(AcDbObjectId blockId) { qenRecordField::set(*this, m_blockId, blockId); }

int qenPartsDataDictRecord::fileVersion() const { return qenRecordField::get(*this, m_fileVersion); }

// The order after the head is four levels, text, value, path and block id. dwgInFields reads by
// position, so a change here needs the same change there.
Acad::ErrorStatus qenPartsDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDwgRecord::writeObjectHead(*this, filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    for (double level : m_levels)
        filer->writeDouble(level);
    // The descriptions travel in the text field, when any of them is set.
    const bool anyDesc = std::any_of(m_ansDesc.begin(), m_ansDesc.end(), [](const CString& d) { return !d.IsEmpty(); });
    // Without descriptions the text is written alone. The reader handles both forms, because it
    // empties each description before asking for the next part.
    if (!anyDesc) {
        filer->writeString(escaped(m_recordText).str());
    } else {
        CQenSubStr joined;
        joined.AddInit(kTextSeparator);
        joined.Add(escaped(m_recordText));
        // Empty descriptions are added too, so that each keeps its position: a text set for
        // connection 2 alone must not come back as connection 0.
        for (const CString& desc : m_ansDesc)
            joined.Add(escaped(desc));
        filer->writeString(joined.AddEnd().str());
    }
    filer->writeDouble(m_recordValue);
    filer->writeString(m_blockFilePath.str());
    // A hard pointer keeps the block from being purged while the record refers to it.
    filer->writeHardPointerId(m_blockId);
    return filer->filerStatus();
}

Acad::ErrorStatus qenPartsDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = qenDwgRecord::readObjectHead(*this, filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    m_fileVersion = version;

    // Everything is read into locals and assigned after the last successful read, so a read that
    // fails midway leaves the record's data as it was, apart from the file version set above.
    std::array<double, kLevels> levels{};
    for (double& level : levels)
        if ((es = filer->readDouble(&level)) != Acad::eOk)
            return es;
    std::wstring text, path;
    double value = 0.0;
    AcDbHardPointerId block;
    if ((es = filer->readString(text)) != Acad::eOk || (es = filer->readDouble(&value)) != Acad::eOk ||
        (es = filer->readString(path)) != Acad::eOk || (es = filer->readHardPointerId(&block)) != Acad::eOk)
        return es;

    m_levels = levels;
    CQenSubStr parts;
    // Splitting has to come before unescaping; otherwise a ':' belonging to the text itself would
    // be taken for a separator.
    parts.GetInit(CString(text), kTextSeparator);
    m_recordText.Empty();
    parts.Get(m_recordText);
    m_recordText = unescaped(m_recordText);
    for (CString& desc : m_ansDesc) {
        // Emptied first so that no description from an earlier state survives when the string
        // holds fewer parts.
        desc.Empty();
        parts.Get(desc);
        desc = unescaped(desc);
    }
    m_recordValue = value;
    m_blockFilePath = CString(path);
    m_blockId = block;
    return filer->filerStatus();
}

Acad::ErrorStatus qenPartsDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"qenPartsDataDictRecord", kCurrentVersion);
}

Acad::ErrorStatus qenPartsDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // Uses the same record name and version constant as dxfOutFields; change the two together.
    return qenDxfRecord::readObject(*this, filer, L"qenPartsDataDictRecord", kCurrentVersion, m_fileVersion);
}
