/*
 * Builds the PCF component text by joining, in a fixed order, the pieces for both run ends,
 * centre, branch, angle and free ends.
 */
#include "pelmor/fittings/qenDbTStueck.h"

#include "pelmor/base/qenPipePcfText.h"

CString qenDbTStueck::getPcfComponentText()
{
    using T = qenPipePcfText;
    const AcGePoint3d s = startpoint();
    const AcGePoint3d e = endpoint();
    // With no connection 2, the branch point falls back to the origin.
    const QenAnschluss* branch = getAnschluss(2);
    const AcGePoint3d t = branch != nullptr ? branch->getPosition() : AcGePoint3d::kOrigin;
    return T::endPointI(s, dnA()) + T::endPointI(e, dnE()) + T::centrePoint(achsenZentrum()) + T::branchPointI(t, dnT()) +
           T::angle(angleT()) + T::openEndIfFree(*this, 0, s) + T::openEndIfFree(*this, 1, e) +
           T::openEndIfFree(*this, 2, t);
}
