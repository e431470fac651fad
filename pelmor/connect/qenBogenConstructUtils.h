#pragma once
// Bends for the connection engine: the catalogue bend nearest to an angle in a parts set (how
// far it may deviate is the mode), a bend with the transition parts before it, the orientation
// of two bends (and a tee or a third bend) onto a target axis, and the common data of a new
// bend. Angles are radians here, degrees in the catalogue. Created parts are not
// database-resident and belong to the caller.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/qenPipeUebergangsVerbindungenImp.h"

#include "corvex/project/qenEntPropsContainer.h"
#include "halvik/qenBezug.h"

#include <acad/AcCmColor.h>
#include <acad/AcGeLineSeg3d.h>

#include <vector>

class qenDbBogen;
class qenDbTStueck;

// How far a bend's angle may deviate from the requested one.
enum enFindBogenWinkelAbweichung : int {
    eBogenNearest = 0,   // the closest less than 35° away; variable: the nearer limit
    eBogenExact = 1,     // only the angle itself
    eBogenLarger = 2,    // larger less than 35° above, smaller at most 4° below; variable: the minimum
    eBogenSmaller = 3    // smaller less than 35° below, larger at most 4° above; variable: the maximum
};

class PELMOR_API qenBogenConstructUtils {
public:
    // The bend record of one dictionary: null id and DBL_MAX when none; reversed when the type
    // fits only the dictionary's second connection.
    struct BogenRecord {
        AcDbObjectId recordId;
        double angle = 1.7976931348623157e308;
        int reversed = 0;
    };

    static BogenRecord findBogenRecord(const AcDbObjectId& dictId, double dn, double angle, eVerbindungsTyp type,
                                       enFindBogenWinkelAbweichung mode);
    // The bend dictionaries of "Boegen" for the pressure, the last-used one first.
    static std::vector<AcDbObjectId> bogenDicts(const AcDbObjectId& partsSetId, double pressure);

    static qenDbBogen* findBogen(const double& dn, const double& angle, const AcGePoint3d& point,
                                 const AcGeVector3d& direction, const AcGeVector3d& planeDirection,
                                 eVerbindungsTyp type, enFindBogenWinkelAbweichung mode,
                                 const AcDbObjectId& partsSetId, const double& systemPressure, const CString& isoName,
                                 const AcDbObjectId& isoRecordId, const double& isoThickness,
                                 const qenEntPropsContainer& props);

    static bool findBogenWithUebergaenge(AcArray<qenDbConnectedObject*>& result, qenDbBogen*& bend, int& resultIndex,
                                         const QenAnschluss& connection, const AcGeVector3d& targetDirection,
                                         enFindBogenWinkelAbweichung mode, bool twoBends,
                                         const AcDbObjectId& partsSetId, const double& systemPressure,
                                         const CString& isoName, const AcDbObjectId& isoRecordId,
                                         const double& isoThickness, const qenEntPropsContainer& props);
    static bool findBogenWithUebergaengeAt(AcArray<qenDbConnectedObject*>& result, qenDbBogen*& bend,
                                           int& resultIndex, const QenAnschluss& connection,
                                           const AcGeVector3d& targetDirection, enFindBogenWinkelAbweichung mode,
                                           bool twoBends, const AcGePoint3d& point, enTLFitMode lengthFit,
                                           enTeFitMode endFit, const AcDbObjectId& partsSetId,
                                           const double& systemPressure, const CString& isoName,
                                           const AcDbObjectId& isoRecordId, const double& isoThickness,
                                           const qenEntPropsContainer& props);
    // The catalogue angles (degrees) of all two-level bend dictionaries for the DN, in order.
    static std::vector<double> collectBogenAngles(double dn, const AcDbObjectId& partsSetId, double pressure);

    // The aimed direction of p at the line (base, direction) for angle x (see the cpp).
    static AcGeVector3d aimedDirection(const AcGePoint3d& p, const AcGePoint3d& base, const AcGeVector3d& direction,
                                       double x);
    static bool find2xBogenOrientation(AcGeVector3d& out1, AcGeVector3d& out2, const AcGePoint3d& start,
                                       const AcGeVector3d& startDirection, const AcGeLineSeg3d& target, double a,
                                       double b, double c, double d, bool fromConnection, bool upwards);
    static bool find2xBogen1xTStueckOrientation(qenDbBogen*& bend1, qenDbBogen*& bend2, qenDbTStueck*& tee,
                                                QenAnschluss& connection, const AcGeLineSeg3d& target,
                                                bool fromConnection, bool upwards);
    static bool find3xBogenOrientation(qenDbBogen*& bend1, qenDbBogen*& bend2, qenDbBogen*& bend3,
                                       QenAnschluss& connection, const AcGeLineSeg3d& target, bool fromConnection,
                                       bool upwards);

    static int setBogenData(qenDbBogen* bend, double unit, const AcCmColor& color, const AcDbObjectId& layerId,
                            const AcDbObjectId& linetypeId, AcDb::LineWeight lineWeight, double systemPressure,
                            int switchedRecord, const AcDbObjectId& recordId, enBezugType bezug,
                            const CString& isoName, double isoThickness, const AcDbObjectId& isoRecordId,
                            int axisPoint, const AcGePoint3d& point, const AcGeVector3d& direction1,
                            const AcGeVector3d& direction2, double angle);
};
