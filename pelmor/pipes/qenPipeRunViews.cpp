#include "pelmor/pipes/qenPipeRunViews.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/display/qenPipeDispTraits.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/eVerbindungsTyp.h"

#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>

void qenPipeRunViews::drawFlatBody(QenStreamAcad& stream, const qenDbPipeBaseObject& pipe, const AcGeVector3d& u,
                                   const AcGeVector3d& view, double radius, double total, double bar)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return;
    CorvexDbData* dbData = CorvexDbData::instance(pipe.database());
    const AcGeMatrix3d toReal = dbData != nullptr ? dbData->fromBaseToRealScaleMat() : AcGeMatrix3d::kIdentity;
    const AcGeMatrix3d toBase = dbData != nullptr ? dbData->fromRealToBaseScaleMat() : AcGeMatrix3d::kIdentity;
    geometry->pushModelTransform(toReal);
    const AcGePoint3d start = toBase * pipe.startpoint();
    setBodySubEntityTraits(&pipe, stream);
    if (view.isParallelTo(u)) {
        stream.circle(start, radius, u);
    } else {
        const AcGeVector3d offset = u.crossProduct(view).normal() * radius;
        const double p = bar > 0.0 && total > bar ? bar : total;
        const bool startWelded = pipe.getAnschlussAt(0)->getVerbindungsTyp() == RohrEinschweissung;
        const bool endWelded = pipe.getAnschlussAt(1)->getVerbindungsTyp() == RohrEinschweissung;
        AcGePoint3d current = start;
        for (double rest = total; rest > 1e-10 && p > 0.0; rest -= p) {
            const AcGePoint3d pieceEnd = current + u * std::min(p, rest);
            const bool last = p >= rest;
            if (!startWelded && !(last && endWelded)) {
                const AcGePoint3d outline[4] = {current + offset, pieceEnd + offset, pieceEnd - offset,
                                                current - offset};
                stream.polygon(4, outline);
            }
            current += u * p;
        }
    }
    geometry->popModelTransform();
}
