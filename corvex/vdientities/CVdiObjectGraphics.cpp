/*
 * Builds the drawable entities of a VDI object. buildGraphics is the entry: it passes a repetition
 * to buildRepetition and other types to buildShape, which picks a builder by type. The builders
 * keep curves, regions and unfinished results in Owned lists, so an early return or an exception
 * frees them; finished entities change owner through handTo or release. Contour shapes go from
 * contourCurves through regionsOf to a solid. A repetition gets copies of its sources through the
 * provider in g_sourceGraphics, and the process-wide RepetitionChain links nested expansions so
 * that a cycle stops the outer levels too.
 */
#include "corvex/vdientities/CVdiObjectGraphics.h"

#include "corvex/vdi/VdiCurveChains.h"
#include "corvex/vdi/VdiLog.h"
#include "corvex/vdi/VdiPrimitiveElements.h"
#include "corvex/vdi/VdiReferenceElements.h"
#include "corvex/vdientities/CVdiObject.h"
#include "corvex/vdientities/qenDbVdiEntity.h"
#include "halvik/qenDbIdUtil.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcCmTransparency.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGeCircArc3d.h>
#include <mfc/CException.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

VdiSourceGraphics g_sourceGraphics = nullptr;

// The repetition sources being expanded, outermost first; whether the current chain met one again.
struct RepetitionChain {
    std::vector<AcDbObjectId> active;
    bool cycle = false;
};

// One chain for the process: nested expansions are reached through a callback that returns
// nothing, so this shared state is how the levels see each other.
RepetitionChain& repetitionChain()
{
    static RepetitionChain chain;
    return chain;
}

// Deletes what it still holds.
struct Owned {
    AcArray<AcDbEntity*> list;
    ~Owned() { deleteCurves(list); }
    // Emptying the list is what moves the ownership; otherwise the destructor would delete
    // entities that out now holds.
    void handTo(AcArray<AcDbEntity*>& out)
    {
        for (AcDbEntity* e : list)
            out.append(e);
        list.setLogicalLength(0);
    }
};

template <class T>
std::unique_ptr<T> fresh()
{
    return std::make_unique<T>();
}

// The curves of a contour in the contour plane: a line to each next vertex, an arc about each
// arc centre. A contour whose point 0 is an arc centre throws CInvalidArgException.
void contourCurves(const CArray<CVdi2DPnt>& points, const CArray<CVdiVal>& values, const AcGeMatrix3d& plane,
                   AcArray<AcDbEntity*>& curves)
{
    const int n = static_cast<int>(points.GetSize());
    auto at = [&points](int i) { return AcGePoint3d(points[i].x.GetValue(), points[i].y.GetValue(), 0.0); };
    int i = 0;
    while (i < n) {
        // The indices wrap so that the last point joins point 0: with n = 4 and zero values, i = 3
        // gives g = 0 and the closing line from 3 to 0.
        const int g = (i + 1) % n, h = (i + 2) % n;
        const double value = values[g].GetValue();
        AcDbEntity* curve = nullptr;
        // The value stored at g decides the piece that starts at i: 0 means a straight edge to g,
        // anything else makes g an arc centre with |value| as radius.
        if (value == 0.0) {
            curve = new AcDbLine(at(i), at(g));
            i += 1;
        } else {
            if (g == 0)
                AfxThrowInvalidArgException();
            const AcGePoint3d centre = at(g);
            // A negative value reverses the normal, so the arc runs clockwise seen from +Z.
            const AcGeVector3d normal = value < 0.0 ? -AcGeVector3d::kZAxis : AcGeVector3d::kZAxis;
            const AcGeVector3d from = at(i) - centre, to = at(h) - centre;
            double end = from.angleTo(to, normal);
            // Equal start and end directions give the angle 0, which here means a full turn: with
            // two points, a vertex and a centre, h wraps back to i and the piece is a whole
            // circle.
            if (end <= 0.0)
                end += 2.0 * kPi;
            // The angles count from the reference vector, hence the start at 0.
            const AcGeCircArc3d arc(centre, normal, from, std::fabs(value), 0.0, end);
            auto* dbArc = new AcDbArc;
            setDbArcFromGeArc(arc, dbArc);
            curve = dbArc;
            // The centre is no vertex, so it is skipped; the next piece starts at h, where this
            // arc ends.
            i += 2;
        }
        curve->transformBy(plane);
        curves.append(curve);
    }
}

// The regions of the curves; false when none can be made.
bool regionsOf(const AcArray<AcDbEntity*>& curves, Owned& regions)
{
    AcDbVoidPtrArray segments, made;
    for (AcDbEntity* curve : curves)
        segments.append(curve);
    const bool ok = AcDbRegion::createFromCurves(segments, made) == Acad::eOk;
    // Collected whatever the status, so that the caller's Owned frees anything that was created
    // before a failure.
    for (void* region : made)
        regions.list.append(static_cast<AcDbEntity*>(region));
    return ok && regions.list.length() > 0;
}

// The region of the object's contour for an extrusion or revolution. Without one the curves go
// to out in magenta (outline); other than one region gives none.
enum class ContourRegion { Made, Outline, None };

// On Made, region points into regions.list and stays owned there, so the caller must keep regions
// alive while it uses the pointer. On Outline, curves is empty afterwards.
ContourRegion contourRegion(const CVdiObject& o, Owned& curves, Owned& regions, AcArray<AcDbEntity*>& out,
                            AcDbRegion*& region)
{
    region = nullptr;
    contourCurves(o.contourPoints(), o.contourValues(), o.getContourPlaneMatrix(), curves.list);
    if (!regionsOf(curves.list, regions)) {
        for (AcDbEntity* curve : curves.list)
            curve->setColorIndex(6);
        curves.handTo(out);
        return ContourRegion::Outline;
    }
    if (regions.list.length() != 1)
        return ContourRegion::None;
    region = AcDbRegion::cast(regions.list[0]);
    return ContourRegion::Made;
}

// Callers store the status in a statement of its own first. With the construction call written as
// an argument beside std::move(solid), the parameter could take the pointer before the call and
// leave solid null. A solid that failed is deleted with the unique_ptr.
void appendSolid(std::unique_ptr<AcDb3dSolid> solid, Acad::ErrorStatus status, AcArray<AcDbEntity*>& out)
{
    if (status == Acad::eOk)
        out.append(solid.release());
}

bool buildExtrusion(const CVdiObject& o, AcArray<AcDbEntity*>& out)
{
    Owned curves, regions;
    AcDbRegion* region = nullptr;
    const ContourRegion made = contourRegion(o, curves, regions, out, region);
    // Outline counts as success because the contour's curves are already in out.
    if (made != ContourRegion::Made)
        return made == ContourRegion::Outline;
    const AcGePoint3d start = o.contourPlaneOrigin();
    // The path starts at the plane's origin and follows X cross Y; the 0.0 passed to the extrusion
    // is its taper angle.
    const AcGeVector3d normal = o.contourPlaneXAxis().crossProduct(o.contourPlaneYAxis());
    AcDbLine path(start, start + normal * o.length().GetValue());
    auto solid = fresh<AcDb3dSolid>();
    const Acad::ErrorStatus status = solid->extrudeAlongPath(region, &path, 0.0);
    appendSolid(std::move(solid), status, out);
    return true;
}

bool buildRevolution(const CVdiObject& o, AcArray<AcDbEntity*>& out)
{
    Owned curves, regions;
    AcDbRegion* region = nullptr;
    const ContourRegion made = contourRegion(o, curves, regions, out, region);
    if (made != ContourRegion::Made)
        return made == ContourRegion::Outline;
    auto solid = fresh<AcDb3dSolid>();
    AcDbRevolveOptions options;
    // The object holds the angle in degrees, so 90 becomes pi/2 here; the 0.0 after it is the
    // start angle.
    if (solid->createRevolvedSolid(region, o.axisPoint(), o.axisDirection(), o.angle().GetValue() * kPi / 180.0, 0.0,
                                   options) == Acad::eOk) {
        solid->cleanBody();
        out.append(solid.release());
        return true;
    }
    // The revolution failed: show the contour in its own colour, together with the axis as a line
    // of 1000 times the direction vector.
    curves.handTo(out);
    out.append(new AcDbLine(o.axisPoint(), o.axisPoint() + o.axisDirection() * 1000.0));
    return true;
}

// Lofts between the first region of each contour, with no guides and no path. If either contour
// has no region the result is false and no outline is shown, unlike the extrusion. The regions
// stay owned by regionsA and regionsE.
bool buildLoft(const CVdiObject& o, AcArray<AcDbEntity*>& out)
{
    Owned curvesA, curvesE, regionsA, regionsE;
    contourCurves(o.contourPoints(), o.contourValues(), o.getContourPlaneMatrix(), curvesA.list);
    contourCurves(o.contourEPoints(), o.contourEValues(), o.getContourPlaneMatrix(), curvesE.list);
    if (!regionsOf(curvesA.list, regionsA) || !regionsOf(curvesE.list, regionsE))
        return false;
    AcArray<AcDbEntity*> sections, guides;
    sections.append(regionsA.list[0]);
    sections.append(regionsE.list[0]);
    auto solid = fresh<AcDb3dSolid>();
    AcDbLoftOptions options;
    if (solid->createLoftedSolid(sections, guides, nullptr, options) == Acad::eOk) {
        solid->cleanBody();
        out.append(solid.release());
    }
    return true;
}

// Extrudes a regular polygon in the YZ plane along X. The radius reaches to the middle of a side,
// not to a corner, so half a side is r * tan(pi / k): k = 4 and r = 10 give half = 10, a square of
// side 20. The edge count is cut to a whole number; 0 or less yields no edges and so no solid.
void buildPrism(const CVdiObject& o, AcArray<AcDbEntity*>& out)
{
    const int k = static_cast<int>(o.edges().GetValue());
    const double phi = 2.0 * kPi / k, r = o.radius().GetValue();
    const double half = r * std::tan(phi / 2.0);
    Owned edges, regions;
    for (int i = 0; i < k; ++i) {
        // Each turn by phi about X puts the end of the new edge on the start of the one before,
        // which closes the polygon after k edges.
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(phi * i, AcGeVector3d::kXAxis);
        edges.list.append(new AcDbLine(turn * AcGePoint3d(0.0, -half, r), turn * AcGePoint3d(0.0, half, r)));
    }
    if (!regionsOf(edges.list, regions))
        return;
    auto solid = fresh<AcDb3dSolid>();
    AcDbSweepOptions options;
    const Acad::ErrorStatus status =
        solid->createExtrudedSolid(regions.list[0], AcGeVector3d::kXAxis * o.length().GetValue(), options);
    appendSolid(std::move(solid), status, out);
}

// A pipe bend that starts at the origin heading along +X and turns about (0, R, 0), R being the
// bend radius. The start circle has radius2; the end circle has radius2 for eTOBO and radius3
// otherwise.
void buildTorus(const CVdiObject& o, AcArray<AcDbEntity*>& out)
{
    const double bendRadius = o.radius().GetValue(), alpha = o.angle().GetValue();
    const double endRadius = o.getType() == qenVdi::eTOBO ? o.radius2().GetValue() : o.radius3().GetValue();
    const AcGePoint3d centre(0.0, bendRadius, 0.0);
    auto solid = fresh<AcDb3dSolid>();
    // A full turn is built as a torus, where the end radius plays no part. It is created about the
    // origin and then moved, so that its tube passes through the origin as the bend does.
    if (alpha == 360.0) {
        if (solid->createTorus(bendRadius, o.radius2().GetValue()) == Acad::eOk) {
            solid->transformBy(AcGeMatrix3d::translation(centre - AcGePoint3d::kOrigin));
            out.append(solid.release());
        }
        return;
    }
    AcDbCircle start(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, o.radius2().GetValue());
    AcDbCircle end(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, endRadius);
    end.transformBy(AcGeMatrix3d::rotation(alpha * kPi / 180.0, AcGeVector3d::kZAxis, centre));
    // Seen from the centre the origin lies at 270 degrees, so the arc starts there. With R = 50
    // and alpha = 90 it ends at 360 degrees, at (50, 50, 0), just where the rotation above put the
    // end circle.
    AcDbArc path(centre, AcGeVector3d::kZAxis, bendRadius, 1.5 * kPi, (alpha + 270.0) * kPi / 180.0);
    AcArray<AcDbEntity*> sections, guides;
    sections.append(&start);
    sections.append(&end);
    AcDbLoftOptions options;
    const Acad::ErrorStatus status = solid->createLoftedSolid(sections, guides, &path, options);
    appendSolid(std::move(solid), status, out);
}

bool buildRepetition(const CVdiObject& o, AcArray<AcDbEntity*>& out)
{
    RepetitionChain& chain = repetitionChain();
    // An empty chain means this is the outermost repetition, so a cycle flag left by an earlier
    // build is cleared. Nested levels must not clear it.
    if (chain.active.empty())
        chain.cycle = false;
    const double asked = o.repetitions().GetValue();
    // Compared as a double, before the cast, because casting a value beyond the range of int is
    // undefined.
    if (asked > kMaxVdiRepetitions) {
        writeVdiLog(L"ERROR WIED: %.0f Wiederholungen \u00FCbersteigen die Grenze von %i!\r\n", asked,
                    kMaxVdiRepetitions);
        return false;
    }
    const int count = static_cast<int>(asked);
    if (count <= 0)
        return true;
    Owned made;
    for (int i = 0; i < o.ids().length(); ++i) {
        const AcDbObjectId id = o.ids()[i];
        // The chain holds sources, not the outermost repetition itself. If A repeats B and B
        // repeats A, and the provider rebuilds both, the chain grows to B, A before B is met
        // again.
        if (std::find(chain.active.begin(), chain.active.end(), id) != chain.active.end()) {
            writeVdiLog(L"ERROR WIED: Wiederholungselement %s wird in seinen eigenen Quellen wiederholt! "
                        L"Fehlerhafter Verweiszyklus.\r\n",
                        handleStringFromObjId(id, false).GetString());
            chain.cycle = true;
            return false;
        }
        qenDbVdiEntity* source = nullptr;
        // A source that cannot be opened as a VDI entity is left out; the others are still
        // repeated.
        if (acdbOpenObject(source, id, AcDb::kForRead) != Acad::eOk)
            continue;
        chain.active.push_back(id);
        try {
            if (g_sourceGraphics != nullptr)
                g_sourceGraphics(*source, made.list);
        } catch (...) {
            // The chain outlives this call, so an id left in it by an exception would later be
            // reported as a cycle.
            chain.active.pop_back();
            source->close();
            throw;
        }
        chain.active.pop_back();
        source->close();
        // The provider returns nothing, so the flag is how a cycle found deeper down makes this
        // level fail as well.
        if (chain.cycle)
            return false;
    }
    // Counts the entities of the finished result, sources included. The product is formed in 64
    // bits so that it cannot overflow before the comparison.
    if (static_cast<long long>(count) * made.list.length() > kMaxVdiRepeatedEntities) {
        writeVdiLog(L"ERROR WIED: %i Wiederholungen von %i Elementen \u00FCbersteigen die Grenze von %i!\r\n", count,
                    made.list.length(), kMaxVdiRepeatedEntities);
        return false;
    }
    const AcGeMatrix3d step = o.getRepetitionStep();
    int passStart = 0;
    // Each pass copies just the entities of the pass before, so the step accumulates. With count =
    // 3 and two source entities, pass 1 copies 0-1 to 2-3 and pass 2 copies 2-3 to 4-5, six in
    // total. passEnd is fixed before the inner loop because the list grows inside it.
    for (int pass = 1; pass < count; ++pass) {
        const int passEnd = made.list.length();
        for (int j = passStart; j < passEnd; ++j) {
            AcDbEntity* copy = nullptr;
            if (made.list[j]->getTransformedCopy(step, copy) == Acad::eOk && copy != nullptr)
                made.list.append(copy);
        }
        passStart = passEnd;
    }
    // Nothing reaches out before this point, so a failed repetition leaves the caller's list as it
    // was.
    made.handTo(out);
    return true;
}

// The entities of every type but the repetition, appended to out.
bool buildShape(const CVdiObject& o, AcArray<AcDbEntity*>& out)
{
    const double length = o.length().GetValue(), radius = o.radius().GetValue();
    switch (o.getType()) {
    case qenVdi::eTRAN:
        return buildExtrusion(o, out);
    case qenVdi::eROTA:
        return buildRevolution(o, out);
    case qenVdi::eALBK:
        return buildLoft(o, out);
    case qenVdi::eQUAD: {
        const double width = o.width().GetValue(), height = o.height().GetValue();
        auto solid = fresh<AcDb3dSolid>();
        if (solid->createBox(length, width, height) == Acad::eOk) {
            // createBox centres the box on the origin; the shift puts one corner there. A box of
            // 100 x 20 x 10 gets its centre at (50, 10, 5).
            solid->transformBy(AcGeMatrix3d::translation(AcGeVector3d(length / 2, width / 2, height / 2)));
            out.append(solid.release());
        }
        return true;
    }
    case qenVdi::eVKNT:
        buildPrism(o, out);
        return true;
    case qenVdi::eZYLI: {
        AcDbCircle circle(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, radius);
        auto solid = fresh<AcDb3dSolid>();
        AcDbSweepOptions options;
        const Acad::ErrorStatus status = solid->createExtrudedSolid(&circle, AcGeVector3d::kXAxis * length, options);
        appendSolid(std::move(solid), status, out);
        return true;
    }
    case qenVdi::eKEGL: {
        auto solid = fresh<AcDb3dSolid>();
        if (solid->createFrustum(length, radius, radius, o.radius2().GetValue()) == Acad::eOk) {
            // createFrustum centres the body on the origin with its axis along Z. This maps Z to X
            // and moves it by half the length, so it spans x = 0 to length, with radius at x = 0
            // and radius2 at the far end.
            AcGeMatrix3d turn;
            turn.setCoordSystem(AcGePoint3d(length / 2, 0.0, 0.0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                AcGeVector3d::kXAxis);
            solid->transformBy(turn);
            out.append(solid.release());
        }
        return true;
    }
    case qenVdi::eKUGL: {
        auto solid = fresh<AcDb3dSolid>();
        solid->createSphere(radius);
        out.append(solid.release());
        return true;
    }
    case qenVdi::eTOBO:
    case qenVdi::eTOBU:
        buildTorus(o, out);
        return true;
    default:
        return false;
    }
}

}  // namespace

// Returning the previous provider lets a caller put it back later; null switches sources off.
VdiSourceGraphics setVdiSourceGraphics(VdiSourceGraphics provider)
{
    const VdiSourceGraphics before = g_sourceGraphics;
    g_sourceGraphics = provider;
    return before;
}

bool buildGraphics(const CVdiObject& object, AcArray<AcDbEntity*>& entities)
{
    if (!object.isValid())
        return false;
    // Repetitions return before the colour and transparency settings below, so their copies keep
    // those of the sources. Exceptions from the provider also pass on to the caller.
    if (object.getType() == qenVdi::eWIED)
        return buildRepetition(object, entities);
    Owned made;
    try {
        if (!buildShape(object, made.list))
            return false;
    } catch (CException* e) {
        // A contour index outside the contour: nothing is drawn.
        e->Delete();
        return false;
    } catch (const std::exception&) {
        // A degenerate arc of the contour.
        return false;
    }
    const AcCmTransparency byBlock = [] {
        AcCmTransparency t;
        t.setMethod(AcCmTransparency::kByBlock);
        return t;
    }();
    for (AcDbEntity* e : made.list) {
        e->setTransparency(byBlock);
        // Colour index 0 is ByBlock. Curves are left alone so that a magenta outline stays
        // magenta.
        if (AcDb3dSolid::cast(e) != nullptr)
            e->setColorIndex(0);
    }
    // Must be read before handTo, which empties the list. It also turns a builder's true with
    // nothing made into false.
    const bool any = made.list.length() > 0;
    made.handTo(entities);
    return any;
}
