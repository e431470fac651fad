// Moving the start point of a straight 10,000 mm tray by 100 mm, back and forth, with 0 or 32
// cut-outs on its walls: the cut-out test, the shift of every cut-out's local x and the new
// layout of both ends with the geometry update.
#include "bench/tressa/TressaBenchModules.h"

#include "tressa/tray/qenDbCableTray.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace {

std::unique_ptr<qenDbCableTray> trayWithCutOuts(int cutOuts)
{
    auto tray = std::make_unique<qenDbCableTray>();
    for (int e = 0; e < 2; ++e) {
        qenDbCableTrayAnschluss* end = tray->addAnschluss();
        end->setBreite(300.0);
        end->setHoehe(60.0);
        end->setPosition(AcGePoint3d(10'000.0 * e, 0.0, 0.0));
        end->setCoords(e == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    tray->setParameterDouble(0, 10'000.0);
    tray->wasBinIch();
    for (int i = 0; i < cutOuts; ++i)
        tray->addAusschnitt(100.0, 40.0, 500.0 + 300.0 * i, 30.0, (i % 4) * std::numbers::pi / 2.0, 0.0);
    return tray;
}

void BM_SetStartpointWithCutOuts(benchmark::State& state)
{
    if (!tressabench::loadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    auto tray = trayWithCutOuts(static_cast<int>(state.range(0)));
    const AcGePoint3d points[2] = {AcGePoint3d(-100.0, 0.0, 0.0), AcGePoint3d::kOrigin};
    int k = 0;
    for (auto _ : state) {
        if (tray->setStartpoint(points[k]) != 1) {
            state.SkipWithError("setStartpoint refused");
            return;
        }
        k ^= 1;
    }
    state.counters["cutOuts"] = static_cast<double>(tray->getAusschnittAnzahl());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetStartpointWithCutOuts)->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
