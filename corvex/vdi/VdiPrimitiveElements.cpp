/*
 * Builds solids from the size fields of a record, which start at field 14. The modeller centres
 * boxes, frustums and tori on the origin, so the builders shift them and, for bodies of revolution
 * along Z, turn them onto the X axis; prisms are drawn as a closed outline in the YZ plane, made
 * into a region and extruded. The body is handed out through the entity argument and then belongs
 * to the caller. A true result does not promise a body: some branches return true and leave the
 * entity as it was passed in.
 */
#include "corvex/vdi/VdiPrimitiveElements.h"

#include "corvex/vdi/VdiCurveChains.h"
#include "corvex/vdi/VdiLog.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>

#include <cmath>

namespace {

constexpr double kHalfSpace = 99999999.0;

// Z mapped onto X (the axes X, Y, Z onto -Z, Y, X), or onto -X (onto Z, Y, -X).
void alignZOntoX(AcDbEntity* entity, bool negative)
{
    // The negative case flips the local X axis as well as Z, which keeps both frames right-handed,
    // so the body is turned and not mirrored.
    entity->transformBy(negative ? vdiAxesOnto(AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis)
                                 : vdiAxesOnto(-AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis));
}

void appendLine(AcArray<AcDbEntity*>& curves, const AcGePoint3d& a, const AcGePoint3d& b)
{
    curves.append(new AcDbLine(a, b));
}

// Extrudes the region by the length into a new solid; null when the modeller refuses.
AcDb3dSolid* extruded(AcDbRegion* region, double length)
{
    // The region stays with the caller, who deletes it after the call; the solid passes to the
    // caller when extrusion succeeds.
    auto* solid = new AcDb3dSolid;
    if (solid->extrude(region, length, 0.0) != Acad::eOk) {
        delete solid;
        return nullptr;
    }
    return solid;
}

}  // namespace

AcGeMatrix3d vdiAxesOnto(const AcGeVector3d& x, const AcGeVector3d& y, const AcGeVector3d& z)
{
    // The three vectors become the columns of the matrix with no shift. They are taken as given,
    // so a left-handed triple yields a mirroring matrix, which the cone builder uses on purpose.
    AcGeMatrix3d m;
    m.setCoordSystem(AcGePoint3d::kOrigin, x, y, z);
    return m;
}

void vdiMoveBy(AcDbEntity* entity, double x, double y, double z)
{
    // No move leaves the body as it is, without the modeller copying it.
    if (x == 0.0 && y == 0.0 && z == 0.0)
        return;
    entity->transformBy(AcGeMatrix3d::translation(AcGeVector3d(x, y, z)));
}

bool createBausteinQUAD(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double x = record->getDoubleAt(14), y = record->getDoubleAt(15), z = record->getDoubleAt(16);
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    auto* solid = new AcDb3dSolid;
    if (solid->createBox(ax, ay, az) != Acad::eOk)
        writeVdiLog(L"INFO %s (id = %5i): createBox(%f, %f, %f) failed\r\n", code.GetString(), id, ax, ay, az);
    // The box is centred on the origin. The first move shifts it by a full side for a negative
    // size, the second by half a side: x = -200 gives -200 + 100, a centre at -100 and a box from
    // -200 to 0.
    vdiMoveBy(solid, x < 0 ? -ax : 0.0, y < 0 ? -ay : 0.0, z < 0 ? -az : 0.0);
    vdiMoveBy(solid, ax / 2, ay / 2, az / 2);
    entity = solid;
    return true;
}

bool createBausteinDREI(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double x = record->getDoubleAt(14), y = record->getDoubleAt(15), z = record->getDoubleAt(16);
    // Names the first size that is zero for the message. A flat prism counts as handled: the
    // result is true and no entity is set.
    const wchar_t* zero = x == 0 ? L"langeX" : y == 0 ? L"langeY" : z == 0 ? L"langeZ" : nullptr;
    if (zero != nullptr) {
        writeVdiLog(L"INFO %s (id = %5i): %s == 0 (%f, %f, %f); skipping\r\n", code.GetString(), id, zero, x, y, z);
        return true;
    }
    // The right triangle lies in the YZ plane with its right angle at the origin and its legs y
    // and z along the axes; their signs choose the quadrant.
    AcArray<AcDbEntity*> curves;
    appendLine(curves, {0, 0, 0}, {0, y, 0});
    appendLine(curves, {0, y, 0}, {0, 0, z});
    appendLine(curves, {0, 0, z}, {0, 0, 0});
    AcDbRegion* region = createRegionFromCurves(curves);
    // The lines serve just to make the region. Freeing them before the region is tested leaves
    // none behind on either way out.
    deleteCurves(curves);
    if (region == nullptr) {
        writeVdiLog(L"ERROR %s (id = %5i): createRegionFromCurves() failed\r\n", code.GetString(), id);
        return false;
    }
    // The length goes in with its sign, so a negative x extrudes to the opposite side of the YZ
    // plane.
    entity = extruded(region, x);
    if (entity == nullptr)
        writeVdiLog(L"ERROR %s (id = %5i): extrude() failed\r\n", code.GetString(), id);
    delete region;
    return true;
}

bool createBausteinZYLI(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString&, int,
                        const AcGeMatrix3d&)
{
    const double length = record->getDoubleAt(14);
    const double h = std::fabs(length), r = std::fabs(record->getDoubleAt(15));
    auto* solid = new AcDb3dSolid;
    solid->createFrustum(h, r, r, r);
    // The frustum is centred on the origin along Z. Lifting it by half its height puts the base at
    // 0, and this has to come before the turn, while the height still runs along Z.
    vdiMoveBy(solid, 0, 0, h / 2);
    alignZOntoX(solid, length < 0);
    entity = solid;
    return true;
}

bool createBausteinKEGL(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double length = record->getDoubleAt(14);
    const double a = std::fabs(record->getDoubleAt(15)), e = std::fabs(record->getDoubleAt(16));
    if (length == 0) {
        writeVdiLog(L"WARNING %s (id = %5i): length = 0 => skipping\r\n", code.GetString(), id);
        return false;
    }
    if (a == 0 && e == 0) {
        writeVdiLog(L"WARNING %s (id = %5i): radiusA = 0 && radiusE = 0 => skipping\r\n", code.GetString(), id);
        return false;
    }
    const double h = std::fabs(length);
    auto* solid = new AcDb3dSolid;
    // The base of the frustum must have a radius, so a cone starting in a point is built the other
    // way round. For a = 0, e = 50 and length 200 the base is 50 and the top 0; mirroring Z brings
    // the point to z = -100, and the lift by 100 puts it at 0 with the wide end at 200.
    const double base = a != 0 ? a : e, top = a != 0 ? e : 0.0;
    if (solid->createFrustum(h, base, base, top) != Acad::eOk)
        writeVdiLog(L"WARNING %s (id = %5i): createFrustum(height=%f, radiusA=%f, radiusA=%f, radiusE=%f) failed\r\n",
                    code.GetString(), id, h, base, base, top);
    if (a == 0)
        solid->transformBy(vdiAxesOnto(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis));
    vdiMoveBy(solid, 0, 0, h / 2);
    alignZOntoX(solid, length < 0);
    entity = solid;
    return true;
}

bool createBausteinKUGL(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double r = std::fabs(record->getDoubleAt(14));
    auto* solid = new AcDb3dSolid;
    if (solid->createSphere(r) != Acad::eOk) {
        writeVdiLog(L"WARNING %s (id = %5i): createSphere(%f) failed\r\n", code.GetString(), id, r);
        delete solid;
        return false;
    }
    // The centre is taken from fields 5 to 7 here. A caller that also applied the element's offset
    // would shift the sphere twice.
    vdiMoveBy(solid, record->getDoubleAt(5), record->getDoubleAt(6), record->getDoubleAt(7));
    entity = solid;
    return true;
}

bool createBausteinVKNT(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double length = record->getDoubleAt(14);
    const double d = std::fabs(record->getDoubleAt(15));
    const int n = record->getIntAt(16);
    if (length == 0) {
        writeVdiLog(L"INFO %s (id = %5i): length = 0 => skipping\r\n", code.GetString(), id);
        return false;
    }
    if (d == 0) {
        writeVdiLog(L"INFO %s (id = %5i): inner radius = 0 => skipping\r\n", code.GetString(), id);
        return false;
    }
    if (n <= 2) {
        writeVdiLog(L"INFO %s (id = %5i): number of edges < 3 => skipping\r\n", code.GetString(), id);
        return false;
    }
    if (n > kMaxVdiPrismEdges) {
        writeVdiLog(L"ERROR %s (id = %5i): number of edges %i > %i => skipping\r\n", code.GetString(), id, n,
                    kMaxVdiPrismEdges);
        return false;
    }
    // The value d is the distance from the axis to a side, not to a corner, so half a side is d *
    // tan(pi / n). For n = 4 and d = 50 that is 50, a square of 100 by 100.
    const double g = 2.0 * M_PI / n;
    const double half = d * std::tan(g / 2);
    AcArray<AcDbEntity*> curves;
    for (int k = 0; k < n; ++k) {
        // The bottom side is turned about X in steps of g. The end of one side meets the start of
        // the next, which closes the outline for the region.
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(k * g, AcGeVector3d::kXAxis);
        appendLine(curves, AcGePoint3d(0, -half, -d).transformBy(turn), AcGePoint3d(0, half, -d).transformBy(turn));
    }
    AcDbRegion* region = createRegionFromCurves(curves);
    deleteCurves(curves);
    if (region == nullptr) {
        writeVdiLog(L"ERROR %s (id = %5i): createRegionFromCurves() failed\r\n", code.GetString(), id);
        return false;
    }
    entity = extruded(region, length);
    if (entity == nullptr)
        writeVdiLog(L"ERROR %s (id = %5i): extrude() failed\r\n", code.GetString(), id);
    delete region;
    return true;
}

bool createBausteinEBEN(AcDbEntity*& entity, const Vdi3805TablePtr&, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    auto* solid = new AcDb3dSolid;
    if (solid->createBox(kHalfSpace, kHalfSpace, kHalfSpace) != Acad::eOk) {
        writeVdiLog(L"ERROR %s (id = %5i): createBox(99999999, 99999999, 99999999) failed\r\n", code.GetString(), id);
        delete solid;
        return true;
    }
    // The centred cube is pushed by half its side along X, so it fills x from 0 to kHalfSpace and
    // its flat face lies in the YZ plane.
    vdiMoveBy(solid, kHalfSpace / 2, 0, 0);
    entity = solid;
    return true;
}

bool createBausteinTOBO(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    double alpha = record->getDoubleAt(14);
    const double R = record->getDoubleAt(15);
    double r1 = record->getDoubleAt(16);
    // Both codes share this builder: TOBU reads a second tube radius from field 17, any other code
    // uses one radius for both ends.
    double r2 = code == L"TOBU" ? record->getDoubleAt(17) : r1;
    // A tube radius equal to the bend radius would make the tube touch the bend axis, so it is
    // reduced by 0.001. The end radius gets the same treatment.
    if (r1 == R)
        r1 = R - 0.001;
    if (r2 == R)
        r2 = R - 0.001;
    if (alpha > 360) {
        writeVdiLog(L"ERROR %s (id = %5i): correcting opening angle from %d to 360\r\n", code.GetString(), id,
                    static_cast<int>(alpha));
        alpha = 360;
    } else if (alpha < -360) {
        writeVdiLog(L"ERROR %s (id = %5i): correcting opening angle from %d to -360\r\n", code.GetString(), id,
                    static_cast<int>(alpha));
        alpha = -360;
    }
    const bool full = alpha == 360 || alpha == -360;
    // A closed ring with one tube radius is made as a torus. It is centred on the origin, and the
    // shift by R along Y makes the centre line of the tube pass through the origin, where a
    // segment starts.
    if (full && r1 == r2) {
        auto* solid = new AcDb3dSolid;
        if (solid->createTorus(R, r1) != Acad::eOk) {
            delete solid;
            return true;
        }
        vdiMoveBy(solid, 0, R, 0);
        entity = solid;
        return true;
    }
    // A full turn with two different radii cannot close on itself, so the angle is cut slightly:
    // 360 becomes 359.9964.
    if (full)
        alpha *= 0.99999;
    entity = createTOBU(alpha, R, r1, r2);
    if (entity == nullptr)
        writeVdiLog(L"ERROR %s (id = %5i): createTOBU() failed\r\n", code.GetString(), id);
    return true;
}
