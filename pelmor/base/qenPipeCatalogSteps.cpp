/*
 * Holds the small steps that pipe parts share when they take over properties of a reference part:
 * checking the input, matching the connection types of the new record, translating the reference
 * point, copying insulation and moving into place. The steps keep no state of their own; results
 * go into the out parameters or straight into the part. A null record id passes through the
 * fitting steps, so they can follow a failed lookup without replacing its message.
 */
#include "pelmor/base/qenPipeCatalogSteps.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <halcore/StringFormat.h>

// The reference itself is always required, its connection only when a chosen option reads from it.
// With only copyInsulation set and recordNeedsIt false, a null connection is accepted.
bool qenPipeCatalogSteps::lacksInput(const qenPartsSetChangeOptions& options, const qenDbBaseObject* reference,
                                     const QenAnschluss* referenceConnection, bool placementNeedsIt,
                                     bool recordNeedsIt)
{
    const bool needsConnection = options.matchDimensions != 0 || options.copyInsulationThickness != 0 ||
                                 options.copyPressure != 0 || options.copyReference != 0 ||
                                 (placementNeedsIt && options.joinToConnection != 0) ||
                                 (recordNeedsIt && options.copyInsulation != 0);
    return reference == nullptr || (needsConnection && referenceConnection == nullptr);
}

AcDbObjectId qenPipeCatalogSteps::fitRecordEnds(const qenDbPipeBaseDataDict& dict, AcDbObjectId recordId, int k,
                                                const QenAnschluss* referenceConnection, int& switched,
                                                CString& message)
{
    if (recordId.isNull() || referenceConnection == nullptr || (k != 0 && k != 1))
        return recordId;
    const eVerbindungsTyp theirs = referenceConnection->getVerbindungsTyp();
    // The record end now lying at connection k: with the record switched, connection 0 has end 1.
    const int end = switched != 0 ? 1 - k : k;
    if (QenAnschlussBauteilData::fitsVerbindungstyp(dict.getVerbindungstypAt(end), theirs))
        return recordId;
    if (QenAnschlussBauteilData::fitsVerbindungstyp(dict.getVerbindungstypAt(1 - end), theirs)) {
        // Only the opposite end fits, so the record is kept and turned round. For k = 1 and
        // switched 0, end 1 fails, end 0 fits, and switched becomes 1. The caller has to carry the
        // new flag over to the part.
        switched = switched != 0 ? 0 : 1;
        return recordId;
    }
    message = pelmorTranslate(L"Verbindungstyp der Bauteile unpassend.");
    return AcDbObjectId::kNull;
}

// Like fitRecordEnds but without the way out of switching, for records whose ends are fixed to
// their connections.
AcDbObjectId qenPipeCatalogSteps::fitConnectionType(const qenDbPipeBaseDataDict& dict, AcDbObjectId recordId,
                                                    int connection, const QenAnschluss* referenceConnection,
                                                    CString& message)
{
    if (recordId.isNull() || referenceConnection == nullptr || (connection != 0 && connection != 1) ||
        QenAnschlussBauteilData::fitsVerbindungstyp(dict.getVerbindungstypAt(connection),
                                                    referenceConnection->getVerbindungsTyp()))
        return recordId;
    message = pelmorTranslate(L"Verbindungstyp der Bauteile unpassend.");
    return AcDbObjectId::kNull;
}

bool qenPipeCatalogSteps::referenceKind(const qenDbPipeBaseObject& part, const QenAnschluss& referenceConnection,
                                        int index, enBezugType& kind)
{
    const auto* owner = qenDbConnectedObject::cast(referenceConnection.getParent());
    const QenAnschluss* own = part.getAnschluss(index);
    if (owner == nullptr || own == nullptr)
        return false;
    // The own connection's partner number serves as the index on the reference's owner, so the two
    // must be linked. The kind found there is then expressed in the axes of the own connection.
    const auto theirs = static_cast<enBezugType>(owner->getBezugAt(own->getConAnsNr()));
    kind = qenBezug::translate(referenceConnection.getXVec(), referenceConnection.getYVec(), own->getXVec(),
                               own->getYVec(), theirs);
    return true;
}

bool qenPipeCatalogSteps::insulationAt(const QenAnschluss& referenceConnection, int theirs, double& thickness,
                                       CString& text)
{
    if (referenceConnection.getParent() == nullptr)
        return false;
    AcDbObjectId isoId;
    // The search starts at the reference's owner, so insulation behind a valve is found as well.
    // The record id found is dropped.
    return qenDbPipeBaseObject::findIsoDataAmAnschluss(referenceConnection.getParent()->objectId(), theirs, thickness,
                                                       isoId, text) != 0;
}

void qenPipeCatalogSteps::takeInsulationRecord(qenDbPipeBaseObject& part, const qenPartsSetChangeOptions& options,
                                               const qenDbBaseObject* reference)
{
    const auto* connected = qenDbConnectedObject::cast(reference);
    // A part without an insulation record takes the reference's even when the option is off.
    if ((options.copyInsulation != 0 || part.getIsoRecordId().isNull()) && connected != nullptr)
        part.setIsoRecordId(connected->getIsoRecordId());
}

void qenPipeCatalogSteps::moveOnto(qenDbPipeBaseObject& part, const qenPartsSetChangeOptions& options,
                                   const QenAnschluss& referenceConnection, const AcGePoint3d& point)
{
    if (options.joinToConnection != 0) {
        part.transformBy(AcGeMatrix3d::translation(referenceConnection.getPosition() - point));
    } else {
        // Moves the part square to the connection's axis only, keeping its place along it. With
        // the axis along x through the origin, a point at (5, 3, 0) moves by (0, -3, 0).
        const AcGeLine3d axis(referenceConnection.getPosition(), referenceConnection.getNormal());
        part.transformBy(AcGeMatrix3d::translation(axis.closestPointTo(point) - point));
    }
}

CString qenPipeCatalogSteps::levelChoices(const CString& base, const CString& format, const std::vector<double>& levels)
{
    CString values = base;
    for (double v : levels) {
        // The format must take exactly one double. With "%.1f" the level 50 appends
        // "<1!50.0||2!50.0>"; no levels return the base unchanged.
        const CString s = FormatText(format, v);
        values += FormatText(L"<1!%s||2!%s>", s, s);
    }
    return values;
}
