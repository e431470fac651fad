// The graphics of inline equipment: 10,000 graphics of 40 lines each (rectangular, round and
// oval faces, pipes, boxes, frames and cylinders, a symbol pipe and a block reference, some
// repeated), read into draw elements line by line; then, per graphics, its buffer filled at 16
// points per circle and transformed to world coordinates, against replaying the filled buffer
// as shells (one per run of equal colour) into a recording. Times are µs per element:
// "read_us", "fill_us" (the time shown) and "replay_us"; "ratio" is fill over replay.
#include "EquipmentGraphicsLines.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/CBasicDrawElement.h"
#include "dravik/drawelements/qenDrawElementState.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcGiRecording.h>
#include <acad/AcRxDynamicLinker.h>
#include <mfc/Format.h>
#include <win/CRuntime.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>
#include <qentest/RunPath.h>

namespace {

using equipmentbench::graphicsLines;
using equipmentbench::kGraphics;

using Clock = std::chrono::steady_clock;

bool loadModules()
{
    static const bool loaded = acrxDynamicLinker->loadModule(QEN_CORVEX_MODULE_W, false) &&
                               acrxDynamicLinker->loadModule(QEN_DRAVIK_MODULE_W, false);
    return loaded;
}

using Elements = std::vector<std::unique_ptr<CBasicDrawElement>>;

void read(const std::vector<CString>& lines, Elements& elements)
{
    elements.clear();
    for (const CString& line : lines) {
        std::unique_ptr<CBasicDrawElement> element(createDrawElement(_wtoi(line.GetString())));
        if (element && element->setDataFromLine(line, nullptr))
            elements.push_back(std::move(element));
    }
}

// Fills the buffer as the equipment drawing does and transforms it to world coordinates.
void fillAndTransform(Elements& elements, CBasicDrawBuffer& buffer, const AcGeMatrix3d& toWorld)
{
    buffer.clear();
    for (auto& element : elements) {
        element->getDirectionVector();
        for (int k = 0; k < element->copyCount(); ++k)
            element->addToBuffer(buffer, k);
    }
    buffer.transformBy(toWorld);
    for (auto& element : elements)
        if (element->isBlockElement())
            element->transformBy(toWorld);
}

// One shell per run of consecutive elements of equal colour and material.
void replay(const Elements& elements, CBasicDrawBuffer& buffer, QenStreamAcad& stream, QenDispRepTData& data)
{
    std::size_t first = 0;
    for (std::size_t i = 1; i <= elements.size(); ++i) {
        const bool ends = i == elements.size() || elements[i]->isBlockElement() ||
                          elements[i]->color != elements[first]->color ||
                          elements[i]->materialId != elements[first]->materialId;
        if (ends) {
            buffer.drawShell(stream, data, 2, elements[first].get(), elements[i - 1].get());
            first = i;
        }
    }
}

void BM_ReadGraphics(benchmark::State& state)
{
    if (!loadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    setStaticZeinh(1.0);
    Elements elements;
    long long count = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        for (int g = 0; g < kGraphics; ++g) {
            const std::vector<CString> lines = graphicsLines(g);
            const auto start = Clock::now();
            read(lines, elements);
            const auto end = Clock::now();
            seconds += std::chrono::duration<double>(end - start).count();
            count += static_cast<long long>(elements.size());
            benchmark::DoNotOptimize(elements.data());
        }
        state.SetIterationTime(seconds);
        state.counters["read_us"] = 1e6 * seconds / static_cast<double>(count);
        seconds = 0.0;
        count = 0;
    }
}
BENCHMARK(BM_ReadGraphics)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_FillAndTransformAgainstReplay(benchmark::State& state)
{
    if (!loadModules()) {
        state.SkipWithError("modules not loaded");
        return;
    }
    AcDbDatabase db;
    AcGiRecording recording;
    recording.setDatabase(&db);
    qenDbVariant variant;
    QenDispRepTData data;
    setStaticZeinh(1.0);
    s_circleSegments = 16;
    const AcGeMatrix3d toWorld = AcGeMatrix3d::translation(AcGeVector3d(5000.0, 2000.0, 300.0)) *
                                 AcGeMatrix3d::rotation(0.5, AcGeVector3d::kZAxis);
    Elements elements;
    CBasicDrawBuffer buffer;
    double fillSeconds = 0.0, replaySeconds = 0.0;
    long long count = 0;
    for (auto _ : state) {
        QenStreamAcad stream(&recording.viewportDraw(), &variant);
        for (int g = 0; g < kGraphics; ++g) {
            read(graphicsLines(g), elements);
            count += static_cast<long long>(elements.size());
            const auto start = Clock::now();
            fillAndTransform(elements, buffer, toWorld);
            const auto filled = Clock::now();
            replay(elements, buffer, stream, data);
            const auto replayed = Clock::now();
            fillSeconds += std::chrono::duration<double>(filled - start).count();
            replaySeconds += std::chrono::duration<double>(replayed - filled).count();
            recording.clear();
        }
        state.SetIterationTime(fillSeconds);
        state.counters["fill_us"] = 1e6 * fillSeconds / static_cast<double>(count);
        state.counters["replay_us"] = 1e6 * replaySeconds / static_cast<double>(count);
        state.counters["ratio"] = fillSeconds / replaySeconds;
        fillSeconds = replaySeconds = 0.0;
        count = 0;
    }
    s_circleSegments = 0;
}
BENCHMARK(BM_FillAndTransformAgainstReplay)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
