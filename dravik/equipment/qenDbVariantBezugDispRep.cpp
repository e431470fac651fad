// The reference-edge view of inline equipment: the edge line at its reference position, just
// outside its ends' outlines.
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "halvik/qenBezug.h"

#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiSubEntityTraits.h>

#include <cmath>

// Works as a chain of early exits, then one line or a bent pair. False means only that the stream
// yielded no equipment; a suppressed edge line still answers true.
bool qenDbVariantBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbVariant* variant = takeVariantOf(stream);
    if (variant == nullptr)
        return false;
    AcGiCommonDraw* draw = stream.commonDraw();
    // The edge line is a screen aid and stays off plots. Draw and context may both be null, in
    // which case drawing goes on.
    if (draw != nullptr && draw->context() != nullptr && draw->context()->isPlotGeneration())
        return true;
    if (stream.m_bHlrActive || stream.m_regenType == kAcGiForExplode || variant->getAnschlussCount(false) != 2)
        return true;
    const qenDbDuctAnschluss* a = variant->getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = variant->getKanalAnschluss(1);
    // Straight equipment must be aligned; angled equipment follows its bend.
    const bool straight = std::fabs(variant->getKnickWinkel()) <= 1e-10;
    if (a == nullptr || b == nullptr || (straight && !a->isFluchtendTo(*b, true)))
        return true;
    if (drawnAsSingleLine(stream.vpDispCfg(), *variant))
        return true;

    if (const qenDbDispCfg* cfg = stream.dbDispCfg()) {
        // The colour is stored even when there is no common draw to receive the traits.
        m_color = cfg->bezugColor.entityColor();
        if (draw != nullptr) {
            AcGiSubEntityTraits& traits = draw->subEntityTraits();
            traits.setTrueColor(m_color);
            traits.setLineType(cfg->bezugLinetype);
            traits.setLineWeight(static_cast<AcDb::LineWeight>(cfg->bezugLineWeight));
        }
    }

    AcGePoint3dArray points;
    // The 50 is scaled by objZeinh because the points are in drawing units.
    variant->getBezugskanten(0, 1, 50.0 * variant->objZeinh(), points);
    const enBezugType stored = variant->getBauteilBezug();
    // An invalid stored position falls back to 4, so the index below is never built from it.
    const int k = qenBezug::isValid(stored) ? static_cast<int>(stored) : 4;
    if (straight) {
        // Straight equipment has two points per position: position 4 uses points 8 and 9 and needs
        // at least ten. Too short an array draws nothing.
        if (2 * k + 1 < points.length())
            stream.cachedLine(points[2 * k], points[2 * k + 1]);
    } else if (3 * k + 2 < points.length()) {
        // With a bend there are three points per position, so position 4 uses 12, 13 and 14, and
        // the corner at 13 joins both lines.
        stream.cachedLine(points[3 * k], points[3 * k + 1]);
        stream.cachedLine(points[3 * k + 1], points[3 * k + 2]);
    }
    return true;
}
