// Speed of the cached pipe bodies: 100,000 straight pipes (drawRohr) and bends (drawRohrBogen) at
// 32 and 512 ring segments, built every time (no cache: built, drawn and freed) against replayed
// from a filled geometry cache, into a drawing context that only counts what it is given; beside
// them OpenCASCADE's incremental mesher on the first 10,000 (2,000 at 512 segments) of the same
// tubes (the cylinder and torus faces, meshed to the same angular step), with the ratios to ours
// measured in the same run. Items are bodies: compare items per second.
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenGeoCache.h"

#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Bodies per iteration in the built and replayed benchmarks. The OpenCASCADE runs take fewer,
// given by their second argument.
constexpr int kBodies = 100000;
constexpr double kRadius = 50.0;
constexpr double kLength = 1000.0;
constexpr double kBendRadius = 300.0;

// Traits that keep nothing.
class NullTraits : public AcGiSubEntityTraits {
public:
    // The setters discard their values, so state changes cost almost nothing. The getters below
    // return constants: after setColor(1), color() still gives 7. Drawing code that saves and
    // restores traits works with these fixed values.
    void setColor(std::uint16_t) override {}
    void setTrueColor(const AcCmEntityColor&) override {}
    void setLayer(AcDbObjectId) override {}
    void setLineType(AcDbObjectId) override {}
    void setSelectionMarker(AcGsMarker) override {}
    void setFillType(AcGiFillType) override {}
    void setLineWeight(AcDb::LineWeight) override {}
    void setLineTypeScale(double) override {}
    void setThickness(double) override {}
    std::uint16_t color() const override { return 7; }
    AcCmEntityColor trueColor() const override { return AcCmEntityColor(); }
    AcDbObjectId layerId() const override { return AcDbObjectId(); }
    AcDbObjectId lineTypeId() const override { return AcDbObjectId(); }
    AcGiFillType fillType() const override { return kAcGiFillNever; }
    AcDb::LineWeight lineWeight() const override { return AcDb::kLnWtByLayer; }
    double lineTypeScale() const override { return 1.0; }
    double thickness() const override { return 0.0; }
};

// Geometry that counts the vertices of meshes and shells and draws nothing.
class CountingGeometry : public AcGiGeometry {
public:
    // Model and world coordinates are the same here, and the pushes and pops report success
    // without keeping a stack.
    void getModelToWorldTransform(AcGeMatrix3d& xform) const override { xform.setToIdentity(); }
    void getWorldToModelTransform(AcGeMatrix3d& xform) const override { xform.setToIdentity(); }
    bool pushModelTransform(const AcGeVector3d&) override { return true; }
    bool pushModelTransform(const AcGeMatrix3d&) override { return true; }
    bool popModelTransform() override { return true; }
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior, const AcGePoint3d&) override { return {}; }
    AcGeMatrix3d pushPositionTransform(AcGiPositionTransformBehavior, const AcGePoint2d&) override { return {}; }
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior, const AcGePoint3d&) override { return {}; }
    AcGeMatrix3d pushScaleTransform(AcGiScaleTransformBehavior, const AcGePoint2d&) override { return {}; }
    AcGeMatrix3d pushOrientationTransform(AcGiOrientationTransformBehavior) override { return {}; }
    // In this interface a return value of true asks the caller to stop drawing. The primitives
    // return false, so that a body is always drawn to its end.
    bool circle(const AcGePoint3d&, double, const AcGeVector3d&) const override { return false; }
    bool circle(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&) const override { return false; }
    bool circularArc(const AcGePoint3d&, double, const AcGeVector3d&, const AcGeVector3d&, double,
                     AcGiArcType) const override
    {
        return false;
    }
    bool circularArc(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&, AcGiArcType) const override
    {
        return false;
    }
    bool ellipticalArc(const AcGePoint3d&, const AcGeVector3d&, double, double, double, double, double,
                       AcGiArcType) const override
    {
        return false;
    }
    bool polyline(std::uint32_t, const AcGePoint3d*, const AcGeVector3d*, AcGsMarker) const override { return false; }
    bool polygon(std::uint32_t, const AcGePoint3d*) const override { return false; }
    bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices, const AcGiEdgeData*,
              const AcGiFaceData*, const AcGiVertexData*, bool) const override
    {
        // A mesh has rows times columns vertices, so 2 rows of 32 count as 64. Passing the pointer
        // to DoNotOptimize keeps the compiler from dropping the vertices as unused.
        vertexCount += rows * columns;
        benchmark::DoNotOptimize(vertices);
        return false;
    }
    bool shell(std::uint32_t numVertices, const AcGePoint3d*, std::uint32_t, const std::int32_t*, const AcGiEdgeData*,
               const AcGiFaceData*, const AcGiVertexData*, const resbuf*, bool) const override
    {
        vertexCount += numVertices;
        return false;
    }
    bool text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
              const ACHAR*) const override
    {
        return false;
    }
    bool text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const ACHAR*, std::int32_t, bool,
              const AcGiTextStyle&) const override
    {
        return false;
    }
    bool xline(const AcGePoint3d&, const AcGePoint3d&) const override { return false; }
    bool ray(const AcGePoint3d&, const AcGePoint3d&) const override { return false; }
    bool draw(AcGiDrawable*) const override { return false; }
    bool pushClipBoundary(AcGiClipBoundary*) override { return false; }
    void popClipBoundary() override {}

    // Mutable because the drawing methods are const. It has 64 bits since it adds up over all
    // iterations: with 1,000 vertices a body, one pass over 100,000 bodies adds 100 million, and
    // 32 bits would overflow in the 43rd pass.
    mutable std::uint64_t vertexCount = 0;
};

class CountingDraw : public AcGiCommonDraw {
public:
    // The context answers with fixed values: a standard display that is not aborted and not
    // dragged. What a body is built from therefore depends on the arguments of drawBody alone and
    // is the same in each iteration.
    AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
    bool regenAbort() const override { return false; }
    AcGiSubEntityTraits& subEntityTraits() const override { return m_traits; }
    AcGiGeometry* rawGeometry() const override { return &m_geometry; }
    bool isDragging() const override { return false; }
    // There is no context object, so code drawn through this class has to do without one.
    AcGiContext* context() const override { return nullptr; }
    double deviation(AcGiDeviationType, const AcGePoint3d&) const override { return 0.5; }
    std::uint32_t numberOfIsolines() const override { return 4; }

    // Mutable because the const accessors above hand out writable access to both members. The
    // benchmarks read and reset the vertex count through m_geometry directly.
    mutable NullTraits m_traits;
    mutable CountingGeometry m_geometry;
};

// The one view direction for drawing and for constructing the caches, so that a cache is filled
// and replayed for the view it was made for.
const AcGeVector3d kView(0.3, -0.5, 0.8);

// Body i: pipes along x side by side, bends about z of 90 degrees.
void drawBody(qenGeoCache* cache, const AcGiCommonDraw& draw, bool bend, int i, int segments)
{
    // The angle between neighbouring points of a ring: 32 segments give 11.25 degrees, 512 about
    // 0.7 degrees. Segment count and step are passed on together and must make up a full circle.
    const double step = 2.0 * std::numbers::pi / segments;
    // Rows of 1,000 bodies at a pitch of 200: i = 2500 gives y = 500 * 200 = 100000 and z = 2 *
    // 200 = 400. The different positions mean that no two bodies have the same vertices.
    const double y = (i % 1000) * 200.0, z = (i / 1000) * 200.0;
    if (!bend) {
        const double none = 0.0;
        drawRohr(cache, &draw, kView, AcGePoint3d(0, y, z), AcGePoint3d(kLength, y, z), kRadius, segments, step, none,
                 none, 1, 1);
    } else {
        // The bend is divided into 8 sections of 11.25 degrees. The 8 in the call and the divisor
        // here must agree, or the sections would not add up to the quarter circle.
        const double quarter = std::numbers::pi / 2, c = quarter / 8;
        const int plain = 0;
        // The bend starts at (300, y, z) and turns about the centre (0, y, z), whose distance is
        // the bend radius.
        drawRohrBogen(cache, &draw, kView, AcGePoint3d(kBendRadius, y, z), AcGePoint3d(0, y, z),
                      AcGeVector3d(0, 0, 1), quarter, kRadius, 8, c, segments, step, plain, 1, 1);
    }
}

void built(benchmark::State& state, bool bend)
{
    const int segments = static_cast<int>(state.range(0));
    // Lives outside the loop, so its vertex count adds up over all iterations. The counter at the
    // end divides by iterations and bodies to give the vertices of one body.
    CountingDraw draw;
    for (auto _ : state)
        for (int i = 0; i < kBodies; ++i)
            drawBody(nullptr, draw, bend, i, segments);
    state.SetItemsProcessed(state.iterations() * kBodies);
    state.counters["vertices"] = static_cast<double>(draw.m_geometry.vertexCount) / state.iterations() / kBodies;
}

void replayed(benchmark::State& state, bool bend)
{
    const int segments = static_cast<int>(state.range(0));
    CountingDraw draw;
    // One cache per body, all held at the same time, so the replay walks through as much memory as
    // a drawing with this many bodies would. Filling them happens before the loop and is not
    // timed.
    std::vector<std::unique_ptr<qenGeoCache>> caches;
    caches.reserve(kBodies);
    for (int i = 0; i < kBodies; ++i) {
        caches.push_back(std::make_unique<qenGeoCache>(1, kView, i));
        // A cache must be filled by a drawing call before it can be replayed. The segment count is
        // fixed at this point, since the replay takes no arguments for it.
        drawBody(caches.back().get(), draw, bend, i, segments);
    }
    // Filling has already drawn each body once. Without the reset those vertices would be added to
    // the counter, which should match that of built() for the same segments.
    draw.m_geometry.vertexCount = 0;
    for (auto _ : state)
        for (const auto& cache : caches)
            cache->draw(*draw.rawGeometry());
    state.SetItemsProcessed(state.iterations() * kBodies);
    state.counters["vertices"] = static_cast<double>(draw.m_geometry.vertexCount) / state.iterations() / kBodies;
}

// Seconds a run of the first bodies takes.
template <class Run>
double secondsOf(Run run)
{
    // The steady clock does not jump when the system time is set, so the difference cannot be
    // distorted or negative.
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same tubes as B-rep faces meshed by OpenCASCADE to the ring step: the cylinder's and the
// torus' lateral faces, built and meshed every time. The counters give, for the same bodies in
// the same run, how many times longer OpenCASCADE takes than building and than replaying them.
void occtMeshed(benchmark::State& state, bool bend)
{
    const int segments = static_cast<int>(state.range(0));
    const int bodies = static_cast<int>(state.range(1));
    const double angular = 2.0 * std::numbers::pi / segments;
    double occt = 0.0;
    for (auto _ : state) {
        // Adds up over the iterations and is divided by their number further down, so that it
        // compares with the single passes timed after the loop.
        occt += secondsOf([&] {
            for (int i = 0; i < bodies; ++i) {
                const double y = (i % 1000) * 200.0, z = (i / 1000) * 200.0;
                TopoDS_Face face;
                if (!bend) {
                    // The axis starts at (0, y, z) and runs along x for the length of the pipe, as
                    // in drawBody. Face() yields the lateral face alone, without the end discs.
                    face = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, y, z), gp_Dir(1, 0, 0)), kRadius, kLength).Face();
                } else {
                    // Centre, axis, radii and the angle of 90 degrees are those of the bend in
                    // drawBody.
                    face = BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, y, z), gp_Dir(0, 0, 1)), kBendRadius, kRadius,
                                                 std::numbers::pi / 2)
                               .Face();
                }
                // The linear deflection of 1e6 is far larger than the bodies, so it never limits
                // the mesh and the angular step alone sets its density. The last argument turns
                // parallel meshing off, which keeps the comparison to one thread.
                BRepMesh_IncrementalMesh mesher(face, 1e6, false, angular, false);
                benchmark::DoNotOptimize(mesher.IsDone());
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * bodies);

    // The comparison runs lie after the loop, so they do not enter the benchmark's own time. They
    // use the same body indices and the same segments as the meshing above.
    CountingDraw draw;
    const double builtSeconds = secondsOf([&] {
        for (int i = 0; i < bodies; ++i)
            drawBody(nullptr, draw, bend, i, segments);
    });
    std::vector<std::unique_ptr<qenGeoCache>> caches;
    for (int i = 0; i < bodies; ++i) {
        caches.push_back(std::make_unique<qenGeoCache>(1, kView, i));
        // Filled outside the timed lambda, so that the second ratio compares with replaying alone.
        drawBody(caches.back().get(), draw, bend, i, segments);
    }
    const double replayedSeconds = secondsOf([&] {
        for (const auto& cache : caches)
            cache->draw(*draw.rawGeometry());
    });
    occt /= state.iterations();
    // Values above 1 mean that OpenCASCADE takes longer: 2.0 seconds against 0.5 seconds gives 4.
    // Both times are for the same number of bodies, so that number cancels out.
    state.counters["occt_per_built"] = occt / builtSeconds;
    state.counters["occt_per_replayed"] = occt / replayedSeconds;
}

void BM_RohrBuilt(benchmark::State& state) { built(state, false); }
void BM_RohrReplayed(benchmark::State& state) { replayed(state, false); }
void BM_RohrOcctMesh(benchmark::State& state) { occtMeshed(state, false); }
void BM_RohrBogenBuilt(benchmark::State& state) { built(state, true); }
void BM_RohrBogenReplayed(benchmark::State& state) { replayed(state, true); }
void BM_RohrBogenOcctMesh(benchmark::State& state) { occtMeshed(state, true); }

}  // namespace

BENCHMARK(BM_RohrBuilt)->Arg(32)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RohrReplayed)->Arg(32)->Arg(512)->Unit(benchmark::kMillisecond);
// The pairs are ring segments and bodies. The finer mesh runs on fewer bodies to keep the time
// bearable, and items per second stays comparable because it counts the bodies actually meshed.
// One iteration is enough to form the ratios.
BENCHMARK(BM_RohrOcctMesh)->Args({32, 10000})->Args({512, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RohrBogenBuilt)->Arg(32)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RohrBogenReplayed)->Arg(32)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RohrBogenOcctMesh)->Args({32, 10000})->Args({512, 2000})->Unit(benchmark::kMillisecond)->Iterations(1);
