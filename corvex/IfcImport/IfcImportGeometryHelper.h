#pragma once
// Geometry operations of the IFC import shared by the record parsers and the importer's
// geometry: the 2D placement taken into 3D, and the arc of a trimmed circle.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGeMatrix2d.h>
#include <acad/AcGeMatrix3d.h>

class IfcTrimmedCurve;

class CORVEX_API IfcImportGeometryHelper {
public:
    // Origin (x, y, 0), the X and Y axes of the 2D placement with z 0, Z = X x Y.
    static AcGeMatrix3d matrixFrom2dPlacement(const AcGeMatrix2d& matrix2d);
    // Builds the curve of a trimmed curve whose basis curve is a circle with its arc: by the
    // trim parameters for the preference PARAMETER (angles in degrees, or in radians when
    // parametersInRadians), through the two trim points and the point halfway between them on
    // the circle for CARTESIAN; nothing for UNSPECIFIED or another basis curve. True when a
    // curve was stored in the record.
    static bool arcOfTrimmedCircle(IfcTrimmedCurve& trimmedCurve, bool parametersInRadians = false);
};
