/*
 * Reads and writes the connection and tail data of a pipe, fills its two ends from the catalogue
 * and derives reference points, extents and a solid body from them. The functions keep no state:
 * values come in and go out through the arguments. The writers and readers form pairs that must
 * keep the same field order. Sizes have to be taken from the catalogue before the box is built,
 * since it relies on the start connection's diameter. Connection numbers and record ends are
 * different things, and recordEnd translates between them.
 */
#include "pelmor/pipes/qenPipeEnds.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"

#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>

namespace qenPipeEnds {

// DWG data carries no field codes, so this order is the format; a change here needs the same
// change in the DWG readTail.
void writeTail(AcDbDwgFiler* filer, const AcGeVector3d& bezugVec, double isostaerke, double reserved1,
               double reserved2)
{
    filer->writeVector3d(bezugVec);
    filer->writeDouble(isostaerke);
    filer->writeDouble(reserved1);
    filer->writeDouble(reserved2);
}

void readTail(AcDbDwgFiler* filer, AcGeVector3d& bezugVec, double& isostaerke, double& reserved1, double& reserved2)
{
    filer->readVector3d(&bezugVec);
    filer->readDouble(&isostaerke);
    filer->readDouble(&reserved1);
    filer->readDouble(&reserved2);
}

// The three doubles share code 40, so their order alone tells them apart.
void writeTail(AcDbDxfFiler* filer, const AcGeVector3d& bezugVec, double isostaerke, double reserved1,
               double reserved2)
{
    filer->writeVector3d(qenDxfCode(10), bezugVec);
    filer->writeDouble(qenDxfCode(40), isostaerke);
    filer->writeDouble(qenDxfCode(40), reserved1);
    filer->writeDouble(qenDxfCode(40), reserved2);
}

// The outputs are assigned before the status is known, so the caller may use them only when eOk
// comes back.
Acad::ErrorStatus readTail(AcDbDxfFiler* filer, AcGeVector3d& bezugVec, double& isostaerke, double& reserved1,
                           double& reserved2)
{
    QenDxfItems items(filer);
    bezugVec = items.vector();
    isostaerke = items.number();
    reserved1 = items.number();
    reserved2 = items.number();
    return items.status();
}

Acad::ErrorStatus writeDxfBody(AcDbDxfFiler* filer, const QenAnschluss& start, const QenAnschluss& end,
                               const AcGeVector3d& bezugVec, double isostaerke, double reserved1, double reserved2)
{
    for (const QenAnschluss* connection : {&start, &end})
        if (const Acad::ErrorStatus es = connection->writeDxfFields(filer); es != Acad::eOk)
            return es;
    writeTail(filer, bezugVec, isostaerke, reserved1, reserved2);
    return filer->filerStatus();
}

// A failure can leave the start connection already overwritten while the end and the tail still
// hold their old values.
Acad::ErrorStatus readDxfBody(AcDbDxfFiler* filer, QenAnschluss& start, QenAnschluss& end, AcGeVector3d& bezugVec,
                              double& isostaerke, double& reserved1, double& reserved2)
{
    for (QenAnschluss* connection : {&start, &end})
        if (const Acad::ErrorStatus es = connection->readDxfFields(filer); es != Acad::eOk)
            return es;
    return readTail(filer, bezugVec, isostaerke, reserved1, reserved2);
}

int recordEnd(const qenDbPipeBaseObject& pipe, int index)
{
    // With the switch flag set, connection 0 uses record end 1 and connection 1 uses record end 0.
    // The formula holds for 0 and 1 alone; index 2 would give -1.
    return pipe.getSwitchedRecordUsage() != 0 ? 1 - index : index;
}

void takeSizes(const qenDbPipeBaseObject& pipe, QenAnschluss& start, QenAnschluss& end, double& radius,
               double* bendNominal, double* bendSmallest)
{
    {
        // Dictionary and record are opened independently, so either may fail without stopping the
        // other. The block closes the dictionary before the record is opened.
        AcDbObjectPointer<qenDbRohrDataDict> dict(pipe.getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            for (QenAnschluss* connection : {&start, &end}) {
                connection->setMinPn(dict->minPressure());
                connection->setPn(dict->maxPressure());
            }
            start.setVerbindungsTyp(dict->getVerbindungstypAt(recordEnd(pipe, 0)));
            end.setVerbindungsTyp(dict->getVerbindungstypAt(recordEnd(pipe, 1)));
        }
    }
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe.getPartRecId(), AcDb::kForRead);
    // Pressures and connection types may already be new at this point, while sizes and radius keep
    // their old values.
    if (record.openStatus() != Acad::eOk)
        return;
    for (QenAnschluss* connection : {&start, &end}) {
        connection->setDn(record->getLevelValue(1));
        connection->setDurchmesser(record->outerDiameter);
    }
    start.setDimensionBezeichnung(record->getAnsDesc(0));
    end.setDimensionBezeichnung(record->getAnsDesc(1));
    // The radius is half the diameter just given to both ends, so the three stay in step: 114.3
    // gives 57.15.
    radius = record->outerDiameter * 0.5;
    if (bendNominal != nullptr)
        *bendNominal = record->bendRadiusNominal;
    if (bendSmallest != nullptr)
        *bendSmallest = record->bendRadiusMin;
}

// Expects a record end, not a connection number, so callers starting from a connection go through
// recordEnd first. Any value but 0 selects end E.
double insertionDepth(const qenDbPipeBaseObject& pipe, int recordEnd)
{
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe.getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return 0.0;
    return recordEnd == 0 ? record->insertionDepthA : record->insertionDepthE;
}

double wallThickness(const qenDbPipeBaseObject& pipe)
{
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe.getPartRecId(), AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->getNumericValue() : 0.0;
}

double fixedLength(const qenDbPipeBaseObject& pipe)
{
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe.getPartRecId(), AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->fixedLength : 0.0;
}

int isoData(const qenDbPipeBaseObject& pipe, double isostaerke, AcDbObjectId& isoRecordId, double& thickness,
            CString& text)
{
    isoRecordId = pipe.getIsoRecordId();
    thickness = isostaerke;
    text = pipe.getIsoText();
    return 1;
}

int bezugAt(enBezugType bauteilBezug, int index)
{
    if (index == 0)
        return bauteilBezug;
    if (index == 1)
        return qenBezug::spiegelbild(bauteilBezug, true);
    return eMitteMitte;
}

// Leads back from bezugAt: end 1's kind is mirrored a second time, which gives the part's kind as
// long as spiegelbild undoes itself.
enBezugType partBezug(int index, enBezugType bezug) { return index == 1 ? qenBezug::spiegelbild(bezug, true) : bezug; }

AcGeVector3d hookVector(int index, const AcGeVector3d& bezugVec)
{
    return index == 0 || index == 1 ? bezugVec : AcGeVector3d(0.0, 0.0, 0.0);
}

AcGePoint3d hookPoint(int index, const QenAnschluss& start, const QenAnschluss& end, const AcGeVector3d& bezugVec)
{
    if (index == 0)
        return start.getPosition() + bezugVec;
    if (index == 1)
        return end.getPosition() + bezugVec;
    return qenDbConnectedObject::undefinedPoint();
}

void clearUnset(AcDbExtents& extents)
{
    // A box whose two corners are the origin is replaced by an empty one. Otherwise the next
    // addPoint would stretch it from the origin to the pipe.
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents = AcDbExtents();
}

void addEnds(AcDbExtents& extents, const qenDbPipeBaseObject& pipe, const QenAnschluss& start, const QenAnschluss& end,
             bool insulated, double isostaerke)
{
    // Millimetres become drawing units here: diameter 100 with 30 insulation at scale 1 gives a
    // radius of 80.
    const double r = (start.getDurchmesser() / 2.0 + (insulated ? isostaerke : 0.0)) * pipe.objZeinh();
    for (const AcGePoint3d& p : {start.getPosition(), end.getPosition()}) {
        extents.addPoint(p);
        for (const AcGeVector3d& v : {start.getXVec(), start.getYVec()}) {
            extents.addPoint(p + r * v);
            extents.addPoint(p - r * v);
        }
    }
}

// The caller owns the solid returned. Height and radius must be in drawing units, and the
// direction must have unit length and lie along the normal of the start connection's X and Y axes,
// because the turn comes from those axes and only the shift from the direction.
AcDbEntity* bodyCylinder(const qenDbPipeBaseObject& pipe, const QenAnschluss& start, const AcGeVector3d& direction,
                         double h, double r)
{
    auto* solid = new AcDb3dSolid();
    // Equal bottom and top radii make the frustum a cylinder. It is created around the origin
    // along Z, which is why the centre below lies half the height from the start.
    if (solid->createFrustum(h, r, r, r) != Acad::eOk) {
        delete solid;
        return nullptr;
    }
    const AcGePoint3d centre = start.getPosition() + direction * h / 2.0;
    const AcGeVector3d x = start.getXVec();
    const AcGeVector3d y = -start.getYVec();
    // The third axis is computed from the two used, so the target system stays right-handed
    // despite the negated Y, and the solid is moved without being mirrored.
    solid->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                   AcGeVector3d::kZAxis, centre, x, y, x.crossProduct(y)));
    solid->setPropertiesFrom(&pipe);
    return solid;
}

}  // namespace qenPipeEnds
