#pragma once
// The line forms of the pipe parts' piping-component texts (keyword form of the piping component
// file format): every line begins with a line feed, block lines with two; coordinates with two
// decimals in drawing units. The "D" forms carry the bore with two decimals, the "I" forms as a
// whole number (fraction dropped); the two families differ in the blanks after the keyword.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

class qenDbPipeBaseObject;

class PELMOR_API qenPipePcfText {
public:
    static CString weldSeamHeader(double dn);
    static CString endPointD(const AcGePoint3d& p, double dn);
    static CString branchPointD(const AcGePoint3d& p, double dn);
    static CString centrePointD(const AcGePoint3d& p, double dn);
    static CString centrePoint(const AcGePoint3d& p);
    // The angle in hundredths of a degree from radians.
    static CString angle(double radians);
    static CString endPointI(const AcGePoint3d& p, double dn);
    static CString branchPointI(const AcGePoint3d& p, double dn);
    static CString openEnd(const AcGePoint3d& p);

    // The open-end line at the point when the part's connection index is free, else empty.
    static CString openEndIfFree(const qenDbPipeBaseObject& part, int index, const AcGePoint3d& p);

    // The text of a straight or flexible pipe from its two end connections: weld seam blocks for
    // welded ends around its own two lines (branch and centre point when either end is welded into
    // a pipe), then the open ends.
    static CString pipeRun(const qenDbPipeBaseObject& pipe);
};
