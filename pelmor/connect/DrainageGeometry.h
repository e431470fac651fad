#pragma once
// Geometry of the drainage connection engine: a fitting's branch aligned with a pipe axis, the
// eccentric offset between unequal diameters, vertical-plane helpers, and the bends of the
// drainage parts set (its three bend dictionaries by DN and orientation). Nothing here changes
// the drawing; created bends belong to the caller. The parts set itself: findOrLoadPartsSet and
// getDrainagePartsSetId (qenDbPipeBaseDataDict.h).
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/qenBogenConstructUtils.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <memory>
#include <vector>

class QenAnschluss;
class qenDbBogen;
class qenDbConnectedObject;
class qenDbRohr;

struct BranchAlignment {
    bool valid = false;
    AcGeVector3d offset;
    AcGePoint3d pointOnAxis;
};

// Moving a part by offset brings B's position to where B's normal meets the pipe axis.
PELMOR_API BranchAlignment alignBranchToPipeAxis(const qenDbRohr& pipe, const QenAnschluss& a, const QenAnschluss& b);
// (e.o) e; zero unless e is of unit length and o not zero.
PELMOR_API AcGeVector3d projectOnto(const AcGeVector3d& e, const AcGeVector3d& o);
// The upward unit vector perpendicular to v in its vertical plane; Z without a horizontal part.
PELMOR_API AcGeVector3d perpendicularInVerticalPlane(const AcGeVector3d& v);
// v turned by the angle about normalise(v x -w); zero for a tiny angle, non-unit or parallel
// vectors.
PELMOR_API AcGeVector3d rotateAwayFrom(double angle, const AcGeVector3d& v, const AcGeVector3d& w);

// Half the difference of the outer diameters upwards (drawing units); zero for equal DNs.
PELMOR_API AcGeVector3d eccentricOffset(const qenDbConnectedObject& fitting, int index, double fittingDiameter,
                                        double angle, const qenDbConnectedObject& consumer, int number,
                                        const AcGeVector3d& direction);
PELMOR_API AcGeVector3d eccentricOffsetAtConnection(const qenDbConnectedObject& fitting, int index,
                                                    double fittingDiameter, double angle,
                                                    const QenAnschluss& connection, const AcGeVector3d& direction);

// The string id of the drainage bend dictionary for the normal and DN; empty when none.
PELMOR_API CString drainageBendDictKey(const AcGeVector3d& normal, double dn);
PELMOR_API AcDbObjectId findDrainageBendDict(const AcDbObjectId& partsSetId, const AcGeVector3d& normal, double dn,
                                             double pressure);
// The catalogue angles (degrees) of the drainage bends for the connection's DN.
PELMOR_API std::vector<double> drainageBendAngles(const QenAnschluss& connection, double pressure);
PELMOR_API std::unique_ptr<qenDbBogen> createDrainageBend(const QenAnschluss& connection,
                                                          const AcGeVector3d& direction,
                                                          enFindBogenWinkelAbweichung mode, const AcGePoint3d& corner,
                                                          double pressure, const CString& isoText,
                                                          const AcDbObjectId& isoId, double isoThickness,
                                                          const qenEntPropsContainer& props);
// The same with the bend's start on the connection.
PELMOR_API std::unique_ptr<qenDbBogen> createDrainageBendAt(const QenAnschluss& connection,
                                                            const AcGeVector3d& direction,
                                                            enFindBogenWinkelAbweichung mode, double pressure,
                                                            const CString& isoText, const AcDbObjectId& isoId,
                                                            double isoThickness, const qenEntPropsContainer& props);
