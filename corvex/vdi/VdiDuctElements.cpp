/*
 * Makes hollow duct and pipe pieces by building an outer body and subtracting an inner one that is
 * smaller by the wall thickness. A builder reads its sizes from field 14 on, logs and refuses
 * those it cannot use, builds the outer body and cuts out the inner one. SolidPtr holds the bodies
 * until release() hands the finished one to entity, so an early return frees them.
 * createBausteinRURB differs: createRURB does the hollowing there. The placement matrix is not
 * applied; results stay at the local origin.
 */
#include "corvex/vdi/VdiDuctElements.h"

#include "corvex/vdi/VdiCurveChains.h"
#include "corvex/vdi/VdiCurveElements.h"
#include "corvex/vdi/VdiLog.h"
#include "corvex/vdi/VdiPrimitiveElements.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGeLine2d.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using SolidPtr = std::unique_ptr<AcDb3dSolid>;

const wchar_t* const kSubtractFailed = L"ERROR %s (id = %5i): booleanOper(AcDb::kBoolSubtract) failed\r\n";
const wchar_t* const kWallTooThick = L"WARNING %s (id = %5i): tranforming duct to solid, because wall is too thick\r\n";

// Flips y alone, so a body lying on 0 to b comes to lie on -b to 0. The builders use this to give
// a negative width its direction after working with its absolute value.
void mirrorY(AcDbEntity* e)
{
    e->transformBy(vdiAxesOnto(AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis));
}

void mirrorZ(AcDbEntity* e)
{
    e->transformBy(vdiAxesOnto(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis));
}

// createBox centres the box on the origin, so a caller that wants a corner there has to move it by
// half of each size.
SolidPtr box(double x, double y, double z)
{
    SolidPtr solid(new AcDb3dSolid);
    if (solid->createBox(x, y, z) != Acad::eOk)
        return nullptr;
    return solid;
}

// Equal bottom and top radii make the frustum a cylinder. It stands along Z and is centred on the
// origin, from -h/2 to h/2.
SolidPtr cylinder(double h, double r)
{
    SolidPtr solid(new AcDb3dSolid);
    if (solid->createFrustum(h, r, r, r) != Acad::eOk)
        return nullptr;
    return solid;
}

// Subtracts the inner body from the outer one; false (both gone) when the modeller refuses.
bool subtractInner(SolidPtr& outer, SolidPtr inner, const wchar_t* message, const CString& code, int id)
{
    // The message gets exactly the code and the id, so a format passed in here must take one
    // string and one integer and nothing more. The inner body came by value and is freed on return
    // whatever the outcome.
    if (outer->booleanOper(AcDb::kBoolSubtract, inner.get()) != Acad::eOk) {
        writeVdiLog(message, code.GetString(), id);
        outer.reset();
        return false;
    }
    return true;
}

// The intersection of two lines; false for parallel ones.
bool intersect(const AcGeLine2d& a, const AcGeLine2d& b, AcGePoint2d& point)
{
    // Solves a + s * da = b + t * db for s; crossing both sides with db removes t. For a along the
    // x axis from (0, 0) and b upwards through (5, 0), det is 1, w is (5, 0) and s is 5, which
    // gives (5, 0). For parallel lines det vanishes and point is left as it was.
    const AcGeVector2d da = a.direction(), db = b.direction();
    const double det = da.x * db.y - da.y * db.x;
    if (std::fabs(det) < 1e-12)
        return false;
    const AcGeVector2d w = b.pointOnLine() - a.pointOnLine();
    const double s = (w.x * db.y - w.y * db.x) / det;
    point = a.pointOnLine() + da * s;
    return true;
}

// A region of the closed polygon of section points (y, z) in the Y-Z plane.
AcDbRegion* sectionRegion(const std::vector<AcGePoint2d>& points)
{
    AcArray<AcDbEntity*> curves;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const AcGePoint2d& a = points[i];
        // The modulo joins the last point back to the first. Section x becomes world Y and section
        // y becomes world Z, with X at 0.
        const AcGePoint2d& b = points[(i + 1) % points.size()];
        curves.append(new AcDbLine(AcGePoint3d(0, a.x, a.y), AcGePoint3d(0, b.x, b.y)));
    }
    AcDbRegion* region = createRegionFromCurves(curves);
    // Deletes through the list and not through remembered pointers, because making the region may
    // have replaced its entries. This runs whether or not a region came out.
    deleteCurves(curves);
    return region;
}

}  // namespace

// Builds a rectangular duct along X from two centred boxes. The signs of length, width and height
// say to which side of the origin it extends on each axis; the boxes themselves are made from the
// absolute values.
bool createBausteinREKA(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14), L = record->getDoubleAt(15), B = record->getDoubleAt(16),
                 H = record->getDoubleAt(17);
    const wchar_t* skip = w <= 0 ? L"wandStaerke <= 0" : L == 0 ? L"laenge = 0" : H == 0 ? L"hoehe = 0"
                                                     : B == 0 ? L"breite = 0" : nullptr;
    if (skip != nullptr) {
        writeVdiLog(L"WARNING %s (id = %5i): %s => skipping\r\n", code.GetString(), id, skip);
        return false;
    }
    const double l = std::fabs(L), b = std::fabs(B), h = std::fabs(H);
    SolidPtr outer = box(l, b, h);
    if (!outer) {
        writeVdiLog(L"ERROR %s (id = %5i): createBox(%f, %f, %f) failed\r\n", code.GetString(), id, l, b, h);
        return false;
    }
    // Prepares for the half-size shift at the end. With L = -1000 the centred box runs -500 to
    // 500, this moves it to -1500 to -500, and the last shift of 500 leaves -1000 to 0. A positive
    // size needs only the last shift.
    const double mx = L < 0 ? -l : 0.0, my = B < 0 ? -b : 0.0, mz = H < 0 ? -h : 0.0;
    vdiMoveBy(outer.get(), mx, my, mz);
    // A wall that takes up the whole width or height leaves no opening, and the box stays solid: b
    // = 100 with w = 50 is already such a case.
    if (!(2 * w >= b || 2 * w >= h)) {
        // Keeps the full length, so the duct is open at both ends. Both boxes are centred, so
        // taking off 2w leaves w on either side: 200 wide with w = 5 gives a 190 opening.
        SolidPtr inner = box(l, b - 2 * w, h - 2 * w);
        if (!inner) {
            writeVdiLog(L"ERROR %s (id = %5i): createBox(%f, %f, %f) failed\r\n", code.GetString(), id, l, b - 2 * w,
                        h - 2 * w);
            return false;
        }
        // Must get the same shift as the outer box, or the wall would no longer be even.
        vdiMoveBy(inner.get(), mx, my, mz);
        if (!subtractInner(outer, std::move(inner), L"ERROR %s (id = %5i): booleanOper(subtract) failed\r\n", code,
                           id))
            return false;
    }
    vdiMoveBy(outer.get(), l / 2, b / 2, h / 2);
    entity = outer.release();
    return true;
}

// Builds an oval duct. Width and height go to the shape function as absolute values and their
// signs are applied at the end by mirroring; the length is passed on with its sign.
bool createBausteinOVKA(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14), L = record->getDoubleAt(15), B = record->getDoubleAt(16),
                 H = record->getDoubleAt(17);
    if (w <= 0) {
        writeVdiLog(L"WARNING %s (id = %5i): wall thickness %f <= 0; skipping\r\n", code.GetString(), id, w);
        return false;
    }
    const wchar_t* skip = L == 0 ? L"length=0" : B == 0 ? L"width=0" : H == 0 ? L"height=0" : nullptr;
    if (skip != nullptr) {
        writeVdiLog(L"INFO %s (id = %5i): %s => ignore\r\n", code.GetString(), id, skip);
        return false;
    }
    const double b = std::fabs(B), h = std::fabs(H);
    // Without room for an opening the duct is still made, as a solid body, and a warning is
    // logged.
    const bool full = 2 * w >= b || 2 * w >= h;
    if (full)
        writeVdiLog(kWallTooThick, code.GetString(), id);
    const wchar_t* failed = L"ERROR %s (id = %5i): createSolidOVKA(length=%f, width=%f, height=%f) failed\r\n";
    SolidPtr outer(createSolidOVKA(L, b, h));
    if (!outer) {
        writeVdiLog(failed, code.GetString(), id, L, b, h);
        return false;
    }
    if (!full) {
        SolidPtr inner(createSolidOVKA(L, b - 2 * w, h - 2 * w));
        if (!inner) {
            writeVdiLog(failed, code.GetString(), id, L, b - 2 * w, h - 2 * w);
            return false;
        }
        // The section lost 2w each way, so moving it by w shares the loss between both sides.
        // Counted from a common corner, 200 with w = 5 becomes 190 lying from 5 to 195.
        vdiMoveBy(inner.get(), 0, w, w);
        if (!subtractInner(outer, std::move(inner), kSubtractFailed, code, id))
            return false;
    }
    // Mirroring waits until the opening is cut, so that both surfaces turn over together and the
    // shift by w can stay positive.
    if (B < 0)
        mirrorY(outer.get());
    if (H < 0)
        mirrorZ(outer.get());
    entity = outer.release();
    return true;
}

// Builds an oval bend with a single width, the larger of the two in the record. Unlike the
// straight oval duct it has no solid fallback: a section or outer radius of no more than 2w is
// skipped.
bool createBausteinOVKB(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14), angle = record->getDoubleAt(15), b1 = record->getDoubleAt(16),
                 b2 = record->getDoubleAt(17), h = record->getDoubleAt(18), radius = record->getDoubleAt(19);
    record->getDoubleAt(20);
    const wchar_t* skip = w <= 0                        ? L"wandstaerke <= 0; skipping"
                          : angle <= 0 || angle > 359.9 ? L"winkel <= 0 || winkel > 359.9; skipping"
                          : b1 <= 2 * w                 ? L"breite1 <= 2*wandstaerke; skipping"
                          : b2 <= 2 * w                 ? L"breite2 <= 2*wandstaerke; skipping"
                          : h <= 2 * w                  ? L"hoehe <= 2*wandstaerke; skipping"
                          : radius <= 2 * w             ? L"radiusAussen <= 2*wandstaerke; skipping"
                                                        : nullptr;
    double width = std::max(b1, b2);
    // Keeps the width below the outer radius, so that the inner side of the bend does not reach
    // its centre. With radius 300, a width of 298 gives 300.98 > 300 and is cut to 297, while 297
    // itself passes unchanged.
    if (skip == nullptr && 1.01 * width > radius) {
        width = 0.99 * radius;
        // The reduced width has to be held against the wall again. With w = 5, a radius of 10.05
        // passes the first test, but 0.99 of it is 9.95, less than the 10 that the two walls need.
        if (2 * w >= width)
            skip = L"breite and radiusAussen too small; skipping";
    }
    if (skip != nullptr) {
        writeVdiLog(L"INFO %s (id = %5i): %s\r\n", code.GetString(), id, skip);
        return false;
    }
    // Both bodies are tested: a bend the shape function cannot make fails the element.
    const wchar_t* failed =
        L"ERROR %s (id = %5i): createOvalBendSolid(angle=%f, width=%f, height=%f, outerRadius=%f) failed\r\n";
    SolidPtr outer(createOvalBendSolid(angle, width, h, radius));
    if (!outer) {
        writeVdiLog(failed, code.GetString(), id, angle, width, h, radius);
        return false;
    }
    // Taking w off the radius and 2w off the width leaves w on both the outer and the inner curve:
    // radius 300, width 200 and w = 5 span 100 to 300 outside and 105 to 295 inside.
    SolidPtr inner(createOvalBendSolid(angle, width - 2 * w, h - 2 * w, radius - w));
    if (!inner) {
        writeVdiLog(failed, code.GetString(), id, angle, width - 2 * w, h - 2 * w, radius - w);
        return false;
    }
    vdiMoveBy(inner.get(), 0, w, w);
    if (!subtractInner(outer, std::move(inner), kSubtractFailed, code, id))
        return false;
    entity = outer.release();
    return true;
}

// Builds a transition between two oval sections, or for OVRU from an oval to a round one. Signs
// are allowed in the sizes as long as both ends agree; the shape is made from absolute values and
// mirrored afterwards.
bool createSolidOVKU(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                     const AcGeMatrix3d&)
{
    const bool round = code == L"OVRU";
    const double w = record->getDoubleAt(14), L = record->getDoubleAt(15);
    double b1 = record->getDoubleAt(16), b2, h1, h2, dy, dz;
    // The round end has one radius in field 18 in place of a width and a height, so 80 becomes 160
    // by 160. That is why the fields from 17 on mean different things in the two layouts.
    if (round) {
        h1 = record->getDoubleAt(17);
        b2 = h2 = std::fabs(2 * record->getDoubleAt(18));
        dy = record->getDoubleAt(19);
        dz = record->getDoubleAt(20);
    } else {
        b2 = record->getDoubleAt(17);
        h1 = record->getDoubleAt(18);
        h2 = record->getDoubleAt(19);
        dy = record->getDoubleAt(20);
        dz = record->getDoubleAt(21);
    }
    const wchar_t* zero = w == 0    ? L"wallThickness"
                          : L == 0  ? L"lengthX"
                          : b1 == 0 ? L"widthInlet1"
                          : b2 == 0 ? L"widthInlet2"
                          : h1 == 0 ? L"heightInlet1"
                          : h2 == 0 ? L"heightInlet2"
                                    : nullptr;
    if (zero != nullptr) {
        writeVdiLog(L"ERROR in createSolidOVKU/OVRU: %s == 0\r\n", zero);
        return false;
    }
    if (w < 0) {
        writeVdiLog(L"WARNING %s (id = %5i): wallThickness (%f) < 0 => skipping\r\n", code.GetString(), id, w);
        return false;
    }
    // Zeros are ruled out above, so a negative product means exactly that the signs differ. For
    // OVRU the second size is an absolute value, so there a negative first width or height is
    // refused here or below.
    if (b1 * b2 < 0) {
        writeVdiLog(L"ERROR in createSolidOVKU: widths have different signs\r\n");
        return false;
    }
    if (h1 * h2 < 0) {
        writeVdiLog(L"ERROR in createSolidOVKU: heights have different signs\r\n");
        return false;
    }
    const double mB = std::min(b1, b2), mH = std::min(h1, h2);
    // The signs have to be noted before the sizes are made positive.
    const bool flipY = b1 < 0, flipZ = h1 < 0;
    b1 = std::fabs(b1), b2 = std::fabs(b2), h1 = std::fabs(h1), h2 = std::fabs(h2);
    const bool full = 2 * w >= std::fabs(mB) || 2 * w >= std::fabs(mH);
    if (full)
        writeVdiLog(kWallTooThick, code.GetString(), id);
    const wchar_t* failed = L"ERROR %s (id = %5i): createSolidOVKU(openingAngle=%f, midCircleRadius=%f, "
                            L"startRadius=%f, endRadius=%f) failed\r\n";
    SolidPtr outer(createOvalTransitionSolid(L, b1, b2, h1, h2, dy, dz));
    if (!outer) {
        writeVdiLog(failed, code.GetString(), id, L, b1, b2, h1);
        return false;
    }
    if (!full) {
        // Both ends shrink by the same 2w, so the offsets between them stay as they are and one
        // shift by w fits the whole length.
        SolidPtr inner(createOvalTransitionSolid(L, b1 - 2 * w, b2 - 2 * w, h1 - 2 * w, h2 - 2 * w, dy, dz));
        if (!inner) {
            writeVdiLog(failed, code.GetString(), id, L, b1 - 2 * w, b2 - 2 * w, h1 - 2 * w);
            return false;
        }
        vdiMoveBy(inner.get(), 0, w, w);
        if (!subtractInner(outer, std::move(inner), kSubtractFailed, code, id))
            return false;
    }
    // Turns the whole body over, so the sideways offset between the ends changes its direction
    // with the widths.
    if (flipY)
        mirrorY(outer.get());
    if (flipZ)
        mirrorZ(outer.get());
    entity = outer.release();
    return true;
}

// Builds a trapezoidal duct by extruding two sections drawn in the Y-Z plane. The outer one comes
// straight from the fields; the inner one is found by moving its four sides inwards by w and
// intersecting them again, which keeps the wall at w on slanted sides too.
bool createBausteinTRKA(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14), L = record->getDoubleAt(15), b = record->getDoubleAt(16),
                 t = record->getDoubleAt(17), h = record->getDoubleAt(18), o = record->getDoubleAt(19);
    const wchar_t* skip = w <= 0      ? L"wandstaerke <= 0; skipping"
                          : L == 0    ? L"laenge == 0; skipping"
                          : b <= 0    ? L"breiteUnten < 0; skipping"
                          : t < 0     ? L"breiteOben < 0; skipping"
                          : h <= 2 * w ? L"hoehe <= 2*wandstaerke; skipping"
                                      : nullptr;
    if (skip != nullptr) {
        writeVdiLog(L"INFO %s (id = %5i): %s\r\n", code.GetString(), id, skip);
        return false;
    }
    std::vector<AcGePoint2d> outerSection = {{0, 0}, {b, 0}};
    // With a top width of 0 the section is a triangle. The corner is left out then, since it would
    // coincide with the next one and give an edge of no length. With b = 300, t = 200, o = 50 the
    // top runs from 50 to 250.
    if (t > 0)
        outerSection.emplace_back(o + t, h);
    outerSection.emplace_back(o, h);

    const AcGeLine2d bottom(AcGePoint2d(0, w), AcGeVector2d(1, 0)), top(AcGePoint2d(0, h - w), AcGeVector2d(1, 0));
    AcGeLine2d right(AcGePoint2d(b, 0), AcGePoint2d(o + t, h)), left(AcGePoint2d(0, 0), AcGePoint2d(o, h));
    // The reference points only name the side to move to: (-1, 0) lies left of the right-hand side
    // and (1, 0) lies right of the left-hand one, so both move inwards. Upright sides at 0 and 100
    // with w = 5 end at 5 and 95.
    offsetLine2d(AcGePoint2d(-1, 0), w, right);
    offsetLine2d(AcGePoint2d(1, 0), w, left);
    AcGePoint2d bl, br, tr, tl, apex;
    // The answers need no test: bottom and top are horizontal, while the sides rise by h, which is
    // greater than 0, so no pair is parallel.
    intersect(bottom, left, bl);
    intersect(bottom, right, br);
    intersect(top, right, tr);
    intersect(top, left, tl);
    // A width at or below zero says that the moved sides have met or crossed before reaching that
    // height.
    const double topWidth = tr.x - tl.x, bottomWidth = br.x - bl.x;
    std::vector<AcGePoint2d> innerSection;
    if (topWidth <= 0.001 && bottomWidth <= 0.001) {
        writeVdiLog(L"ERROR %s (id = %5i): Too squished, no tunnel gap left\r\n", code.GetString(), id);
        return false;
    }
    // One end has closed up, so the opening becomes a triangle ending where the sides meet. For b
    // = 100, t = 0, o = 50, h = 100 and w = 5 the bottom is 83.8 wide, the top comes out as -6.2,
    // and the apex lies at (50, 88.8), below the top line at 95.
    if (topWidth <= 0.001 || bottomWidth <= 0.001) {
        if (!intersect(left, right, apex)) {
            writeVdiLog(L"ERROR %s (id = %5i): Too squished, no tunnel gap left\r\n", code.GetString(), id);
            return false;
        }
        innerSection = topWidth <= 0.001 ? std::vector<AcGePoint2d>{bl, br, apex} : std::vector<AcGePoint2d>{apex, tr, tl};
    } else {
        innerSection = {bl, br, tr, tl};
    }
    std::unique_ptr<AcDbRegion> outerRegion(sectionRegion(outerSection));
    // The inner region is tried only when the outer one exists; either one missing fails the
    // element.
    std::unique_ptr<AcDbRegion> innerRegion(outerRegion ? sectionRegion(innerSection) : nullptr);
    if (!outerRegion || !innerRegion) {
        writeVdiLog(L"ERROR %s (id = %5i): createRegionFromCurves() failed\r\n", code.GetString(), id);
        return false;
    }
    SolidPtr inner(new AcDb3dSolid);
    // Twice the length, then moved back by half of it, so that the inner body sticks out at both
    // ends: for L = 1000 it runs from -500 to 1500 against 0 to 1000. The cut then has no end
    // faces coinciding with those of the duct.
    if (inner->extrude(innerRegion.get(), 2 * L, 0.0) != Acad::eOk) {
        writeVdiLog(L"ERROR %s (id = %5i): extrude() failed\r\n", code.GetString(), id);
        return false;
    }
    vdiMoveBy(inner.get(), -L / 2, 0, 0);
    SolidPtr outer(new AcDb3dSolid);
    // The order of the condition matters: the subtraction is tried only on a body that was
    // extruded.
    if (outer->extrude(outerRegion.get(), L, 0.0) != Acad::eOk ||
        outer->booleanOper(AcDb::kBoolSubtract, inner.get()) != Acad::eOk) {
        writeVdiLog(L"ERROR %s (id = %5i): extrude() or subtract() failed\r\n", code.GetString(), id);
        return false;
    }
    entity = outer.release();
    return true;
}

// Builds a transition between two trapezoidal sections. A wall of 0 or less answers false. Sizes
// that are refused after that are logged and answer true with entity untouched, so true alone does
// not promise a body; false then means that a body could not be made or cut.
bool createBausteinTRKU(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14);
    if (w <= 0) {
        writeVdiLog(L"INFO %s (id = %5i): wall thickness <= 0; skipping...\r\n", code.GetString(), id);
        return false;
    }
    const double lengthX = record->getDoubleAt(15), bottom1 = record->getDoubleAt(16), top1 = record->getDoubleAt(17),
                 bottom2 = record->getDoubleAt(18), height1 = record->getDoubleAt(19),
                 height2 = record->getDoubleAt(20), trapeze = record->getDoubleAt(21), sideY = record->getDoubleAt(22),
                 heightZ = record->getDoubleAt(23);
    const CString c = code;
    const auto info = [&](const wchar_t* text) {
        writeVdiLog(L"INFO %s (id = %5i): %s\r\n", c.GetString(), id, text);
    };
    // Each format passed here must take two numbers, the size in question and then the wall
    // thickness.
    const auto thin = [&](const wchar_t* format, double value) {
        CString text;
        text.Format(format, value, w);
        info(text.GetString());
    };
    bool full = false;
    if (lengthX == 0) {
        info(L"lengthX == 0; skipping");
        return true;
    }
    if (bottom1 == 0) {
        info(L"widthBottomInlet1 == 0; skipping");
        return true;
    }
    // The comma keeps the log line and the flag in one statement under the if. A negative size is
    // not caught by the test for 0 and counts as thin as well, so such a duct is not hollowed.
    if (bottom1 < 2 * w)
        thin(L"widthBottomInlet1 (%f) < 2 * wallThickness (%f)", bottom1), full = true;
    if (bottom2 == 0) {
        info(L"widthBottomInlet2 == 0; skipping");
        return true;
    }
    if (bottom2 < 2 * w)
        thin(L"widthBottomInlet2 (%f) < 2 * wallThickness (%f)", bottom2), full = true;
    if (top1 < 0) {
        writeVdiLog(L"ERROR %s (id = %5i): widthTopInlet1 (%f) < 0\r\n", c.GetString(), id, top1);
        return true;
    }
    // A top width of 0 is a triangular inlet and a valid shape, so it does not count as too thin.
    if (top1 > 0 && top1 < 2 * w)
        thin(L"widthTopInlet1 (%f) < 2 * wallThickness (%f)", top1), full = true;
    if (height1 == 0) {
        info(L"heightInlet1 == 0; skipping");
        return true;
    }
    if (height1 < 2 * w)
        thin(L"heightInlet1 (%f) < 2 * wallThickness (%f)", height1), full = true;
    if (height2 == 0) {
        info(L"heightInlet2 == 0; skipping");
        return true;
    }
    if (height2 < 2 * w)
        thin(L"heightInlet2 (%f) < 2 * wallThickness (%f) => making solid", height2), full = true;
    if (top1 == 0 && !(bottom1 <= bottom2)) {
        writeVdiLog(L"INFO %s (id = %5i): widthTopInlet1 (%f) == 0 && !(widthBottomInlet1 (%f) <= widthBottomInlet2 "
                    L"(%f) ); skipping\r\n",
                    c.GetString(), id, top1, bottom1, bottom2);
        return true;
    }
    // The second section narrows at the same slope as the first, and what is left at its top must
    // not be negative. With bottom1 = 300, top1 = 200, height1 = 100 and height2 = 400 the sides
    // take 4 * 100 = 400, so a bottom2 of 350 is skipped. height1 is known not to be 0 here.
    if (bottom2 < height2 / height1 * (bottom1 - top1)) {
        info(L"side walls intersect each other; skipping");
        return true;
    }
    const wchar_t* failed = L"ERROR %s (id = %5i): createSolidTRKU(lengthX=%f, widthBottomInlet1=%f, "
                            L"widthTopInlet1=%f, heightInlet1=%f, trapezeOffset=%f, widthBottomInlet2=%f, "
                            L"heightInlet2=%f, sideOffsetY=%f, heightOffsetZ=%f) failed\r\n";
    SolidPtr outer(createSolidTRKU(0, lengthX, bottom1, top1, height1, trapeze, bottom2, height2, sideY, heightZ));
    if (!outer) {
        writeVdiLog(failed, c.GetString(), id, lengthX, bottom1, top1, height1, trapeze, bottom2, height2, sideY,
                    heightZ);
        return false;
    }
    if (!full) {
        // The inner body is tested as the outer one: a missing one fails the element.
        SolidPtr inner(
            createSolidTRKU(2 * w, lengthX, bottom1, top1, height1, trapeze, bottom2, height2, sideY, heightZ));
        // Offsetting by -w pulls in all faces, the two ends included. The extra length of 2w makes
        // up for that, so that the opening still reaches through the duct. The null test must
        // stand first, as the offset is called on the body.
        if (!inner || inner->offsetBody(-w) != Acad::eOk) {
            writeVdiLog(failed, c.GetString(), id, lengthX, bottom1, top1, height1, trapeze, bottom2, height2, sideY,
                        heightZ);
            return false;
        }
        if (!subtractInner(outer, std::move(inner), kSubtractFailed, c, id))
            return false;
    }
    entity = outer.release();
    return true;
}

// Builds a straight pipe. Both cylinders are made standing and centred on the origin, so the inner
// one needs no shift; only the finished pipe is moved and then laid along X.
bool createBausteinRURO(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14), L = record->getDoubleAt(15), r = record->getDoubleAt(16);
    if (w <= 0) {
        writeVdiLog(L"INFO %s (id = %5i): wall thickness %f <= 0; skipping...\r\n", code.GetString(), id, w);
        return false;
    }
    const double h = std::fabs(L);
    const wchar_t* failed = L"ERROR %s (id = %5i): createFrustum(%f, %f, %f, %f) failed\r\n";
    SolidPtr outer = cylinder(h, r);
    if (!outer) {
        writeVdiLog(failed, code.GetString(), id, h, r, r, r);
        return false;
    }
    // A wall as thick as the radius or thicker leaves the pipe solid, without a warning: r = 50
    // and w = 5 gives a bore of 45, r = 5 and w = 5 none.
    if (w < r) {
        SolidPtr inner = cylinder(h, r - w);
        if (!inner) {
            writeVdiLog(failed, code.GetString(), id, h, r - w, r - w, r - w);
            return false;
        }
        if (!subtractInner(outer, std::move(inner), L"ERROR %s (id = %5i): booleanOper(subtract) failed\r\n", code,
                           id))
            return false;
    }
    // Puts the pipe on 0 to h, and a negative length then turns that to -h to 0. Both steps have
    // to come before the axes are exchanged, while the length still lies along Z.
    vdiMoveBy(outer.get(), 0, 0, h / 2);
    if (L < 0)
        mirrorZ(outer.get());
    // Exchanges X and Z, so the pipe runs along X from the origin.
    outer->transformBy(vdiAxesOnto(AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis));
    entity = outer.release();
    return true;
}

// Builds a pipe that changes from one radius to another over a transition radius. The signs of the
// three radii are dropped, that of the length is passed on.
bool createBausteinRURR(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14), L = record->getDoubleAt(15), r1 = std::fabs(record->getDoubleAt(16)),
                 r2 = std::fabs(record->getDoubleAt(17)), rt = std::fabs(record->getDoubleAt(18));
    const wchar_t* skip = w <= 0     ? L"wallThickness <= 0"
                          : L == 0   ? L"length = 0"
                          : r1 == 0  ? L"radius1 = 0"
                          : r2 == 0  ? L"radius2 = 0"
                          : rt == 0  ? L"radiusTransition = 0"
                                     : nullptr;
    if (skip != nullptr) {
        writeVdiLog(L"WARNING %s (id = %5i): %s => skipping\r\n", code.GetString(), id, skip);
        return false;
    }
    const bool full = w >= r1 || w >= r2;
    const wchar_t* failed =
        L"ERROR %s (id = %5i): createSolidRURR(length=%f, radius1=%f, radius2=%f, radiusTransition=%f) failed\r\n";
    SolidPtr outer(createSolidRURR(L, r1, r2, rt, code, id));
    if (!outer) {
        writeVdiLog(failed, code.GetString(), id, L, r1, r2, rt);
        return false;
    }
    if (!full) {
        SolidPtr inner(createSolidRURR(L, r1 - w, r2 - w, rt, code, id));
        if (!inner) {
            // A missing inner body is only logged here, and the outer one goes out solid. A failed
            // subtraction does fail the element, since the outer body is gone by then.
            writeVdiLog(failed, code.GetString(), id, L, r1 - w, r2 - w, rt);
        } else if (!subtractInner(outer, std::move(inner), kSubtractFailed, code, id)) {
            return false;
        }
    }
    entity = outer.release();
    return true;
}

// Builds a reducer whose far end may be offset sideways, by lofting between two circles along the
// line that joins their centres.
bool createBausteinRURU(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14), L = record->getDoubleAt(15), r1 = std::fabs(record->getDoubleAt(16)),
                 r2 = std::fabs(record->getDoubleAt(17)), dy = record->getDoubleAt(18), dz = record->getDoubleAt(19);
    const wchar_t* skip = w <= 0    ? L"wandStaerke <= 0"
                          : L == 0  ? L"laenge = 0"
                          : r1 == 0 ? L"radius1 = 0"
                          : r2 == 0 ? L"radius2 = 0"
                                    : nullptr;
    if (skip != nullptr) {
        writeVdiLog(L"WARNING %s (id = %5i): %s => skipping\r\n", code.GetString(), id, skip);
        return false;
    }
    const bool full = w >= r1 || w >= r2;
    const AcGePoint3d start(0, 0, 0), end(L, dy, dz);
    const auto loft = [&](double a, double b) -> SolidPtr {
        // Both circles face along X even when dy or dz slants the path, so the ends stay square to
        // the X axis. The curves live on the stack and the lists only hold their addresses, so
        // nothing is deleted here.
        AcDbCircle first(start, AcGeVector3d::kXAxis, a), second(end, AcGeVector3d::kXAxis, b);
        AcDbLine path(start, end);
        AcArray<AcDbEntity*> sections, guides;
        sections.append(&first);
        sections.append(&second);
        AcDbLoftOptions options;
        SolidPtr solid(new AcDb3dSolid);
        if (solid->createLoftedSolid(sections, guides, &path, options) != Acad::eOk)
            return nullptr;
        return solid;
    };
    SolidPtr outer = loft(r1, r2);
    if (!outer) {
        writeVdiLog(L"ERROR %s (id = %5i): createLoftedSolid() failed\r\n", code.GetString(), id);
        return false;
    }
    if (!full) {
        // Uses the same centres as the outer loft, so the wall is w thick in both end planes:
        // radii 100 and 60 with w = 5 give a bore from 95 to 55.
        SolidPtr inner = loft(r1 - w, r2 - w);
        if (!inner) {
            writeVdiLog(L"ERROR %s (id = %5i): createLoftedSolid() failed\r\n", code.GetString(), id);
            return false;
        }
        if (!subtractInner(outer, std::move(inner), L"ERROR %s (id = %5i): booleanOper(subtract) failed\r\n", code,
                           id))
            return false;
    }
    entity = outer.release();
    return true;
}

bool createBausteinRURB(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        const AcGeMatrix3d&)
{
    const double w = record->getDoubleAt(14), angle = record->getDoubleAt(15), R = std::fabs(record->getDoubleAt(16));
    double r1 = std::fabs(record->getDoubleAt(17)), r2 = std::fabs(record->getDoubleAt(18));
    if (w <= 0) {
        writeVdiLog(L"WARNING %s (id = %5i): wallThickness <= 0 => skipping\r\n", code.GetString(), id);
        return false;
    }
    // Names the first of the three that is 0, which is why the value logged with it can be a
    // constant.
    if (R == 0 || r1 == 0 || r2 == 0) {
        const wchar_t* which = R == 0 ? L"midCircleRadius" : r1 == 0 ? L"startRadius" : L"endRadius";
        writeVdiLog(L"WARNING %s (id = %5i): %s (%f) = 0\r\n", code.GetString(), id, which, 0.0);
        return false;
    }
    // A pipe radius must stay below the bend radius, or the section would reach the centre of the
    // bend. It is cut back just under that limit instead of being refused: R = 100 with r1 = 120
    // goes on with 99.9999.
    if (r1 >= R) {
        writeVdiLog(L"WARNING %s (id = %5i): midCircleRadius (%f) <= startRadius (%f)\r\n", code.GetString(), id, R,
                    r1);
        r1 = R - 0.0001;
    }
    if (r2 >= R) {
        writeVdiLog(L"WARNING %s (id = %5i): midCircleRadius (%f) <= endRadius (%f)\r\n", code.GetString(), id, R, r2);
        r2 = R - 0.0001;
    }
    // This only warns; the sizes go on unchanged, and createRURB decides what to make of such a
    // wall.
    if (w >= std::min(r1, r2))
        writeVdiLog(L"WARNING %s (id = %5i): wallThickness (%f) >= min( startRadius (%f), endRadius (%f) )\r\n",
                    code.GetString(), id, w, r1, r2);
    // The result goes straight into entity, so a failure leaves null there and not the caller's
    // earlier value. createRURB takes the wall thickness itself, hence no subtraction here.
    entity = createRURB(angle, R, r1, r2, w);
    if (entity == nullptr) {
        writeVdiLog(L"ERROR %s (id = %5i): createRURB(openingAngle=%f, midCircleRadius=%f, startRadius=%f, "
                    L"endRadius=%f, wallThickness=%f) failed\r\n",
                    code.GetString(), id, angle, R, r1, r2, w);
        return false;
    }
    return true;
}
