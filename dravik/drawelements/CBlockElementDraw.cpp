// Drawing the blocks of the block reference and of the two symbol pipes: the working frame from
// the equipment's transform, the air-direction mirror, the visibility modes and the placements.
#include "dravik/drawelements/CBlockRefDrawElement.h"
#include "dravik/drawelements/CCircleDrawElements.h"
#include "dravik/drawelements/CRectDrawElements.h"
#include "dravik/drawelements/qenDrawElementState.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>

namespace {

// What every block draw starts from.
struct BlockDrawStart {
    // Sign put on the block's Y axis: -1 mirrors the block along the first axis of its frame, 1
    // leaves it as it is.
    double sigma = 1.0;
    AcGeVector3d view;
    // True while the world drawing is saved for a proxy; the draw methods then skip hiding by
    // visibility mode.
    bool proxy = false;
    double u = 1.0;
};

// 3 unless the stream draws inline equipment and the element has a block; fills the start and
// the element's working frame at the origin of the copy.
int beginBlockDraw(QenStreamAcad& stream, const CBasicDrawElement& element, qenBlockElementData& data,
                   bool mirrors, int copy, BlockDrawStart& start)
{
    const qenDbVariant* equipment = qenDbVariant::cast(stream.m_pObject);
    if (equipment == nullptr)
        return Acad::eInvalidInput;
    start.sigma = mirrors && equipment->getAirDirection() == 1 ? -1.0 : 1.0;
    if (element.blockId.isNull())
        return Acad::eInvalidInput;
    // The frame is rebuilt from the element's own position and axes at each draw, so the axis swap
    // that drawBlock makes for visibility mode 1 does not build up. blockTransform has to be set
    // before this point.
    data.framePoint = element.copyOrigin(copy);
    data.framePoint.transformBy(data.blockTransform);
    data.frameX = element.xAxis;
    data.frameY = element.yAxis;
    data.frameZ = element.zAxis;
    data.frameX.transformBy(data.blockTransform);
    data.frameY.transformBy(data.blockTransform);
    data.frameZ.transformBy(data.blockTransform);
    stream.viewDirection(start.view);
    start.proxy = stream.m_regenType == kAcGiSaveWorldDrawForProxy;
    start.u = s_drawElementZeinh;
    return Acad::eOk;
}

// The block's Y axis times sigma onto t1, its X axis onto t2, its Z axis onto t3, at o.
AcGeMatrix3d frameMapping(const AcGePoint3d& o, const AcGeVector3d& t1, const AcGeVector3d& t2,
                          const AcGeVector3d& t3, double sigma)
{
    // Block Y lands on t1 and block X on t2, not the other way round. With sigma -1 it is the
    // block's -Y that goes to t1, so a block point at y = 5 ends up 5 units against t1.
    AcGeMatrix3d matrix;
    matrix.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis * sigma, AcGeVector3d::kXAxis,
                              AcGeVector3d::kZAxis, o, t1, t2, t3);
    return matrix;
}

AcGeMatrix3d diagonal(double kx, double ky, double kz)
{
    // A new matrix is the identity, so setting the three diagonal entries leaves no shift or
    // shear.
    AcGeMatrix3d matrix;
    matrix(0, 0) = kx;
    matrix(1, 1) = ky;
    matrix(2, 2) = kz;
    return matrix;
}

// Z parallel to the view direction or to one of its two fixed perpendiculars.
bool facesAlongView(const AcGeVector3d& z, const AcGeVector3d& view)
{
    // The three directions are mutually perpendicular, and isParallelTo also accepts the opposite
    // sense. For a view of (0, 0, 1), a Z of (0, 0, -1) passes, while one tilted by 45 degrees out
    // of the XY plane fails.
    const AcGeVector3d vp = view.perpVector();
    const AcGeVector3d vc = view.crossProduct(vp);
    return z.isParallelTo(view) || z.isParallelTo(vp) || z.isParallelTo(vc);
}

AcGiGeometry* rawGeometry(QenStreamAcad& stream)
{
    return stream.commonDraw() != nullptr ? stream.commonDraw()->rawGeometry() : nullptr;
}

// The start of a symbol pipe (always mirrored by the air direction) with its block open for read
// (null, with 0, when it does not open or nothing can be drawn).
int beginSymbolDraw(QenStreamAcad& stream, const CBasicDrawElement& element, qenBlockElementData& data, int copy,
                    BlockDrawStart& start, AcGiGeometry*& geometry, AcDbBlockTableRecord*& record)
{
    // Callers take a null record with eOk as "nothing to draw". A record that is not null is open
    // and theirs to close.
    record = nullptr;
    if (const int es = beginBlockDraw(stream, element, data, true, copy, start); es != Acad::eOk)
        return es;
    geometry = rawGeometry(stream);
    // Geometry is tested first, so without it the record is never opened and needs no close.
    if (geometry == nullptr || acdbOpenObject(record, element.blockId, AcDb::kForRead) != Acad::eOk)
        record = nullptr;
    return Acad::eOk;
}

// Draws the record with the transform pushed.
void drawRecord(AcGiGeometry& geometry, AcDbBlockTableRecord* record, const AcGeMatrix3d& transform)
{
    geometry.pushModelTransform(transform);
    geometry.draw(record);
    geometry.popModelTransform();
}

}  // namespace

int CBlockRefDrawElement::drawBlock(QenStreamAcad& stream, QenDispRepTData&, int copy)
{
    BlockDrawStart start;
    if (const int es = beginBlockDraw(stream, *this, *this, mirrorWithAirDirection, copy, start); es != Acad::eOk)
        return es;
    if (!start.proxy) {
        // Mode 3 hides a block whose Z points against the view vector; at right angles to it the
        // block still shows.
        if (visibilityMode == 3 && start.view.dotProduct(frameZ) < 0.0)
            return Acad::eOk;
        if (visibilityMode == 2 && !facesAlongView(frameZ, start.view))
            return Acad::eOk;
        // Seen along its Y axis, the block is turned a quarter about X so that its Z lies along
        // the view. With Y = (0, 1, 0) and Z = (0, 0, 1), Z becomes (0, -1, 0) and Y becomes (0,
        // 0, 1). The old Z is saved first because it is overwritten before Y needs it.
        if (visibilityMode == 1 && frameY.isParallelTo(start.view)) {
            const AcGeVector3d oldZ = frameZ;
            frameZ = -frameY;
            frameY = oldZ;
        }
    }
    AcDbBlockTableRecord* record = nullptr;
    AcGiGeometry* geometry = rawGeometry(stream);
    if (geometry != nullptr && acdbOpenObject(record, blockId, AcDb::kForRead) == Acad::eOk) {
        const double u = start.u;
        // The transform pushed last acts first: the block is scaled in its own axes, then placed.
        // With u = 1, sigma 1 and scale (2, 3, 1), block point (1, 1, 0) lands at framePoint + 3
        // frameX + 2 frameY, so sy works along the element's X axis.
        geometry->pushModelTransform(frameMapping(framePoint, frameX, frameY, frameZ, start.sigma));
        geometry->pushModelTransform(diagonal(u * scale.sx, u * scale.sy, u * scale.sz));
        geometry->draw(record);
        geometry->popModelTransform();
        geometry->popModelTransform();
        record->close();
    }
    // Set even when the block could not be opened; the early returns for hidden blocks skip it.
    if (stream.commonDraw() != nullptr)
        stream.commonDraw()->subEntityTraits().setFillType(kAcGiFillNever);
    return Acad::eOk;
}

int CRectSymbolPipeDrawElement::drawBlock(QenStreamAcad& stream, QenDispRepTData&, int copy)
{
    BlockDrawStart start;
    AcGiGeometry* geometry = nullptr;
    AcDbBlockTableRecord* record = nullptr;
    if (const int es = beginSymbolDraw(stream, *this, *this, copy, start, geometry, record); es != Acad::eOk || !record)
        return es;
    const double u = start.u;
    const AcGePoint3d& P = framePoint;
    const AcGeVector3d &X = frameX, &Y = frameY, &Z = frameZ;
    struct Placement {
        AcGePoint3d origin;
        AcGeVector3d t1, t2, t3;
        double stretchX, stretchY;
        bool atYZero;
    };
    // One placement for each side of the pipe, facing -Y, +Y, +Z and -Z, halfway along l. The
    // section runs from y = -b to 0 and from z = 0 to a. With a = 200 the last two stand at z =
    // 202 and z = -2. stretchX belongs to block X, which lies across the pipe on t2, and stretchY
    // to block Y, which lies along it on t1.
    const Placement placements[] = {
        {P + (X * (l / 2.0) - Y * b + Z * (a / 2.0 + 2.0)) * u, X, Z, -Y, a, l, false},
        {P + (X * (l / 2.0) + Z * (a / 2.0 + 2.0)) * u, -X, Z, Y, -a, -l, true},
        {P + (X * (l / 2.0) - Y * (b / 2.0) + Z * (a + 2.0)) * u, X, Y, Z, b, l, false},
        {P + (X * (l / 2.0) - Y * (b / 2.0) - Z * 2.0) * u, X, -Y, -Z, b, l, false},
    };
    const bool displayAll = qenDbMediumObject::getDisplayAll() != 0;
    for (const Placement& p : placements) {
        // Mode 3 judges each side by its own outward t3, so some sides can show while others do
        // not. Mode 2 tests the pipe's Z and so shows or hides the four together. A proxy save or
        // the display-all setting overrides both.
        const bool hidden = (visibilityMode == 3 && p.t3.dotProduct(start.view) < 0.0) ||
                            (visibilityMode == 2 && !facesAlongView(Z, start.view));
        if (!start.proxy && hidden && !displayAll)
            continue;
        double kx = 0.0, ky = 0.0;
        // Mode 3 keeps the block's proportions with one factor from sx; the side at y = 0 gets it
        // negated, matching the negative stretches in its row. Otherwise the block is stretched to
        // the side's measures and sx gives just the sign: with u = 1, b = 300, l = 1000 and sx =
        // -2, the +Z side gets -300 and -1000.
        if (scaleMode == 3) {
            kx = ky = u * scale.sx * (p.atYZero ? -1.0 : 1.0);
        } else {
            const double sign = scale.sx > 0.0 ? 1.0 : -1.0;
            kx = u * p.stretchX * sign;
            ky = u * p.stretchY * sign;
        }
        drawRecord(*geometry, record, frameMapping(p.origin, p.t1, p.t2, p.t3, start.sigma) * diagonal(kx, ky, ky));
    }
    // The one open record serves the four sides, so it is closed after the loop.
    record->close();
    return Acad::eOk;
}

int CCircleSymbolPipeDrawElement::drawBlock(QenStreamAcad& stream, QenDispRepTData&, int copy)
{
    BlockDrawStart start;
    AcGiGeometry* geometry = nullptr;
    AcDbBlockTableRecord* record = nullptr;
    if (const int es = beginSymbolDraw(stream, *this, *this, copy, start, geometry, record); es != Acad::eOk || !record)
        return es;
    const double u = start.u;
    const AcGeVector3d& X = frameX;
    // The block sits on the pipe's axis, halfway along its length.
    const AcGePoint3d origin = framePoint + X * (u * l / 2.0);
    AcGeVector3d t2 = frameZ, t3 = -frameY;
    bool hidden = false;
    if (visibilityMode == 3) {
        hidden = t3.dotProduct(start.view) < 0.0;
    } else if (visibilityMode == 2) {
        hidden = !facesAlongView(frameZ, start.view);
    } else {
        // Turned about the axis towards the viewer; seen along the axis it stays as it is.
        const AcGeVector3d towards = X.crossProduct(start.view);
        // t2 is at right angles to both pipe and view, so the plane of t1 and t2 faces the view as
        // squarely as a turn about the axis allows. A zero vector has no direction to normalize.
        if (!towards.isZeroLength()) {
            t2 = towards.normal();
            t3 = X.crossProduct(t2);
        }
    }
    if (start.proxy || !hidden) {
        // Block Y runs along the pipe, so k is the lengthwise factor. With u = 1, d = 200 and l =
        // 1000 the factors are 200, 1000, 200; in mode 3 they are 200 throughout, which keeps the
        // proportions.
        const double k = scaleMode == 3 ? u * d : u * l;
        drawRecord(*geometry, record, frameMapping(origin, X, t2, t3, start.sigma) * diagonal(u * d, k, u * d));
    }
    record->close();
    return Acad::eOk;
}
