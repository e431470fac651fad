/*
 * Keeps the frame connector definitions of a drawing as dictionary records and picks one by duct
 * size. A record starts from the defaults in its field table and is then filled from a DWG filer,
 * which walks the same table, or from a colon-separated text line. The manager is a single shared
 * object that is handed the database on each call; it seeds the default entries, copies entries
 * between dictionaries and searches the size limits. The limit in groesseMax is what links the two
 * halves: records carry it, and selectVerbinderBySize compares it with the duct size.
 */
#include "dravik/catalog/qenDbVerbinderDict.h"

#include "dravik/catalog/qenCatalogMaterial.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/project/qenLayerPartLine.h"
#include "halvik/qenLineWeightUtil.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/qenStrUtil.h>
#include <win/CRuntime.h>

#include <memory>
#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVerbinderDictRecord, qenLayerPartsBaseRecord, L"QENDBVERBINDERDICTRECORD",
                          dravikAppDescription())

namespace {

using qenFieldTable::Filed;
using R = qenDbVerbinderDictRecord;

// Written ahead of the fields in DWG and DXF. Reading and writing both take versions.front() of
// the field table, so a second layout needs its own table row and a choice between the rows by the
// version read.
constexpr int kVersion = 1;
constexpr const wchar_t* kClassName = L"qenDbVerbinderDictRecord";

// Positions in the field list of fieldTable(), used by its version row to name the fields in
// filing order. The enumerators must keep the order of that list, or a value would be filed under
// another member's type.
enum : int { kRahmenbreite, kGroesseMax, kGewichtProMeter, kFarbe, kLinienstaerke, kMaterialId };

// A ':' would shift every later field of a text line by one, and a line break would end the line
// early, so texts holding either cannot be written.
bool plain(const CString& text) { return text.Find(L':') < 0 && text.Find(L'\n') < 0 && text.Find(L'\r') < 0; }

}  // namespace

const qenFieldTable::Table& qenDbVerbinderDictRecord::fieldTable()
{
    // The first list gives each member its default, the second the filing order and filed type for
    // version 1. Changing that order or a type makes drawings already saved unreadable.
    // rahmenbreite is filed as Int16, so a width has to fit 16 bits. materialName is not listed: a
    // drawing keeps only the material id, and the name is looked up from it when needed.
    static const qenFieldTable::Table table{
        {QEN_FIELD(R, rahmenbreite, 20), QEN_FIELD(R, groesseMax, 800.0), QEN_FIELD(R, gewichtProMeter, 0.25),
         QEN_FIELD(R, farbe, 0), QEN_FIELD(R, linienstaerke, 25), QEN_FIELD(R, materialId, 0)},
        {{kVersion,
          {{kRahmenbreite, Filed::Int16}, {kGroesseMax, Filed::Double}, {kGewichtProMeter, Filed::Double},
           {kFarbe, Filed::Color}, {kLinienstaerke, Filed::Int32}, {kMaterialId, Filed::HardPointer}}}}};
    return table;
}

qenDbVerbinderDictRecord::qenDbVerbinderDictRecord()
{
    qenFieldTable::setDefaults(*this, fieldTable());
    // Has to follow setDefaults, which would otherwise overwrite it with the table's entry for the
    // colour.
    farbe.setColorIndex(7);
}

qenDbVerbinderDictRecord::~qenDbVerbinderDictRecord() = default;

int qenDbVerbinderDictRecord::getCurrentVersion() const { return kVersion; }
int qenDbVerbinderDictRecord::getDwgVersion() const { return kVersion; }

Acad::ErrorStatus qenDbVerbinderDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = dwgOutLevel(filer, kVersion);
    if (es != Acad::eOk)
        return es;
    // The fields follow the base record and version that dwgOutLevel has written; dwgInFields must
    // take them back in exactly this sequence.
    return qenFieldTable::write(*this, filer, fieldTable(), fieldTable().versions.front());
}

Acad::ErrorStatus qenDbVerbinderDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t read = 0;
    const Acad::ErrorStatus es = dwgInLevel(filer, kVersion, read);
    if (es != Acad::eOk)
        return es;
    // Assigned only once the level has been read, so a failed read leaves the member as it was.
    version = read;
    return qenFieldTable::read(*this, filer, fieldTable(), fieldTable().versions.front());
}

Acad::ErrorStatus qenDbVerbinderDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // No table field follows the version, so width, limit, weight, colour and material do not
    // travel through a DXF filer; after dxfInFields they hold whatever the record held before.
    return dxfOutLevel(filer, kClassName, kVersion);
}

Acad::ErrorStatus qenDbVerbinderDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t read = 0;
    const Acad::ErrorStatus es = dxfInLevel(filer, kClassName, kVersion, read);
    if (es == Acad::eOk)
        version = read;
    return es;
}

int qenDbVerbinderDictRecord::setDataFromString(const CString& line)
{
    assertWriteEnabled();
    // Fields count from 1. In "A:SB20:20:800:0.25:7" field(2) is the layer key SB20, field(3) the
    // width 20 and field(4) the limit 800.
    auto field = [&](int n) { return qenStrUtil::GetSubStr(line, n, L':'); };
    setBezeichnung(field(1));
    setLayerkuerzel(field(2));
    rahmenbreite = _wtoi(field(3).GetString());
    groesseMax = _wtof(field(4).GetString());
    gewichtProMeter = _wtof(field(5).GetString());
    qenLayerPartLine::readColor(field(6), farbe);
    linienstaerke = qenLineWeightUtil::getWeight(field(7));
    materialName = field(8);
    const AcDbObjectId material = qenCatalogMaterial::findFor(*this, materialName);
    // An unknown material keeps the earlier id while materialName already holds the new text.
    // setDataToString prefers the name behind the id, so the text shows up again only when the id
    // is null or does not open.
    if (!material.isNull())
        materialId = material;
    return 1;
}

int qenDbVerbinderDictRecord::setDataToString(CString& line) const
{
    assertReadEnabled();
    // Emptied before the checks, so a refused record leaves an empty line and not the caller's old
    // text.
    line.Empty();
    CString material = materialName;
    // The id comes first because the material may have been renamed since materialName was read.
    // The lookup must precede the plain() check, which has to see the name that is really written.
    if (!materialId.isNull()) {
        AcDbObjectPointer<AcDbMaterial> object(materialId, AcDb::kForRead);
        if (object.openStatus() == Acad::eOk)
            material = object->name();
    }
    const CString designation = getBezeichnung();
    const CString key = getLayerkuerzel();
    const CString weight = qenLineWeightUtil::getWeightName(static_cast<AcDb::LineWeight>(linienstaerke));
    if (!plain(designation) || !plain(key) || !plain(material) || !plain(weight))
        return 0;
    CString color;
    if (farbe.isByColor())
        color = qenLayerPartLine::rgbText(farbe);
    else
        color.Format(L"%d", static_cast<int>(farbe.colorIndex()));
    // 17 significant digits bring a double back unchanged, while short values stay short: 800.0 is
    // written as 800 and 0.25 as 0.25.
    line.Format(L"%s:%s:%d:%.17g:%.17g:%s:%s:%s\n", designation, key, static_cast<int>(rahmenbreite), groesseMax,
                gewichtProMeter, color, weight, material);
    return 1;
}

// ---- manager ------------------------------------------------------------------------------------

qenDbVerbinderDict::qenDbVerbinderDict() : qenBaseLayerPartManager(L"QEN_VERBINDER_DICT", makeRecord<R>) {}

qenDbVerbinderDict* qenDbVerbinderDict::instance()
{
    // Built on the first call and shared from then on.
    static qenDbVerbinderDict manager;
    return &manager;
}

void qenDbVerbinderDict::getFileHeader(CString& header, CString& prefix)
{
    header = L"Qentar Velmo Verbinderdefinitionen\n";
    prefix = L"LVB:\n";
}

void qenDbVerbinderDict::createDefaultRecords(AcDbDatabase* db)
{
    if (db == nullptr)
        return;
    // Looked up once for all entries; a null result is stored as it is, leaving the frame
    // connectors without a material.
    const AcDbObjectId zink = qenCatalogMaterial::find(dravikTranslate(L"@Brinmoor@Zinkblech"), db);
    struct Entry {
        const wchar_t* key;
        const wchar_t* designation;
        int width;
        double limit;
        double weight;
        int lineWeight;
        bool material;
    };
    // The limit 0 of "-" and "+" keeps them from reaching any positive size in
    // selectVerbinderBySize.
    static const Entry entries[] = {
        {L"-", L"ohne Rahmenverbinder", 0, 0.0, 0.0, 0, false},
        {L"+", L"automatische Zuweisung", 0, 0.0, 0.0, 0, false},
        {L"SB20", L"Rahmenverbinder SB20", 20, 800.0, 0.25, 25, true},
        {L"SB30", L"Rahmenverbinder SB30", 30, 10000.0, 0.25, 25, true},
    };
    for (const Entry& entry : entries) {
        const CString designation = dravikTranslate(entry.designation);
        const AcDbObjectId existing = getAtLayerkuerzel(entry.key, db);
        if (!existing.isNull()) {
            // Only the designation is renewed, in the current translation; other values changed in
            // the drawing stay.
            if (std::wstring(entry.key) == L"-") {
                AcDbObjectPointer<R> record(existing, AcDb::kForWrite);
                if (record.openStatus() == Acad::eOk)
                    record->setBezeichnung(designation);
            }
            continue;
        }
        auto record = std::make_unique<R>();
        record->setBezeichnung(designation);
        record->setLayerkuerzel(entry.key);
        record->rahmenbreite = entry.width;
        record->groesseMax = entry.limit;
        record->gewichtProMeter = entry.weight;
        record->linienstaerke = entry.lineWeight;
        record->materialId = entry.material ? zink : AcDbObjectId::kNull;
        // Gives up ownership, so the record must not be used after this call.
        appendRec(entry.key, record.release(), db, false);
    }
}

Acad::ErrorStatus qenDbVerbinderDict::getRecName(const AcDbObjectId& recordId, CString& text)
{
    text.Empty();
    // A null id, or an object of another class, fails to open here and ends in the error return.
    AcDbObjectPointer<R> record(recordId, AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return Acad::eInvalidInput;
    text = record->getBezeichnung();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVerbinderDict::cloneRecord(const AcDbObjectId& recordId, AcDbDictionary* source,
                                                  AcDbDictionary* destination)
{
    std::wstring key;
    if (source == nullptr || destination == nullptr || source->nameAt(recordId, key) != Acad::eOk)
        return Acad::eInvalidInput;
    // The source opens before the destination changes.
    AcDbObjectPointer<R> from(recordId, AcDb::kForRead);
    if (from.openStatus() != Acad::eOk)
        return Acad::eInvalidInput;
    AcDbObjectId targetId;
    R* target = nullptr;
    // An entry already present is overwritten in place, so its object id, and with it every
    // reference to it, stays valid.
    if (destination->getAt(key.c_str(), targetId) == Acad::eOk) {
        if (acdbOpenObject(target, targetId, AcDb::kForWrite) != Acad::eOk)
            return Acad::eInvalidInput;
    } else {
        auto created = std::make_unique<R>();
        // Until setAt succeeds the unique_ptr owns the new record and deletes it on failure.
        // Afterwards the database owns it, so it is released and later closed, not deleted.
        if (destination->setAt(key.c_str(), created.get(), targetId) != Acad::eOk)
            return Acad::eInvalidInput;
        target = created.release();
    }
    target->copyFrom(from.object());
    target->close();
    return Acad::eOk;
}

AcDbObjectId qenDbVerbinderDict::selectVerbinderBySize(AcDbDatabase* db, double size, double& below, double& reached)
{
    // Returns before below and reached are set, so without a database both keep the caller's
    // values.
    if (db == nullptr)
        return AcDbObjectId::kNull;
    below = 0.0;
    reached = 0.0;
    AcDbObjectId chosen, largest;
    double chosenLimit = 0.0, largestLimit = 0.0;
    // One pass collects all three answers. With the default limits 0, 0, 800 and 10000, size 500
    // gives SB20 with reached 800 and below 0; size 900 gives SB30 with reached 10000 and below
    // 800; size 12000 reaches nothing and returns SB30 as the largest, with reached 0 and below
    // 10000.
    for (const AcDbObjectId& id : getRecordIds(db)) {
        AcDbObjectPointer<R> record(id, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            continue;
        const double limit = record->groesseMax;
        if (limit >= size) {
            // The strict comparison keeps the first of several equal limits; the null test lets
            // the first fitting record in whatever its limit.
            if (chosen.isNull() || limit < chosenLimit) {
                chosen = id;
                chosenLimit = limit;
            }
        } else if (limit > below) {
            below = limit;
        }
        if (largest.isNull() || limit > largestLimit) {
            largest = id;
            largestLimit = limit;
        }
    }
    if (!chosen.isNull()) {
        reached = chosenLimit;
        return chosen;
    }
    return largest;
}
