// Take-off and audit of cable trays: getAufmassDaten of 10,000 trays of a catalogue (each opens
// its dictionary and record), grouping 100,000 take-off records by isEqual into their distinct
// sizes, and the fixing audit of 100,000 trays of which 1% lost their catalogue record and find
// it again from the set name and key they saved.
#include "bench/tressa/TressaBenchCatalog.h"
#include "bench/tressa/TressaBenchModules.h"

#include "tressa/tray/qenDbCableTray.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tressabench::loadModules;

// Lets the benchmark drop a tray's record as a damaged drawing would.
struct PartAccess : qenDbCableTray {
    // C++ lets a derived class take the address of a protected member only through its own name.
    // The resulting pointer still belongs to the class that declares the member, so it can be
    // applied to a plain qenDbCableTray without a cast.
    static void setRecord(qenDbCableTray& tray, const AcDbObjectId& id) { (tray.*(&PartAccess::setPartRecId))(id); }
};

constexpr const wchar_t* kCatalog =
    L"D {\n ID=KV\n Gewicht=7.85\n Werkstoff=Stahl\n Items {\n  R=A1:1.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n";

AcDbObjectId catalogRecord(AcDbDatabase& db)
{
    const std::vector<AcDbObjectId> records =
        tressabench::enterPartsSet(db, L"ELEKTROKANAL_BENCH", {{L"KabelKanalVariabel", kCatalog}});
    // Without records the null id is returned, and fill then gives that to each of its trays.
    return records.empty() ? AcDbObjectId::kNull : records.front();
}

// count straight trays of the record, widths 100 to 600 in steps of 50, in model space.
std::vector<AcDbObjectId> fill(AcDbDatabase& db, const AcDbObjectId& record, int count)
{
    // Reading is enough for the table, as only the model space record changes; the table can be
    // closed as soon as that record is open.
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    std::vector<AcDbObjectId> ids;
    ids.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* tray = new qenDbCableTray();
        // Eleven widths in turn: i = 0 gives 100, i = 10 gives 600 and i = 11 starts again at 100.
        const double width = 100.0 + 50.0 * (i % 11);
        for (int e = 0; e < 2; ++e) {
            qenDbCableTrayAnschluss* end = tray->addAnschluss();
            end->setBreite(width);
            end->setHoehe(60.0);
            // The trays form one line, each starting where the one before ends: tray 3 runs from
            // 6,000 to 8,000.
            end->setPosition(AcGePoint3d(2000.0 * (i + e), 0.0, 0.0));
            // The cross product of the two axes points out of the tray at both ends: -Y by Z is -X
            // at the start, Y by Z is +X at the far end.
            end->setCoords(e == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        }
        tray->setParameterDouble(0, 2000.0);
        tray->setParameterDouble(1, 60.0);
        tray->setParameterDouble(2, width);
        tray->wasBinIch();
        PartAccess::setRecord(*tray, record);
        AcDbObjectId id;
        // The drawing owns the tray from here on, so it is closed and not deleted; later access
        // goes through the id.
        space->appendAcDbEntity(id, tray);
        tray->close();
        ids.push_back(id);
    }
    space->close();
    return ids;
}

void BM_TakeOffOfTrays(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the cable-tray module could not be loaded");
    AcDbDatabase db;
    const std::vector<AcDbObjectId> ids = fill(db, catalogRecord(db), 10'000);
    double weight = 0.0;
    for (auto _ : state) {
        for (const AcDbObjectId& id : ids) {
            // Opened and closed again for each tray, so that this cost counts in the take-off as
            // well.
            AcDbObjectPointer<qenDbCableTray> tray(id, AcDb::kForRead);
            weight += tray->getAufmassDaten(false, 0.0, CString()).gewicht;
        }
    }
    benchmark::DoNotOptimize(weight);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}
BENCHMARK(BM_TakeOffOfTrays)->Unit(benchmark::kMillisecond);

void BM_GroupTakeOffRecords(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the cable-tray module could not be loaded");
    AcDbDatabase db;
    // 1,100 trays are 100 rounds of the eleven widths, so each width is equally frequent among the
    // records copied from them below.
    const std::vector<AcDbObjectId> ids = fill(db, catalogRecord(db), 1'100);
    std::vector<elektroAufmassEntry> kinds;
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<qenDbCableTray> tray(id, AcDb::kForRead);
        kinds.push_back(tray->getAufmassDaten(false, 0.0, CString()));
    }
    std::vector<elektroAufmassEntry> records;
    records.reserve(100'000);
    for (int i = 0; i < 100'000; ++i)
        records.push_back(kinds[static_cast<std::size_t>(i) % kinds.size()]);
    std::size_t groups = 0;
    for (auto _ : state) {
        // Each group is a pointer to its first record and a count. The pointers stay valid because
        // records is not changed once the loop runs.
        std::vector<std::pair<const elektroAufmassEntry*, int>> found;
        for (const elektroAufmassEntry& r : records) {
            // A linear search through the groups found so far: a record is compared with at most
            // one representative per group, so the time grows with the number of distinct sizes
            // and not with the square of the records.
            auto it = std::find_if(found.begin(), found.end(),
                                   [&](const auto& g) { return g.first->isEqual(r, true, false); });
            if (it == found.end())
                found.emplace_back(&r, 1);
            else
                ++it->second;
        }
        groups = found.size();
    }
    state.counters["groups"] = static_cast<double>(groups);
    state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_GroupTakeOffRecords)->Unit(benchmark::kMillisecond);

void BM_FixingAuditWithLostRecords(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the cable-tray module could not be loaded");
    const int count = static_cast<int>(state.range(0));
    // The process id in the name keeps two runs at the same time from writing to one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qen_tressa_audit_" + std::to_string(::getpid()) + ".dwg");
    {
        // The block destroys this drawing once it is saved; the loop works only on copies read
        // from the file.
        AcDbDatabase made;
        fill(made, catalogRecord(made), count);
        if (made.saveAs(path.wstring().c_str()) != Acad::eOk)
            return state.SkipWithError("the drawing could not be saved");
    }
    long long recovered = 0;
    for (auto _ : state) {
        // A fixing audit restores the records it finds, so a second pass over the same drawing
        // would have nothing left to recover. Each iteration therefore needs a damaged copy of its
        // own, prepared while the clock stands still.
        state.PauseTiming();
        // Read anew: every hundredth tray loses its record.
        auto db = std::make_unique<AcDbDatabase>(false, true);
        db->readDwgFile(path.wstring().c_str());
        std::vector<AcDbObjectId> ids;
        {
            AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, db.get(), AcDb::kForRead);
            AcDbBlockTableRecordIterator* it = nullptr;
            space->newIterator(it);
            for (; !it->done(); it->step()) {
                AcDbObjectId id;
                it->getEntityId(id);
                ids.push_back(id);
            }
            // newIterator leaves the iterator to the caller, who has to delete it.
            delete it;
        }
        // With 100,000 trays this takes the indices 0, 100, 200 and so on to 99,900, which makes
        // 1,000 trays without a record.
        for (std::size_t i = 0; i < ids.size(); i += 100) {
            AcDbObjectPointer<qenDbCableTray> tray(ids[i], AcDb::kForWrite);
            PartAccess::setRecord(*tray.object(), AcDbObjectId::kNull);
        }
        state.ResumeTiming();
        AcDbAuditInfo info(true, db.get());
        for (const AcDbObjectId& id : ids) {
            // Opened for write because the audit may change the tray, and for each tray, not just
            // the damaged ones, since the audit has to look at all of them.
            AcDbObjectPointer<qenDbCableTray> tray(id, AcDb::kForWrite);
            // Only trays that report errors, all of them fixed, are counted; sound trays add to
            // the time but not to the count.
            if (tray->audit(&info) == Acad::eFixedAllErrors)
                ++recovered;
        }
        state.PauseTiming();
        // Freeing a drawing of this size takes time of its own, so it happens off the clock.
        db.reset();
        state.ResumeTiming();
    }
    // Removed only after the last iteration, since each one reads the file again.
    std::filesystem::remove(path);
    // Per iteration: if all 1,000 damaged trays are fixed in each of three passes, 3,000 / 3 shows
    // as 1,000.
    state.counters["recovered"] = static_cast<double>(recovered) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}
// The count is fixed because the library would otherwise choose it from the measured time alone,
// which leaves out the paused reading and damaging of the drawing.
BENCHMARK(BM_FixingAuditWithLostRecords)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
