// The transition and the catalogue: the parts-set switch, the attribute definitions and their
// values, and the parts-list data with article sets.
#include "pelmor/fittings/qenDbUebergang.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/qenPipeCatalogSteps.h"
#include "pelmor/base/qenPipePartsListText.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenIsoThicknessManager.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbObjectPointer.h>
#include <halcore/StringFormat.h>
#include <vorimo/CMatManager.h>

#include <cmath>

namespace {

// The subtype of the parts-list head by the dictionary's kind.
int typeCode(int kind)
{
    // These numbers do double duty: getBauteilDaten also picks the text placeholders by them, with
    // 10 and 30 handled specially and the rest sharing one set. Changing a number here means
    // changing the comparison there.
    switch (kind) {
    case eReducer: return 10;
    case eEccentricReducer: return 0;
    case eTransition: return 50;
    case eFlangeGasket: return 30;
    case eScrewTransition: return 40;
    default: return 0;
    }
}

// Replaces the kind's own code for the second and later articles of a set. As it is neither 10 nor
// 30, those articles get the general placeholders.
constexpr int kSetMemberCode = 1590;

}  // namespace

// Moves the part to another parts set by finding a record there, then taking over reference,
// insulation and position from the neighbour as the options ask. Returns 0 when the change is
// refused and 1 when it is done, which includes the case that the part has erased itself; a caller
// must allow for that before using the part again.
int qenDbUebergang::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                       QenAnschluss* referenceConnection, CString& message)
{
    double pressure = 0.0;
    AcDbObjectId targetDictId;
    if (startPartsSetChange(options, reference, referenceConnection, message, true, false, pressure, targetDictId) == 0)
        return 0;

    // The index of this part's own end that the neighbour is joined to; 0 stands in when there is
    // no neighbour.
    const int n = referenceConnection != nullptr ? referenceConnection->getConAnsNr() : 0;
    double dn1 = dnA();
    double dn2 = dnE();
    const int kind = uebergangTyp();
    if (options.matchDimensions != 0) {
        const double d = referenceConnection->getDn();
        // A gasket has one DN, so both values follow the neighbour. Other kinds change the joined
        // end alone: a reducer 100/80 joined at its second end to DN 65 looks for 100/65.
        if (kind == eFlangeGasket)
            dn1 = dn2 = d;
        else if (n == 0)
            dn1 = d;
        else
            dn2 = d;
    }

    AcDbObjectId recordId;
    {
        AcDbObjectPointer<qenDbUebergangDataDict> dict(targetDictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return 0;
        // The number of key levels in the dictionary decides whether the second DN takes part in
        // the search. With any other count the id stays null and is treated as not found.
        if (dict->getLeveldataCount() == 1)
            recordId = dict->getAt(dn1);
        else if (dict->getLeveldataCount() == 2)
            recordId = dict->getAt(dn1, dn2);
        if (recordId.isNull()) {
            // A reducer whose two sides now have the same DN is no longer needed; one that merely
            // lacks a record stays and says so.
            if ((kind == eReducer || kind == eEccentricReducer) &&
                std::fabs(dn1 - dn2) <= qenPartsDataDict::kLevelTolerance) {
                // The dictionary is closed before the part erases itself. Joining a 100/80 reducer
                // to DN 80 at its first end leads here, provided no 80/80 record exists. The
                // return skips the remaining steps, which would work on an erased object.
                dict.close();
                erase();
                return 1;
            }
            message = FormatText(pelmorTranslate(L"Kein Uebergang mit passender Dimension (DN %.0f/DN %.0f) vorhanden."),
                                 dn1, dn2);
        }
        // Runs even when nothing was found above; the message is already set then, and the null
        // test after the block decides on what comes back.
        recordId = qenPipeCatalogSteps::fitConnectionType(*dict, recordId, n, referenceConnection, message);
    }
    if (recordId.isNull())
        return 0;

    // Stays null for an index other than 0 or 1, which switches off the copying of reference and
    // insulation below.
    const QenAnschluss* own = referenceConnection != nullptr && (n == 0 || n == 1) ? getAnschluss(n) : nullptr;
    const int m = own != nullptr ? own->getConAnsNr() : -1;
    enBezugType bezug = eMitteMitte;
    if (options.copyReference != 0 && own != nullptr &&
        qenPipeCatalogSteps::referenceKind(*this, *referenceConnection, n, bezug))
        changeBauteilBezugAt(n, bezug);

    // Every return of 0 lies above this point, so a refusal comes before this method assigns a new
    // reference, record or pressure.
    setPartRecord(recordId);
    setSystemDruckAt(pressure, 0);

    double t = 0.0;
    CString text;
    if ((options.copyInsulation != 0 || options.copyInsulationThickness != 0) && own != nullptr) {
        if (qenPipeCatalogSteps::insulationAt(*referenceConnection, m, t, text)) {
            if (options.copyInsulationThickness != 0) {
                // Both DNs are read again here, after the new record has been set, instead of
                // reusing the search values.
                if (dnA() != dnE()) {
                    // The joined end takes the neighbour's thickness t. The far end has another
                    // DN, so its thickness is worked out from the insulation text, or keeps its
                    // present value when there is no text. changeIsostaerke expects end A first,
                    // hence the swapped arguments for the second end.
                    double far = n == 0 ? isostaerkeE() : isostaerkeA();
                    if (!text.IsEmpty())
                        qenIsoThicknessManager::instance()->calcThicknessFor(text, n == 0 ? dnE() : dnA(), far);
                    if (n == 0)
                        changeIsostaerke(t, far);
                    else
                        changeIsostaerke(far, t);
                } else {
                    changeIsostaerke(t, t);
                }
                setIsoText(text);
            }
            // Reached whenever the neighbour has insulation to offer, even if the thickness itself
            // was not asked for.
            qenPipeCatalogSteps::takeInsulationRecord(*this, options, reference);
        }
    }

    // Comes last because the new record may change the length: the start or end point has to be
    // read afterwards to land on the neighbour.
    if (referenceConnection != nullptr && (n == 0 || n == 1))
        qenPipeCatalogSteps::moveOnto(*this, options, *referenceConnection, n == 0 ? startpoint() : endpoint());
    return 1;
}

int qenDbUebergang::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbPipeBaseObject::getCadAttDefs(definitions);
    auto text = [&](const wchar_t* key, const CString& value, bool impact) {
        definitions.emplace_back(CString(key), value, qenCadAttDef::kUnitText, false, impact, eQenCadAttBuiltIn, 0, false,
                                 CString(), impact);
    };
    auto width = [&](const wchar_t* key, double value) {
        definitions.emplace_back(CString(key), value, 81001, false, true, eQenCadAttBuiltIn, 0, false, CString(), true);
    };
    text(L"TYP", pelmorTranslate(L"Übergangsbauteil"), false);
    if (const CString material = getPartDictSelText(this); !material.IsEmpty())
        text(L"QEN_3D_MATERIAL:MATERIAL", material, true);
    // One key for equal diameters, two numbered keys otherwise. getPossibleAttributeValues
    // recognises all three, so a new key has to be added there as well.
    if (dnA() == dnE()) {
        width(L"QEN_3D_NOMINAL_DIAMETER:DN", dnA());
    } else {
        width(L"QEN_3D_NOMINAL_DIAMETER1:1-DN", dnA());
        width(L"QEN_3D_NOMINAL_DIAMETER2:2-DN", dnE());
    }
    // The first end whose geometry depends on pressure supplies the value, and the break keeps the
    // PN entry from appearing twice.
    for (const QenAnschluss* end : {getAnschluss(0), getAnschluss(1)}) {
        if (end == nullptr || !end->istGeometriePnAbhaengig())
            continue;
        const double pn = end->getPn();
        const double minPn = end->getMinPn();
        // A lower limit that is set and differs from PN gives a range: 10 and 16 become "10-16",
        // while 0 and 16 give "16".
        text(L"QEN_3D_NOMINAL_PRESSURE:PN",
             minPn != pn && minPn != 0.0 ? FormatText(L"%.20g-%.20g", minPn, pn) : FormatText(L"%.20g", pn), false);
        break;
    }
    return 1;
}

// Answers for the object behind objectId, not for this one. Whenever the part or its dictionary
// can't be opened, or the key is not a diameter, the base class's values are returned unchanged.
CString qenDbUebergang::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    CString values = qenDbPipeBaseObject::getPossibleAttributeValues(attributeKey, objectId);
    AcDbObjectPointer<qenDbUebergang> part(objectId, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk)
        return values;
    // The unnumbered key and the one for the first end both mean the dictionary's first level.
    const bool first = attributeKey == L"QEN_3D_NOMINAL_DIAMETER" || attributeKey == L"QEN_3D_NOMINAL_DIAMETER1";
    if (!first && attributeKey != L"QEN_3D_NOMINAL_DIAMETER2")
        return values;
    AcDbObjectPointer<qenDbUebergangDataDict> dict(part->getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return values;
    std::vector<double> levels;
    CString format;
    if (first) {
        format = dict->getL1Format();
        dict->getL1DataArray(levels);
    } else if (dict->getLeveldataCount() > 1) {
        // The second level is listed for the part's current first DN, so the choices are the
        // diameters that exist together with it.
        format = dict->getL2Format();
        dict->getL2DataArray(part->dnA(), levels);
    }
    return qenPipeCatalogSteps::levelChoices(values, format, levels);
}

qenBauteildaten* qenDbUebergang::getBauteilDaten(enBtDataGetBits parts) const
{
    // The caller receives a root it has to release, and gets one even when the catalogue can't be
    // opened; it is then without entries.
    auto* root = new qenBauteildaten();
    qenPipeCatalogSteps::Catalogue<qenDbUebergangDataDict, qenDbUebergangDataDictRecord> catalogue;
    if (!catalogue.open(*this))
        return root;
    auto& set = catalogue.set;
    auto& dict = catalogue.dict;
    auto& record = catalogue.record;

    const int ownCode = typeCode(dict->kind());
    const std::vector<qenPipeArticle> articles =
        qenPipePartsListText::articles(dict->getHerstellerKuerzel(), record->getRecordText(), 1.0);
    const double weight = record->getRecordValue();
    const double dn1 = record->getLevelValue(1);
    const double dn2 = record->getLevelValue(2);
    // The second DN counts once, the first ten times and the code sum of the selection text a
    // hundred times: 100/80 with a code sum of 3 gives 80 + 1000 + 300 = 1380. Decimals of the DNs
    // are cut off.
    const int sort = static_cast<int>(dn2) + 10 * static_cast<int>(dn1) +
                     100 * qenPipePartsListText::codeSum(set->getComboSelText());
    const QenAnschluss* a = getAnschluss(0);
    using T = qenPipePartsListText;
    const CString d1 = T::number(L"%.1f", record->outerDiameter1);
    const CString d2 = T::number(L"%.1f", record->outerDiameter2);
    const CString t1 = T::number(L"%.2f", record->wallThickness1);
    const CString t2 = T::number(L"%.2f", record->wallThickness2);
    const CString n1 = T::number(L"%.0f", dn1);
    const CString n2 = T::number(L"%.0f", dn2);
    const CString length = T::number(L"%.0f", record->length);
    // Placeholders shared by all kinds, appended to the kind's own list for each article.
    const std::vector<qenPipePlaceholder> tail = {{L"<L>", length},
                                                  {L"<KG>", T::number(L"%.3f", weight)},
                                                  {L"<1-DESC>", record->getAnsDesc(0)},
                                                  {L"<2-DESC>", record->getAnsDesc(1)}};
    qenPipeCatalogSteps::forEachArticle(*root, articles, [&](qenBauteildaten& entry, const qenPipeArticle& article,
                                                              std::size_t i) {
        qenBauteildaten* data = &entry;
        CString unit = pelmorTranslate(L"St.");
        int code = ownCode;
        // The first article is the part itself and keeps the kind's code and the piece unit; the
        // others ask the material manager for their unit.
        if (i > 0) {
            CMatManager::GetEinheit(unit, article.handle);
            code = kSetMemberCode;
        }
        // Head, main data and texts are filled independently, each when its bit is requested.
        if (parts & eBtDataHead)
            data->setHeadData(3, 1040, code, dict->getHerstellerName());
        if (parts & eBtDataMain) {
            data->setMainData(dict->getHerstellerKuerzel(), article.number, article.quantity, unit, article.quantity,
                              unit, weight);
            data->setBtSort(sort);
        }
        if (parts & eBtDataTexts) {
            std::vector<qenPipePlaceholder> placeholders;
            // Just the concentric kind has code 10. The eccentric reducer has 0 and uses the
            // general list at the end, which contains the same six numbered placeholders.
            if (code == 10) {
                placeholders = {{L"<1-DN>", n1}, {L"<2-DN>", n2}, {L"<1-D>", d1},
                                {L"<2-D>", d2},  {L"<1-T>", t1}, {L"<2-T>", t2}};
            } else if (code == 30) {
                // For a gasket the record's outerDiameter1 serves as the inner diameter, and the
                // outer one adds the wall on both sides: 60 with a wall of 20 gives 100. The
                // length stands for the thickness.
                placeholders = {{L"<PN>", T::number(L"%.1f", a != nullptr ? a->getPn() : 0.0)},
                                {L"<DN>", n1},
                                {L"<iD>", d1},
                                {L"<oD>", T::number(L"%.1f", record->outerDiameter1 + 2.0 * record->wallThickness1)},
                                {L"<T>", length}};
            } else {
                // First-end values appear under a plain and a numbered name, so texts written for
                // one diameter and for two both find their placeholders.
                placeholders = {{L"<DN>", n1},  {L"<1-DN>", n1}, {L"<D>", d1},    {L"<1-D>", d1}, {L"<T>", t1},
                                {L"<1-T>", t1}, {L"<2-DN>", n2}, {L"<2-D>", d2}, {L"<2-T>", t2}};
            }
            placeholders.insert(placeholders.end(), tail.begin(), tail.end());
            T::setTexts(*data, *dict, article, placeholders);
        }
    });
    return root;
}
