// The flat symbol of an offset or reducer seen from the side.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDuctShadowBlocks.h"

#include "corvex/display/QenStreamAcad.h"
#include "halvik/qenDwgLoad.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeScale3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// (90, 270] in degrees.
bool inBackHalf(double degrees) { return degrees > 90.0 && degrees <= 270.0; }

}  // namespace

// Picks one of two symbol blocks from the view direction and the part's parameters, then draws it
// scaled and shifted along the view direction. True also covers views that need no symbol. False
// means no duct, a missing connection, another kind of part or a block that could not be opened.
bool qenDbDuctBodyUtils::drawEtageSymbol(QenStreamAcad& stream)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return false;
    const qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
    const bool offset = duct->getBauteilArt() == eEtage;
    const bool reducer = duct->getBauteilArt() == eUebergang;
    if (a == nullptr || b == nullptr || (!offset && !reducer))
        return false;
    AcGeVector3d v;
    stream.viewDirection(v);
    if (v.dotProduct(duct->richtVec()) > 0.9)
        return true;
    // The view must run along one of A's section axes. Which one it is decides below whether
    // widths or heights set the symbol's size.
    const bool alongY = a->getYVec().isParallelTo(v);
    if ((!alongY && !a->getXVec().isParallelTo(v)) || a->istRund() || b->istRund() || a->getNormal().isParallelTo(v))
        return true;
    const double f = reducer && a->getBreite() < b->getBreite() ? -1.0 : 1.0;
    bool mirrored = false;
    const wchar_t* name = L"q3dEtage";
    if (offset) {
        if (alongY)
            return true;
        const AcGeVector3d d = b->getPosition() - a->getPosition();
        // The end lying further along v supplies the normal, and the two ends use opposite tests:
        // at 180 degrees B's normal mirrors the symbol, A's does not. Exactly 90 counts as outside
        // the back half, 270 as inside.
        const bool useEnd = d.dotProduct(v) > 0.0;
        const AcGeVector3d n = useEnd ? b->getNormal() : a->getNormal();
        const AcGePlane plane(a->getPosition(), v);
        const double degrees = n.angleOnPlane(plane) * 180.0 / std::numbers::pi;
        if (useEnd ? inBackHalf(degrees) : !inBackHalf(degrees))
            mirrored = !mirrored;
    } else {
        const AcGeVector3d m = duct->normal();
        const double p1 = duct->getParameterDouble(1), p2 = duct->getParameterDouble(2);
        const double p3 = duct->getParameterDouble(3), p4 = duct->getParameterDouble(4);
        const double p5 = duct->getParameterDouble(5), p6 = duct->getParameterDouble(6);
        const bool parallel = m.isParallelTo(v);
        const bool perpendicular = m.isPerpendicularTo(v);
        // Seen parallel to m with p1 = p3 = 400, p6 = 0 draws nothing and p6 = 50 keeps q3dEtage,
        // while p3 = 300 switches to q3dUebergang. The perpendicular view does the same with p5,
        // p2 and p4.
        if ((parallel && p6 == 0.0 && p1 == p3) || (perpendicular && p5 == 0.0 && p2 == p4))
            return true;
        if (!((parallel && p6 != 0.0 && p1 == p3) || (perpendicular && p5 != 0.0 && p2 == p4)))
            name = L"q3dUebergang";
    }
    AcDbDatabase* db = stream.m_pDb != nullptr ? stream.m_pDb : acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId blockId = getBlockDefId(db, name);
    if (blockId.isNull())
        blockId = BlockDefLoad(db, qenDuctShadowBlocks::symbolFolder() + name + L".dwg", CString(name));
    // If loading also left the id null, the open fails here and the method answers false.
    AcDbBlockTableRecordPointer block(blockId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return false;

    AcGeVector3d x = b->getNormal().normal();
    AcGeVector3d y;
    double s = 0.0, t = 0.0;
    // Only a reducer gets here with alongY, as an offset has already returned, so this branch
    // needs no mirroring.
    if (alongY) {
        y = a->getXVec().normal();
        s = std::min(a->getBreite(), b->getBreite());
        t = std::max(a->getHoehe(), b->getHoehe());
    } else {
        y = a->getYVec().normal();
        // Turning both axes leaves z unchanged. The negative x scale below cancels the turn of x,
        // so in effect only y is flipped.
        if (mirrored) {
            x = -x;
            y = -y;
        }
        s = std::min(a->getHoehe(), b->getHoehe());
        t = std::fabs(duct->getParameterDouble(5)) + std::max(a->getBreite(), b->getBreite());
    }
    s *= s_zeinh;
    t *= s_zeinh;
    // The length is already in drawing units, so this cap must follow the scaling by s_zeinh. With
    // s = 300 and a length of 200, the scale becomes 100.
    s = std::min(s, duct->length());
    const AcGeVector3d z = x.crossProduct(y);
    const AcGeScale3d scale(f * s / 2.0 * (mirrored ? -1.0 : 1.0), s / 2.0, 1.0);
    const AcGePoint3d middle = a->getPosition() + (b->getPosition() - a->getPosition()) * 0.5 + v * t;
    AcGeMatrix3d align;
    align.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                             middle, x, y, z);
    AcGeMatrix3d scaling;
    scale.getMatrix(scaling);
    AcGiGeometry* geometry = stream.commonDraw() != nullptr ? stream.commonDraw()->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return true;
    if (stream.m_regenType == kAcGiForExplode) {
        AcDbBlockReference reference(AcGePoint3d::kOrigin, blockId);
        // Must come before setScaleFactors, because setting the block transform also overwrites
        // the scale factors.
        reference.setBlockTransform(align);
        reference.setScaleFactors(scale);
        reference.setLayer(duct->layerId());
        geometry->draw(&reference);
    } else {
        // Scaling applies first, in the block's own axes, then the alignment places it. The push
        // needs the matching pop, or later geometry would be moved too.
        geometry->pushModelTransform(align * scaling);
        geometry->draw(block);
        geometry->popModelTransform();
    }
    return true;
}
