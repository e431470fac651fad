// Speed of parts data: getAt and sortRecords on a dictionary of 5,000 records, index misses over
// 50 parts-data files of 2 MB, and a purge of 50 abandoned dictionaries among 200,000 objects.
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"
#include "corvex/project/qenPartsDataManager.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbXrecord.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A dictionary with two levels, to match the two level values set on the records in bigDict and
// the two values passed to getAt.
class BenchDict : public qenPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(BenchDict);
    BenchDict() { m_levelCount = 2; }
};

// Adds nothing to its base. It gives the benchmark a registered class of its own from which
// records can be created.
class BenchRecord : public qenPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(BenchRecord);
};

// The drawing holds at least one object that points hard to a record.
class BenchUser : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(BenchUser);
    AcDbObjectId record;
    // Writes the reference as a hard pointer, so code that files an object out to collect its
    // references finds the record in use. The base class writes first, as its data comes first in
    // the stream, and the filer keeps any error for the returned status.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        AcDbObject::dwgOutFields(filer);
        filer->writeHardPointerId(record);
        return filer->filerStatus();
    }
};

// The macros define the registration members that rxInit and desc() rely on. They stand at global
// scope, as the classes do, and name the base class of each.
ACRX_DXF_DEFINE_MEMBERS(BenchDict, qenPartsDataDict, 25, 0, AcDb::kEraseAllowed, BENCHDICT, CorvexBench)
ACRX_DXF_DEFINE_MEMBERS(BenchRecord, qenPartsDataDictRecord, 25, 0, AcDb::kEraseAllowed, BENCHRECORD, CorvexBench)
ACRX_DXF_DEFINE_MEMBERS(BenchUser, AcDbObject, 25, 0, AcDb::kEraseAllowed, BENCHUSER, CorvexBench)

namespace {

constexpr int kRecords = 5000;

AcDbDatabase* workingDb()
{
    // Registration and document creation run once, on first use, whichever benchmark is called
    // first. The base classes are registered along with the benchmark's own, and the hierarchy is
    // built when all are known.
    static AcDbDatabase* db = [] {
        qenPartsDataDict::rxInit();
        qenPartsDataDictRecord::rxInit();
        qenPartsSet::rxInit();
        BenchDict::rxInit();
        BenchRecord::rxInit();
        BenchUser::rxInit();
        acrxBuildClassHierarchy();
        acDocManager->appContextNewDocument(nullptr);
        return acDocManager->curDocument()->database();
    }();
    return db;
}

// A dictionary of kRecords records, 50 L1 values by 100 L2 values, stored in a scrambled order.
AcDbObjectId bigDict()
{
    // The dictionary is made once and shared by the lookup and the sorting benchmark.
    static AcDbObjectId id = [] {
        auto* dict = new BenchDict();
        AcDbObjectId dictId;
        workingDb()->addAcDbObject(dictId, dict);
        for (int i = 0; i < kRecords; ++i) {
            // 7919 has no common factor with 5,000, so k takes each value from 0 to 4,999 exactly
            // once, in a scattered order: i = 1 gives 2919, i = 2 gives 838. The largest product,
            // 4999 * 7919, is about 39.6 million and fits an int.
            const int k = (i * 7919) % kRecords;
            auto* record = new BenchRecord();
            // Splits k into the two levels: k = 2919 gives 10.0 * 29 = 290 for L1 and 19 for L2.
            // L1 thus runs from 0 to 490 in steps of 10 and L2 from 0 to 99.
            record->setLevelValue(1, 10.0 * (k / 100));
            record->setLevelValue(2, static_cast<double>(k % 100));
            dict->appendRec(record);
            record->close();
        }
        // Closed here so that the benchmarks can open it again, for read or for write.
        dict->close();
        return dictId;
    }();
    return id;
}

void BM_GetAtLastRecord(benchmark::State& state)
{
    qenPartsDataDict* dict = nullptr;
    // Opened once outside the loop, so that only the lookup is timed.
    acdbOpenObject(dict, bigDict(), AcDb::kForRead);
    // 490 and 99 are the largest values of the two levels, belonging to k = 4999, so this is the
    // last record in ascending order.
    for (auto _ : state)
        benchmark::DoNotOptimize(dict->getAt(490.0, 99.0));
    dict->close();
}
BENCHMARK(BM_GetAtLastRecord);

void BM_SortRecords(benchmark::State& state)
{
    qenPartsDataDict* dict = nullptr;
    acdbOpenObject(dict, bigDict(), AcDb::kForWrite);
    int flip = 0;
    for (auto _ : state) {
        // The second argument alternates between 0 and 1, so an iteration does not repeat the sort
        // that the previous one has just done.
        dict->sortRecords(1, flip, 1, 1);
        flip ^= 1;
    }
    dict->close();
}
BENCHMARK(BM_SortRecords)->Unit(benchmark::kMillisecond);

// 50 files of about 2 MB each below a temporary manufacturer folder.
void writePartsDataFiles()
{
    // The files are written once per run, since the static initializer is not repeated when the
    // benchmark is entered again.
    static bool done = [] {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "qen_partsdata_bench";
        std::filesystem::create_directories(root / "H" / "MMD");
        // Both variables are set before the first lookup. They give the root that stands for the
        // drive and the manufacturer folder on it, so the files must lie in H below that root.
        setenv("QEN_DRIVE_ROOT", root.c_str(), 1);
        setenv("QEN_HERSTELLER_DIRS", "C:\\H\\", 1);
        for (int f = 0; f < 50; ++f) {
            std::ofstream out(root / "H" / "MMD" / ("f" + std::to_string(f) + ".partsData1"));
            out << "Root {\n Bauteile {\n  Top {\n   RundBogenGlatt {\n";
            for (int d = 0; d < 400; ++d) {
                out << "    D {\n     ID=F" << f << "-" << d << "\n     R {\n";
                // 400 entries of 200 rows make 80,000 rows per file. A row has at most 23 bytes,
                // as in r199=199:100:200 with its indent and line end, which gives about 1.8 MB.
                for (int r = 0; r < 200; ++r)
                    out << "      r" << r << "=" << r << ":100:200\n";
                out << "     }\n    }\n";
            }
            out << "   }\n  }\n }\n}\n";
        }
        return true;
    }();
    (void)done;
}

void BM_IndexMisses(benchmark::State& state)
{
    // Called before the loop, so that writing the files is not timed.
    writePartsDataFiles();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            CString type, path;
            // The ids in the files have the form F3-17, so this one is in none of them and all 100
            // lookups miss.
            benchmark::DoNotOptimize(qenPartsDataManager::findDictNodeById(type, path, L"NOT-THERE"));
        }
    }
    // Drops the index, so that nothing learned from these files stays behind for code that runs
    // later.
    qenPartsDataManager::resetIndex();
}
// One iteration only, so the figure is not averaged with rounds that would meet an index already
// in use.
BENCHMARK(BM_IndexMisses)->Unit(benchmark::kMillisecond)->Iterations(1);

// A set with 50 abandoned dictionaries of 20 records among 200,000 objects; one record each in use.
void BM_PurgeAbandonedGroups(benchmark::State& state)
{
    AcDbDatabase* db = workingDb();
    // The 200,000 objects are made once and stay in the drawing. They give the purge a large
    // database to work in, and static storage keeps further calls from adding another 200,000.
    static std::vector<AcDbObjectId> filler = [db] {
        std::vector<AcDbObjectId> ids;
        for (int i = 0; i < 200'000; ++i) {
            auto* x = new AcDbXrecord();
            AcDbObjectId id;
            db->addAcDbObject(id, x);
            x->close();
            ids.push_back(id);
        }
        return ids;
    }();
    for (auto _ : state) {
        // Building the set is not timed. It has to be repeated for each iteration, because a purge
        // changes the groups it works on.
        state.PauseTiming();
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        db->addAcDbObject(setId, set);
        for (int d = 0; d < 50; ++d) {
            auto* dict = new BenchDict();
            set->appendDict(dict, L"G");
            for (int r = 0; r < 20; ++r) {
                auto* record = new BenchRecord();
                const AcDbObjectId recordId = dict->appendRec(record);
                record->close();
                // The first record of each dictionary gets a user that points to it. Of the 1,000
                // records in the set, 50 are then referenced this way and 950 are not.
                if (r == 0) {
                    auto* user = new BenchUser();
                    user->record = recordId;
                    AcDbObjectId userId;
                    db->addAcDbObject(userId, user);
                    user->close();
                }
            }
            dict->close();
        }
        // The dictionaries are closed by now, while the set itself stays open from its creation to
        // the end of the iteration. Abandoning comes before the timer starts, so only the purge is
        // measured.
        set->abandonCurrentGroups();
        state.ResumeTiming();
        set->purgeAbandonedGroups();
        state.PauseTiming();
        // Erasing needs the set open for write, so it precedes the close. The next iteration
        // starts with a new set.
        set->erase();
        set->close();
        state.ResumeTiming();
    }
}
// A fixed small count, because the untimed setup would otherwise be repeated for as many
// iterations as the library thinks the timed part needs.
BENCHMARK(BM_PurgeAbandonedGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
