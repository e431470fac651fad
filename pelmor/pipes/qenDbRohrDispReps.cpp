/*
 * Draws the straight pipe's axis, reference line, single line and flat outline, and ties the
 * representation classes to their names and to qenDbRohr. Each draw first gets its pipe from the
 * stream through qenRohrOf and stops if there is none. The axis is worked out here, while the
 * other views pass the pipe on to qenPipeRunViews. The flat body falls back on the full body for
 * oblique views.
 */
#include "pelmor/pipes/qenDbRohrDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/pipes/qenPipeRunViews.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/eVerbindungsTyp.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbRohrAxisDispRep, L"QEN_ROHRAXIS_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrBodyDispRep, L"QEN_ROHRBODY_DISPREP", D, qenDbRohr)
PELMOR_PIPE_FLAT_DISP_REP_BODY(qenDbRohrFlatBodyDispRep, qenDbRohrBodyDispRep, L"QEN_ROHRFLATBODY_DISPREP")
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrInsulationDispRep, L"QEN_ROHRINSULATION_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrSingleLineDispRep, L"QEN_ROHR_SINGLE_LINE_DISPREP", N, qenDbRohr)

qenDbRohr* qenRohrOf(const QenStreamAcad& stream)
{
    return stream.m_pObject != nullptr ? qenDbRohr::cast(stream.m_pObject) : nullptr;
}

bool qenDbRohrAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbRohr* pipe = qenRohrOf(stream);
    if (pipe == nullptr)
        return false;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    // The same test as singleLineWanted in the body's draw. The two must agree, or the axis would
    // appear on top of the single line or be missing from a full body.
    if (vp != nullptr && (vp->bauteilDisplayMode() == eBauteilEinStrich ||
                          (vp->is1StrichFuerKleineDimensionen() != 0 && vp->getMaxMMFuerEinStrich() > pipe->dn())))
        return true;
    setAxisSubEntityTraits(stream);
    AcGeVector3d view;
    stream.viewDirection(view);
    const AcGeVector3d u = pipe->richtVec();
    const double a = (pipe->radius() + pipe->isostaerke()) * pipe->objZeinh();
    double lift = 0.0;
    // Lifts the line along the view, clear of pipe and insulation. Leaving a cylinder of radius a
    // at a slant takes a / s: a = 100 seen at 30 degrees gives 220, then 242 with the offset's
    // factor. Near end-on, a / s would grow without bound, so plain a is used. Exploding keeps the
    // line on the true axis.
    if (stream.m_regenType != kAcGiForExplode) {
        const double s = std::fabs(std::sin(u.angleTo(view)));
        lift = s > 0.1 ? a / s * 1.1 : a;
    }
    const AcGeVector3d offset = view * lift * 1.1;
    const AcGePoint3d points[2] = {pipe->startpoint() + offset, pipe->endpoint() + offset};
    stream.polyline(2, points);
    return true;
}

bool qenDbRohrBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbRohr* pipe = qenRohrOf(stream);
    return pipe != nullptr && qenPipeRunViews::drawReferenceLine(stream, *pipe);
}

bool qenDbRohrSingleLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbRohr* pipe = qenRohrOf(stream);
    return pipe != nullptr && qenPipeRunViews::drawSingleLine(stream, *pipe);
}

bool qenDbRohrFlatBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    const qenDbRohr* pipe = qenRohrOf(stream);
    if (pipe == nullptr)
        return false;
    AcGeVector3d view;
    stream.viewDirection(view);
    const AcGeVector3d u = pipe->richtVec();
    // Parallel includes looking from either end. Only these two directions have a flat outline.
    if (!view.isParallelTo(u) && !view.isPerpendicularTo(u))
        return qenDbRohrBodyDispRep::draw(stream, data);
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe->getPartRecId(), AcDb::kForRead);
    // An unopened record only costs the bar division; the outline is still drawn. Radius, length
    // and bar are all passed in unscaled millimetres.
    const double bar = record.openStatus() == Acad::eOk ? record->barLength : 0.0;
    qenPipeRunViews::drawFlatBody(stream, *pipe, u, view, pipe->radius(), pipe->length(true), bar);
    return true;
}
