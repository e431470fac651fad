// The connection test metrics and the drainage test driver. tConnectionTests along chains of 10
// to 10,000 straight pipes closed by a tee built into its run ("per_part" is the time per
// visited part; the complexity row checks that the walk grows linearly); the drainage driver
// over a drawing of 20 frames, each a basin above a level drainage pipe, made afresh for every
// run (2 variants per frame: 40 drainage runs, their measurements and verdicts).
#include "PipeBenchSupport.h"

#include "pelmor/connect/ConnectionTestDrivers.h"
#include "pelmor/connect/DrainageGeometry.h"
#include "pelmor/connect/TConnectionTestFunctions.h"
#include "pelmor/connect/TJunctionFactory.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qen3dBaseConstructData.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcApDocManager.h>
#include <acad/AcCmColor.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDynBlockReference.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeLineSeg3d.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// Builds pipe drawings from generated catalogue text and times two consumers of them: a walk along
// joined parts and a drainage test driver. Catalogue strings are entered as records, from which
// pipes and tees take their dimensions, and joins then link the parts end to end. The chains share
// one drawing and are kept by length between calls, whereas the drainage drawing is rebuilt for
// each iteration with the clock paused. Both benchmarks check their results: the walk by its visit
// count, the driver by the colour of the references it leaves.
const wchar_t* const kWelded = L" VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n";

// The head carries extra attributes, such as the tee's branch connection and angle, and must come
// before the Items block. The welded ends are the same in every catalogue.
std::wstring catalogue(const std::wstring& head, const std::wstring& leaves)
{
    return L"D {\n ID=C\n" + std::wstring(kWelded) + head + L" Items {\n" + leaves + L" }\n}\n";
}

// The pipe and tee records (DN 100) of the drawing's bench set.
struct Records {
    AcDbObjectId pipe, tee;
};
Records records(AcDbDatabase& db)
{
    Records r;
    r.pipe = pipebench::enterCatalogue(db, L"Rohre rawData V2", catalogue(L"", L"  P=P:100:110:0:3:10:0:6000:0:0:0:0:0:0:0:0:A:E\n"));
    r.tee = pipebench::enterCatalogue(
        db, L"TStueck rawData V1",
        catalogue(L" VERBINDUNG_T=Schweissverbindung\n ANGLE_T=90\n",
                  L"  T=T::3:100:110:100:3.6:0:0:0:0:0:100:110:100:3.8:0:0:0:0:0:100:110:100:3.7:0:0:0:0:0:0:DA:DT:DE\n"));
    return r;
}

// The space is closed when its pointer leaves scope, but the entity stays open, so the caller
// still has to close it. Ownership passes to the database.
AcDbObjectId append(AcDbDatabase& db, AcDbEntity* entity)
{
    AcDbBlockTableRecordPointer space(db.currentSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    space->appendAcDbEntity(id, entity);
    return id;
}

// The pipe gets its geometry first, then enters the database, and only then takes its dimensions
// from the record. A null layer id leaves the layer as it was.
AcDbObjectId pipeFromTo(AcDbDatabase& db, const AcDbObjectId& record, const AcGePoint3d& a, const AcGePoint3d& b,
                        const AcDbObjectId& layer = AcDbObjectId::kNull)
{
    auto* p = new qenDbRohr();
    p->setGeometry(a, b, AcGeVector3d::kZAxis);
    const AcDbObjectId id = append(db, p);
    p->setDimensions(record);
    if (!layer.isNull())
        p->setLayer(layer);
    p->close();
    return id;
}

// A link is stored on both sides, each end naming the other object and its end index. Both objects
// are held open for write at once, so a and b must differ and neither may still be open in the
// caller.
void join(const AcDbObjectId& a, int i, const AcDbObjectId& b, int j)
{
    AcDbObjectPointer<qenDbConnectedObject> first(a, AcDb::kForWrite), second(b, AcDb::kForWrite);
    first->getAnschluss(i)->setConnection(b, j);
    second->getAnschluss(j)->setConnection(a, i);
}

// A chain of n - 1 pipes of 1 m along X at height y, closed by a tee whose other run end and
// branch are joined: n visits from the first pipe's end 1.
AcDbObjectId chain(AcDbDatabase& db, const Records& r, int n, double y)
{
    // Needs n of at least 2, since the tee joins on to the last pipe. With n = 10 there are nine
    // pipes from x = 0 to 9000 and the tee starts at 9000.
    AcDbObjectId first, previous;
    for (int i = 0; i + 1 < n; ++i) {
        const AcDbObjectId pipe = pipeFromTo(db, r.pipe, AcGePoint3d(i * 1000.0, y, 0), AcGePoint3d(i * 1000.0 + 1000.0, y, 0));
        if (previous.isNull())
            first = pipe;
        else
            join(previous, 1, pipe, 0);
        previous = pipe;
    }
    auto* tee = new qenDbTStueck();
    const AcDbObjectId teeId = append(db, tee);
    tee->setDataWithStartPoint(r.tee, AcGePoint3d((n - 1) * 1000.0, y, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
    // The positions are read while the tee is still open. It has to be closed before the joins,
    // which open it again for write.
    const AcGePoint3d e = tee->getAnschluss(1)->getPosition(), t = tee->getAnschluss(2)->getPosition();
    tee->close();
    join(previous, 1, teeId, 0);
    // These two pipes occupy the tee's remaining ends, 1 on the run and 2 on the branch. They are
    // not among the n visits, so a chain puts n + 2 objects into the drawing.
    join(teeId, 1, pipeFromTo(db, r.pipe, e, e + AcGeVector3d(1000, 0, 0)), 0);
    join(teeId, 2, pipeFromTo(db, r.pipe, t, t + AcGeVector3d(0, 1000, 0)), 0);
    return first;
}

void BM_ConnectionTests(benchmark::State& state)
{
    AcDbDatabase* db = pipebench::benchDrawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    // Entered on the first call only; the record ids belong to the drawing of that call and are
    // reused for every chain length.
    static const Records r = records(*db);
    static std::map<int, AcDbObjectId> starts;
    const int n = static_cast<int>(state.range(0));
    // The library may call this function several times for one length while it settles the
    // iteration count, so each chain is built once and kept. The right side of the assignment is
    // evaluated first, so the size does not yet count the new entry: chains lie at y = 0, 10000,
    // 20000 and so on.
    if (!starts.count(n))
        starts[n] = chain(*db, r, n, 10000.0 * static_cast<double>(starts.size()));
    const AcDbObjectId start = starts[n];
    std::uint64_t visits = 0;
    bool success = true;
    for (auto _ : state) {
        const TConnectionTestFunctions::Result::TConnectionTests tests = TConnectionTestFunctions::Test::tConnectionTests(start, 1);
        // Holds the count of the last pass, while success below gathers the outcome of every pass.
        visits = tests.topology.numberOfObjects;
        success = success && tests.topology.bSuccess;
        benchmark::DoNotOptimize(tests.pathLength.pathLength);
    }
    // A walk that stopped early or ran past the tee would make the time per part meaningless, so
    // the count must be exactly n.
    if (visits != static_cast<std::uint64_t>(n) || !success)
        state.SkipWithError("the chain was not walked to its tee");
    // The two flags together give time divided by iterations and by n: 50 µs for 1,000 parts shows
    // as 50 ns.
    state.counters["per_part"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(n);
}
BENCHMARK(BM_ConnectionTests)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// Writes six decimals, so 55 becomes "55.000000".
std::wstring n(double v) { return std::to_wstring(v); }

// "Rohre rawData V2" leaf of the DN.
std::wstring pipeLeaf(double dn)
{
    // The second size is the DN times 1.1, so DN 50 gives a leaf P50 with 50 and 55.
    return L"  P" + std::to_wstring(int(dn)) + L"=P:" + n(dn) + L":" + n(dn * 1.1) + L":0:3:10:0:6000:0:0:0:0:0:0:0:0:A:E\n";
}
// "TStueck rawData V1": run DN a, branch t.
std::wstring teeLeaf(double a, double t)
{
    // The leaf is named after the branch DN alone, so the names stay distinct only while a
    // catalogue keeps one run DN. The run's sizes stand first and third, the branch's between
    // them.
    return L"  T" + std::to_wstring(int(t)) + L"=T::3:" + n(a) + L":" + n(a * 1.1) + L":100:3.6:0:0:0:0:0:" + n(t) + L":" +
           n(t * 1.1) + L":100:3.8:0:0:0:0:0:" + n(a) + L":" + n(a * 1.1) + L":100:3.7:0:0:0:0:0:0:DA:DT:DE\n";
}
// "Boegen rawData": DN, fixed angle, radius 150.
std::wstring bendLeaf(double dn, double angle)
{
    // The angle is multiplied by ten for the name, which keeps half degrees apart: 87.5 gives
    // B875. The DN is not in the name, so one catalogue should hold a single DN.
    return L"  B" + std::to_wstring(int(angle * 10)) + L"=B::" + n(dn) + L":" + n(dn * 1.1) + L":3:2:" + n(angle) +
           L":0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n";
}
std::wstring drainageCatalogue(const wchar_t* id, const std::wstring& head, const std::wstring& leaves)
{
    return L"D {\n ID=" + std::wstring(id) + L"\n" + kWelded + head + L" Items {\n" + leaves + L" }\n}\n";
}

// A drainage drawing as the driver meets it: the layer key "<<MM>>" with the medium "SW", the
// drainage pipes, 45° tees, reducers and the three drainage bend dictionaries, and 20 frames,
// each a basin 100 above a level pipe whose connection is aimed along a tee's branch and falls
// 5°.
void drainageDrawing(AcDbDatabase& db)
{
    // The store is fetched without naming a database, so db has to be the current document's
    // database, as the caller arranges.
    QENTARVARS* vars = GetQeNtarVarsPtr();
    vars->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg);
    vars->make_set(L"CRVX_LAYERMASKE", CString(L"<<MM>>"), eVarSaveDwg);
    // The record carries the same key SW as the layer made below and as the basin connections.
    qenLayerPartsBaseRecord* medium = qenMedienManager::instance()->newRecord();
    medium->setLayerkuerzel(L"SW");
    qenMedienManager::instance()->appendRec(L"SW", medium, &db, false);
    AcCmColor colour;
    colour.setColorIndex(7);
    qenLayerUtil::addLayer(L"SW", L"CONTINUOUS", AcDb::kLnWtByLwDefault, colour, false, 0, &db);
    AcDbObjectId layer;
    {
        AcDbLayerTable* table = nullptr;
        db.getLayerTable(table, AcDb::kForRead);
        table->getAt(L"SW", layer);
        table->close();
    }
    const AcDbObjectId firstPipe = pipebench::enterCatalogue(
        db, L"Rohre rawData V2", drainageCatalogue(L"Pipes", L"", pipeLeaf(50) + pipeLeaf(70) + pipeLeaf(100)));
    AcDbObjectId pipeRecord;
    {
        // The returned id is just one record. Its owner is the dictionary of the whole catalogue,
        // from which the DN 100 pipe is then fetched by size.
        AcDbObjectPointer<AcDbObject> record(firstPipe, AcDb::kForRead);
        AcDbObjectPointer<qenPartsDataDict> dict(record->ownerId(), AcDb::kForRead);
        pipeRecord = dict->getAt(100.0);
    }
    pipebench::enterCatalogue(db, L"TStueck rawData V1",
                              drainageCatalogue(L"Tees45", L" VERBINDUNG_T=Schweissverbindung\n ANGLE_T=45\n",
                                                teeLeaf(100, 50) + teeLeaf(100, 70) + teeLeaf(100, 100)));
    // Joins the two sizes in play: 100 with 110 on one side, 50 with 55 on the other, the latter
    // matching the basin's connection.
    pipebench::enterCatalogue(
        db, L"Reduzierung rawData V1",
        drainageCatalogue(L"Reducers", L"", L"  R=ART::2:80:100:110:3:0:0:0:0:50:55:3:0:0:0:0:0:A:E\n"));
    // The three bend catalogues differ in content as well as ID: DN 100 with 15, 45 and 87.5
    // degrees, DN 50 with the same angles, and DN 50 without the 15 degree bend.
    pipebench::enterCatalogue(db, L"Boegen rawData",
                              drainageCatalogue(L"{7E446-91635-43}", L"", bendLeaf(100, 15) + bendLeaf(100, 45) + bendLeaf(100, 87.5)));
    pipebench::enterCatalogue(db, L"Boegen rawData",
                              drainageCatalogue(L"{7E446-917C-204}", L"", bendLeaf(50, 15) + bendLeaf(50, 45) + bendLeaf(50, 87.5)));
    pipebench::enterCatalogue(db, L"Boegen rawData",
                              drainageCatalogue(L"{7E446-91711-9F}", L"", bendLeaf(50, 45) + bendLeaf(50, 87.5)));

    AcDbBlockTable* blocks = nullptr;
    // Makes a block holding a single line and returns its id. The block table is opened and closed
    // within each call, and the record stays open until its line is in. Names must be unique in
    // the drawing.
    auto addBlock = [&](const std::wstring& name, const AcGePoint3d& from, const AcGePoint3d& to) {
        auto* record = new AcDbBlockTableRecord();
        record->setName(name.c_str());
        db.getBlockTable(blocks, AcDb::kForWrite);
        AcDbObjectId id;
        blocks->add(id, record);
        blocks->close();
        auto* line = new AcDbLine(from, to);
        record->appendAcDbEntity(line);
        line->close();
        record->close();
        return id;
    };
    const AcDbObjectId frameBlock = addBlock(L"Auswahlrahmen", AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 2000, 0));
    AcDbDynBlockTableRecord dyn(frameBlock);
    // Only the first entry spells out std::pair; the list's element type is deduced from it, and
    // the others convert to that.
    for (const auto& [name, value] : {std::pair{L"StartPos X", 1000.0}, {L"StartPos Y", 1500.0}, {L"EndPos X", 1000.0},
                                      {L"EndPos Y", 500.0}, {L"Breite", 2000.0}, {L"Höhe", 2000.0}})
        dyn.addProperty(name, value);

    // Straight down the Y axis is kept as the direction if no tee can be made in the first frame.
    AcGeVector3d aim = -AcGeVector3d::kYAxis;
    for (int i = 0; i < 20; ++i) {
        // Frames are 2000 high and start 5000 apart, leaving a gap of 3000 between them.
        const AcGeVector3d at(0, i * 5000.0, 0);
        auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin + at, frameBlock);
        append(db, ref);
        ref->close();
        const AcDbObjectId pipe = pipeFromTo(db, pipeRecord, AcGePoint3d(100, 200, 0) + at, AcGePoint3d(1900, 200, 0) + at, layer);
        // Worked out once and reused: the frames differ only by a shift, which leaves directions
        // unchanged.
        if (i == 0) {
            // The normal that meets the pipe along the branch of a 45° tee set into it.
            AcDbObjectPointer<qenDbRohr> p(pipe, AcDb::kForRead);
            QenAnschluss end;
            end.setDn(50);
            end.setVerbindungsTyp(Schweissverbindung);
            // Placed at the pipe's own height, so the direction found is level. The fall is added
            // later, when the basin's real connection is made.
            end.setPosition(AcGePoint3d(1000, 1000, 0));
            end.setNormal(-AcGeVector3d::kYAxis);
            qen3dBaseConstructData data;
            data.setBasicData(eConstructItemStandard, end, AcDbObjectId::kNull, 0, true);
            CTJunctionFactoryUsingAngleTPipeAndConstructData factory;
            // The factory holds plain pointers to the pipe and the data, so both must outlive the
            // createTJunction call.
            factory.pipe = p.object();
            factory.constructData = &data;
            factory.angle = 45.0;
            // This trial tee never enters the database, so the unique_ptr deletes it at the end of
            // the block.
            const std::unique_ptr<qenDbTStueck> tee(factory.createTJunction());
            const AcGeLineSeg3d axis(p->startpoint(), p->endpoint());
            // The closest point on the axis is (1000, 200, 0), so the direction passed in is (0,
            // -1, 0), from the connection towards the pipe. The result is negated to point from
            // the basin along the branch.
            if (tee)
                aim = -rotateAwayFrom(tee->angleT(), tee->eingangVec(),
                                      (axis.closestPointTo(AcGePoint3d(1000, 1000, 0)) - AcGePoint3d(1000, 1000, 0)).normal());
        }
        const AcGePoint3d basinAt = AcGePoint3d(1000, 1000, 100) + at;
        // Each basin has a block of its own, because the line is drawn at the basin's place in the
        // drawing and not around the block's origin.
        const AcDbObjectId body =
            addBlock(L"Basin" + std::to_wstring(i), basinAt - AcGeVector3d(50, 0, 0), basinAt + AcGeVector3d(50, 100, 0));
        auto* basin = new qenDbNetComponent();
        append(db, basin);
        basin->setMainData(body, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull);
        auto* end = new QenAnschluss();
        end->setDn(50);
        end->setDurchmesser(55);
        end->setVerbindungsTyp(Schweissverbindung);
        end->setPn(16);
        end->setPosition(basinAt);
        // The aim has length 1, so a drop of 0.09 gives a slope of atan(0.09), about 5.1 degrees.
        // Normalising brings the vector back to length 1.
        end->setNormal((aim + AcGeVector3d(0, 0, -0.09)).normal());
        end->setBerechnungsTyp(L"SW");
        basin->appendNewAnschluss(end, true);
        basin->setLayer(layer);
        basin->close();
    }
}

void BM_DrainageDriver(benchmark::State& state)
{
    if (!pipebench::loadModules()) {
        state.SkipWithError("no modules");
        return;
    }
    QenAnschlussBauteilData::initStaticData(L"");
    // Every catalogue here, and the basin's end, uses welded connections, so this is the one
    // pairing that has to be allowed.
    QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelmor_conntest_bench";
    // The folder must exist before the driver is given a path inside it.
    std::filesystem::create_directories(folder);
    const CString path((folder / "cases.dwg").wstring().c_str());
    std::int64_t passed = 0;
    for (auto _ : state) {
        // Making the document and its 20 frames is left out of the time; only the driver call
        // below is measured.
        state.PauseTiming();
        if (acDocManager->appContextNewDocument(nullptr) != Acad::eOk) {
            state.SkipWithError("no drawing");
            return;
        }
        AcApDocument* document = acDocManager->curDocument();
        drainageDrawing(*document->database());
        state.ResumeTiming();
        testEntwaesserungAnbinden(path);
        state.PauseTiming();
        {
            // The inner scope closes the space, and the references opened in it, before the
            // document is closed.
            AcDbBlockTableRecordPointer space(document->database()->currentSpaceId(), AcDb::kForRead);
            for (const AcDbObjectId& id : space->entityIds()) {
                AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
                // The space also holds pipes and basins. Opening one of those as a block reference
                // fails, so the status is tested before the colour. Colour index 3 is green.
                if (ref.openStatus() == Acad::eOk && ref->colorIndex() == 3)
                    ++passed;
            }
        }
        acDocManager->closeDocument(document);
        state.ResumeTiming();
    }
    // Variants passed per run (green copies): 20 when every tee variant joins its basin (the
    // end-bend variant reaches no tee).
    state.counters["passed"] = benchmark::Counter(static_cast<double>(passed) / state.iterations());
    // Time per frame: a run of 100 ms over 20 frames shows as 5 ms.
    state.counters["per_frame"] =
        benchmark::Counter(20.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Removed after the last iteration, since all of them use the same path.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DrainageDriver)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
