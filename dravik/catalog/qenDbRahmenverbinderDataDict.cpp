/*
 * Ties the frame-connector catalogue to the shared duct-catalogue code through one static layout:
 * field defaults, filed values, leaf columns and display text. The additional articles lie outside
 * the field table, so the layout names three functions for them: one takes them from the catalogue
 * leaf, the other two read and write them in the drawing. The dictionary chooses a record by size
 * in a single walk over the stored records.
 */
#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"
#include "dravik/catalog/qenCatalogMaterial.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbDwgFiler.h>
#include <halcore/CLeaf.h>
#include <win/CRuntime.h>

#include <algorithm>
#include <cfloat>
#include <string>

// The DXF names come from the family entry under this text. The constructor asks for the same
// entry, so the text has to agree in each place.
QEN_RX_DXF_DEFINE_MEMBERS(qenDbRahmenverbinderDataDict, qenPartsDataDict,
                          qenDuctCatalogFamily::of(L"qenDbRahmenverbinderDataDict").dictDxfName,
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbRahmenverbinderDataDictRecord, qenPartsDataDictRecord,
                          qenDuctCatalogFamily::of(L"qenDbRahmenverbinderDataDict").recordDxfName,
                          dravikAppDescription())

namespace {

using qenFieldTable::Filed;
using R = qenDbRahmenverbinderDataDictRecord;
namespace leaf = qenDuctLeaf;
using Read = qenDuctLeafValue::Read;

// These numbers are positions in the QEN_FIELD list of recordLayout(). Filed items, leaf columns
// and text arguments refer to fields by them, so enum and list must change together.
enum : int {
    kGroesseMax, kRahmenbreite, kZweiterWert, kGewichtProMeter, kFarbe, kLinienstaerke, kMaterialId, kName,
    kSchluessel, kMaterialName,
};

using qenDuctVariant::always;

// The key's fixed names, the material by name, then up to three additional articles.
void afterLeaf(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf* leaf)
{
    R& r = static_cast<R&>(o);
    // The leaf's columns are already in the record here, so schluessel is set. A key other than
    // these two keeps the name from the leaf.
    if (r.schluessel == L"+")
        r.name = dravikTranslate(L"automatische Zuweisung");
    else if (r.schluessel == L"-")
        r.name = dravikTranslate(L"ohne Rahmenverbinder");
    // materialName is not among the filed items; the id found here is what the drawing keeps.
    r.materialId = qenCatalogMaterial::findFor(r, r.materialName);
    r.zusatzArtikelAnzahl = 0;
    for (int i = 0; i < R::kMaxZusatzArtikel && leaf != nullptr; ++i) {
        CString artikel, anzahl, wert;
        leaf->GetNextValue(artikel);
        // An empty text ends the list, so entries have no gaps: "A", "2", "1.5", "" gives one
        // article with 2 and 1.5.
        if (artikel.IsEmpty())
            break;
        leaf->GetNextValue(anzahl);
        leaf->GetNextValue(wert);
        r.zusatzArtikel[static_cast<std::size_t>(i)] = artikel;
        r.zusatzArtikelInt[static_cast<std::size_t>(i)] = _wtoi(anzahl.GetString());
        r.zusatzArtikelWert[static_cast<std::size_t>(i)] = _wtof(wert.GetString());
        ++r.zusatzArtikelAnzahl;
    }
}

// Version 2 ends with the additional articles: Int32 count, then text, Int32 and Double each.
Acad::ErrorStatus readZusatz(qenDuctDataDictRecord& o, AcDbDwgFiler* filer, int version)
{
    R& r = static_cast<R&>(o);
    // Cleared before the version test, so a version 1 record ends up without articles instead of
    // keeping earlier ones.
    r.zusatzArtikelAnzahl = 0;
    r.zusatzArtikel.fill(CString());
    r.zusatzArtikelInt.fill(0);
    r.zusatzArtikelWert.fill(0.0);
    if (version < 2)
        return Acad::eOk;
    std::int32_t count = 0;
    Acad::ErrorStatus es = filer->readInt32(&count);
    if (es != Acad::eOk)
        return es;
    // Tested before the count serves as an array bound: a 4 is refused before any article is read.
    if (count < 0 || count > R::kMaxZusatzArtikel)
        return Acad::eInvalidInput;
    for (std::int32_t i = 0; i < count; ++i) {
        std::wstring artikel;
        std::int32_t anzahl = 0;
        double wert = 0.0;
        // The order text, Int32, Double must match writeZusatz; the chain stops at the first
        // failed read.
        if ((es = filer->readString(artikel)) != Acad::eOk || (es = filer->readInt32(&anzahl)) != Acad::eOk ||
            (es = filer->readDouble(&wert)) != Acad::eOk)
            return es;
        r.zusatzArtikel[static_cast<std::size_t>(i)] = CString(artikel);
        r.zusatzArtikelInt[static_cast<std::size_t>(i)] = anzahl;
        r.zusatzArtikelWert[static_cast<std::size_t>(i)] = wert;
    }
    // Set after the whole list has been read, so a failure halfway leaves the count at 0.
    r.zusatzArtikelAnzahl = count;
    return Acad::eOk;
}

Acad::ErrorStatus writeZusatz(const qenDuctDataDictRecord& o, AcDbDwgFiler* filer)
{
    const R& r = static_cast<const R&>(o);
    // Limits the count to what readZusatz accepts: 5 is written as 3, -1 as 0.
    const std::int32_t count = std::clamp(r.zusatzArtikelAnzahl, 0, R::kMaxZusatzArtikel);
    filer->writeInt32(count);
    for (std::int32_t i = 0; i < count; ++i) {
        filer->writeString(r.zusatzArtikel[static_cast<std::size_t>(i)].str());
        filer->writeInt32(r.zusatzArtikelInt[static_cast<std::size_t>(i)]);
        filer->writeDouble(r.zusatzArtikelWert[static_cast<std::size_t>(i)]);
    }
    return filer->filerStatus();
}

// Both versions share this list. groesseMax is missing because it lives in the level 1 value, not
// in a field of its own.
std::vector<qenFieldTable::Item> fields()
{
    return {{kName, Filed::Text},          {kSchluessel, Filed::Text},   {kRahmenbreite, Filed::Int16},
            {kZweiterWert, Filed::Int16},  {kGewichtProMeter, Filed::Double}, {kFarbe, Filed::Color},
            {kLinienstaerke, Filed::Int32}, {kMaterialId, Filed::HardPointer}};
}

}  // namespace

qenDbRahmenverbinderDataDict::qenDbRahmenverbinderDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRahmenverbinderDataDict"))
{
}

qenDbRahmenverbinderDataDict::~qenDbRahmenverbinderDataDict() = default;

AcDbObjectId qenDbRahmenverbinderDataDict::selectRahmenverbinderBySize(double size, double& below,
                                                                       double& reached) const
{
    below = 0.0;
    reached = 0.0;
    // Returning true ends the walk at that record. With limits 250, 500, 1000, size 400 gives
    // below 250 and reached 500; size 1200 leaves below at 1000 and reached at 0. below is the
    // next smaller step as long as the limits are stored in ascending order.
    return visitRecords<R>([&](const AcDbObjectId&, const R& r) {
        if (r.groesseMax >= size) {
            reached = r.groesseMax;
            return true;
        }
        below = r.groesseMax;
        return false;
    });
}

const qenDuctRecordLayout& qenDbRahmenverbinderDataDictRecord::recordLayout()
{
    // Built at the first call and shared by all records. The text uses %d because rahmenbreite is
    // an integer.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, groesseMax, DBL_MAX), QEN_FIELD(R, rahmenbreite, 20), QEN_FIELD(R, zweiterWert, 0),
          QEN_FIELD(R, gewichtProMeter, 0), QEN_FIELD(R, farbe, 0), QEN_FIELD(R, linienstaerke, 0),
          QEN_FIELD(R, materialId, 0), QEN_FIELD(R, name, 0), QEN_FIELD(R, schluessel, 0),
          QEN_FIELD(R, materialName, 0)},
         {{2, fields()}, {1, fields()}}},
        2,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kName}, {kSchluessel}, {kGroesseMax}, {kRahmenbreite}, {kZweiterWert},
           {kGewichtProMeter}, {kFarbe, Read::Color}, {kLinienstaerke, Read::LineWeight}, {kMaterialName}},
          afterLeaf}},
        {L"%s\n%d", {kRahmenbreite}, {}},
        -1,
        readZusatz,
        writeZusatz};
    return layout;
}

// groesseMax is a reference to the base's level 1 value, so key and member cannot drift apart.
qenDbRahmenverbinderDataDictRecord::qenDbRahmenverbinderDataDictRecord() : groesseMax(level(1))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
    // These members are not in the table, so setDefaults does not reach them and they would start
    // undefined.
    zusatzArtikelAnzahl = 0;
    zusatzArtikelInt.fill(0);
    zusatzArtikelWert.fill(0.0);
}

qenDbRahmenverbinderDataDictRecord::~qenDbRahmenverbinderDataDictRecord() = default;

const qenDuctRecordLayout& qenDbRahmenverbinderDataDictRecord::layout() const { return recordLayout(); }

bool qenDbRahmenverbinderDataDictRecord::getZusatzArtikel(int index, CString& artikel, int& anzahl, double& wert) const
{
    assertReadEnabled();
    // The article text decides whether an entry exists, not zusatzArtikelAnzahl. The index is
    // tested first, which keeps 3 or -1 away from the array.
    if (index < 0 || index >= kMaxZusatzArtikel || zusatzArtikel[static_cast<std::size_t>(index)].IsEmpty())
        return false;
    artikel = zusatzArtikel[static_cast<std::size_t>(index)];
    anzahl = zusatzArtikelInt[static_cast<std::size_t>(index)];
    wert = zusatzArtikelWert[static_cast<std::size_t>(index)];
    return true;
}
