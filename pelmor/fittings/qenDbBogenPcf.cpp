/*
 * Joins the bend's PCF text from both end points with the DN, the centre, the angle and any open
 * ends.
 */
#include "pelmor/fittings/qenDbBogen.h"

#include "pelmor/base/qenPipePcfText.h"

CString qenDbBogen::getPcfComponentText()
{
    using T = qenPipePcfText;
    const double d = dn();
    const AcGePoint3d s = startpoint();
    const AcGePoint3d e = endpoint();
    return T::endPointD(s, d) + T::endPointD(e, d) + T::centrePoint(achsenZentrum()) + T::angle(angle()) +
           T::openEndIfFree(*this, 0, s) + T::openEndIfFree(*this, 1, e);
}
