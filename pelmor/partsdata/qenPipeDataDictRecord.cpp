/*
 * Files pipe parts records and fills them from catalogue leaves, with the layout returned by
 * layout() as the one description behind both. readLeaf picks the leaf layout for a level and data
 * type, converts the values, stores them through the field table's slots and lets the layout's
 * after step derive the rest. Writing and reading DWG data run through the base record, the field
 * table and the optional tail in the same order. loadBlock turns a block path into an opened block
 * and keeps its id in the record, while qenFillSocket completes an end's socket sizes from the
 * dictionary.
 */
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"

#include "corvex/framework/qenDxfRecord.h"

#include "halvik/qenDwgLoad.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

#include <acad/AcDbDwgFiler.h>
#include <halcore/CLeaf.h>

#include <cmath>
#include <cwchar>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes the leading number and ignores what follows it, so "12.5mm" gives 12.5 and a text without
// a number gives 0. The decimal mark follows the C locale.
double toNumber(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

}  // namespace

qenPipeDataDictRecord::qenPipeDataDictRecord() = default;

qenPipeDataDictRecord::~qenPipeDataDictRecord() = default;

int qenPipeDataDictRecord::BirthVersion() const { return layout().table.current(); }

Acad::ErrorStatus qenPipeDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk || (es = qenFieldTable::writeCurrent(*this, filer, layout().table)) != Acad::eOk)
        return es;
    return layout().writeTail != nullptr ? layout().writeTail(*this, filer) : filer->filerStatus();
}

// Must read in the order dwgOutFields writes. The tail comes last because it is handed m_version,
// which belongs to the table step before it. The first error ends the reading and leaves the
// record partly filled.
Acad::ErrorStatus qenPipeDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk || (es = qenFieldTable::readVersioned(*this, filer, layout().table, m_version)) != Acad::eOk)
        return es;
    return layout().readTail != nullptr ? layout().readTail(*this, filer, m_version) : filer->filerStatus();
}

Acad::ErrorStatus qenPipeDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDictRecord::dxfOutFields(f); }, isA()->name(),
        CurrentVersion());
}

Acad::ErrorStatus qenPipeDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDictRecord::dxfInFields(f); }, isA()->name(),
        CurrentVersion(), m_version);
}

CString qenPipeDataDictRecord::getStlText() { return CString(); }

// The slot accessors take a record they could change, hence the const_cast; the slot is only read
// here.
double qenPipeDataDictRecord::value(const wchar_t* member) const
{
    assertReadEnabled();
    const qenFieldTable::Table& table = layout().table;
    const int index = table.indexOf(member);
    return index < 0 ? 0.0
                     : qenFieldTable::number(table.fields[static_cast<std::size_t>(index)].slot(
                           const_cast<qenPipeDataDictRecord&>(*this)));
}

// Joins folder and name as they are, so the folder has to end in a separator: "C:\B\" and "R50"
// give "C:\B\R50.dwg". With always set, a name that already has the extension gets a second one;
// without it "R50.DWG" stays as it is, since the comparison ignores case.
CString qenPipeDataDictRecord::blockFilePath(const CString& name, const CString& blockFolder, bool always)
{
    if (name.IsEmpty())
        return CString();
    const std::wstring text = name.str();
    // A name stays inside the block folder.
    const bool absolute = text[0] == L'\\' || text[0] == L'/' || (text.size() > 1 && text[1] == L':');
    // The added backslashes turn a ".." at the very start or end of the name into a whole path
    // part, so the four searches find it there too. A name such as "a..b" is still accepted.
    const std::wstring padded = L"\\" + text + L"\\";
    if (absolute || padded.find(L"\\..\\") != std::wstring::npos || padded.find(L"/../") != std::wstring::npos ||
        padded.find(L"\\../") != std::wstring::npos || padded.find(L"/..\\") != std::wstring::npos)
        return CString();
    CString path = blockFolder + name;
    const bool hasExtension = text.size() >= 4 && _wcsicmp(text.substr(text.size() - 4).c_str(), L".dwg") == 0;
    if (always || !hasExtension)
        path += L".dwg";
    return path;
}

// Values are taken strictly by position, so the order in the layout has to match the order in the
// leaf. A false result can leave fields already written, because each value is stored as soon as
// it is read.
bool qenPipeDataDictRecord::readLeaf(int level, CLeaf* leaf, const CString& type, const CString& blockFolder,
                                     qenPartsDataDict* dict)
{
    if (leaf == nullptr)
        return false;
    const qenPipeRecordLayout& l = layout();
    const qenPipeLeafLayout* found = nullptr;
    for (const qenPipeLeafLayout& candidate : l.leaves) {
        if (candidate.level != level)
            continue;
        for (const wchar_t* name : candidate.types)
            if (type == name)
                found = &candidate;
        if (found != nullptr)
            break;
    }
    // Without a layout nothing is read from the leaf; only level 1 can accept such a record.
    if (found == nullptr)
        return l.acceptOtherTypes && level == 1;
    bool first = true;
    const wchar_t* misfit = nullptr;
    for (const qenPipeLeafValue& v : found->values) {
        CString text;
        if (first)
            leaf->GetFirstValue(text);
        else
            leaf->GetNextValue(text);
        first = false;
        // The empty value has already been taken from the leaf, so the following values keep their
        // positions, and the field keeps what it held.
        if (v.optional && text.IsEmpty())
            continue;
        double number = 0.0;
        switch (v.read) {
        case qenPipeLeafValue::Read::Integer:
        case qenPipeLeafValue::Read::IntegerText: number = static_cast<double>(std::wcstol(text.GetString(), nullptr, 10)); break;
        case qenPipeLeafValue::Read::Text: break;
        default: number = toNumber(text); break;
        }
        // The lower bound applies before the conversion, in degrees: 0.5 with minOne and radians
        // becomes 1 and is stored as about 0.01745.
        if (v.minOne && number < 1.0)
            number = 1.0;
        if (v.radians)
            number = number * kPi / 180.0;
        // Stores the current value in one target. Negative targets are the special ones of
        // qenPipeLeaf, others index the field table; an index past its end is ignored.
        auto put = [&](int target) {
            switch (target) {
            case qenPipeLeaf::kArtNr: setRecordText(text); break;
            case qenPipeLeaf::kBlock:
                if (l.blockField >= 0) {
                    const qenFieldTable::Slot slot = l.table.fields[static_cast<std::size_t>(l.blockField)].slot(*this);
                    if (CString* const* p = std::get_if<CString*>(&slot))
                        **p = blockFilePath(text, blockFolder, true);
                }
                break;
            case qenPipeLeaf::kWeight: setRecordValue(number); break;
            case qenPipeLeaf::kDescA: setAnsDesc(0, text); break;
            case qenPipeLeaf::kDescE: setAnsDesc(1, text); break;
            case qenPipeLeaf::kDescT: setAnsDesc(2, text); break;
            case qenPipeLeaf::kLevel1: levelRef(1) = number; break;
            case qenPipeLeaf::kLevel2: levelRef(2) = number; break;
            case qenPipeLeaf::kLevel3: levelRef(3) = number; break;
            case qenPipeLeaf::kSkip: break;
            default:
                if (target >= 0 && static_cast<std::size_t>(target) < l.table.fields.size()) {
                    const qenFieldTable::Slot slot = l.table.fields[static_cast<std::size_t>(target)].slot(*this);
                    // A text field takes the raw text. A numeric field first has to be able to
                    // hold the number; otherwise it stays unchanged and the misfit rejects the
                    // record below.
                    if (CString* const* p = std::get_if<CString*>(&slot))
                        **p = text;
                    else if (!qenFieldTable::holds(slot, number))
                        misfit = l.table.fields[static_cast<std::size_t>(target)].member;
                    else
                        qenFieldTable::setNumber(slot, number);
                }
                break;
            }
        };
        put(v.target);
        for (int other : v.alsoInto)
            put(other);
        if (misfit != nullptr) {
            qenFieldTable::reportMisfit(getRecordText(), misfit, number);
            return false;
        }
    }
    // The after step sees all values of the leaf in place. The final check follows it so that
    // numbers it derives are tested as well.
    if (found->after != nullptr)
        found->after(*this, dict, blockFolder);
    return qenFieldTable::fitsCurrent(*this, l.table, getRecordText());
}

// A stored block id that opens wins over the path, even when that path is listed in failed. The
// set belongs to the caller, so records that share it also share the failed attempts.
AcDbBlockTableRecord* qenPipeDataDictRecord::loadBlock(const CString& path, std::set<std::wstring>& failed,
                                                       AcDb::OpenMode mode)
{
    AcDbBlockTableRecord* block = nullptr;
    if (!getBlockId().isNull() && acdbOpenObject(block, getBlockId(), mode) == Acad::eOk)
        return block;
    if (failed.count(path.str()) > 0)
        return nullptr;
    if (path.IsEmpty()) {
        failed.insert(path.str());
        return nullptr;
    }
    // A record that is not yet in a drawing loads its block into the working database.
    AcDbDatabase* db = database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    const AcDbObjectId id = BlockDefLoad(db, path, L"*U");
    // A cached value: the record keeps the loaded block without a write check.
    blockIdRef() = id;
    if (!id.isNull() && acdbOpenObject(block, id, mode) == Acad::eOk)
        return block;
    failed.insert(path.str());
    return nullptr;
}

void qenFillSocket(qenPartsDataDict* dict, int end, double dn, double& insertionDepth, double& socketDiameter)
{
    auto* pipeDict = qenDbPipeBaseDataDict::cast(dict);
    // A depth that is already set counts as given by the catalogue: 12 stays 12, while 0 is looked
    // up by dn. Dictionaries outside the pipe base have no socket tables and leave both values
    // alone.
    if (pipeDict == nullptr || std::fabs(insertionDepth) > 1e-10)
        return;
    if (const qenSocketTable* table = pipeDict->socketTable(end))
        table->lookup(dn, insertionDepth, socketDiameter);
}
