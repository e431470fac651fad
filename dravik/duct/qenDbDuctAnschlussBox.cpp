// The box points of a duct connection end.
#include "dravik/duct/qenDbDuctAnschluss.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "corvex/framework/qenDbConnectedObject.h"

void qenDbDuctAnschluss::getAnschlussBoxPoints(const qenDbConnectedObject* owner, double distance,
                                               AcGePoint3dArray& points) const
{
    // The geometry object reads the end only.
    CAnschlussGeo geo(const_cast<qenDbDuctAnschluss*>(this));
    geo.setUnitFactor(drawingUnit());
    const bool mirrored = owner != nullptr && owner->getAnschlussAt(0) != this;
    geo.getAlignmentPoints(0, points, distance, mirrored);
}
