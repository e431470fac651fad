/*
 * Prepares the drawing's medium, layer and catalogues, places three basins and one pipe, and hands
 * their ids to the connection engine, which joins them. The layer named after the medium ties the
 * steps together: basins and pipe are put on it, and both the part counts and the later comparison
 * find the run by it. The setup has to come first, as the pipe takes its dimensions from a
 * catalogue record. The comparison writes each part's joints as text and compares the texts of the
 * two databases.
 */
#include "DemoDrainage.h"
#include "DemoLayout.h"
#include "DemoPartsSet.h"

#include "pelmor/connect/DrainageConnector.h"
#include "pelmor/connect/DrainageConnectorFactory.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenAnschlussBauteilData.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <mfc/Format.h>
#include <win/CodePage.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace DrainageConnect;

namespace demo {

namespace {

constexpr const wchar_t* kPartsSetName = L"Piping_DEMO_SW";
constexpr const wchar_t* kMedium = L"SW";
// A level pipe of 4000 mm along X; a basin every 1200 mm, 800 mm beside it, its outlet DN 100
// aimed back along the branch of a 45-degree tee into the pipe. The basin nearest the pipe's
// free start is joined with an end bend there.
constexpr double kLength = 4000.0;
// Listed from the far end of the pipe towards its start; the basins are created and passed to the
// engine in this order.
constexpr double kBasins[] = {3600.0, 2400.0, 1200.0};
constexpr double kBeside = 800.0;
constexpr double kDn = 100.0;

constexpr const wchar_t* kPipes = L"D {\n ID=DemoSW\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n"
                                  L" Items {\n  P100=P:100:110:0:3:10:0:6000:0:0:0:0:0:0:0:0:A:E\n }\n}\n";
// Tees of 45 degrees DN 100 onto DN 100.
constexpr const wchar_t* kTees =
    L"D {\n ID=DemoSWTees\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n"
    L" VERBINDUNG_T=Schweissverbindung\n ANGLE_T=45\n Items {\n"
    L"  T100=T100::3:100:110:100:3.6:0:0:0:0:0:100:110:100:3.8:0:0:0:0:0:100:110:100:3.7:0:0:0:0:0:0:DA:DT:DE\n"
    L" }\n}\n";
// The drainage bends DN 100 under the key the engine looks them up by.
constexpr const wchar_t* kBends =
    L"D {\n ID={7E446-91635-43}\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n Items {\n"
    L"  B100_150=B::100:110:3:2:15:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n"
    L"  B100_300=B::100:110:3:2:30:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n"
    L"  B100_450=B::100:110:3:2:45:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n"
    L"  B100_875=B::100:110:3:2:87.5:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n }\n}\n";
constexpr const wchar_t* kTees87 =
    L"D {\n ID=DemoSWTees87\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n"
    L" VERBINDUNG_T=Schweissverbindung\n ANGLE_T=87.5\n Items {\n"
    L"  T100=T100::3:100:110:100:3.6:0:0:0:0:0:100:110:100:3.8:0:0:0:0:0:100:110:100:3.7:0:0:0:0:0:0:DA:DT:DE\n"
    L" }\n}\n";

// The medium "SW" in the drawing's layer key, with its layer.
AcDbObjectId addMedium(AcDbDatabase* db)
{
    // Without the settings object there is no medium, and the null id makes addDrainageRun give
    // up.
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return AcDbObjectId::kNull;
    vars->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg);
    vars->make_set(L"CRVX_LAYERMASKE", CString(L"<<MM>>"), eVarSaveDwg);
    qenLayerPartsBaseRecord* record = qenMedienManager::instance()->newRecord();
    record->setLayerkuerzel(kMedium);
    qenMedienManager::instance()->appendRec(kMedium, record, db, false);
    // The layer gets the medium's own name, which is how runParts finds it again in either
    // database.
    return qenLayerUtil::getOrCreateLayerId(kMedium, 6, db);
}

// The parts of the drawing that belong to the run: on its layer, or joined to them.
std::vector<AcDbObjectId> runParts(AcDbDatabase* db)
{
    // Membership is decided by the layer. A missing layer or a space that does not open gives an
    // empty list.
    std::vector<AcDbObjectId> parts;
    // 256: the layer is looked up, never made.
    const AcDbObjectId layer = qenLayerUtil::getLayerId(kMedium, db, 256);
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (layer.isNull() || space.openStatus() != Acad::eOk)
        return parts;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() == Acad::eOk && part->layerId() == layer)
            parts.push_back(id);
    }
    return parts;
}

// Each part's class and its joints by handle.
std::vector<std::wstring> joints(AcDbDatabase* db)
{
    // Handles are used because object ids differ between databases. An end joined to end 1 of the
    // part with handle value 500 adds " 500:1", a free end adds " -".
    std::vector<std::wstring> lines;
    for (const AcDbObjectId& id : runParts(db)) {
        AcDbObjectPointer<qenDbConnectedObject> part(id, AcDb::kForRead);
        std::wstring line = std::wstring(part->isA()->name()) + L" " + std::to_wstring(id.handle().value());
        for (int i = 0; i < part->getAnschlussCount(false); ++i) {
            const QenAnschluss* end = part->getAnschluss(i);
            line += end->isFree() ? std::wstring(L" -")
                                  : L" " + std::to_wstring(end->getConBauteilId().handle().value()) + L":" +
                                        std::to_wstring(end->getConAnsNr());
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

const wchar_t* addDrainageRun(AcDbDatabase* db, const wchar_t* before)
{
    if (before == nullptr)
        return nullptr;
    // The static joint data is initialised before a pair is added to it. Basins and catalogues
    // here all name the welded joint, so the pair of it with itself is what gets registered.
    QenAnschlussBauteilData::initStaticData(L"");
    QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    const AcDbObjectId layer = addMedium(db);
    AcDbObjectId setId, pipeRecord, teeRecord, bendRecord;
    // The chain stops at the first failure, and its order matters: addPartsSet fills setId, which
    // each loadCatalog call then needs.
    if (layer.isNull() || addPartsSet(db, kPartsSetName, setId) != Acad::eOk ||
        loadCatalog(setId, L"Rohre rawData V2", kPipes, pipeRecord) != Acad::eOk ||
        loadCatalog(setId, L"TStueck rawData V1", kTees, teeRecord) != Acad::eOk ||
        loadCatalog(setId, L"TStueck rawData V1", kTees87, teeRecord) != Acad::eOk ||
        loadCatalog(setId, L"Boegen rawData", kBends, bendRecord) != Acad::eOk)
        return nullptr;

    // The engine builds in the drawing's unit: the demo's for the run.
    CorvexDbData* data = CorvexDbData::instance();
    // Kept so that the drawing's own unit can be put back after the engine has run.
    const double drawingUnit = data->zeinh();
    data->setZeinh(kUnit, GetQeNtarVarsPtr());

    const AcGeVector3d at = areaOffset(Area::kDrainage);
    // Layout millimetres are scaled to drawing units first; the area offset is added unscaled.
    const auto point = [&](double x, double y) { return AcGePoint3d(x, y, 0.0) * kUnit + at; };
    DrainageConnectorInput input;
    {
        // The block closes the space before the engine runs and before runParts opens it again for
        // reading.
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        if (space.openStatus() != Acad::eOk)
            return nullptr;
        for (const double x : kBasins) {
            auto* basin = new qenDbNetComponent();
            auto* end = new QenAnschluss();
            end->setVerbindungsTyp(Schweissverbindung);
            end->setDn(kDn);
            end->setDurchmesser(kDn * 1.1);
            end->setPn(16.0);
            end->setPosition(point(x, kBeside));
            // The outlet points diagonally back to the pipe, so its axis meets the pipe 800 mm
            // nearer the start than the basin stands: at 2800, 1600 and 400 mm for the three
            // basins.
            end->setNormal(AcGeVector3d(-1, -1, 0).normal());
            end->setBerechnungsTyp(kMedium);
            // The basin is given its end before it is appended, so it enters the drawing complete.
            basin->appendNewAnschluss(end, true);
            AcDbObjectId id;
            // Only a basin that was not appended is deleted; from here on the database owns it.
            if (space->appendAcDbEntity(id, basin) != Acad::eOk) {
                delete basin;
                return nullptr;
            }
            // Without this layer the basin would be missing from runParts, and so from the
            // comparison after reading back.
            basin->setLayer(layer);
            basin->setColorIndex(6);
            basin->close();
            input.objectIds.append(id);
        }
        auto* pipe = new qenDbRohr();
        // The unit is set before the geometry, which is already given in scaled drawing units.
        pipe->setObjZeinh(kUnit);
        if (pipe->setGeometry(point(0, 0), point(kLength, 0), AcGeVector3d::kZAxis) != 1) {
            delete pipe;
            return nullptr;
        }
        AcDbObjectId id;
        if (space->appendAcDbEntity(id, pipe) != Acad::eOk) {
            delete pipe;
            return nullptr;
        }
        // The pipe is in the database by now, as is the catalogue record it takes its dimensions
        // from.
        pipe->setDimensions(pipeRecord);
        pipe->setLayer(layer);
        pipe->close();
        // The pipe comes last in the input, after the three basins.
        input.objectIds.append(id);
    }
    CDrainageConnectorFactory factory;
    DrainageConnectorOptions options;
    options.useEndArcs = true;
    factory.setDrainageConnectorOptions(options);
    const std::unique_ptr<DrainageConnector> engine = factory.CreateDrainageConnector();
    // The input is moved into the engine and must not be used after this call.
    const std::unique_ptr<DrainageConnectorResultsSummary> summary = engine->makeConnections(std::move(input));
    // Done before the summary is checked, so that a run without a result also gets the old unit
    // back.
    data->setZeinh(drawingUnit, GetQeNtarVarsPtr());
    if (!summary)
        return nullptr;

    // Counted by class name from the drawing itself rather than from the summary; the basins match
    // none of the three names.
    int tees = 0, bends = 0, pipes = 0;
    for (const AcDbObjectId& id : runParts(db)) {
        AcDbObjectPointer<AcDbEntity> part(id, AcDb::kForRead);
        const std::wstring kind = part->isA()->name();
        tees += kind == L"qenDbTStueck" ? 1 : 0;
        bends += kind == L"qenDbBogen" ? 1 : 0;
        pipes += kind == L"qenDbRohr" ? 1 : 0;
    }
    // Static because the caller gets a pointer into it, valid until the next call.
    static std::wstring text;
    text = qenmfc::format(L"%s\nDrainage run (pipe connection engine): %d of %d basins joined to the foul-water pipe "
                          L"(%d failed) with %d tees, %d bends and %d pipes",
                          before, static_cast<int>(summary->numberOfConnectedConsumers),
                          static_cast<int>(summary->numberOfConsumerCandidates),
                          static_cast<int>(summary->numberOfFailedConsumers), tees, bends, pipes);
    // All three basins must be joined: two connected and one failed prints the report and returns
    // null.
    if (summary->numberOfFailedConsumers != 0 || summary->numberOfConnectedConsumers != std::size(kBasins)) {
        // The host only learns that the step failed.
        std::fputs(qenwin::wideToCodePage(text + L"\n", CP_UTF8).c_str(), stdout);
        return nullptr;
    }
    return text.c_str();
}

int compareDrainageRun(AcDbDatabase* saved, AcDbDatabase* read)
{
    // The texts must agree in number, order and content. Two drawings without a run are equal and
    // give 0, not -1.
    const std::vector<std::wstring> before = joints(saved);
    return before == joints(read) ? static_cast<int>(before.size()) : -1;
}

}  // namespace demo
