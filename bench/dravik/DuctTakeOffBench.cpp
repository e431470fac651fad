// Quantity take-off of duct parts: the take-off record and parts-list row of 50,000 mixed parts
// (the six straight kinds and six fittings, every part with a catalogue record and insulation)
// in a drawing, by the DIN and by the ONORM rules; and of a straight duct with the most cut-outs a
// part holds (32), whose remark counts equal cut-outs on one line.
#include "CatalogRecordBench.h"
#include "FittingPartsBench.h"
#include "StraightDuctBench.h"

#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParts = 50000;

struct Drawing {
    // Owned here, with no document behind it; the static in drawing() keeps it alive between runs.
    std::unique_ptr<AcDbDatabase> db;
    std::vector<AcDbObjectId> parts;
};

Drawing& drawing()
{
    // A set db marks the drawing as made, so the run with the other rules reuses the same parts
    // and the build stays out of the timing.
    static Drawing d;
    if (d.db)
        return d;
    d.db = std::make_unique<AcDbDatabase>(true, true);
    const AcDbObjectId rect = ductbench::firstRecord(d.db.get(), L"RechteckKanalFix", L"R1=K1::200:400:0.8:5:0:0:1500:1:");
    const AcDbObjectId round = ductbench::firstRecord(d.db.get(), L"RundRohrStarrV2", L"R250=R250:250:252:0.6:1:0:3000:0:0:0:T");
    auto* iso = new qenIsoDictRec();
    iso->setLangBezeichnung(L"Mineralwolle 30");
    iso->setKurzBezeichnung(L"MW30");
    iso->setWeight(100.0);
    AcDbObjectId isoId;
    d.db->addAcDbObject(isoId, iso);
    // Closed before any part refers to it; the parts need just the id, and all 50,000 share this
    // one record.
    iso->close();
    AcDbBlockTable* table = nullptr;
    d.db->getBlockTable(table, AcDb::kForRead);
    AcDbObjectId spaceId;
    table->getAt(ACDB_MODEL_SPACE, spaceId);
    table->close();
    AcDbBlockTableRecordPointer space(spaceId, AcDb::kForWrite);
    d.parts.reserve(kParts);
    for (int i = 0; i < kParts; ++i) {
        std::unique_ptr<qenDbDuct> duct = ductbench::mixedKind(i);
        duct->setMaterialId(duct->isRechteck() != 0 ? rect : round);
        duct->setIsoRecordId(isoId);
        duct->setParameterDouble(20, 30.0);
        AcDbObjectId id;
        // The database takes the part over, so the unique_ptr gives it up before the append; once
        // closed, raw is not used again and only the id is kept.
        qenDbDuct* raw = duct.release();
        space->appendAcDbEntity(id, raw);
        raw->close();
        d.parts.push_back(id);
    }
    return d;
}

void BM_TakeOffOfMixedParts(benchmark::State& state)
{
    if (!ductbench::loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    Drawing& d = drawing();
    // Argument 0 selects the DIN rules, 1 the ONORM rules.
    const bool oenorm = state.range(0) != 0;
    double surface = 0.0;
    for (auto _ : state) {
        surface = 0.0;
        for (const AcDbObjectId& id : d.parts) {
            // Opened for read and closed again at the end of each turn, so opening is part of the
            // measured time.
            AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
            const kanalAufmassEntry e = duct->getAufmassDaten(true, oenorm, 0.0, CString());
            const stuecklisteEntry row = duct->getStuecklisteDaten(CString());
            surface += e.abrechnungsFlaeche + e.isoAbrechnungsFlaeche + row.menge;
        }
        benchmark::DoNotOptimize(surface);
    }
    // Written as a negated comparison so that a NaN sum fails too, which surface <= 0.0 would let
    // through.
    if (!(surface > 0.0))
        state.SkipWithError("nothing was billed");
    state.SetItemsProcessed(state.iterations() * kParts);
}

void BM_TakeOffOfADuctWithCutOuts(benchmark::State& state)
{
    if (!ductbench::loadModules())
        return state.SkipWithError("the duct module could not be loaded");
    const bool oenorm = state.range(0) != 0;
    // Stays outside a drawing and is owned here, so the loop measures the take-off without opening
    // database objects.
    std::unique_ptr<qenDbDuct> duct(ductbench::newStraightDuct(0, KanalflanschRechteckig, 1200.0, 800.0));
    // Round, oval and rectangular cut-outs of a few sizes: the remark merges the equal ones.
    for (int i = 0; i < qenDbDuct::kMaxAusschnitte; ++i) {
        // Each cut-out gets its own x in steps of 40: 40 for the first, 1280 for the 32nd.
        const double x = 40.0 + 40.0 * i;
        // Round sizes run 100, 130, 120, 110 for i = 0, 3, 6, 9 and start again at 12; the other
        // two shapes repeat after 15, so i = 1 and i = 16 are both oval 210 x 100.
        if (i % 3 == 0)
            duct->addAusschnitt(100.0 + 10.0 * (i % 4), x, 0.0, 0.0, 0.0, false);
        else
            duct->addAusschnitt(i % 3 == 1 ? KanalflanschOval : KanalflanschRechteckig, 200.0 + 10.0 * (i % 5), 100.0, x,
                                0.0, 0.0, 0.0, false);
    }
    int lines = 0;
    for (auto _ : state) {
        const kanalAufmassEntry e = duct->getAufmassDaten(false, oenorm, 0.0, CString());
        lines = e.stueckliste.bemerkung.GetLength();
        benchmark::DoNotOptimize(lines);
    }
    // The add calls above are not checked one by one, so a cut-out that was not taken shows up
    // here as a short count.
    if (duct->getAusschnittCount() != qenDbDuct::kMaxAusschnitte || lines == 0)
        state.SkipWithError("the cut-outs were not all taken");
    // Items are cut-outs here, not ducts: one iteration handles a single duct but counts
    // kMaxAusschnitte items.
    state.SetItemsProcessed(state.iterations() * qenDbDuct::kMaxAusschnitte);
}

}  // namespace

BENCHMARK(BM_TakeOffOfMixedParts)->ArgName("oenorm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeOffOfADuctWithCutOuts)->ArgName("oenorm")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
