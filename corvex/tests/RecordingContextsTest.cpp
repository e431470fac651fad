// The recording drawing contexts: their answers, the forwarding of geometry calls to the
// recording geometry, the traits they keep and the registration of their classes.
#include "corvex/display/qenAcGiWorldDraw.h"

#include "VirtualSlot.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/acrxAbort.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Keeps what it receives; answers `answer`.
class LoggingGeometry : public qenAcGiGeometry {
public:
    struct Polyline {
        std::vector<AcGePoint3d> points;
        AcGsMarker marker;
        bool hasNormal;
    };
    // Given back by each logged call that has an answer, so a test can tell a forwarded answer
    // from one the context makes up itself.
    bool answer = false;
    std::vector<std::string> calls;
    std::vector<Polyline> polylines;
    AcGePoint3d center;
    double radius = 0.0;

    // Fills the transform stack of the base class directly. The overridden pushModelTransform
    // calls only log, so without this the stack would stay empty and the inherited transform
    // getters could not be tested.
    void pushTransform(const AcGeMatrix3d& m) { m_modelTransforms.insert(m_modelTransforms.begin(), m); }

    bool pushModelTransform(const AcGeMatrix3d&) override { return log("push matrix"); }
    bool pushModelTransform(const AcGeVector3d&) override { return log("push vector"); }
    bool popModelTransform() override { return log("pop"); }
    bool circle(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&) override { return log("circle 3"); }
    bool circle(const AcGePoint3d& c, double r, const AcGeVector3d&) override
    {
        center = c;
        radius = r;
        return log("circle");
    }
    bool circularArc(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&, AcGiArcType) override
    {
        return log("arc 3");
    }
    bool circularArc(const AcGePoint3d&, double, const AcGeVector3d&, const AcGeVector3d&, double,
                     AcGiArcType) override
    {
        return log("arc");
    }
    bool polyline(std::uint32_t n, const AcGePoint3d* pts, const AcGeVector3d* normal, AcGsMarker marker) override
    {
        // The points are copied because the caller's array need not outlive the call. Of the
        // normal only its presence is kept, which is what the polypoint test asks for.
        polylines.push_back({std::vector<AcGePoint3d>(pts, pts + n), marker, normal != nullptr});
        return log("polyline");
    }
    bool polygon(std::uint32_t, const AcGePoint3d*) override { return log("polygon"); }
    bool mesh(std::uint32_t, std::uint32_t, const AcGePoint3d*, const AcGiEdgeData*, const AcGiFaceData*,
              const AcGiVertexData*, bool) override
    {
        return log("mesh");
    }
    bool shell(std::uint32_t, const AcGePoint3d*, std::uint32_t, const std::int32_t*, const AcGiEdgeData*,
               const AcGiFaceData*, const AcGiVertexData*, const resbuf*, bool) override
    {
        return log("shell");
    }
    bool text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
              const ACHAR*) override
    {
        return log("text");
    }
    bool text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const ACHAR*, std::int32_t, bool,
              const AcGiTextStyle&) override
    {
        return log("styled text");
    }
    bool xline(const AcGePoint3d&, const AcGePoint3d&) override { return log("xline"); }
    bool ray(const AcGePoint3d&, const AcGePoint3d&) override { return log("ray"); }
    bool pline(const AcDbPolyline&, std::uint32_t, std::uint32_t) override { return log("pline"); }
    bool draw(AcGiDrawable*) override { return log("draw"); }
    bool pushClipBoundary(AcGiClipBoundary*) override { return log("push clip"); }
    void popClipBoundary() override { log("pop clip"); }
    bool worldLine(const AcGePoint3d[2]) override { return log("world line"); }

private:
    bool log(const char* name)
    {
        calls.emplace_back(name);
        return answer;
    }
};

// Every drawing call of the host geometry once; answers the calls' answers.
std::vector<bool> drawEverything(AcGiGeometry& g)
{
    const AcGePoint3d p[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // A face list as shell expects it: the number of corners, then their indices into p. The 4
    // passed to shell is the length of this list, not the number of faces.
    const std::int32_t faces[4] = {3, 0, 1, 2};
    AcGiTextStyle style;
    // A braced list is evaluated from left to right, so the log of a recorder has exactly this
    // order. popClipBoundary has no answer and cannot stand here; the tests call it on its own
    // afterwards. pline is not called either and has no entry in the expected log.
    return {g.pushModelTransform(AcGeMatrix3d::kIdentity),
            g.pushModelTransform(AcGeVector3d::kZAxis),
            g.popModelTransform(),
            g.circle(p[0], p[1], p[2]),
            g.circle(p[0], 1.0, AcGeVector3d::kZAxis),
            g.circularArc(p[0], p[1], p[2]),
            g.circularArc(p[0], 1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0),
            g.polyline(3, p),
            g.polygon(3, p),
            g.mesh(1, 3, p),
            g.shell(3, p, 4, faces),
            g.text(p[0], AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 1.0, 0.0, L"a"),
            g.text(p[0], AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"a", -1, false, style),
            g.xline(p[0], p[1]),
            g.ray(p[0], p[1]),
            g.draw(nullptr),
            g.pushClipBoundary(nullptr),
            g.worldLine(p)};
}

// The contexts are shared by the tests of this process. The null checks on recorder and traits
// pointer therefore hold only if each test that sets one of them puts null back before it ends.
TEST(RecordingContexts, FreshContextsAnswerTheirSettings)
{
    qenAcGiWorldDraw& wd = getGlQenWd();
    qenAcGiViewportDraw& vpd = getGlQenVpd();
    EXPECT_EQ(wd.regenType(), 4);
    EXPECT_DOUBLE_EQ(wd.deviation(kAcGiMaxDevForCircle, AcGePoint3d::kOrigin), 1000.0);
    EXPECT_EQ(vpd.regenType(), 3);
    EXPECT_DOUBLE_EQ(vpd.deviation(kAcGiMaxDevForFacet, AcGePoint3d(5, 5, 5)), 1000.0);
    EXPECT_EQ(wd.numberOfIsolines(), 3u);
    EXPECT_EQ(vpd.numberOfIsolines(), 1u);
    EXPECT_EQ(wd.m_geometry.m_recorder, nullptr);
    EXPECT_EQ(vpd.m_geometry.m_recorder, nullptr);
    EXPECT_EQ(getGlSubEntityTraitsPtr(), nullptr);
    EXPECT_DOUBLE_EQ(getGlThickness(), 0.0);
    setGlThickness(2.5);
    EXPECT_DOUBLE_EQ(getGlThickness(), 2.5);

    EXPECT_FALSE(wd.regenAbort() || wd.isDragging() || wd.secondaryCall());
    // Addresses are compared, not values: the raw geometry has to be the very object that
    // geometry() answers, so a recorder set on it is seen through either access.
    EXPECT_EQ(wd.rawGeometry(), &wd.geometry());
    EXPECT_EQ(wd.context(), &wd.m_context);
    EXPECT_EQ(vpd.rawGeometry(), &vpd.geometry());
    EXPECT_EQ(&vpd.viewport(), &vpd.m_viewport);
    EXPECT_EQ(vpd.sequenceNumber(), 0u);
    // The number is an arbitrary one: the id is accepted although the context itself names no
    // viewport object.
    EXPECT_TRUE(vpd.isValidId(1234));
    EXPECT_TRUE(vpd.viewportObjectId().isNull());
}

// The answers of context and viewport that do not depend on a drawing being displayed. The out
// parameters start with values other than the usual defaults, so that a call which leaves them
// alone can be told from one which resets them.
TEST(RecordingContexts, ContextAndViewportAnswers)
{
    AcDbDatabase db(true, true);
    // The context looks its database up in the host services, so db has to be made the working
    // database before the question is asked.
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    qenAcGiContext context;
    EXPECT_FALSE(context.isPsOut() || context.isPlotGeneration() || context.isBoundaryClipping());
    EXPECT_EQ(context.database(), &db);
    // Cleared while db still lives; otherwise the host services would keep pointing at a destroyed
    // database after the test.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);

    qenAcGiViewport viewport;
    // The scaling by 3 has to come back unchanged: the call does not write an identity into m. The
    // camera point below is checked the same way.
    AcGeMatrix3d m = AcGeMatrix3d::scaling(3.0);
    viewport.getWorldToEyeTransform(m);
    EXPECT_EQ(m, AcGeMatrix3d::scaling(3.0));
    AcGePoint3d camera(1, 2, 3);
    viewport.getCameraLocation(camera);
    EXPECT_EQ(camera, AcGePoint3d(1, 2, 3));
    EXPECT_FALSE(viewport.isPerspective());
    bool front = false, back = false;
    double f = 7, b = 8;
    // True does not mean that the clip values were filled in: f still holds the 7 it had before.
    EXPECT_TRUE(viewport.getFrontAndBackClipValues(front, back, f, b));
    EXPECT_DOUBLE_EQ(f, 7);
    EXPECT_EQ(viewport.viewportId(), 0u);
    EXPECT_EQ(viewport.acadWindowId(), 0);
    EXPECT_DOUBLE_EQ(viewport.linetypeScaleMultiplier(), 1.0);
    EXPECT_DOUBLE_EQ(viewport.linetypeGenerationCriteria(), 0.001);
    EXPECT_EQ(viewport.viewDir(), AcGeVector3d::kZAxis);
}

// Covers three things in turn: the values of fresh traits, setters that store and setters that are
// ignored, and the global pointer through which both drawing contexts find their traits.
TEST(RecordingContexts, TraitsKeepWhatTheyKeepAndIgnoreTheRest)
{
    qenAcGiSubEntityTraits traits;
    EXPECT_EQ(traits.color(), 7);
    // The colour index and the true colour are separate values: index 7 stands next to an RGB
    // colour of 0, 0, 0.
    EXPECT_EQ(traits.trueColor().colorMethod(), AcCmEntityColor::kByColor);
    EXPECT_EQ(traits.trueColor(), AcCmEntityColor(0, 0, 0));
    EXPECT_EQ(traits.fillType(), kAcGiFillNever);
    EXPECT_EQ(traits.lineWeight(), AcDb::kLnWtByLayer);
    EXPECT_DOUBLE_EQ(traits.lineTypeScale(), 1.0);
    EXPECT_DOUBLE_EQ(traits.thickness(), 0.0);
    AcDbObjectId id;
    // The answer is the kind of plot style name; the id itself is returned through the argument.
    // Fresh traits answer 0.
    EXPECT_EQ(traits.getPlotStyleNameId(id), 0);

    traits.setFillType(kAcGiFillAlways);
    EXPECT_EQ(traits.fillType(), kAcGiFillAlways);
    AcDbDatabase db(true, true);
    // Layer zero is simply an id that exists. It also serves as plot style and material below,
    // which works because the traits store an id without looking at the class of its object.
    const AcDbObjectId layer = db.layerZero();
    traits.setPlotStyleName(AcDb::kPlotStyleNameById, layer);
    EXPECT_EQ(traits.getPlotStyleNameId(id), AcDb::kPlotStyleNameById);
    EXPECT_EQ(id, layer);
    traits.setColor(3);
    traits.setLayer(layer);
    traits.setMaterial(layer);
    traits.setThickness(0.5);
    EXPECT_EQ(traits.color(), 3);
    EXPECT_EQ(traits.layerId(), layer);
    EXPECT_EQ(traits.materialId(), layer);
    EXPECT_DOUBLE_EQ(traits.thickness(), 0.5);

    // Draw and shadow flags are not stored: the setters answer status 1 and the getters keep
    // giving their default, here 0 after a request for solid fill.
    EXPECT_EQ(traits.setDrawFlags(AcGiSubEntityTraits::kDrawSolidFill), Acad::ErrorStatus(1));
    EXPECT_EQ(traits.drawFlags(), 0u);
    EXPECT_EQ(traits.setShadowFlags(AcGiSubEntityTraits::kShadowsIgnore), Acad::ErrorStatus(1));
    EXPECT_EQ(traits.shadowFlags(), AcGiSubEntityTraits::kShadowsCastAndReceive);
    // This setter has no status to answer, so that the value was dropped shows only in the getter,
    // which still gives a default transparency.
    traits.setTransparency(AcCmTransparency(std::uint8_t(50)));
    EXPECT_EQ(traits.transparency(), AcCmTransparency());

    // Both contexts answer the stored traits; a default set before any is stored.
    EXPECT_EQ(getGlQenWd().subEntityTraits().color(), 7);
    // The accessor returns a reference to the pointer, so one assignment switches both contexts.
    getGlSubEntityTraitsPtr() = &traits;
    EXPECT_EQ(&getGlQenWd().subEntityTraits(), &traits);
    EXPECT_EQ(&getGlQenVpd().subEntityTraits(), &traits);
    // traits is a local object; leaving its address behind would give later tests a dangling
    // pointer.
    getGlSubEntityTraitsPtr() = nullptr;
}

// Hangs one recorder behind the shared world geometry, then behind the viewport geometry as well,
// and compares the log with the calls made. It also pins the calls that are answered without the
// recorder.
TEST(RecordingContexts, GeometryCallsReachTheRecordingGeometryUnchanged)
{
    LoggingGeometry recorder;
    // True is the telling value here: a geometry without a recorder answers false to the same
    // calls, as the last geometry test shows.
    recorder.answer = true;
    qenAcGiWorldGeometry& world = getGlQenWd().m_geometry;
    world.m_recorder = &recorder;
    const std::vector<bool> answers = drawEverything(world);
    // Called after the others, so its entry is the last in the log, behind the world line.
    world.popClipBoundary();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"push matrix", "push vector", "pop", "circle 3", "circle", "arc 3", "arc",
                                        "polyline", "polygon", "mesh", "shell", "text", "styled text", "xline",
                                        "ray", "draw", "push clip", "world line", "pop clip"}));
    EXPECT_EQ(answers, std::vector<bool>(answers.size(), true));
    EXPECT_EQ(recorder.center, AcGePoint3d(0, 0, 0));
    // The radius starts at 0.0, so 1.0 proves that the argument of the centre-and-radius circle
    // came through.
    EXPECT_DOUBLE_EQ(recorder.radius, 1.0);

    // Not handed on.
    recorder.calls.clear();
    // The recorder still answers true, so the identities and the false answers below can only come
    // from the world geometry itself. The emptied log confirms that nothing was passed on.
    EXPECT_EQ(world.pushPositionTransform(kAcGiScreenPosition, AcGePoint3d(1, 2, 3)), AcGeMatrix3d::kIdentity);
    EXPECT_EQ(world.pushOrientationTransform(kAcGiScreenOrientation), AcGeMatrix3d::kIdentity);
    EXPECT_FALSE(world.ellipticalArc(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0, 1.0, 0.0, 1.0, 0.0, kAcGiArcSimple));
    EXPECT_FALSE(world.rowOfDots(3, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    EXPECT_TRUE(recorder.calls.empty());

    // The transforms come from the recording geometry's stack.
    AcGeMatrix3d m;
    // The pushes made by drawEverything were only logged and never reached the stack, so the
    // transform is still the identity.
    world.getModelToWorldTransform(m);
    EXPECT_EQ(m, AcGeMatrix3d::kIdentity);
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3));
    recorder.pushTransform(shift);
    world.getModelToWorldTransform(m);
    EXPECT_EQ(m, shift);
    // The opposite direction is the inverse of the same stack entry, here a shift by (-1, -2, -3).
    world.getWorldToModelTransform(m);
    EXPECT_EQ(m, shift.inverse());

    qenAcGiViewportGeometry& viewport = getGlQenVpd().m_geometry;
    // Both geometries now share one recorder, so the log is emptied before the viewport's calls
    // are counted.
    viewport.m_recorder = &recorder;
    recorder.calls.clear();
    EXPECT_TRUE(viewport.circle(AcGePoint3d::kOrigin, 2.0, AcGeVector3d::kZAxis));
    const AcGePoint3d eye[2] = {{0, 0, 0}, {1, 1, 0}};
    // Calls in eye and display coordinates answer true but are not recorded. A caller is told that
    // they succeeded, while the log below holds the circle alone.
    EXPECT_TRUE(viewport.polylineEye(2, eye) && viewport.polygonEye(2, eye) && viewport.polylineDc(2, eye) &&
                viewport.polygonDc(2, eye));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"circle"});
    // The recorder ends with this test and the geometries do not, so both pointers have to be
    // cleared.
    world.m_recorder = nullptr;
    viewport.m_recorder = nullptr;
}

// The recording geometry has no operation for single points, so polypoint sends each one as a
// polyline whose two points are equal. It stops at the first polyline answered with true and gives
// that answer back; with only false answers it goes through all points and answers false.
TEST(RecordingContexts, PointsArriveAsTwoPointPolylinesUntilOneAnswersTrue)
{
    LoggingGeometry recorder;
    qenAcGiWorldGeometry& world = getGlQenWd().m_geometry;
    world.m_recorder = &recorder;
    const AcGePoint3d points[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_FALSE(world.polypoint(3, points));
    ASSERT_EQ(recorder.polylines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(recorder.polylines[i].points.size(), 2u);
        EXPECT_EQ(recorder.polylines[i].points[0], points[i]);
        EXPECT_EQ(recorder.polylines[i].points[1], points[i]);
        // Without a marker array the marker is -1, and without normals a null normal is passed on.
        EXPECT_EQ(recorder.polylines[i].marker, -1);
        EXPECT_FALSE(recorder.polylines[i].hasNormal);
    }
    recorder.polylines.clear();
    // Now the first point already ends the loop: one polyline arrives instead of three, carrying
    // marker 7 and a normal, and markers 8 and 9 are never used.
    recorder.answer = true;
    const AcGsMarker markers[3] = {7, 8, 9};
    const AcGeVector3d normals[3] = {AcGeVector3d::kZAxis, AcGeVector3d::kZAxis, AcGeVector3d::kZAxis};
    EXPECT_TRUE(world.polypoint(3, points, normals, markers));
    ASSERT_EQ(recorder.polylines.size(), 1u);
    EXPECT_EQ(recorder.polylines[0].marker, 7);
    EXPECT_TRUE(recorder.polylines[0].hasNormal);
    world.m_recorder = nullptr;
}

// Pins the order of the virtual functions of the recording geometry. A function added, removed or
// moved before the last one shifts those behind it and fails here, which matters to callers that
// rely on the binary layout of the class.
TEST(RecordingContexts, RecordingGeometryOperationsTakeTheirSlotsInOrder)
{
    using G = qenAcGiGeometry;
    using PushMatrix = bool (G::*)(const AcGeMatrix3d&);
    using PushVector = bool (G::*)(const AcGeVector3d&);
    using Circle3 = bool (G::*)(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&);
    using CircleC = bool (G::*)(const AcGePoint3d&, double, const AcGeVector3d&);
    using Arc3 = bool (G::*)(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&, AcGiArcType);
    using ArcC = bool (G::*)(const AcGePoint3d&, double, const AcGeVector3d&, const AcGeVector3d&, double,
                             AcGiArcType);
    using Text1 = bool (G::*)(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
                              const ACHAR*);
    using Text2 = bool (G::*)(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const ACHAR*,
                              std::int32_t, bool, const AcGiTextStyle&);
    // The position in this array is the expected slot, from 0 for getModelToWorldTransform to 21
    // for worldLine. Overloaded names need the casts, since the address of circle alone would be
    // ambiguous.
    const std::ptrdiff_t slots[] = {
        slotOf(&G::getModelToWorldTransform),
        slotOf(&G::getWorldToModelTransform),
        slotOf(static_cast<PushMatrix>(&G::pushModelTransform)),
        slotOf(static_cast<PushVector>(&G::pushModelTransform)),
        slotOf(&G::popModelTransform),
        slotOf(static_cast<Circle3>(&G::circle)),
        slotOf(static_cast<CircleC>(&G::circle)),
        slotOf(static_cast<Arc3>(&G::circularArc)),
        slotOf(static_cast<ArcC>(&G::circularArc)),
        slotOf(&G::polyline),
        slotOf(&G::polygon),
        slotOf(&G::mesh),
        slotOf(&G::shell),
        slotOf(static_cast<Text1>(&G::text)),
        slotOf(static_cast<Text2>(&G::text)),
        slotOf(&G::xline),
        slotOf(&G::ray),
        slotOf(&G::pline),
        slotOf(&G::draw),
        slotOf(&G::pushClipBoundary),
        slotOf(&G::popClipBoundary),
        slotOf(&G::worldLine),
    };
    // The message counts from 1, so slot 0 is reported as operation 1.
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(std::size(slots)); ++i)
        EXPECT_EQ(slots[i], i) << "operation " << i + 1;
}

// Uses geometries of its own instead of the shared ones, so no recorder can be left over from
// another test. Without a recorder each call has to answer false rather than follow the null
// pointer.
TEST(RecordingContexts, GeometryWithoutRecordingGeometryDrawsNothing)
{
    qenAcGiWorldGeometry world;
    qenAcGiViewportGeometry viewport;
    // The casts give the list one element type; the calls then go through the host's base class,
    // as they do when an entity draws itself.
    for (AcGiGeometry* g : {static_cast<AcGiGeometry*>(&world), static_cast<AcGiGeometry*>(&viewport)}) {
        const std::vector<bool> answers = drawEverything(*g);
        EXPECT_EQ(answers, std::vector<bool>(answers.size(), false));
        g->popClipBoundary();
        const AcGePoint3d point(1, 1, 1);
        EXPECT_FALSE(g->polypoint(1, &point));
        // The scaling by 2 has to be overwritten: without a recorder the geometry writes an
        // identity, unlike the viewport's eye transform, which leaves the argument alone.
        AcGeMatrix3d m = AcGeMatrix3d::scaling(2.0);
        g->getWorldToModelTransform(m);
        EXPECT_EQ(m, AcGeMatrix3d::kIdentity);
    }
}

// Turns an abort of the host into an exception, so that a test can expect a failed registration
// and carry on. The handler is global, which is why TearDown takes it out again.
class RecordingContextClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        acrxSetAbortHandler([](const ACHAR* text) {
            // Narrows the text character by character, which is enough for the plain ASCII message
            // compared below.
            throw std::runtime_error(std::string(text, text + std::char_traits<wchar_t>::length(text)));
        });
    }
    void TearDown() override { acrxSetAbortHandler({}); }
};

// Registers each recording class twice and checks the class object found under its name, including
// the factory. The second registration has to recognise the first one instead of aborting or
// putting another class object in its place.
TEST_F(RecordingContextClasses, ShortFormRegistrationUnderTheHostBases)
{
    // Static functions and names of one class, so that the same checks can run over all seven.
    struct Expected {
        void (*init)();
        AcRxClass* (*desc)();
        const wchar_t* name;
        const wchar_t* parent;
    };
    const Expected classes[] = {
        {&qenAcGiContext::rxInit, &qenAcGiContext::desc, L"qenAcGiContext", L"AcGiContext"},
        {&qenAcGiSubEntityTraits::rxInit, &qenAcGiSubEntityTraits::desc, L"qenAcGiSubEntityTraits",
         L"AcGiSubEntityTraits"},
        {&qenAcGiWorldDraw::rxInit, &qenAcGiWorldDraw::desc, L"qenAcGiWorldDraw", L"AcGiWorldDraw"},
        {&qenAcGiWorldGeometry::rxInit, &qenAcGiWorldGeometry::desc, L"qenAcGiWorldGeometry",
         L"AcGiWorldGeometry"},
        {&qenAcGiViewportDraw::rxInit, &qenAcGiViewportDraw::desc, L"qenAcGiViewportDraw", L"AcGiViewportDraw"},
        {&qenAcGiViewportGeometry::rxInit, &qenAcGiViewportGeometry::desc, L"qenAcGiViewportGeometry",
         L"AcGiViewportGeometry"},
        {&qenAcGiViewport::rxInit, &qenAcGiViewport::desc, L"qenAcGiViewport", L"AcGiViewport"},
    };
    for (const Expected& c : classes) {
        // Adds the class name to the message of a failing check; the loop would otherwise not show
        // which class it was.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<wchar_t>::length(c.name)));
        c.init();
        AcRxClass* registered = acrxFindAcRxClass(c.name);
        ASSERT_NE(registered, nullptr);
        // The repeated call must neither abort nor replace the class object, hence the pointer
        // comparison that follows.
        EXPECT_NO_THROW(c.init());
        EXPECT_EQ(acrxFindAcRxClass(c.name), registered);
        EXPECT_EQ(c.desc(), registered);
        EXPECT_EQ(registered->proxyFlags(), 1);
        // The short form of registration gives neither a DXF name nor an application name, so both
        // are null and not empty strings.
        EXPECT_EQ(registered->dxfName(), nullptr);
        EXPECT_EQ(registered->appName(), nullptr);
        EXPECT_EQ(std::wstring(registered->parentName()), c.parent);
        // The factory makes a fresh object of the class.
        std::unique_ptr<AcRxObject> made(registered->create());
        ASSERT_NE(made, nullptr);
        // isA names the most derived class, so this fails if the factory made an object of the
        // base class.
        EXPECT_EQ(made->isA(), registered);
    }
    // A made draw context has the initial values, its geometry no recording geometry.
    std::unique_ptr<AcRxObject> made(qenAcGiViewportDraw::desc()->create());
    // The cast only looks at the object; made keeps the ownership.
    auto* vpd = qenAcGiViewportDraw::cast(made.get());
    ASSERT_NE(vpd, nullptr);
    EXPECT_EQ(vpd->regenType(), 3);
    EXPECT_EQ(vpd->m_geometry.m_recorder, nullptr);
}

// Two ways to a mismatch: a foreign class object under the name before the first registration, and
// a remembered class that differs from the registered one. The first needs the name to be free, so
// its block is skipped if an earlier test in the process has registered the class.
TEST_F(RecordingContextClasses, AnotherClassUnderTheNameIsAClassMismatch)
{
    // A class object of another module holds the name already.
    if (acrxFindAcRxClass(L"qenAcGiViewport") == nullptr) {
        // Stands in for the other module: a class object of the same name that rxInit did not
        // make.
        newAcRxClass(L"qenAcGiViewport", L"AcGiViewport");
        try {
            qenAcGiViewport::rxInit();
            // Reached only if rxInit returns normally; FAIL then leaves the test.
            FAIL() << "no abort";
        } catch (const std::runtime_error& abort) {
            EXPECT_STREQ(abort.what(), "Class mismatch");
        }
    }
    // The class remembered is no longer the one registered under the name.
    qenAcGiContext::rxInit();
    // Registered only to have a second valid class object that can be put in the wrong place.
    qenAcGiSubEntityTraits::rxInit();
    AcRxClass* own = qenAcGiContext::gpDesc;
    // The registry still holds the right class; only the remembered pointer is changed, so the
    // abort has to come from comparing the two.
    qenAcGiContext::gpDesc = qenAcGiSubEntityTraits::desc();
    EXPECT_THROW(qenAcGiContext::rxInit(), std::runtime_error);
    // gpDesc is static and outlives the test, so it is put back. The last call shows that the
    // failed one left the registration usable.
    qenAcGiContext::gpDesc = own;
    EXPECT_NO_THROW(qenAcGiContext::rxInit());
}

}  // namespace
