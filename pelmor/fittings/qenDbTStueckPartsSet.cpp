// The tee and the catalogue: the parts-set switch, the attribute definitions and their values,
// and the parts-list data with article sets.
#include "pelmor/fittings/qenDbTStueck.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/qenPipeCatalogSteps.h"
#include "pelmor/base/qenPipePartsListText.h"
#include "pelmor/partsdata/qenDbTStueckDataDict.h"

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

// Switches the tee to another parts set and fits it to the connection it is joined to. The target
// record is looked up completely before the first setter is called, so the returns of 0 come
// before those changes. After that come reference kind, record, pressure, insulation and, last,
// the move onto the reference connection.
int qenDbTStueck::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                     QenAnschluss* referenceConnection, CString& message)
{
    double pressure = 0.0;
    AcDbObjectId targetDictId;
    // Also delivers the pressure and the target dictionary that the steps below rely on.
    if (startPartsSetChange(options, reference, referenceConnection, message, false, false, pressure, targetDictId) == 0)
        return 0;

    // The tee's connection the reference connection is joined to (A 0, E 1, T 2; other: none).
    const int a = referenceConnection != nullptr ? referenceConnection->getConAnsNr() : 0;
    // Without a reference connection a is 0 as well, so later steps must test this flag or own and
    // not a alone.
    const bool joined = referenceConnection != nullptr && a >= 0 && a <= 2;
    double l1 = getLevel1Value();
    double l2 = getLevel2Value();
    double l3 = getLevel3Value();
    if (options.matchDimensions != 0) {
        const double d = referenceConnection->getDn();
        if (a == 0 || a == 1) {
            // A run of equal diameters stays equal: 100/100/50 joined at A to DN 80 becomes
            // 80/80/50. A reduced run changes at the joined end only, so 100/80/50 joined at E to
            // DN 65 becomes 100/65/50.
            if (l1 == l2)
                l1 = l2 = d;
            else if (a == 0)
                l1 = d;
            else
                l2 = d;
        } else if (a == 2) {
            l3 = d;
        }
    }

    AcDbObjectId recordId;
    {
        // The block limits how long the dictionary stays open. It is closed again before the tee
        // is changed.
        AcDbObjectPointer<qenDbTStueckDataDict> dict(targetDictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return 0;
        recordId = dict->getAt(l1, l2, l3);
        if (recordId.isNull())
            message = FormatText(pelmorTranslate(L"Kein T-Stück mit passender Dimension (%.0f/%.0f/%.0f) vorhanden."),
                                 l1, l2, l3);
        // This also runs when the lookup found nothing. Its result replaces the id, and the null
        // test after the block is what decides whether the change goes on.
        recordId = qenPipeCatalogSteps::fitConnectionType(*dict, recordId, a, referenceConnection, message);
    }
    if (recordId.isNull())
        return 0;

    // The object joined at connection a: the reference itself, or opened here.
    const QenAnschluss* own = joined ? getAnschluss(a) : nullptr;
    // Here m is the connection number on the partner, while a is the number on this tee. Mixing
    // them up would read the reference kind and insulation from the wrong end.
    const int m = own != nullptr ? own->getConAnsNr() : -1;
    // Held by pointer because the partner is opened in one of two cases only, must outlive that
    // branch and is closed early further down.
    std::unique_ptr<AcDbObjectPointer<qenDbConnectedObject>> opened;
    const qenDbConnectedObject* partner = nullptr;
    if (own != nullptr) {
        // The reference is already at hand and is used directly instead of being opened again. The
        // null test matters because an unconnected end and an object outside the database both
        // have a null id and would otherwise match.
        if (own->getConBauteilId() == reference->objectId() && !reference->objectId().isNull()) {
            partner = qenDbConnectedObject::cast(reference);
        } else {
            // If this open fails, partner stays null and the reference kind is not copied, but the
            // change itself continues.
            opened = std::make_unique<AcDbObjectPointer<qenDbConnectedObject>>(own->getConBauteilId(), AcDb::kForRead);
            if (opened->openStatus() == Acad::eOk)
                partner = opened->object();
        }
    }
    if (options.copyReference != 0 && partner != nullptr) {
        // The partner's kind refers to the axes of its own connection. It is translated from the X
        // and Y axes of the reference connection to those of the tee's connection, since the two
        // frames may be turned against each other.
        const auto kind = static_cast<enBezugType>(partner->getBezugAt(m));
        setBauteilBezugAt(a, qenBezug::translate(referenceConnection->getXVec(), referenceConnection->getYVec(),
                                                 own->getXVec(), own->getYVec(), kind));
    }

    // The diameters are compared for the insulation after this call, so the order of the two steps
    // matters.
    setPartRecord(recordId);
    setSystemDruckAt(pressure, 0);

    double t = 0.0;
    CString text;
    if ((options.copyInsulation != 0 || options.copyInsulationThickness != 0) && own != nullptr) {
        // Fills the thickness and the text from the partner's end. If there is nothing to take,
        // the tee's insulation is left alone.
        if (qenPipeCatalogSteps::insulationAt(*referenceConnection, m, t, text)) {
            if (options.copyInsulationThickness != 0) {
                // On a run of equal diameters the thickness goes to both ends, on a reduced run to
                // the joined end only. Joined at A with 30, a 100/100 run gets 30/30 and a 100/80
                // run gets 30 at A and keeps its value at E. The branch keeps its own thickness
                // unless it is the joined end.
                const bool run = dnA() == dnE();
                const double iA = isostaerkeA();
                const double iE = isostaerkeE();
                const double iT = isostaerkeT();
                if (a == 0)
                    changeIsostaerke(t, run ? t : iE, iT);
                else if (a == 1)
                    changeIsostaerke(run ? t : iA, t, iT);
                else
                    changeIsostaerke(iA, iE, t);
                setIsoText(text);
            }
            qenPipeCatalogSteps::takeInsulationRecord(*this, options, reference);
        }
    }
    // An object open for read cannot be opened for write elsewhere, so the partner is released
    // before the tee is moved. The partner pointer may be invalid from here on.
    opened.reset();

    // Comes last, so the position of the joined connection is read after record and insulation
    // have been set. A tee that is not joined stays where it is.
    if (joined)
        qenPipeCatalogSteps::moveOnto(*this, options, *referenceConnection, getAnschluss(a)->getPosition());
    return 1;
}

// Appends to the definitions of the base class, so the caller's list is extended and not replaced.
int qenDbTStueck::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbPipeBaseObject::getCadAttDefs(definitions);
    // Shared form for the numeric attributes. The impact flag fills two arguments of the
    // definition, which therefore cannot differ.
    auto add = [&](const wchar_t* key, double value, int unit, bool impact) {
        definitions.emplace_back(CString(key), value, unit, false, impact, eQenCadAttBuiltIn, 0, false, CString(), impact);
    };
    definitions.emplace_back(CString(L"TYP"), pelmorTranslate(L"T-Stück"), qenCadAttDef::kUnitText, false, false,
                             eQenCadAttBuiltIn, 0, false, CString(), false);
    // An empty material text adds no attribute at all, rather than one without a value.
    if (const CString material = getPartDictSelText(this); !material.IsEmpty())
        definitions.emplace_back(CString(L"QEN_3D_MATERIAL:MATERIAL"), material, qenCadAttDef::kUnitText, false, true,
                                 eQenCadAttBuiltIn, 0, false, CString(), true);
    add(L"QEN_3D_NOMINAL_DIAMETER1:1-DN", dnA(), 81001, true);
    add(L"QEN_3D_NOMINAL_DIAMETER2:2-DN", dnT(), 81001, true);
    add(L"QEN_3D_NOMINAL_DIAMETER3:3-DN", dnE(), 81001, true);
    // Right-angled tees carry no angle attribute. The comparison is exact, so any other value is
    // listed, converted from radians: pi / 4 appears as 45.
    if (angleT() != std::numbers::pi / 2.0)
        add(L"QEN_3D_ANGLE:DN", angleT() * 180.0 / std::numbers::pi, 23001, false);
    return 1;
}

// Starts with the base class's values and returns them unchanged when the object is not a tee, the
// key is none of the three diameters or the dictionary cannot be opened. Data comes from the
// object with the given id, which need not be this one.
CString qenDbTStueck::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    CString values = qenDbPipeBaseObject::getPossibleAttributeValues(attributeKey, objectId);
    AcDbObjectPointer<qenDbTStueck> tee(objectId, AcDb::kForRead);
    if (tee.openStatus() != Acad::eOk)
        return values;
    int level = 0;
    // The keys are compared without the part after the colon that getCadAttDefs appends.
    if (attributeKey == L"QEN_3D_NOMINAL_DIAMETER1")
        level = 1;
    else if (attributeKey == L"QEN_3D_NOMINAL_DIAMETER2")
        level = 2;
    else if (attributeKey == L"QEN_3D_NOMINAL_DIAMETER3")
        level = 3;
    else
        return values;
    AcDbObjectPointer<qenDbTStueckDataDict> dict(tee->getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return values;
    std::vector<double> levels;
    CString format;
    // The choices narrow from level to level: the first is unrestricted, the second depends on the
    // tee's DN at A and the third on the DN at A and E. The default case stands for level 3, as
    // other values have already returned.
    switch (level) {
    case 1:
        format = dict->getL1Format();
        dict->getL1DataArray(levels);
        break;
    case 2:
        format = dict->getL2Format();
        dict->getL2DataArray(tee->dnA(), levels);
        break;
    default:
        format = dict->getL3Format();
        dict->getL3DataArray(tee->dnA(), tee->dnE(), levels);
        break;
    }
    return qenPipeCatalogSteps::levelChoices(values, format, levels);
}

// Allocates the root and hands it to the caller on each path. If the catalogue cannot be opened
// the result is an empty root, not null.
qenBauteildaten* qenDbTStueck::getBauteilDaten(enBtDataGetBits parts) const
{
    auto* root = new qenBauteildaten();
    qenPipeCatalogSteps::Catalogue<qenDbTStueckDataDict, qenDbTStueckDataDictRecord> catalogue;
    if (!catalogue.open(*this))
        return root;
    const auto& set = catalogue.set;
    const auto& dict = catalogue.dict;
    const auto& record = catalogue.record;

    const std::vector<qenPipeArticle> articles =
        qenPipePartsListText::articles(dict->getHerstellerKuerzel(), record->getRecordText(), 1.0);
    const double weight = record->getRecordValue();
    // Sort number weighted toward the first level. A record 100/80/50 gives 50 + 800 + 10000 =
    // 10850, and a code sum of 2 raises it to 12850. The casts cut off decimals.
    const int sort = static_cast<int>(record->getLevelValue(3)) + 10 * static_cast<int>(record->getLevelValue(2)) +
                     100 * static_cast<int>(record->getLevelValue(1)) +
                     1000 * qenPipePartsListText::codeSum(set->getComboSelText());
    using T = qenPipePartsListText;
    CString angle;
    // The angle is taken from the dictionary in radians and shown in degrees with one decimal.
    angle.Format(L"%.1f°", dict->angleT() * 180.0 / std::numbers::pi);
    // Pairs of token and finished text for the catalogue texts. They depend on the record and not
    // on the article, so one list serves the whole article set.
    const std::vector<qenPipePlaceholder> placeholders = {
        {L"<1-DN>", T::number(L"%.0f", record->getLevelValue(1))},
        {L"<2-DN>", T::number(L"%.0f", record->getLevelValue(2))},
        {L"<3-DN>", T::number(L"%.0f", record->getLevelValue(3))},
        {L"<1-D>", T::number(L"%.1f", record->outerDiameterA)},
        {L"<2-D>", T::number(L"%.1f", record->outerDiameterE)},
        {L"<3-D>", T::number(L"%.1f", record->outerDiameterT)},
        {L"<1-T>", T::number(L"%.1f", record->wallThicknessA)},
        {L"<2-T>", T::number(L"%.2f", record->wallThicknessE)},
        {L"<3-T>", T::number(L"%.2f", record->wallThicknessT)},
        {L"<ANG>", angle},
        {L"<KG>", T::number(L"%.3f", weight)},
        {L"<1-DESC>", record->getAnsDesc(0)},
        {L"<2-DESC>", record->getAnsDesc(2)},
        {L"<3-DESC>", record->getAnsDesc(1)}};
    const CString unit = pelmorTranslate(L"St.");
    qenPipeCatalogSteps::forEachArticle(*root, articles, [&](qenBauteildaten& entry, const qenPipeArticle& article,
                                                              std::size_t) {
        qenBauteildaten* data = &entry;
        // The requested parts are independent bits, and a group not asked for stays unset in the
        // entry. The sort number belongs to the main data and is missing without that bit.
        if (parts & eBtDataHead)
            data->setHeadData(3, 1030, 0, dict->getHerstellerName());
        if (parts & eBtDataMain) {
            data->setMainData(dict->getHerstellerKuerzel(), article.number, article.quantity, unit, article.quantity,
                              unit, weight);
            data->setBtSort(sort);
        }
        if (parts & eBtDataTexts)
            T::setTexts(*data, *dict, article, placeholders);
    });
    return root;
}
