// The pipe parts in the catalogue. Parts-list data of 10,000 bends whose article is a set of three
// members in the material library (the formats ask for the article texts); the parts-set switch
// of 1,000 straight pipes back and forth between two sets of 10 pipe dictionaries of 1,000
// records each (the switch finds the other set's dictionary and the record of the pipe's DN);
// the selectable nominal widths of a pipe whose dictionary holds 5,000 records. "us_per_part"
// is the time per part.
#include "PipeBenchSupport.h"

#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <vorimo/CMatManager.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A parts set of the name with one dictionary per catalogue text; the dictionaries' ids.
std::vector<AcDbObjectId> enterSet(AcDbDatabase& db, const wchar_t* name, const wchar_t* type,
                                   const std::vector<std::wstring>& texts)
{
    std::vector<AcDbObjectId> ids;
    // Without the root the returned list is empty. Otherwise it holds one id per text in the order
    // of the texts, which lets callers pick a dictionary by its index.
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&db, AcDb::kForWrite);
    if (root == nullptr)
        return ids;
    // The new set is handed to the root, which is closed at once, while the set itself stays open
    // until all its dictionaries have been appended.
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    root->setAt(name, set, setId);
    root->close();
    set->setComboSelText(name);
    for (const std::wstring& text : texts) {
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
        // The dictionary joins the set while still empty and is filled afterwards. It has to be
        // closed at the end of each round, since recordFor opens it for reading later.
        ids.push_back(set->appendDict(dict, dict->getSetGroupName()));
        // The parsed tree belongs to this function and is freed at the end of each round, after
        // the dictionary has been filled from it.
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
        dict->setFromNodes(nullptr, nullptr, node.get(), type, L"");
        dict->close();
    }
    set->close();
    return ids;
}

AcDbObjectId recordFor(const AcDbObjectId& dictId, double dn)
{
    // A dictionary that can't be opened gives a null id, not an error. The pointer object closes
    // the dictionary again on return.
    AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
    return dict.openStatus() == Acad::eOk ? dict->getAt(dn) : AcDbObjectId::kNull;
}

// A pipe catalogue of DN 1 to count ("Rohre rawData V2").
std::wstring pipeCatalogue(const std::wstring& id, int count)
{
    std::wstring text = L"D {\n ID=" + id + L"\n HstKzl=BK\n Items {\n";
    // For dn = 7 the line starts with "R7=P7:7:17:0:3.6", the third value being dn + 10. Keys and
    // article names are thus unique within a catalogue, and two catalogues of the same count
    // differ only in their ID.
    for (int dn = 1; dn <= count; ++dn) {
        const std::wstring n = std::to_wstring(dn);
        text += L"  R" + n + L"=P" + n + L":" + n + L":" + std::to_wstring(dn + 10) +
                L":0:3.6:10:0:6000:0:0:0:0:0:0:0:0:A:E\n";
    }
    return text + L" }\n}\n";
}

void BM_BauteilDatenOfBendsWithArticleSets(benchmark::State& state)
{
    AcDbDatabase* db = pipebench::benchDrawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "pelmor_partsset_bench.mmd";
    {
        // The inner block closes the stream, which writes out its buffer, before the library loads
        // the file. The name is fixed, so a file left by an earlier run is overwritten.
        std::ofstream out(file);
        // Columns are separated by tabs. The code BK and the article B100 must match HstKzl and
        // the record in the catalogue text below, because they are what links a bend to this
        // article set.
        out << "QENMMD\t1\nCODE\tBK\nART\tB100\tSatz\n"
               "ART\tM1\tBogen kurz\tBogen lang\t\t\tSt.\nART\tM2\tDichtung\tDichtung lang\nART\tM3\tSchelle\tSchelle lang\n"
               "SETS\tArtikelSetGruppen\nROW\tB100;M1;M2*2;M3\n";
    }
    CMatManager::loadMMDFileAndGetKuerzel(CString(file.wstring().c_str()), true);
    const std::vector<AcDbObjectId> dicts = enterSet(
        *db, L"BENDSET", L"Boegen rawData",
        {L"D {\n ID=Bends\n HstKzl=BK\n HstName=Hersteller\n KtextFormat=<ARTICLE> DN<DN>\n"
         L" LtextFormat=<ARTICLE> <MANU> <ARTNR> DN<DN> D<D> <ANG> <KG>\n PlFormat=<ARTNR> <KG>\n"
         L" DimtextFormat=DN <DN>\n Items {\n  R=B100::100:114.3:3.6:2:0:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n }\n}\n"});
    const AcDbObjectId record = recordFor(dicts.front(), 100);
    std::vector<std::unique_ptr<qenDbBogen>> bends;
    // These bends are never appended to the drawing, so the unique pointers own them and delete
    // them at the end of the function.
    for (int i = 0; i < count; ++i) {
        auto bend = std::make_unique<qenDbBogen>();
        bend->setDataWithStartPoint(record, AcGePoint3d(300.0 * i, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                    kPi / 4.0);
        bends.push_back(std::move(bend));
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        // Reset in each iteration, so that the counter shows the entries of one round and doesn't
        // grow with the number of iterations.
        entries = 0;
        for (const auto& bend : bends) {
            std::unique_ptr<qenBauteildaten> data(bend->getBauteilDaten(eBtDataAll));
            std::vector<qenBauteildaten*> all;
            data->getBauteilDatenWithChilds(all);
            // Entry 0 is the part's own data, which the unique pointer deletes; starting at 0
            // would delete it twice. The other entries are freed here by hand, and afterwards only
            // the size of the list is used.
            for (std::size_t i = 1; i < all.size(); ++i)
                delete all[i];
            entries += all.size();
        }
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
    // The rate is count * 1e-6 * iterations / time, and inverting it gives microseconds per part.
    // With 10,000 parts the value is 0.01, so an iteration of 0.5 s shows as 0.5 / 0.01 = 50.
    state.counters["us_per_part"] =
        benchmark::Counter(static_cast<double>(count) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    // Empties the material library again, so that the articles loaded here don't reach benchmarks
    // that run later in the same process.
    CMatManager::UnloadAll();
}
BENCHMARK(BM_BauteilDatenOfBendsWithArticleSets)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_ChangePartsSetOfPipes(benchmark::State& state)
{
    AcDbDatabase* db = pipebench::benchDrawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    constexpr int kDicts = 10;
    constexpr int kRecords = 1'000;
    std::vector<std::wstring> first;
    std::vector<std::wstring> second;
    // Both sets get the same ten widths ranges, DN 1 to 1,000 per dictionary, so every pipe's DN
    // also exists in the set it is switched to.
    for (int i = 0; i < kDicts; ++i) {
        first.push_back(pipeCatalogue(L"A" + std::to_wstring(i), kRecords));
        second.push_back(pipeCatalogue(L"B" + std::to_wstring(i), kRecords));
    }
    const std::vector<AcDbObjectId> setA = enterSet(*db, L"PIPESA", L"Rohre rawData V2", first);
    const std::vector<AcDbObjectId> setB = enterSet(*db, L"PIPESB", L"Rohre rawData V2", second);
    // The references: a pipe of each set.
    qenDbRohr inA;
    // The two references stay outside the drawing. Each carries a record of its set's first
    // dictionary, and that record is what ties it to the set.
    inA.setDimensions(recordFor(setA.front(), 1));
    qenDbRohr inB;
    inB.setDimensions(recordFor(setB.front(), 1));
    std::vector<std::unique_ptr<qenDbRohr>> pipes;
    for (int i = 0; i < count; ++i) {
        auto pipe = std::make_unique<qenDbRohr>();
        pipe->setGeometry(AcGePoint3d(0, 200.0 * i, 0), AcGePoint3d(1000, 200.0 * i, 0), AcGeVector3d::kZAxis);
        // Spreads the pipes over all dictionaries and widths. As 7 and 1,000 have no common
        // factor, 1,000 pipes get 1,000 different DNs: pipe 143 takes dictionary 3 and DN 1 + 1001
        // % 1000 = 2.
        pipe->setDimensions(recordFor(setA[static_cast<std::size_t>(i % kDicts)], 1 + (i * 7) % kRecords));
        pipes.push_back(std::move(pipe));
    }
    qenPartsSetChangeOptions options;
    options.changePartsSet = 1;
    bool toB = true;
    int switched = 0;
    for (auto _ : state) {
        // Adds up what the calls return within one round, so the counter shows the last round
        // only.
        switched = 0;
        for (const auto& pipe : pipes) {
            CString message;
            switched += pipe->changePartsSetFrom(options, toB ? &inB : &inA, nullptr, message);
        }
        // The pipes keep the set they were switched to. Without the flip, every iteration after
        // the first would ask for the set they are already in.
        toB = !toB;
        benchmark::DoNotOptimize(switched);
    }
    state.counters["switched"] = switched;
    state.counters["us_per_part"] =
        benchmark::Counter(static_cast<double>(count) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChangePartsSetOfPipes)->Arg(1'000)->Unit(benchmark::kMillisecond);

void BM_PossibleNominalWidths(benchmark::State& state)
{
    AcDbDatabase* db = pipebench::benchDrawing();
    if (db == nullptr) {
        state.SkipWithError("no drawing");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::vector<AcDbObjectId> dicts =
        enterSet(*db, L"WIDTHS", L"Rohre rawData V2", {pipeCatalogue(L"W", count)});
    auto* pipe = new qenDbRohr();
    pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    AcDbObjectId id;
    {
        // The block closes the space as soon as the pipe has been appended. From then on the
        // drawing owns the pipe, and it is reached by its id.
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        space->appendAcDbEntity(id, pipe);
    }
    pipe->setDimensions(recordFor(dicts.front(), 1));
    // A new object is open for writing, so it must be closed here or the loop couldn't open it for
    // reading.
    pipe->close();
    int length = 0;
    for (auto _ : state) {
        // Opening and closing the pipe belongs to the measured time, as it happens in every
        // iteration.
        AcDbObjectPointer<qenDbRohr> open(id, AcDb::kForRead);
        length = open->getPossibleAttributeValues(L"QEN_3D_NOMINAL_DIAMETER", id).GetLength();
        benchmark::DoNotOptimize(length);
    }
    state.counters["chars"] = length;
    // Here the count is the number of records in the dictionary, not of calls: a call of 1 ms over
    // 5,000 records shows as 0.2.
    state.counters["us_per_record"] =
        benchmark::Counter(static_cast<double>(count) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_PossibleNominalWidths)->Arg(5'000)->Unit(benchmark::kMillisecond);

}  // namespace
