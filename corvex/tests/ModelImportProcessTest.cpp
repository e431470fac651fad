// The import run: storeys, devices placed as net components with their blocks, connection
// entities, layers and IFC GUIDs, and the trades' import functions with their records and tables.
#include "ModelImportFixture.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/project/qenGeschossManager.h"
#include "halvik/qenDbIdUtil.h"

#include <cmath>
#include <map>

namespace {

using namespace RvtImportData;
using ModelImportProcessTest = ModelImportTest;

// A connector facing along z at the position, X and Y completing a right-handed frame.
ProConnector facing(const AcGePoint3d& at, const AcGeVector3d& z, int shapeCode = 0, const char* domain = "DomainHvac")
{
    const AcGeVector3d x = z.perpVector().normal();
    const AcGeVector3d y = z.crossProduct(x);
    auto text = [](double a, double b, double c) { return num(a) + "," + num(b) + "," + num(c); };
    ProConnector c;
    c.shapeCode = shapeCode;
    c.domain = domain;
    // A round connection takes 160 as its diameter, a rectangular one 160 as width and 80 as
    // height.
    c.sizeA = 160.0;
    c.sizeB = 80.0;
    c.position = text(at.x, at.y, at.z);
    c.xAxis = text(x.x, x.y, x.z);
    c.yAxis = text(y.x, y.y, y.z);
    c.zAxis = text(z.x, z.y, z.z);
    return c;
}

std::string at(double x, double y, double z) { return num(x) + "," + num(y) + "," + num(z); }

struct Storey {
    CString key, designation;
    int height;
};

// run() fills the working drawing and does not clear it first, so a second run in a test meets the
// storeys, blocks, components and GUID list of the first. Tables left out are passed as empty
// maps.
class ImportRun : public ModelImportProcessTest {
protected:
    // Runs the import of a package made of the side drawing and the tree file.
    void run(SideDrawing& side, const ProFile& pro, const RvtPartsSetMap& sets = {},
             const RvtSystemPressureMap& pressures = {}, const RvtObjectIdMap& objects = {})
    {
        const auto proFile = qentest::writeFile("model.pro", pro.text());
        const auto archive = package("model.zip", {{"model.dwg", side.save("model.dwg")}, {"model.pro", proFile}});
        const ImportBaseData data = RevitModelImport::getFileContents(CFilePath(wide(archive)));
        // A failed ASSERT leaves run() but not the calling test, which goes on to its own checks.
        ASSERT_TRUE(data.database);
        ASSERT_TRUE(data.tree);
        RevitModelImport::startProcess(data, sets, pressures, objects);
    }

    std::vector<Storey> storeys() const
    {
        std::vector<Storey> found;
        // Counts upwards until a number has no storey, so a gap in the numbering would end the
        // list.
        for (int n = 0;; ++n) {
            const AcDbObjectId id = qenGeschossManager::instance()->getAtNummer(n, db);
            if (id.isNull())
                return found;
            qenGeschossRecord* r = nullptr;
            EXPECT_EQ(acdbOpenObject(r, id, AcDb::kForRead), Acad::eOk);
            if (r == nullptr)
                return found;
            found.push_back({r->getDictkuerzel(), r->getBezeichnung(), r->getHoehe()});
            r->close();
        }
    }

    std::vector<AcDbObjectId> components() const { return entitiesOf<qenDbNetComponent>(modelSpace()); }

    static CString ifcGuids()
    {
        CString value;
        // Reads the value kept in the drawing; the configuration can hold another one under the
        // same name.
        GetQeNtarVarsPtr()->get(L"IFCGUIDS", value, eVarSaveDwg);
        return value;
    }
};

// A storey's height is its elevation less that of the storey below: 3000 - 0 for OG1, 6000 - 3000
// for OG2. Storey 0 has its own elevation as height, and when that is 0 it takes the height of
// storey 1. Keys are numbers of two digits in the order of the storeys.
TEST_F(ImportRun, StoreysTakeKeysByOrderAndHeightsFromTheElevations)
{
    SideDrawing side;
    ProFile pro;
    pro.storey("EG", 0);
    pro.storey("OG1", 3000);
    pro.storey("OG2", 6000);
    run(side, pro);
    const std::vector<Storey> s = storeys();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].key, L"00");
    EXPECT_EQ(s[1].key, L"01");
    EXPECT_EQ(s[2].key, L"02");
    EXPECT_EQ(s[0].designation, L"EG");
    EXPECT_EQ(s[2].designation, L"OG2");
    EXPECT_EQ(s[0].height, 3000) << "taken over from storey 1";
    EXPECT_EQ(s[1].height, 3000);
    EXPECT_EQ(s[2].height, 3000);

    ProFile eleven;
    // Elevations run from 1000 to 26000 in steps of 2500, so storey 10 gets 26000 - 23500 = 2500.
    // Keys 00 to 02 exist from the first run and are taken over, not doubled.
    for (int i = 0; i < 11; ++i)
        eleven.storey("S" + std::to_string(i), 1000 + 2500 * i);
    run(side, eleven);
    const std::vector<Storey> t = storeys();
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t[9].key, L"09");
    EXPECT_EQ(t[10].key, L"10");
    EXPECT_EQ(t[0].height, 1000) << "a storey 0 with a height keeps it";
    EXPECT_EQ(t[10].height, 2500);
    EXPECT_EQ(t[2].designation, L"S2") << "the record of an existing key takes the new values";
}

// Two references to one block meet two devices in the tree file: the block is brought over once
// and gets its connections once, while each reference becomes a component of its own with the data
// of its own device.
TEST_F(ImportRun, DevicesOfOneBlockNameShareOneDefinitionWithOneSetOfConnections)
{
    // Set to something other than 1 so that the check after the run shows the import setting it to
    // 1.
    CorvexDbData::instance(db)->setZeinh(10.0);
    SideDrawing side;
    const AcDbObjectId motor = side.block(L"Motor");
    // Pump holds a reference to Motor, so the layer rule below is tested on a nested definition as
    // well.
    const AcDbObjectId pump = side.block(L"Pump", motor);
    side.place(pump, AcGePoint3d(1000, 0, 4000));
    // Turned by a quarter, with its connectors at (5000, 100) and (5000, -100): in block
    // coordinates these are (100, 0) and (-100, 0), the same as for the first device, so one set
    // of connections fits both.
    side.place(pump, AcGePoint3d(5000, 0, 4000), M_PI / 2);
    ProFile pro;
    pro.storey("EG", 0);
    pro.storey("OG1", 3000);
    pro.storey("OG2", 6000);
    pro.device(1, at(1000, 0, 4000), "GUID1",
               {facing({1100, 0, 4000}, AcGeVector3d::kXAxis), facing({900, 0, 4000}, -AcGeVector3d::kXAxis)});
    // The record lies 10 above its reference, which is still near enough for the match.
    pro.device(2, at(5000, 0, 4010), "GUID2",
               {facing({5000, 100, 4000}, AcGeVector3d::kYAxis), facing({5000, -100, 4000}, -AcGeVector3d::kYAxis)},
               "Other", "B-2");
    registerAll();
    // A trade without records is not called; this segment is there so that the vent function gets
    // the mapped connectors.
    pro.segment("L", 9, "L", {facing({0, 0, 0}, AcGeVector3d::kXAxis)});
    run(side, pro);

    EXPECT_EQ(CorvexDbData::instance(db)->zeinh(), 1.0);
    const AcDbObjectId block = blockNamed(L"Pump");
    ASSERT_FALSE(block.isNull());
    EXPECT_EQ(entitiesOf<AcDbAnschluss>(block).size(), 2u) << "connections added once";
    // The definition's entities on "0", the nested reference keeps its layer, the nested
    // definition's entities on "0" too.
    const auto circles = entitiesOf<AcDbCircle>(block);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(qenLayerUtil::getLayername(circles[0]), L"0");
    const auto nested = entitiesOf<AcDbBlockReference>(block);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(qenLayerUtil::getLayername(nested[0]), L"Walls");
    const auto motorCircles = entitiesOf<AcDbCircle>(blockNamed(L"Motor"));
    ASSERT_EQ(motorCircles.size(), 1u);
    EXPECT_EQ(qenLayerUtil::getLayername(motorCircles[0]), L"0");
    for (const AcDbObjectId& id : entitiesOf<AcDbAnschluss>(block)) {
        AcDbAnschluss* c = nullptr;
        ASSERT_EQ(acdbOpenObject(c, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(c->getVerbindungsTyp(), KanalflanschRund);
        EXPECT_EQ(c->getDn(), 160.0);
        // 1100 - 1000 and 900 - 1000 give 100 and -100.
        EXPECT_NEAR(std::fabs(c->position().x), 100.0, 1e-9) << "in the block's coordinates";
        EXPECT_EQ(qenLayerUtil::getLayername(id), L"0");
        c->close();
    }

    const auto placed = components();
    ASSERT_EQ(placed.size(), 2u);
    // The GUID list is a run of ":handle:GUID" pairs in the order the components are placed, so
    // the loop can build the expected text as it goes.
    CString expectedGuids;
    const wchar_t* makers[] = {L"Maker", L"Other"};
    const wchar_t* guids[] = {L"GUID1", L"GUID2"};
    for (std::size_t i = 0; i < placed.size(); ++i) {
        qenDbNetComponent* c = nullptr;
        ASSERT_EQ(acdbOpenObject(c, placed[i], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(c->getHerstellerName(), makers[i]);
        EXPECT_EQ(c->getKurztext(), L"v11\nv12");
        EXPECT_EQ(c->getKoerperDetailBtrId(), block);
        EXPECT_EQ(c->getAnschlussCount(false), 2);
        c->close();
        EXPECT_EQ(qenLayerUtil::getLayername(placed[i]), L"01_GER") << "storey 01 holds z 4000";
        expectedGuids += L":" + handleStringFromObjId(placed[i], false) + L":" + guids[i];
    }
    {
        qenDbNetComponent* c = nullptr;
        ASSERT_EQ(acdbOpenObject(c, placed[0], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(c->getArtikelNummer(), L"A-1");
        c->close();
    }
    EXPECT_EQ(ifcGuids(), expectedGuids);
    CString inConfig;
    EXPECT_FALSE(GetQeNtarVarsPtr()->get(L"IFCGUIDS", inConfig, eVarSaveCfg)) << "kept in the drawing only";

    // The trade gets the connections of the placed devices by connector position.
    ASSERT_EQ(importCalls().size(), 1u);
    const RvtMappedConnectorMap& mapped = importCalls()[0].parameters.mappedConnectors;
    // Two devices with two connectors each, keyed by position in the drawing, not in the block.
    ASSERT_EQ(mapped.size(), 4u);
    const auto second = mapped.find(AcGePoint3d(5000, 100, 4000));
    ASSERT_NE(second, mapped.end());
    EXPECT_EQ(second->second.objectId, placed[1]);
    AcDbObjectPointer<qenDbNetComponent> component(placed[1], AcDb::kForRead);
    ASSERT_EQ(component.openStatus(), Acad::eOk);
    EXPECT_TRUE(component->getAnschluss(second->second.index)->getPosition().isEqualTo(AcGePoint3d(5000, 100, 4000)));
    EXPECT_TRUE(importCalls()[0].waitCursorShown);
    EXPECT_FALSE(CWaitCursor::IsShown());

    // A second run appends to "IFCGUIDS".
    component.close();
    run(side, pro);
    // Nothing is matched against earlier runs: the same two devices are placed again, and their
    // pairs go behind the existing ones.
    EXPECT_EQ(components().size(), 4u);
    EXPECT_EQ(ifcGuids().Left(expectedGuids.GetLength()), expectedGuids);
    EXPECT_GT(ifcGuids().GetLength(), expectedGuids.GetLength());
}

// The name exists in the configuration before the first run. The import must start a list of the
// drawing's own instead of continuing ":1F:CFG", and the configuration must come out unchanged.
TEST_F(ImportRun, IfcGuidsOfTheConfigurationAreNeitherReadNorWritten)
{
    ASSERT_EQ(GetQeNtarVarsPtr()->make(L"IFCGUIDS", CString(L":1F:CFG"), eVarSaveCfg), 2);
    SideDrawing side;
    side.place(side.block(L"Box"), AcGePoint3d(0, 0, 0));
    ProFile pro;
    pro.device(1, at(0, 0, 0), "G1", {facing({0, 0, 0}, AcGeVector3d::kXAxis)});
    run(side, pro);
    const auto placed = components();
    ASSERT_EQ(placed.size(), 1u);
    const CString first = L":" + handleStringFromObjId(placed[0], false) + L":G1";
    EXPECT_EQ(ifcGuids(), first) << "made in the drawing";

    run(side, pro);
    ASSERT_EQ(components().size(), 2u);
    EXPECT_EQ(ifcGuids(), first + L":" + handleStringFromObjId(components()[1], false) + L":G1") << "appended";
    CString inConfig;
    ASSERT_TRUE(GetQeNtarVarsPtr()->get(L"IFCGUIDS", inConfig, eVarSaveCfg));
    EXPECT_EQ(inConfig, L":1F:CFG");
}

// Nine connectors go in and seven connections come out. The file code and the domain choose the
// connection type, and a connector 2500 or more from the device is left out, measured in space:
// the last one lies 2500 above it.
TEST_F(ImportRun, ConnectionEntitiesByShapeDomainAndDistance)
{
    SideDrawing side;
    side.place(side.block(L"Fan"), AcGePoint3d(10000, 0, 0));
    const AcGeVector3d z = AcGeVector3d::kXAxis;
    ProFile pro;
    pro.device(1, at(10000, 0, 0), "G",
               {facing({10001, 0, 0}, z, 0), facing({10002, 0, 0}, z, 1), facing({10003, 0, 0}, z, 2),
                facing({10004, 0, 0}, z, 0, "DomainPiping"), facing({10005, 0, 0}, z, 2, "DomainCableTrayConduit"),
                facing({10006, 0, 0}, z, 7), facing({12499.9, 0, 0}, z, 0), facing({12500, 0, 0}, z, 0),
                facing({10000, 0, 2500}, z, 0)});
    run(side, pro);
    const auto connections = entitiesOf<AcDbAnschluss>(blockNamed(L"Fan"));
    // Connection type by position along x in the block (tenths of a unit).
    std::map<long, int> types;
    for (const AcDbObjectId& id : connections) {
        AcDbAnschluss* c = nullptr;
        ASSERT_EQ(acdbOpenObject(c, id, AcDb::kForRead), Acad::eOk);
        // Tenths rounded to a whole number make exact keys: 2499.9 becomes 24999. A connection of
        // unknown shape stays at the origin of the side drawing, which in the block is x -10000
        // and here -100000.
        types[std::lround(c->position().x * 10)] = static_cast<int>(c->getVerbindungsTyp());
        if (c->getVerbindungsTyp() == KanalflanschRechteckig) {
            EXPECT_EQ(c->getBreite(), 160.0);
            EXPECT_EQ(c->getHoehe(), 80.0);
        }
        c->close();
    }
    // Counted apart from the map, which would hide two connections at one x.
    EXPECT_EQ(connections.size(), 7u);
    // HVAC round 14, rectangular (file code 1) 13, oval (file code 2) 15; piping and cable trays
    // universal; another shape the defaults (at the origin of the side drawing); 2499.9 away
    // added, 2500.0 away not.
    const std::map<long, int> expected = {{-100000, 0}, {10, 14}, {20, 13}, {30, 15}, {40, 34}, {50, 34}, {24999, 14}};
    EXPECT_EQ(types, expected);
    ASSERT_EQ(components().size(), 1u);
    // The tree file has no storey, so two underscores fill the place of the storey key.
    EXPECT_EQ(qenLayerUtil::getLayername(components()[0]), L"___GER") << "no storey holds the device";
}

// The match is by position: the records are tried in file order and the first within 25 of the
// reference wins, even if a later one is nearer.
TEST_F(ImportRun, TheFirstRecordInFileOrderWithin25UnitsIsTheDevice)
{
    SideDrawing side;
    const AcDbObjectId box = side.block(L"Box");
    side.place(box, AcGePoint3d(0, 0, 0));
    side.place(box, AcGePoint3d(1000, 0, 0));
    side.place(box, AcGePoint3d(3000, 0, 0));
    side.place(box, AcGePoint3d(1e20, 0, 0));  // beyond any grid cell
    ProFile pro;
    const ProConnector c = facing({0, 0, 0}, AcGeVector3d::kXAxis);
    // 25.1 from the reference at 1000, just too far.
    pro.device(1, at(1025.1, 0, 0), "far", {c}, "Far");
    // Exactly 25 away still counts, and being earlier in the file beats record 3, which is 1 away.
    pro.device(2, at(0, 25, 0), "first", {c}, "First");
    pro.device(3, at(0, 1, 0), "nearer", {c}, "Nearer");
    pro.device(4, at(3000, 0, 20), "z", {c}, "Z");
    // The reference and this record lie at the same huge coordinate and must still find each
    // other.
    pro.device(5, "1e20,0,0", "far off", {c}, "Far off");
    run(side, pro);
    const auto placed = components();
    ASSERT_EQ(placed.size(), 3u) << "nothing within 25 of the reference at 1000";
    std::vector<CString> makers;
    for (const AcDbObjectId& id : placed) {
        AcDbObjectPointer<qenDbNetComponent> c(id, AcDb::kForRead);
        makers.push_back(c->getHerstellerName());
    }
    EXPECT_EQ(makers, (std::vector<CString>{L"First", L"Z", L"Far off"}));
}

TEST_F(ImportRun, AFailedConnectionAppendSkipsThatDeviceOnly)
{
    // The drawing's own "Pump" is taken (duplicates ignored); held open, it takes no connections.
    AcDbObjectId own;
    {
        AcDbBlockTablePointer table(db, AcDb::kForWrite);
        auto* record = new AcDbBlockTableRecord();
        record->setName(L"Pump");
        ASSERT_EQ(table->add(own, record), Acad::eOk);
        record->close();
    }
    SideDrawing side;
    const AcDbObjectId pump = side.block(L"Pump");
    side.place(pump, AcGePoint3d(0, 0, 0));
    side.place(pump, AcGePoint3d(1000, 0, 0));
    ProFile pro;
    pro.device(1, at(0, 0, 0), "G1", {facing({0, 0, 0}, AcGeVector3d::kXAxis)});
    pro.device(2, at(1000, 0, 0), "G2", {facing({1000, 0, 0}, AcGeVector3d::kXAxis)});
    {
        // Open for read, the block cannot be opened for write. The hold lasts for the whole run,
        // so it meets both devices: the first is dropped, the second is placed, and the block ends
        // without connections.
        AcDbObjectPointer<AcDbBlockTableRecord> held(own, AcDb::kForRead);
        ASSERT_EQ(held.openStatus(), Acad::eOk);
        run(side, pro);
    }
    const auto placed = components();
    ASSERT_EQ(placed.size(), 1u);
    // A dropped device leaves no GUID behind.
    EXPECT_EQ(ifcGuids(), L":" + handleStringFromObjId(placed[0], false) + L":G2");
    EXPECT_TRUE(entitiesOf<AcDbAnschluss>(own).empty());
    EXPECT_TRUE(reports().empty()) << "only a failed insertion is reported";
}

TEST_F(ImportRun, AFailedInsertionIsReportedAtTheDevice)
{
    SideDrawing side;
    const AcDbObjectId pump = side.block(L"Pump");
    side.place(pump, AcGePoint3d(0, 0, 0));
    side.place(pump, AcGePoint3d(1000, 0, 0));
    ProFile pro;
    // Placed 10 above the reference, so that the report shows whose position it takes: (0, 0, 10)
    // is the record's, not the reference's.
    pro.device(1, at(0, 0, 10), "G1", {facing({0, 0, 0}, AcGeVector3d::kXAxis)});
    pro.device(2, at(1000, 0, 0), "G2", {facing({1000, 0, 0}, AcGeVector3d::kXAxis)});
    // One failed open of model space costs the first device its insertion; the second is placed as
    // usual.
    AcDbFaultInjection::failOpen(modelSpace(), Acad::eWasOpenForWrite, 1);
    run(side, pro);
    const auto placed = components();
    ASSERT_EQ(placed.size(), 1u);
    const auto found = reports();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].group, L"TGA-Import");
    EXPECT_EQ(found[0].text, L"Fehler beim platzieren des neuen Bauteils");
    EXPECT_EQ(found[0].detail, L"");
    EXPECT_EQ(found[0].type, 0);
    EXPECT_EQ(found[0].point, AcGePoint3d(0, 0, 10));
    EXPECT_EQ(ifcGuids(), L":" + handleStringFromObjId(placed[0], false) + L":G2");
}

// Records are sorted by trade, and "?" is decided by the connector's domain: HVAC goes to vent,
// piping to pipes, cable trays to elektro. Of the named trades, "H" and "S" go to pipes, "L" to
// vent and "E" to elektro.
TEST_F(ImportRun, EachTradeGetsItsRecordsAndTables)
{
    SideDrawing side;
    ProFile pro;
    const ProConnector hvac = facing({0, 0, 0}, AcGeVector3d::kXAxis);
    const ProConnector piping = facing({0, 0, 0}, AcGeVector3d::kXAxis, 0, "DomainPiping");
    const ProConnector tray = facing({0, 0, 0}, AcGeVector3d::kXAxis, 2, "DomainCableTrayConduit");
    pro.fitting(1, 5, "L", "vent bend", {hvac});
    pro.fitting(2, 5, "?", "pipe bend", {piping});
    pro.fitting(3, 5, "?", "tray bend", {tray});
    pro.fitting(4, 6, "H", "heating tee", {piping});
    pro.segment("L", 5, "?", {hvac});
    pro.segment("X", 6, "E", {tray});
    pro.segment("L", 7, "S", {piping});

    RvtPartsSetMap sets;
    partsSetInfo info;
    info.displayName = L"Set A";
    sets[{L"H", eShapeRound}] = info;
    const RvtSystemPressureMap pressures{{{L"H", eShapeRound}, 16.0}};
    const RvtObjectIdMap objects{{L"Walls", AcDbObjectId::kNull}};
    registerAll();
    run(side, pro, sets, pressures, objects);

    // The calls come as pipes, vent, elektro, although the file starts with a vent record.
    ASSERT_EQ(importCalls().size(), 3u);
    const ImportCall& pipes = importCalls()[0];
    const ImportCall& vent = importCalls()[1];
    const ImportCall& elektro = importCalls()[2];
    EXPECT_EQ(pipes.func, "pipes");
    ASSERT_EQ(pipes.parameters.fittings.size(), 2u);
    EXPECT_EQ(pipes.parameters.fittings[0].name, L"pipe bend");
    // The fitting keeps its "?", whereas a segment's "?" is replaced by the trade found, as
    // checked for vent below.
    EXPECT_EQ(pipes.parameters.fittings[0].trade, L"?");
    EXPECT_EQ(pipes.parameters.fittings[1].id, 4);
    ASSERT_EQ(pipes.parameters.segments.size(), 1u);
    EXPECT_EQ(pipes.parameters.segments[0].id, 7);
    EXPECT_EQ(pipes.parameters.partsSets.size(), 1u);
    EXPECT_EQ(pipes.parameters.systemPressures.size(), 1u);
    EXPECT_EQ(pipes.parameters.objectIdsByName.size(), 1u);

    EXPECT_EQ(vent.func, "vent");
    ASSERT_EQ(vent.parameters.fittings.size(), 1u);
    EXPECT_EQ(vent.parameters.fittings[0].id, 1);
    ASSERT_EQ(vent.parameters.segments.size(), 1u);
    EXPECT_EQ(vent.parameters.segments[0].trade, L"L") << "\"?\" with an HVAC connector";
    EXPECT_EQ(vent.parameters.systemPressures.size(), 1u);

    EXPECT_EQ(elektro.func, "elektro");
    ASSERT_EQ(elektro.parameters.fittings.size(), 1u);
    EXPECT_EQ(elektro.parameters.fittings[0].id, 3);
    ASSERT_EQ(elektro.parameters.segments.size(), 1u);
    EXPECT_TRUE(elektro.parameters.segments[0].isX);
    EXPECT_EQ(elektro.parameters.partsSets.size(), 1u);
    EXPECT_TRUE(elektro.parameters.systemPressures.empty()) << "parts sets only";
    EXPECT_TRUE(elektro.parameters.objectIdsByName.empty());

    // Unregistered and removed names drop their records silently; a trade without records is
    // not called.
    importCalls().clear();
    RevitModelImport::removeVentImportFunc(L"ventFabrication");
    RevitModelImport::removeElektroImportFunc(L"elektroFabrication");
    RevitModelImport::removeElektroImportFunc(L"neverRegistered");
    RevitModelImport::setPipeImportFunc(L"pipesFabrication", ventFunc);  // replaced; the name decides
    run(side, pro, sets, pressures, objects);
    // The two removed trades have records in the file too, so one call remains: the vent function
    // under the piping name.
    ASSERT_EQ(importCalls().size(), 1u);
    EXPECT_EQ(importCalls()[0].func, "vent");
    EXPECT_EQ(importCalls()[0].parameters.fittings.size(), 2u) << "the piping records";

    // Registering the three names again also puts the pipes function back, so the single call
    // below is due to the records alone.
    importCalls().clear();
    registerAll();
    ProFile ventOnly;
    ventOnly.fitting(1, 5, "L", "vent bend", {hvac});
    run(side, ventOnly);
    ASSERT_EQ(importCalls().size(), 1u);
    EXPECT_EQ(importCalls()[0].func, "vent");
}

}  // namespace
