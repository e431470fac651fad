// The axis view of inline equipment: the line between its two ends, lifted toward the viewer, or
// the two axes of angled equipment up to where they cross.
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "dravik/drawelements/qenDrawElementState.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"

#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

#include <algorithm>
#include <cmath>

// Answers false only when the stream yields no equipment. Cases with nothing to draw answer true.
bool qenDbVariantAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbVariant* variant = takeVariantOf(stream);
    if (variant == nullptr)
        return false;
    if (variant->getAnschlussCount(false) != 2)
        return true;
    qenDbDuctAnschluss* a = variant->getKanalAnschluss(0);
    qenDbDuctAnschluss* b = variant->getKanalAnschluss(1);
    // One round end is enough for an axis; equipment with two ends that are not round gets none.
    if (a == nullptr || b == nullptr || !(a->istRund() || b->istRund()))
        return true;
    // Straight equipment must be aligned; angled equipment draws its axes to their crossing.
    const bool straight = std::fabs(variant->getKnickWinkel()) <= 1e-10;
    if (straight && !a->isFluchtendTo(*b, true))
        return true;

    const qenDbDispCfg* cfg = stream.dbDispCfg();
    if (AcGiCommonDraw* draw = stream.commonDraw(); draw != nullptr && cfg != nullptr) {
        AcGiSubEntityTraits& traits = draw->subEntityTraits();
        traits.setTrueColor(cfg->axisColor.entityColor());
        traits.setLineType(cfg->axisLinetype);
        traits.setLineWeight(static_cast<AcDb::LineWeight>(cfg->axisLineWeight));
    }

    const auto size = [](const qenDbDuctAnschluss& end) {
        return end.istRund() ? end.getDurchmesser() : end.getBreite();
    };
    double m = std::max(size(*a) / 2.0, size(*b) / 2.0);
    AcGeVector3d view;
    stream.viewDirection(view);
    // The lift runs along the view, so only its part square to the axis clears the body. Dividing
    // by the sine makes that part 1.1 times the half size: for diameter 200 the lift is 110 seen
    // squarely and 220 at 30 degrees. Looking nearly along the axis (sine up to 0.1) the plain
    // half size stays, which avoids a huge lift.
    const double s = std::fabs(std::sin(variant->richtVec().angleTo(view)));
    if (s > 0.1)
        m = m / s * 1.1;
    // Exploded lines must lie on the true axis, so they get no lift.
    m = stream.m_regenType == kAcGiForExplode ? 0.0 : m * variant->objZeinh();

    const AcGePoint3d p0 = a->getPosition(), p1 = b->getPosition();
    if (straight) {
        stream.cachedLine(p0 + view * m, p1 + view * m);
        return true;
    }
    // The shared geometry object has to hold these two ends before intersect refers to them as 0
    // and 1. Without a crossing nothing is drawn, and neither line is lifted.
    s_anschlussGeo.setAnschluesse(a, b, nullptr, nullptr);
    AcGePoint3d crossing;
    if (s_anschlussGeo.intersect(0, 1, crossing)) {
        stream.cachedLine(p0, crossing);
        stream.cachedLine(crossing, p1);
    }
    return true;
}
