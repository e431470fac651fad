// The end part and the catalogue: parts-list data, attributes, selectable widths and the
// parts-set switch.
#include "pelmor/fittings/qenDbEndbauteil.h"

#include "pelmor/fittings/qenEndPartCatalogSteps.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "corvex/attributes/qenCadAttDef.h"

namespace {

// Cap 10, blind flange 20, flat cap 0.
int kindNumber(const qenDbEndbauteilDataDict& dict)
{
    // Any kind other than cap and blind flange falls to the default, so a value added to the
    // enumeration later is reported as 0, like a flat cap.
    switch (dict.kind()) {
    case eCap: return 10;
    case eBlindFlange: return 20;
    default: return 0;
    }
}

}  // namespace

qenBauteildaten* qenDbEndbauteil::getBauteilDaten(enBtDataGetBits parts) const
{
    // kindNumber is handed over as a function because the shared template knows only the
    // dictionary type, not how its kinds are numbered.
    return qenEndPartCatalog::partsList<qenDbEndbauteilDataDict, qenDbEndbauteilDataDictRecord>(*this, parts, 1060,
                                                                                              false, kindNumber);
}

int qenDbEndbauteil::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    // The base appends its definitions first, so the two entries below follow them in the list.
    qenDbPipeBaseObject::getCadAttDefs(definitions);
    definitions.emplace_back(CString(L"TYP"), pelmorTranslate(L"Endbauteil"), qenCadAttDef::kUnitText, false, false,
                             eQenCadAttBuiltIn, 0, false, CString(), false);
    // Without a connection 0 the definition is still added with a width of 0.0, so the list has
    // the same entries for every end part.
    const QenAnschluss* a = getAnschluss(0);
    definitions.emplace_back(CString(L"QEN_3D_NOMINAL_DIAMETER:DN"), a != nullptr ? a->getDn() : 0.0, 81001, false,
                             false, eQenCadAttBuiltIn, 0, false, CString(), true);
    return 1;
}

CString qenDbEndbauteil::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    return qenEndPartCatalog::nominalWidths<qenDbEndbauteil>(
        qenDbPipeBaseObject::getPossibleAttributeValues(attributeKey, objectId), attributeKey, objectId);
}

int qenDbEndbauteil::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                        QenAnschluss* referenceConnection, CString& message)
{
    double pressure = 0.0;
    AcDbObjectId targetDictId;
    // A result of 0 ends the change before any setter below has run; otherwise pressure and
    // targetDictId are used by the steps that follow.
    if (startPartsSetChange(options, reference, referenceConnection, message, false, false, pressure, targetDictId) == 0)
        return 0;
    // With matchDimensions the reference decides the width: a DN 80 part changed from a DN 100
    // connection looks for a DN 100 record. Without it the part's own level 1 value is looked up
    // again.
    const double dn = options.matchDimensions != 0 ? referenceConnection->getDn() : getLevel1Value();
    bool opened = false;
    const AcDbObjectId recordId = qenEndPartCatalog::recordFor<qenDbEndbauteilDataDict>(
        targetDictId, dn, 0, referenceConnection, L"Kein Endbauteil mit passender Dimension (DN %.0f) vorhanden.",
        message, opened);
    // This return lies above the first setter, so an end part without a matching record keeps its
    // record, pressure and reference kind.
    if (recordId.isNull())
        return 0;

    enBezugType kind = eMitteMitte;
    // eMitteMitte is only the starting value of the variable; the part's kind is overwritten only
    // when the helper answers true.
    if (options.copyReference != 0 && qenPipeCatalogSteps::referenceKind(*this, *referenceConnection, 0, kind))
        setBauteilBezugAt(0, kind);
    // No failing return follows: whatever the insulation and placing steps find, the method
    // answers 1.
    setPartRecord(recordId);
    setSystemDruckAt(pressure, 0);

    double thickness = 0.0;
    CString text;
    const int theirs = getAnschluss(0) != nullptr ? getAnschluss(0)->getConAnsNr() : -1;
    // Either flag leads to the record step, but thickness and text are written only for
    // copyInsulationThickness. With copyInsulation alone the part's own thickness is not set here.
    if ((options.copyInsulation != 0 || options.copyInsulationThickness != 0) && referenceConnection != nullptr) {
        if (qenPipeCatalogSteps::insulationAt(*referenceConnection, theirs, thickness, text)) {
            if (options.copyInsulationThickness != 0) {
                setIsostaerke(thickness);
                setIsoText(text);
                // The reference offsets follow the thickness; connection A stays where it is.
                calcGeometry();
            }
            qenPipeCatalogSteps::takeInsulationRecord(*this, options, reference);
        }
    }

    // Without a reference there is nothing to place the part against; it already carries the new
    // record and pressure, so this still counts as a change.
    if (referenceConnection == nullptr)
        return 1;
    // The end part is placed by its start.
    const int joined = options.joinToConnection != 0 ? referenceConnection->getConAnsNr() : 0;
    qenEndPartCatalog::place(*this, options, *referenceConnection, joined);
    return 1;
}
