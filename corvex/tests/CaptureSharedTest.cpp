// The parts every capture family shares: the sink bodies that turn the three-point circle and
// arc, points and world lines into the family's own primitives, the forwarding geometries and
// the context and viewport answers.
#include "corvex/capture/qenCaptureGiContext.h"
#include "corvex/capture/qenCaptureGiDraws.h"
#include "corvex/capture/qenCaptureGiGeometry.h"
#include "corvex/capture/qenCaptureGiSubEntityTraits.h"
#include "corvex/capture/qenCaptureTraits.h"

#include <acad/AcDbLine.h>
#include <acad/AcDbXrecord.h>

#include <acad/AcGeCircArc3d.h>
#include <acad/AcGiGraphicsKernel.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A sink that keeps what reaches the family's own primitives.
class KeepingSink : public qenCaptureGiGeometry {
public:
    // Both circles and arcs are kept here, in the order they arrive.
    struct Circle {
        AcGePoint3d center;
        double radius;
        AcGeVector3d normal;
    };
    struct Polyline {
        std::vector<AcGePoint3d> points;
        bool hasNormal;
        AcGsMarker marker;
    };
    // The drawing overrides are const, so the lists they fill have to be mutable.
    mutable std::vector<Circle> circles;
    mutable std::vector<Polyline> polylines;
    // Filled by arcs only, so its indexes do not run parallel to those of circles.
    mutable std::vector<double> sweeps;
    // Model coordinates lie 10 below world coordinates in z. Both transform getters derive from
    // this one matrix and therefore always stay inverse to each other.
    AcGeMatrix3d toModel = AcGeMatrix3d::translation(AcGeVector3d(0, 0, -10));

    void getModelToWorldTransform(AcGeMatrix3d& xform) const override { xform = toModel.inverse(); }
    void getWorldToModelTransform(AcGeMatrix3d& xform) const override { xform = toModel; }
    // Pushing and popping is accepted but changes nothing; toModel stays in force throughout.
    bool pushModelTransform(const AcGeVector3d&) override { return true; }
    bool pushModelTransform(const AcGeMatrix3d&) override { return true; }
    bool popModelTransform() override { return true; }
    using qenCaptureGiGeometry::circle;
    using qenCaptureGiGeometry::circularArc;
    using qenCaptureGiGeometry::polyline;
    // Overriding one overload hides the inherited ones of the same name, which is why the using
    // lines above are needed to call the three-point form on this class.
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override
    {
        circles.push_back({center, radius, normal});
        return false;
    }
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal, const AcGeVector3d& start,
                     double sweep, AcGiArcType) const override
    {
        // For an arc the center field holds the start point, centre plus start vector, and not the
        // centre itself. The arc check further down depends on this.
        circles.push_back({center + start, radius, normal});
        sweeps.push_back(sweep);
        return false;
    }
    bool polyline(std::uint32_t n, const AcGePoint3d* points, const AcGeVector3d* normal,
                  AcGsMarker marker) const override
    {
        // The points are copied, as the array belongs to the caller. Of the normal only its
        // presence is kept.
        polylines.push_back({std::vector<AcGePoint3d>(points, points + n), normal != nullptr, marker});
        // True means stop. It is answered as soon as the number of kept polylines reaches
        // stopAfter, so with 2 the second call ends the drawing.
        return polylines.size() >= stopAfter;
    }
    // The remaining primitives keep nothing and answer false, that is, carry on.
    bool polygon(std::uint32_t, const AcGePoint3d*) const override { return false; }
    bool mesh(std::uint32_t, std::uint32_t, const AcGePoint3d*, const AcGiEdgeData*, const AcGiFaceData*,
              const AcGiVertexData*, bool) const override
    {
        return false;
    }
    bool shell(std::uint32_t, const AcGePoint3d*, std::uint32_t, const std::int32_t*, const AcGiEdgeData*,
               const AcGiFaceData*, const AcGiVertexData*, const resbuf*, bool) const override
    {
        return false;
    }
    bool draw(AcGiDrawable*) const override { return false; }

    // High enough that no test reaches it unless it sets a lower value.
    std::size_t stopAfter = 100;
};

TEST(CaptureSharedTest, ThreePointCircleTakesTheNormalOfTheArcThroughSecondFirstThird)
{
    KeepingSink sink;
    // Three points of the unit circle, counterclockwise as seen from +z. An arc through a, b, c
    // has the normal +z, so the circle is expected with -z.
    const AcGePoint3d a(1, 0, 0), b(0, 1, 0), c(-1, 0, 0);
    EXPECT_FALSE(sink.circle(a, b, c));
    ASSERT_EQ(sink.circles.size(), 1u);
    const AcGeCircArc3d forward(a, b, c);
    EXPECT_TRUE(sink.circles[0].center.isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_DOUBLE_EQ(sink.circles[0].radius, 1.0);
    EXPECT_TRUE(sink.circles[0].normal.isEqualTo(-forward.normal())) << "the other way than a, b, c";
    // Three points on a line make no circle.
    EXPECT_TRUE(sink.circle(a, AcGePoint3d(2, 0, 0), AcGePoint3d(3, 0, 0)));
    // The count is still 1, so the true answer came from the shared three-point code before the
    // sink's own circle was reached.
    EXPECT_EQ(sink.circles.size(), 1u);

    // The arc through three points: centre, start vector to the start point, sweep end - start.
    EXPECT_FALSE(sink.circularArc(a, b, c));
    ASSERT_EQ(sink.sweeps.size(), 1u);
    // From a over b to c is half a turn, so the sweep is pi.
    EXPECT_NEAR(sink.sweeps[0], std::acos(-1.0), 1e-12);
    // Index 1, because the circle at the start of the test took index 0.
    EXPECT_TRUE(sink.circles[1].center.isEqualTo(a));
}

TEST(CaptureSharedTest, PointsAndWorldLinesBecomePolylines)
{
    KeepingSink sink;
    const AcGePoint3d points[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const AcGsMarker markers[3] = {11, 12, 13};
    // A point becomes a polyline of length zero: the same point twice, without a normal and with
    // the marker at its own index.
    EXPECT_FALSE(sink.polypoint(3, points, nullptr, markers));
    ASSERT_EQ(sink.polylines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(sink.polylines[i].points.size(), 2u);
        EXPECT_EQ(sink.polylines[i].points[0], points[i]);
        EXPECT_EQ(sink.polylines[i].points[1], points[i]);
        EXPECT_FALSE(sink.polylines[i].hasNormal);
        EXPECT_EQ(sink.polylines[i].marker, markers[i]);
    }
    // The first polyline that answers true ends the points.
    sink.polylines.clear();
    // The kept polylines had to be cleared first: the limit is compared with the total, and the
    // three old ones would have stopped the drawing at the first point.
    sink.stopAfter = 2;
    EXPECT_TRUE(sink.polypoint(3, points));
    // The third point is never drawn.
    EXPECT_EQ(sink.polylines.size(), 2u);
    // Without a marker array each point gets -1.
    EXPECT_EQ(sink.polylines[0].marker, -1);

    sink.polylines.clear();
    sink.stopAfter = 100;
    // World z 10 becomes model z 0 through toModel, while x and y stay as they are.
    const AcGePoint3d world[2] = {{0, 0, 10}, {5, 0, 10}};
    sink.worldLine(world);
    ASSERT_EQ(sink.polylines.size(), 1u);
    EXPECT_EQ(sink.polylines[0].points[0], AcGePoint3d(0, 0, 0)) << "in model coordinates";
    EXPECT_EQ(sink.polylines[0].points[1], AcGePoint3d(5, 0, 0));
    EXPECT_EQ(sink.polylines[0].marker, -1);

    // Ignored primitives answer true and reach nothing.
    EXPECT_TRUE(sink.xline(world[0], world[1]));
    EXPECT_TRUE(sink.ray(world[0], world[1]));
    EXPECT_TRUE(sink.text(world[0], AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 1.0, 0.0, L"x"));
    EXPECT_TRUE(sink.ellipticalArc(world[0], AcGeVector3d::kZAxis, 2.0, 1.0, 0.0, 1.0, 0.0));
    // Unlike the ignored primitives above, the clip boundary answers false.
    EXPECT_FALSE(sink.pushClipBoundary(nullptr));
    EXPECT_EQ(sink.pushPositionTransform(kAcGiViewportPosition, AcGePoint3d(1, 1, 1)), AcGeMatrix3d::kIdentity);
    // The one polyline is still the world line, so none of the calls above reached the sink.
    EXPECT_EQ(sink.polylines.size(), 1u);
}

TEST(CaptureSharedTest, GeometriesForwardToTheirSinkAndViewportAnswers)
{
    qenCaptureViewportGeometry<KeepingSink> viewportGeometry;
    const AcGePoint3d points[2] = {{0, 0, 0}, {1, 0, 0}};
    // The geometry holds its own sink and hands on both the arguments and the sink's answer.
    EXPECT_FALSE(viewportGeometry.polyline(2, points, nullptr, 7));
    ASSERT_EQ(viewportGeometry.sink().polylines.size(), 1u);
    EXPECT_EQ(viewportGeometry.sink().polylines[0].marker, 7);
    // Eye and device coordinates are not drawn.
    EXPECT_TRUE(viewportGeometry.polylineEye(2, points));
    EXPECT_TRUE(viewportGeometry.polygonDc(2, points));
    EXPECT_EQ(viewportGeometry.sink().polylines.size(), 1u);

    qenCaptureGiViewport viewport;
    EXPECT_TRUE(viewport.layerVisible(AcDbObjectId()));
    EXPECT_EQ(viewport.viewDir(), AcGeVector3d(0, 0, 1));
    EXPECT_EQ(viewport.linetypeGenerationCriteria(), 0.001);
    // A recognisable value is set beforehand, so that any write by the viewport would show.
    AcGePoint3d untouched(1, 2, 3);
    viewport.getCameraLocation(untouched);
    EXPECT_EQ(untouched, AcGePoint3d(1, 2, 3));
    bool front = false, back = false;
    double f = 7.0, b = 8.0;
    // The answer is true although the distance passed in keeps its 7.0.
    EXPECT_TRUE(viewport.getFrontAndBackClipValues(front, back, f, b));
    EXPECT_EQ(f, 7.0);

    qenCaptureGiContext context;
    EXPECT_FALSE(context.isPsOut());
    EXPECT_EQ(context.effectiveColor(), AcCmEntityColor(0, 0, 0));
    ASSERT_NE(context.graphicsKernel(), nullptr);
    // The second context is a temporary; an equal pointer shows that the kernel does not belong to
    // a single context.
    EXPECT_EQ(context.graphicsKernel(), qenCaptureGiContext().graphicsKernel()) << "one for all families";

    qenCaptureTraitStore store;
    store.thickness = 5.0;
    // The fill type comes from the argument, whereas the other members return to fixed defaults.
    store.reset(kAcGiFillNever);
    EXPECT_EQ(store.thickness, 0.0);
    EXPECT_EQ(store.fillType, kAcGiFillNever);
    EXPECT_EQ(store.lineWeight, AcDb::kLnWtByLwDefault);
    EXPECT_TRUE(store.sectionable);
    EXPECT_EQ(store.color, AcCmEntityColor(0, 0, 0));
}

// Traits that note the order of the setters a family tells its consumer about.
class NotingTraits : public qenCaptureGiSubEntityTraits {
public:
    // An override has to store the value itself as well as note the call, since color() and
    // trueColor() are read back later.
    void setColor(std::uint16_t color) override
    {
        m_traits.color.setColorIndex(static_cast<std::int16_t>(color));
        calls.push_back("color");
    }
    void setTrueColor(const AcCmEntityColor& color) override
    {
        m_traits.color = color;
        calls.push_back("trueColor");
    }
    // Stored but not noted, so calls lists colour setters only.
    void setMaterial(AcDbObjectId materialId) override { m_traits.material = materialId; }
    std::vector<std::string> calls;
};

TEST(CaptureSharedTest, TraitsComeFromTheEntityOrTheParent)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    line.setColorIndex(3);
    line.setLinetypeScale(2.5);
    line.setLineWeight(AcDb::kLnWt050);
    NotingTraits traits;
    NotingTraits parent;
    // The parent differs from the line in colour, scale and weight, so a value taken from the
    // wrong source cannot pass.
    parent.setColor(5);
    parent.setLineTypeScale(4.0);
    parent.setLineWeight(AcDb::kLnWt013);
    setTraitsFromEntityOrParent(&line, traits, parent);
    // An entity's colour is passed on whole through setTrueColor, even though it was set by index
    // here. The index setter must not be called in addition.
    EXPECT_EQ(traits.calls, std::vector<std::string>{"trueColor"});
    EXPECT_EQ(traits.trueColor(), line.entityColor());
    EXPECT_EQ(traits.lineTypeScale(), 2.5);
    EXPECT_EQ(traits.lineWeight(), AcDb::kLnWt050);

    // Not an entity: the parent's, its colour by index.
    AcDbXrecord record;
    NotingTraits other;
    setTraitsFromEntityOrParent(&record, other, parent);
    EXPECT_EQ(other.calls, std::vector<std::string>{"color"});
    EXPECT_EQ(other.color(), 5);
    EXPECT_EQ(other.lineTypeScale(), 4.0);
    EXPECT_EQ(other.lineWeight(), AcDb::kLnWt013);
}

}  // namespace
