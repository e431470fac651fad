/*
 * Builds the component's PCF text from both end points with their widths, then the open-end
 * entries, start before end.
 */
#include "pelmor/fittings/qenDbUebergang.h"

#include "pelmor/base/qenPipePcfText.h"

CString qenDbUebergang::getPcfComponentText()
{
    using T = qenPipePcfText;
    const AcGePoint3d s = startpoint();
    const AcGePoint3d e = endpoint();
    return T::endPointI(s, dnA()) + T::endPointI(e, dnE()) + T::openEndIfFree(*this, 0, s) +
           T::openEndIfFree(*this, 1, e);
}
