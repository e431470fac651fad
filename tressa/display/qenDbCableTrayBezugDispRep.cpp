// The cable-tray part's reference edges: the line of its reference position from end 0 to end 1
// (through the corner on angled parts, along the cut planes of offsets, along the extensions of
// fittings), with the tick bands of straight trays.
#include "tressa/display/qenDbCableTrayDispReps.h"

#include "tressa/tray/qenDbCableTray.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"

#include "halvik/qenBezug.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

int qenDbCableTrayBezugDispRep::offsetEdge(const AcGePoint3d& p, const AcGePoint3d& q, const AcGeVector3d& n0,
                                           const AcGeVector3d& n1, const AcGePlane& plane0, const AcGePlane& plane1,
                                           AcGePoint3d (&points)[4])
{
    AcGePoint3d m0, m1;
    if (n0.isZeroLength() || n1.isZeroLength() || !AcGeLine3d(p, -n0).intersectWith(plane0, m0) ||
        !AcGeLine3d(q, -n1).intersectWith(plane1, m1)) {
        points[0] = p;
        points[1] = q;
        return 2;
    }
    points[0] = p;
    points[1] = m0;
    points[2] = m1;
    points[3] = q;
    return 4;
}

bool qenDbCableTrayBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    const qenDbCableTray* tray = stream.m_pObject != nullptr ? qenDbCableTray::cast(stream.m_pObject) : nullptr;
    if (tray == nullptr)
        return false;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    if (vp != nullptr && (vp->bauteilDisplayMode() == eBauteilEinStrich ||
                          (vp->is1StrichFuerKleineDimensionen() != 0 &&
                           tray->getMaxAnschlussBreite() < vp->getMaxMMFuerEinStrich())))
        return true;
    const qenDbCableTrayAnschluss* a0 = tray->getKanalAnschluss(0);
    const qenDbCableTrayAnschluss* a1 = tray->getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return true;
    if (const qenDbDispCfg* cfg = stream.dbDispCfg()) {
        m_color = cfg->bezugColor.entityColor();
        if (AcGiCommonDraw* draw = stream.commonDraw()) {
            AcGiSubEntityTraits& traits = draw->subEntityTraits();
            traits.setTrueColor(m_color);
            traits.setLineType(cfg->bezugLinetype);
            traits.setLineWeight(static_cast<AcDb::LineWeight>(cfg->bezugLineWeight));
        }
    }
    int b = static_cast<int>(tray->getBauteilBezug());
    if (!qenBezug::isValid(static_cast<enBezugType>(b)))
        b = eMitteMitte;
    const double z = tray->objZeinh();
    AcGePoint3dArray points;
    tray->getBezugskanten(0, 1, 50.0 * z, points);
    const bool angled = tray->getParameterDouble(15) != 0.0;
    if (angled) {
        if (points.length() >= 3 * b + 3) {
            stream.cachedLine(points[3 * b], points[3 * b + 1]);
            stream.cachedLine(points[3 * b + 1], points[3 * b + 2]);
        }
        return true;
    }
    if (points.length() < 2 * b + 2)
        return true;
    const AcGePoint3d p = points[2 * b];
    const AcGePoint3d q = points[2 * b + 1];
    const AcGeVector3d n0 = a0->getNormal();
    const AcGeVector3d n1 = a1->getNormal();
    if (tray->isEtage() != 0) {
        AcGePlane plane0, plane1;
        if (tray->getSeitenEbenen(plane0, plane1) != 0) {
            AcGePoint3d edge[4];
            const int n = offsetEdge(p, q, n0, n1, plane0, plane1, edge);
            for (int i = 0; i + 1 < n; ++i)
                stream.cachedLine(edge[i], edge[i + 1]);
            return true;
        }
    }
    const double e = tray->getAnlaengung(false);
    if (e > 0.0) {
        const AcGePoint3d pe = p - n0 * (e * z);
        const AcGePoint3d qe = q - n1 * (e * z);
        stream.cachedLine(p, pe);
        stream.cachedLine(pe, qe);
        stream.cachedLine(qe, q);
    } else {
        stream.cachedLine(p, q);
    }
    if (tray->isKanal() == 0)
        return true;
    const AcGeVector3d x = a0->getXVec();
    const AcGeVector3d y = a0->getYVec();
    const AcGeVector3d zero;
    const AcGeVector3d ticks[9][2] = {{x, -y}, {y, -y}, {y, x},  {x, -x}, {zero, zero},
                                      {x, -x}, {-x, -y}, {y, -y}, {y, -x}};
    // The centre has no ticks: its bands would only repeat the edge.
    if (b == eMitteMitte)
        return true;
    const AcGeVector3d u = ticks[b][0] * (100.0 * z);
    const AcGeVector3d v = ticks[b][1] * (100.0 * z);
    stream.cachedLine(p, p + u);
    stream.cachedLine(p, p + v);
    stream.cachedLine(q, q + u);
    stream.cachedLine(q, q + v);
    stream.cachedLine(p + u, q + u);
    stream.cachedLine(p + v, q + v);
    return true;
}
