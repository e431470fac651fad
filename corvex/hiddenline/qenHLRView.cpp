/*
 * Derives the axes, matrices and view volume of a run from the viewport, all in the constructor.
 * The axes come first, since the corner points, worldToView and the boxes are built on them. A
 * null viewport leaves the members at their defaults.
 */
#include "corvex/hiddenline/qenHLRView.h"

#include <acad/AcDbViewport.h>
#include <acad/AcGeTol.h>

#include <cmath>

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

bool alongAxis(const AcGeVector3d& direction)
{
    return direction.isParallelTo(AcGeVector3d::kXAxis) || direction.isParallelTo(AcGeVector3d::kYAxis) ||
           direction.isParallelTo(AcGeVector3d::kZAxis);
}

}  // namespace

qenHLRView::qenHLRView(const AcDbViewport* port, bool scaled) : viewport(port)
{
    if (port == nullptr)
        return;
    viewHeight = port->viewHeight();
    // Model units per paper unit: a view height of 500 in a viewport 10 high gives 50.
    const double s = port->height() > 0.0 ? viewHeight / port->height() : 1.0;
    viewWidth = s * port->width();

    viewDirection = port->viewDirection().normal();
    const double twist = port->twistAngle();
    // For a view direction along Z without twist, perpVector gives X, the quarter turn makes up Y,
    // and right becomes X.
    up = viewDirection.perpVector().rotateBy(kHalfPi - twist, viewDirection).normal();
    right = up.crossProduct(viewDirection).normal();
    const AcGeVector3d third = right.crossProduct(up);

    const double quarters = twist / kHalfPi;
    // Testing against floor and ceil accepts rounding on either side of a whole quarter turn; 45
    // degrees gives 0.5 and counts as skewed.
    skewed = (std::fabs(quarters - std::floor(quarters)) > 1e-10 && std::fabs(quarters - std::ceil(quarters)) > 1e-10) ||
             !alongAxis(viewDirection);

    const AcGePoint2d center = port->viewCenter();
    const AcGePoint3d lowerLeft = port->viewTarget() + right * center.x + up * center.y - right * (viewWidth / 2.0) -
                                  up * (viewHeight / 2.0);
    const AcGePoint3d upperRight = lowerLeft + right * viewWidth + up * viewHeight;
    worldToView.setToAlignCoordSys(lowerLeft, right, up, third, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                   AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);

    AcDbExtents frame;
    if (port->getGeomExtents(frame) != Acad::eOk)
        frame.set(port->centerPoint(), port->centerPoint());
    const AcGeVector3d corner = frame.minPoint() - AcGePoint3d::kOrigin;
    // The scaling acts before the move, so the corner stays in paper units; unscaled output needs
    // the corner itself multiplied by s.
    if (scaled)
        placement = AcGeMatrix3d::translation(corner) * AcGeMatrix3d::scaling(1.0 / s);
    else
        placement = AcGeMatrix3d::translation(corner * s);
    worldToPaper = placement * worldToView;

    const double front = port->isFrontClipOn() ? port->frontClipDistance() : kNoClipDistance;
    const double back = port->isBackClipOn() ? port->backClipDistance() : -kNoClipDistance;
    worldBox = AcDbExtents();
    // In view coordinates these are (0, 0) and (viewWidth, viewHeight) at both depths, so two
    // diagonal points per depth span viewBox.
    for (const AcGePoint3d& p : {lowerLeft + viewDirection * front, upperRight + viewDirection * front,
                                 lowerLeft + viewDirection * back, upperRight + viewDirection * back}) {
        worldBox.addPoint(p);
        viewBox.extend(worldToView * p);
    }
}
