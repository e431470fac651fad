// The flange and the catalogue: parts-list data, attributes, selectable widths and the
// parts-set switch.
#include "pelmor/fittings/qenDbFlansch.h"

#include "pelmor/fittings/qenEndPartCatalogSteps.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "corvex/attributes/qenCadAttDef.h"

qenBauteildaten* qenDbFlansch::getBauteilDaten(enBtDataGetBits parts) const
{
    return qenEndPartCatalog::partsList<qenDbFlanschDataDict, qenDbFlanschDataDictRecord>(
        *this, parts, 1050, true, [](const qenDbFlanschDataDict&) { return 0; });
}

int qenDbFlansch::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    // The base fills in its definitions first, so the flange's own entries follow whatever it has
    // added.
    qenDbPipeBaseObject::getCadAttDefs(definitions);
    auto add = [&](const wchar_t* key, double value, int unit, bool last) {
        definitions.emplace_back(CString(key), value, unit, false, false, eQenCadAttBuiltIn, 0, false, CString(), last);
    };
    definitions.emplace_back(CString(L"TYP"), pelmorTranslate(L"Flansch"), qenCadAttDef::kUnitText, false, false,
                             eQenCadAttBuiltIn, 0, false, CString(), false);
    // DN and PN are those of connection A; without one, both are listed as 0 rather than left out.
    const QenAnschluss* a = getAnschluss(0);
    add(L"QEN_3D_NOMINAL_DIAMETER:DN", a != nullptr ? a->getDn() : 0.0, 81001, true);
    add(L"QEN_3D_NOMINAL_PRESSURE:PN", a != nullptr ? a->getPn() : 0.0, 82001, false);
    // Hole count and screw size come from the record alone, so both are omitted when it does not
    // open, and the method still answers 1.
    AcDbObjectPointer<qenDbFlanschDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() == Acad::eOk) {
        add(L"QEN_3D_NUMBER_OF_HOLES:NR_HOLES", record->holeCount, qenCadAttDef::kUnitWholeNumber, false);
        // The screw size goes in as text; %.20g writes no trailing zeros, so 16.0 reads 16.
        definitions.emplace_back(CString(L"QEN_3D_SCREW_SIZE:SCREW_SIZE"), FormatText(L"%.20g", record->screwSize),
                                 qenCadAttDef::kUnitText, false, false, eQenCadAttBuiltIn, 0, false, CString(), false);
    }
    return 1;
}

CString qenDbFlansch::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    return qenEndPartCatalog::nominalWidths<qenDbFlansch>(
        qenDbPipeBaseObject::getPossibleAttributeValues(attributeKey, objectId), attributeKey, objectId);
}

int qenDbFlansch::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                     QenAnschluss* referenceConnection, CString& message)
{
    double pressure = 0.0;
    AcDbObjectId targetDictId;
    // Pressure and target dictionary are handed over for this call to fill; a 0 ends the change
    // before a record is looked up.
    if (startPartsSetChange(options, reference, referenceConnection, message, false, false, pressure, targetDictId) == 0)
        return 0;
    const double dn = options.matchDimensions != 0 ? referenceConnection->getDn() : getLevel1Value();
    // The flange connection the reference is joined to: A 0, E 1.
    const int n = referenceConnection != nullptr ? referenceConnection->getConAnsNr() : -1;
    bool opened = false;
    // Only 0 and 1 are passed on as a joined end; a missing connection or a number such as 2 goes
    // in as -1.
    const AcDbObjectId recordId = qenEndPartCatalog::recordFor<qenDbFlanschDataDict>(
        targetDictId, dn, n == 0 || n == 1 ? n : -1, referenceConnection,
        L"Kein Flansch mit passender Dimension (DN %.0f) vorhanden.", message, opened);
    if (recordId.isNull())
        return 0;

    enBezugType kind = eMitteMitte;
    // The connection is dereferenced here only when n is 0 or 1, which a null one cannot give,
    // since it yields -1.
    if (options.copyReference != 0 && (n == 0 || n == 1) &&
        qenPipeCatalogSteps::referenceKind(*this, *referenceConnection, n, kind))
        setBauteilBezugAt(n, kind);
    setPartRecord(recordId);
    setSystemDruckAt(pressure, 0);

    // Without a connection there is nothing to place against: the flange has its new record and
    // pressure, and that counts as success.
    if (referenceConnection == nullptr)
        return 1;
    qenEndPartCatalog::place(*this, options, *referenceConnection, n);
    return 1;
}
