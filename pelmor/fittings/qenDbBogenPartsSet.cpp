// The bend and the catalogue: the parts-set switch, parts-list data with article sets, the
// attribute definitions and their selectable values.
#include "pelmor/fittings/qenDbBogen.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/qenPipeCatalogSteps.h"
#include "pelmor/base/qenPipePartsListText.h"
#include "pelmor/partsdata/qenDbBogenDataDict.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>
#include <halcore/StringFormat.h>

#include <numbers>

namespace {

// Pins the arguments shared by the bend's two numeric attributes, so the DN and angle definitions
// differ only in key, value and unit code.
qenCadAttDef bendAtt(const wchar_t* key, double value, int unit, bool impact, bool last)
{
    return qenCadAttDef(CString(key), value, unit, false, impact, eQenCadAttBuiltIn, 0, false, CString(), last);
}

}  // namespace

// The search for a record and the fitting of its ends finish before the first setter runs. Each
// return of 0 in this body therefore comes before the bend is given a new record, pressure,
// insulation or position.
int qenDbBogen::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                   QenAnschluss* referenceConnection, CString& message)
{
    double pressure = 0.0;
    AcDbObjectId targetDictId;
    if (startPartsSetChange(options, reference, referenceConnection, message, false, false, pressure, targetDictId) == 0)
        return 0;

    // With matchDimensions set, the DN follows the reference connection while the angle stays the
    // bend's own: a DN 80 bend of 45 degrees at a DN 100 connection looks for 100/45.
    const double dnValue = options.matchDimensions != 0 ? referenceConnection->getDn() : getLevel1Value();
    const double degrees = getLevel2Value();
    // k is the connection number held by the reference connection, or -1 without one; further
    // down, just 0 and 1 are accepted as ends of this bend.
    const int k = referenceConnection != nullptr ? referenceConnection->getConAnsNr() : -1;
    int switched = getSwitchedRecordUsage();
    AcDbObjectId recordId;
    {
        // Opened in a block of its own, so the dictionary is closed again before setPartRecord and
        // the later steps run.
        AcDbObjectPointer<qenDbBogenDataDict> dict(targetDictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return 0;
        // One level means a lookup by DN alone, two a lookup by DN and angle. With another count
        // recordId stays null and is reported like a missing size.
        if (dict->getLeveldataCount() == 1)
            recordId = dict->getAt(dnValue);
        else if (dict->getLeveldataCount() == 2)
            recordId = dict->getAt(dnValue, degrees);
        if (recordId.isNull())
            message = FormatText(pelmorTranslate(L"Kein Bogen mit passender Dimension (DN %.0f/%.1f°) vorhanden."),
                                 dnValue, degrees);
        // The answer replaces the record found above, so the null check that decides on failure
        // has to come after it.
        recordId = qenPipeCatalogSteps::fitRecordEnds(*dict, recordId, k, referenceConnection, switched, message);
    }
    if (recordId.isNull())
        return 0;

    // Without a valid k, own stays null, and the copying of the reference kind, the insulation and
    // the placement by connection are skipped together.
    const QenAnschluss* own = k == 0 || k == 1 ? getAnschluss(k) : nullptr;
    const int m = own != nullptr ? own->getConAnsNr() : -1;
    enBezugType kind = eMitteMitte;
    if (options.copyReference != 0 && own != nullptr &&
        qenPipeCatalogSteps::referenceKind(*this, *referenceConnection, k, kind))
        setBauteilBezugAt(k, kind);

    setSwitchedRecordUsage(switched);
    setPartRecord(recordId);
    setSystemDruckAt(pressure, 0);

    double thickness = 0.0;
    CString text;
    if ((options.copyInsulation != 0 || options.copyInsulationThickness != 0) && own != nullptr &&
        qenPipeCatalogSteps::insulationAt(*referenceConnection, m, thickness, text)) {
        // Thickness and text need copyInsulationThickness, while the record step below runs for
        // either insulation option.
        if (options.copyInsulationThickness != 0) {
            setIsostaerke(thickness);
            setIsoText(text);
        }
        qenPipeCatalogSteps::takeInsulationRecord(*this, options, reference);
    }

    // The position is read here, after the new record is set, so a shift of this end caused by
    // other dimensions is included in the move.
    if (own != nullptr)
        qenPipeCatalogSteps::moveOnto(*this, options, *referenceConnection, getAnschluss(k)->getPosition());
    else
        transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, 0.0)));
    return 1;
}

// The result is newly allocated and not kept here, so the caller has to release it. When the
// catalogue does not open, the caller gets a bare root without entries, not null.
qenBauteildaten* qenDbBogen::getBauteilDaten(enBtDataGetBits parts) const
{
    auto* root = new qenBauteildaten();
    qenPipeCatalogSteps::Catalogue<qenDbBogenDataDict, qenDbBogenDataDictRecord> catalogue;
    if (!catalogue.open(*this))
        return root;
    const auto& set = catalogue.set;
    const auto& dict = catalogue.dict;
    auto& record = catalogue.record;

    const bool flexible = dict->isTeilEinesFlexrohrs();
    // A flexible pipe is counted by arc length in metres, radius times angle in radians: 500 mm
    // over 90 degrees gives 500 * 1.5708 / 1000 = 0.785. A rigid bend counts as one piece.
    const double quantity = flexible ? record->getBogenRadius() * m_angle / 1000.0 : 1.0;
    const std::vector<qenPipeArticle> articles =
        qenPipePartsListText::articles(dict->getHerstellerKuerzel(), record->getRecordText(), quantity);
    // For a variable angle the record value is taken as the weight of a 90 degree bend and scaled
    // linearly: 2.4 at 45 degrees gives 1.2.
    const double weight = isAngleFix() != 0 ? record->getRecordValue()
                                            : m_angle * record->getRecordValue() / (std::numbers::pi / 2.0);
    // Both casts cut off decimals. DN 100 with 90 degrees gives 90 + 1000, and the code sum of the
    // set's selection text adds its hundreds.
    const int sort = static_cast<int>(getLevel2Value()) + static_cast<int>(dn()) * 10 +
                     100 * qenPipePartsListText::codeSum(set->getComboSelText());
    using T = qenPipePartsListText;
    // Built once for all articles. The angle is rounded for the text but cut off in the sort key,
    // so 89.6 reads 90 here and counts as 89 there.
    const std::vector<qenPipePlaceholder> placeholders = {
        {L"<DN>", T::number(L"%.0f", record->getLevelValue(1))},
        {L"<D>", T::number(L"%.1f", record->outerDiameter)},
        {L"<T>", T::number(L"%.2f", record->wallThickness)},
        {L"<ANG>", T::number(L"%.0f", getLevel2Value())},
        {L"<KG>", T::number(L"%.3f", weight)},
        {L"<1-DESC>", record->getAnsDesc(0)},
        {L"<2-DESC>", record->getAnsDesc(1)}};
    qenPipeCatalogSteps::forEachArticle(*root, articles, [&](qenBauteildaten& entry, const qenPipeArticle& article,
                                                              std::size_t) {
        qenBauteildaten* data = &entry;
        // The bits in parts decide separately which blocks of an entry are filled, so an entry can
        // carry texts without a head.
        if (parts & eBtDataHead)
            data->setHeadData(3, flexible ? 1010 : 1020, 0, dict->getHerstellerName());
        if (parts & eBtDataMain) {
            const CString unit = pelmorTranslate(flexible ? L"m" : L"St.");
            const CString secondUnit = pelmorTranslate(flexible ? L"mm" : L"St.");
            // The second quantity repeats the first in the second unit: 0.785 m becomes 785 mm,
            // while pieces stay unchanged.
            data->setMainData(dict->getHerstellerKuerzel(), article.number, article.quantity, unit,
                              flexible ? article.quantity * 1000.0 : article.quantity, secondUnit, weight);
            data->setBtSort(sort);
        }
        if (parts & eBtDataTexts)
            T::setTexts(*data, *dict, article, placeholders);
    });
    return root;
}

int qenDbBogen::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbPipeBaseObject::getCadAttDefs(definitions);
    definitions.emplace_back(CString(L"TYP"), pelmorTranslate(L"Bogen"), qenCadAttDef::kUnitText, false, false,
                             eQenCadAttBuiltIn, 0, false, CString(), false);
    // A bend without a material text gets no material attribute at all, rather than an empty one.
    if (const CString material = getPartDictSelText(this); !material.IsEmpty())
        definitions.emplace_back(CString(L"QEN_3D_MATERIAL:MATERIAL"), material, qenCadAttDef::kUnitText, false, true,
                                 eQenCadAttBuiltIn, 0, false, CString(), true);
    definitions.push_back(bendAtt(L"QEN_3D_NOMINAL_DIAMETER:DN", dn(), 81001, true, true));
    definitions.push_back(bendAtt(L"QEN_3D_ANGLE:DEG", getLevel2Value(), 23001, true, true));
    return 1;
}

CString qenDbBogen::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    // The base class's values are the fallback for foreign keys and for a bend or dictionary that
    // does not open; otherwise they are handed on to levelChoices.
    CString values = qenDbPipeBaseObject::getPossibleAttributeValues(attributeKey, objectId);
    const bool widths = attributeKey == L"QEN_3D_NOMINAL_DIAMETER";
    if (!widths && attributeKey != L"QEN_3D_ANGLE")
        return values;
    // The choices belong to the object behind objectId, which need not be the one this method is
    // called on.
    AcDbObjectPointer<qenDbBogen> bend(objectId, AcDb::kForRead);
    if (bend.openStatus() != Acad::eOk)
        return values;
    AcDbObjectPointer<qenDbBogenDataDict> dict(bend->getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return values;
    std::vector<double> levels;
    // Diameters are offered from the whole dictionary, angles only for the bend's current DN, so
    // the angle list changes with the diameter.
    if (widths)
        dict->getL1DataArray(levels);
    else
        dict->getL2DataArray(bend->dn(), levels);
    return qenPipeCatalogSteps::levelChoices(values, widths ? dict->getL1Format() : dict->getL2Format(), levels);
}
