// Duct geometry: the flexible-duct curve against OpenCASCADE's B-spline curve of the same
// control points and knots (both build and evaluate the 50 curve points; the time shown is ours,
// "ratio" ours over OpenCASCADE's), and the geometry recalculation and straight-duct creation
// over 100,000 parts.
#include "StraightDuctBench.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/duct/qenBSpline.h"
#include "dravik/duct/qenDbDuct.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include "dravik/tests/OcctReferenceCurve.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kCurvePoints = 50;
constexpr int kParts = 100000;

using ductbench::loadModules;

// A fixed wavy line without random numbers, so each run measures the same curve. As x grows by 100
// per point, no two control points coincide.
AcGePoint3dArray controlPolygon(int count)
{
    AcGePoint3dArray points;
    for (int i = 0; i < count; ++i)
        points.append(AcGePoint3d(100.0 * i, 80.0 * std::sin(i * 0.7), 30.0 * std::cos(i * 0.3)));
    return points;
}

// Evaluates 49 points at equal parameter steps from 0 and takes the last control point as the
// fiftieth. For 6 control points m is 5 and the step 4/49, so the last evaluated parameter is
// 192/49, just below the end at 4, and 500 is added for the end point. Needs at least one control
// point.
double occtCurve(const AcGePoint3dArray& control)
{
    const int count = control.length();
    const int m = count - 1;
    const Geom_BSplineCurve curve = occtReferenceCurve(control);
    double sum = 0.0;
    for (int i = 0; i < kCurvePoints - 1; ++i)
        sum += curve.Value(static_cast<double>(i) * (m - 1) / (kCurvePoints - 1)).X();
    return sum + control[count - 1].x;
}

// The spline object is made anew on each call, so building is measured along with evaluating, as
// on the other side. The sum over x makes use of every point and gives the caller one value to
// keep alive.
double ownCurve(const AcGePoint3dArray& control)
{
    AcGePoint3dArray points;
    qenBSpline().evaluate(control, kCurvePoints, points);
    double sum = 0.0;
    for (int i = 0; i < points.length(); ++i)
        sum += points[i].x;
    return sum;
}

void BM_FlexCurveAgainstOcct(benchmark::State& state)
{
    const AcGePoint3dArray control = controlPolygon(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double own = 0.0, occt = 0.0;
    // Both curves are computed in every iteration, so a change in machine load meets both sides
    // alike. Only our share is reported as the iteration time, which is why the benchmark has to
    // use manual time.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ownCurve(control));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(occtCurve(control));
        const auto t2 = Clock::now();
        const double ownSeconds = std::chrono::duration<double>(t1 - t0).count();
        own += ownSeconds;
        occt += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(ownSeconds);
    }
    // Made from the totals of all iterations, not as a mean of single ratios; below 1 our curve is
    // the faster one.
    state.counters["ratio"] = occt > 0.0 ? own / occt : 0.0;
}
BENCHMARK(BM_FlexCurveAgainstOcct)->Arg(6)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();

// 100,000 parts off the database: straight ducts and 90 degree bends, alternating.
std::vector<std::unique_ptr<qenDbDuct>> parts()
{
    std::vector<std::unique_ptr<qenDbDuct>> ducts;
    ducts.reserve(kParts);
    for (int i = 0; i < kParts; ++i) {
        auto duct = std::make_unique<qenDbDuct>();
        const bool bend = i % 2 == 1;
        duct->setBauteilTyp(bend ? 5 : 1);
        for (int e = 0; e < 2; ++e) {
            qenDbDuctAnschluss* end = duct->addAnschluss();
            end->setVerbindungsTyp(KanalflanschRechteckig);
            end->setBreite(400.0);
            end->setHoehe(200.0);
        }
        const AcGeVector3d y(0.0, 0.0, -1.0);
        // Together with the second end this sets the shape. In a straight duct the first axis of
        // the second end is opposite, (0, -1, 0); in a bend it is turned by 90 degrees to (-1, 0,
        // 0). The second axis y is the same at both ends.
        duct->getKanalAnschluss(0)->setCoords(AcGeVector3d(0.0, 1.0, 0.0), y);
        if (bend) {
            duct->setParameterDouble(15, 90.0);
            duct->setParameterDouble(11, 100.0);
            duct->getKanalAnschluss(1)->setPosition(AcGePoint3d(300.0, -300.0, 0.0));
            duct->getKanalAnschluss(1)->setCoords(AcGeVector3d(-1.0, 0.0, 0.0), y);
        } else {
            duct->getKanalAnschluss(1)->setPosition(AcGePoint3d(1500.0, 0.0, 0.0));
            duct->getKanalAnschluss(1)->setCoords(AcGeVector3d(0.0, -1.0, 0.0), y);
        }
        // Runs through nine reference values. As 9 is odd and the part kinds alternate, each value
        // meets both kinds: part 0 is a straight duct with value 0, part 9 a bend with value 0.
        // The pattern repeats after 18 parts.
        duct->setBauteilBezug(static_cast<enBezugType>(i % 9));
        ducts.push_back(std::move(duct));
    }
    return ducts;
}

void BM_UpdateGeometry(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    // The parts are built once, before the timing. Each iteration recalculates the same 100,000
    // parts, so from the second one on they start from an already computed state.
    auto ducts = parts();
    for (auto _ : state) {
        for (auto& duct : ducts)
            duct->updateGeometry();
        benchmark::DoNotOptimize(ducts.front()->getPoint());
    }
    state.SetItemsProcessed(state.iterations() * kParts);
}
BENCHMARK(BM_UpdateGeometry)->Unit(benchmark::kMillisecond);

// The record of a one-article rectangular catalogue in a parts set of the database.
AcDbObjectId articleRecord(AcDbDatabase& db)
{
    // The set goes into the database first, then the dictionary into the set, and only then is the
    // dictionary filled. Returns the null id when the variant has no dictionary or the text yields
    // no record; the caller has to check for it.
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    db.addAcDbObject(setId, set);
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"RechteckKanalFix");
    if (dict == nullptr) {
        // The set is already in the database and open, so it has to be closed on this way out too.
        set->close();
        return AcDbObjectId::kNull;
    }
    set->appendDict(dict, dict->getSetGroupName());
    set->close();
    std::unique_ptr<CNode> node(
        TreeItems::ReadFromString(CString(L"D {\n Items {\n  R=K1::200:400:0.8:0:0:0:1250:1:Z\n }\n}\n")));
    // The node tree stays owned by the pointer above and is only lent for the call.
    dict->setFromNodes(nullptr, nullptr, node.get(), L"RechteckKanalFix", L"");
    std::vector<AcDbObjectId> ids;
    dict->getL1RecordIds(ids);
    dict->close();
    return ids.empty() ? AcDbObjectId::kNull : ids.front();
}

void BM_SetDataWithStartPointKanal(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    AcDbDatabase db;
    // The id points into db, which therefore has to outlive all runs below.
    AcDbObjectId record = articleRecord(db);
    if (record.isNull())
        return state.SkipWithError("no catalogue record");
    std::vector<std::unique_ptr<qenDbDuct>> ducts;
    ducts.reserve(kParts);
    for (int i = 0; i < kParts; ++i) {
        auto duct = std::make_unique<qenDbDuct>();
        duct->setBauteilTyp(1);
        duct->addAnschluss();
        duct->addAnschluss();
        duct->setAnschlussProfil(KanalflanschRechteckig, -1);
        // Varies the parts: the value runs from 500 to 1499 and repeats after a thousand ducts, so
        // duct 1000 gets 500 again.
        duct->setParameterDouble(0, 500.0 + i % 1000);
        ducts.push_back(std::move(duct));
    }
    for (auto _ : state) {
        int created = 0;
        // Each duct starts at its own point, 1500 further along x than the one before. The ducts
        // are reused, so later iterations set the data of parts that were already set up. Summing
        // the results keeps the calls from being optimized away.
        for (int i = 0; i < kParts; ++i)
            created += ducts[i]->setDataWithStartPointKanal(record, AcGePoint3d(1500.0 * i, 0.0, 0.0),
                                                            AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis);
        benchmark::DoNotOptimize(created);
    }
    state.SetItemsProcessed(state.iterations() * kParts);
}
BENCHMARK(BM_SetDataWithStartPointKanal)->Unit(benchmark::kMillisecond);

}  // namespace
