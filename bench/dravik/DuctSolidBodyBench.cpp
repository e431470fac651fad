// Exploding duct parts into solids through the host stand-in, a thousand parts of each solid
// family, beside OpenCASCADE on the same sections: the ruled loft of a rectangular duct against
// BRepOffsetAPI_ThruSections, the extruded circle of a round duct against BRepPrimAPI_MakePrism,
// the round bend (arc loft united with its legs) against BRepOffsetAPI_MakePipe and
// BRepAlgoAPI_Fuse, and the round tee (run and branch united) against prisms and
// BRepAlgoAPI_Fuse. The time shown is ours; "ratio" is ours over OpenCASCADE's.
#include "FittingPartsBench.h"
#include "StraightDuctBench.h"

#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"

#include <acad/AcGiRecording.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <gp_Circ.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

class Builder : public qenDbDuctBodyUtils {};

TopoDS_Face circleFace(const gp_Pnt& centre, const gp_Dir& normal, double radius)
{
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, normal), radius));
    return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(edge).Wire());
}

// OpenCASCADE's body of the same family from the same sections.
TopoDS_Shape reference(int family)
{
    switch (family) {
    case 0: {  // 400 x 200 x 1500 rectangular duct
        BRepOffsetAPI_ThruSections loft(true, true);
        for (const double x : {0.0, 1500.0}) {
            BRepBuilderAPI_MakePolygon ring(gp_Pnt(x, -200, -100), gp_Pnt(x, 200, -100), gp_Pnt(x, 200, 100),
                                            gp_Pnt(x, -200, 100), true);
            loft.AddWire(ring.Wire());
        }
        loft.Build();
        return loft.Shape();
    }
    case 1:  // DN 200 x 1500
        return BRepPrimAPI_MakePrism(circleFace(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), 100.0), gp_Vec(1500, 0, 0));
    case 2: {  // round bend: legs of 100 and the quarter arc about (100, 200)
        const TopoDS_Face start = circleFace(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), 100.0);
        const TopoDS_Shape leg0 = BRepPrimAPI_MakePrism(start, gp_Vec(100, 0, 0));
        const TopoDS_Face arcStart = circleFace(gp_Pnt(100, 0, 0), gp_Dir(1, 0, 0), 100.0);
        const double h = 200.0 * std::sqrt(0.5);
        GC_MakeArcOfCircle arc(gp_Pnt(100, 0, 0), gp_Pnt(100 + h, 200 - h, 0), gp_Pnt(300, 200, 0));
        const TopoDS_Wire spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc.Value()));
        const TopoDS_Shape bend = BRepOffsetAPI_MakePipe(spine, arcStart);
        const TopoDS_Shape leg1 =
            BRepPrimAPI_MakePrism(circleFace(gp_Pnt(300, 200, 0), gp_Dir(0, 1, 0), 100.0), gp_Vec(0, 100, 0));
        return BRepAlgoAPI_Fuse(BRepAlgoAPI_Fuse(bend, leg0).Shape(), leg1).Shape();
    }
    default: {  // round tee DN 400 x 1000 with a 200 branch of 500
        const TopoDS_Shape run =
            BRepPrimAPI_MakePrism(circleFace(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), 200.0), gp_Vec(1000, 0, 0));
        const TopoDS_Shape branch =
            BRepPrimAPI_MakePrism(circleFace(gp_Pnt(500, 500, 0), gp_Dir(0, -1, 0), 100.0), gp_Vec(0, -500, 0));
        return BRepAlgoAPI_Fuse(run, branch).Shape();
    }
    }
}

std::unique_ptr<qenDbDuct> part(int family)
{
    switch (family) {
    case 0: return std::unique_ptr<qenDbDuct>(ductbench::newStraightDuct(0));
    case 1: return std::unique_ptr<qenDbDuct>(ductbench::newStraightDuct(0, KanalflanschRund, 200.0));
    case 2: return ductbench::fitting(0);
    default: return ductbench::fitting(2);
    }
}

void BM_SolidBodyAgainstOcct(benchmark::State& state)
{
    if (!ductbench::loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    const int family = static_cast<int>(state.range(0));
    const std::unique_ptr<qenDbDuct> duct = part(family);
    AcGiRecording recording;
    recording.setRegenType(kAcGiForExplode);
    Builder builder;
    QenDispRepTData data;
    qenDbDuctBodyUtils::s_segments = 32;
    using Clock = std::chrono::steady_clock;
    double own = 0.0, occt = 0.0;
    long long drawn = 0;
    for (auto _ : state) {
        recording.clear();
        const auto t0 = Clock::now();
        {
            QenStreamAcad stream(&recording.viewportDraw(), duct.get());
            qenDbDuctBodyUtils::s_duct = duct.get();
            drawn += builder.drawSolidBody(stream, data, false);
        }
        const auto t1 = Clock::now();
        const TopoDS_Shape shape = reference(family);
        benchmark::DoNotOptimize(shape.IsNull());
        const auto t2 = Clock::now();
        const double ownSeconds = std::chrono::duration<double>(t1 - t0).count();
        own += ownSeconds;
        occt += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(ownSeconds);
    }
    qenDbDuctBodyUtils::s_duct = nullptr;
    if (drawn != static_cast<long long>(state.iterations()))
        state.SkipWithError("a part drew no solid");
    state.counters["ratio"] = occt > 0.0 ? own / occt : 0.0;
    state.counters["occt_ms"] = state.iterations() > 0 ? occt / static_cast<double>(state.iterations()) * 1e3 : 0.0;
}
// 0 rectangular loft, 1 round extrusion, 2 round bend, 3 round tee.
BENCHMARK(BM_SolidBodyAgainstOcct)
    ->DenseRange(0, 3)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
