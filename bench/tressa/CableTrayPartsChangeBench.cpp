// The parts change of cable trays: 10,000 straight trays of a drawing, each opened for write and
// joined to a connection at its start whose width alternates between 200 and 300 from pass to
// pass, so that every call searches the source's parts set (a fixed and a variable catalogue),
// rebuilds the tray from the record it finds and places it at the connection.
#include "bench/tressa/TressaBenchCatalog.h"
#include "bench/tressa/TressaBenchModules.h"

#include "tressa/tray/qenDbCableTray.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using tressabench::loadModules;

constexpr const wchar_t* kFixed = L"D {\n ID=KF\n H60 {\n  L=60:1.5:0:3000:0:1:200:20\n  Items {\n   R=F100:100:T\n"
                                  L"   R=F200:200:T\n   R=F300:300:T\n  }\n }\n}\n";
constexpr const wchar_t* kVariable =
    L"D {\n ID=KV\n Gewicht=7.85\n Items {\n  R=A1:1.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n";

void BM_PartsChangeOfTrays(benchmark::State& state)
{
    if (!loadModules())
        return state.SkipWithError("the cable-tray module could not be loaded");
    const int count = static_cast<int>(state.range(0));
    AcDbDatabase db;
    // enterPartsSet returns the records in the order of this list, the fixed catalogue's before
    // the variable one's. The last record, taken below, therefore comes from the variable
    // catalogue as long as that one yielded any.
    const std::vector<AcDbObjectId> records = tressabench::enterPartsSet(
        db, L"ELEKTROKANAL_CHANGE", {{L"KabelKanalFix", kFixed}, {L"KabelKanalVariabel", kVariable}});
    if (records.empty())
        return state.SkipWithError("the catalogues could not be entered");
    const AcDbObjectId record = records.back();
    std::vector<AcDbObjectId> ids;
    std::vector<std::unique_ptr<qenDbCableTrayAnschluss>> connections;
    {
        // The block ends before the measuring starts, which closes model space again.
        AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, &db, AcDb::kForWrite);
        for (int i = 0; i < count; ++i) {
            auto* tray = new qenDbCableTray();
            tray->addAnschluss();
            tray->addAnschluss();
            tray->setBauteilTyp(eKabelKanal);
            tray->setParameterDouble(0, 2000.0);
            tray->setParameterDouble(1, 60.0);
            tray->setParameterDouble(2, 200.0);
            // The trays lie side by side, 3,000 apart along Y: tray 2 starts at (0, 6000, 0) and
            // runs along X.
            const AcGePoint3d start(0.0, 3000.0 * i, 0.0);
            tray->setDataWithStartPoint(record, start, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
            AcDbObjectId id;
            space->appendAcDbEntity(id, tray);
            tray->close();
            ids.push_back(id);
            // The connections are never appended to the drawing. The vector owns them and must
            // outlive the loop, which passes them on as plain pointers.
            auto c = std::make_unique<qenDbCableTrayAnschluss>();
            c->setHoehe(60.0);
            c->setPosition(start);
            // The cross product of the two axes, -Y by -Z, is +X, the direction in which the tray
            // leaves its start point.
            c->setCoords(-AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis);
            c->setConnection(AcDbObjectId::kNull, 0);
            connections.push_back(std::move(c));
        }
    }
    qenDbCableTray source;
    source.setMaterialId(record);
    qenPartsSetChangeOptions options;
    options.changePartsSet = 1;
    options.joinToConnection = 1;
    CString message;
    long long changed = 0;
    bool wide = false;
    for (auto _ : state) {
        // The trays were laid out 200 wide, so the first pass has to ask for 300; from then on
        // each pass asks for the width that the one before did not, and no pass repeats a size.
        wide = !wide;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            connections[i]->setBreite(wide ? 300.0 : 200.0);
            // The pointer closes the tray at the end of each turn, so opening and closing are part
            // of the measured time.
            AcDbObjectPointer<qenDbCableTray> tray(ids[i], AcDb::kForWrite);
            changed += tray->changePartsSetFrom(options, &source, connections[i].get(), message);
        }
    }
    // The sum of the calls' results per pass: 10,000 trays that each return 1 show as 10,000, and
    // a lower figure tells that some calls returned less.
    state.counters["changed"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PartsChangeOfTrays)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
