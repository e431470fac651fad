// The storey table: numbering, removal, the storey text file and the imports from storey files,
// drawings, project tree files and building-section nodes.
#include "LayerPartTestSupport.h"

#include <acad/AcDbFaultInjection.h>
#include <halcore/TreeItems.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the ways a storey table is filled, changed and saved, and what stays when that fails.
// Tests build a table with addStorey, run one load, append or removal on the manager, and compare
// the rows from table() and the ground height with what is expected. Loads replace the whole table
// and the ground height together or leave both alone. Files are written and read under the test's
// own path, which pathOf hands to the manager as a wide string.
CString pathOf(const char* name) { return CString(qentest::testPath(name).wstring().c_str()); }

class StoreyTableTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        LayerPartTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"ERDGESCHOSSHOEHE", 0.0, eVarSaveDwg), 0);
    }

    qenGeschossManager* storeys = qenGeschossManager::instance();

    // Key and layer key are given apart, so that tests can tell which of the two an operation
    // follows; the designation repeats the layer key.
    AcDbObjectId addStorey(const wchar_t* key, int number, const wchar_t* layerKey, int height)
    {
        auto* storey = new qenGeschossRecord();
        storey->setLayerkuerzel(layerKey);
        storey->setBezeichnung(layerKey);
        storey->setHoehe(height);
        return storeys->appendRec(key, storey, number, db);
    }

    // "key=number:layer key:height" of every storey in table order.
    std::vector<std::wstring> table()
    {
        std::vector<std::wstring> rows;
        const AcDbObjectIdArray ids = storeys->getRecordIds(db);
        for (int i = 0; i < ids.length(); ++i) {
            qenGeschossRecord* storey = nullptr;
            // A storey that cannot be opened gives no row, so the comparison with the expected
            // rows fails.
            if (acdbOpenObject(storey, ids[i], AcDb::kForRead) != Acad::eOk)
                continue;
            CString row;
            // The key is asked from the manager and the rest from the record, so a row shows both
            // sides of an entry.
            row.Format(L"%s=%d:%s:%d", storeys->getDictkuerzel(ids[i]).GetString(), storey->getNummer(),
                       storey->getLayerkuerzel().GetString(), storey->getHoehe());
            // Has to be closed before a later load, append or removal wants to open the storey for
            // writing.
            storey->close();
            rows.emplace_back(row.GetString());
        }
        return rows;
    }

    // The default of -1 tells a missing variable from a ground height of 0.
    static double ground() { return GetQeNtarVarsPtr()->getDouble(L"ERDGESCHOSSHOEHE", eVarSaveDwg, -1.0); }

    // The storeys stand out of order, as 1, -1, 0 and 250, to show that their numbers decide. Exp
    // holds height and slab in metres after its first value; the ground floor has height 0 there
    // and takes 4.35 from GD.
    const char* kSection = "BAUABSCHNITT {\n"
                           "    GESCHOSS {\n        ProEl=1:x:y:Obergeschoss\n        Exp=0:2.8:0.2\n    }\n"
                           "    GESCHOSS {\n        ProEl=-1:x:y:Keller\n        Exp=0:2.8:0.3\n    }\n"
                           "    GESCHOSS {\n        ProEl=0:x:y:Erdgeschoss\n        Exp=0:0\n        GD=4.35:0.25\n    }\n"
                           "    GESCHOSS {\n        ProEl=250:x:y:Zu hoch\n        Exp=0:3\n    }\n"
                           "}\n";
};

}  // namespace

TEST_F(StoreyTableTest, StoreyFileGivesKeysByPositionAndTheGroundHeight)
{
    // A storey line holds the first flag, designation, layer key, height, UKHB offset, OKABH
    // depth, slab and two more flags. The second line has no layer key and is skipped without
    // leaving a gap in keys or numbers.
    qentest::writeFile("storeys.get", "Qentar Velmo Geschosstabelle\r\nGL-DATA:1250.0000\r\nGE:\r\n"
                                      "1:Keller:KG:-3000:100:50:200:1:1\r\n"
                                      "1:Ohne Kuerzel::3000:0:0:0:1:1\r\n"
                                      "0:Erdgeschoss:EG:3000:150:80:250:1:0\r\n"
                                      "1:Obergeschoss:OG1:2800:0:0:0:1:1\r\nENDE_GE:\r\n");
    // An older storey that must be gone after the load.
    addStorey(L"ALT", 0, L"ALT", 1000);
    // Written as storeys.get but loaded as storeys.GET: the case of the ending must not matter.
    ASSERT_TRUE(storeys->loadFromFile(pathOf("storeys.GET"), db));
    EXPECT_DOUBLE_EQ(ground(), 1250.0);
    EXPECT_EQ(table(), (std::vector<std::wstring>{L"00=0:KG:-3000", L"01=1:EG:3000", L"02=2:OG1:2800"}));
    qenGeschossRecord* eg = nullptr;
    ASSERT_EQ(acdbOpenObject(eg, storeys->getAtNummer(1, db), AcDb::kForRead), Acad::eOk);
    // The ground floor's line begins and ends with 0, which are flags 0 and 2.
    EXPECT_EQ(eg->getFlag(0), 0);
    EXPECT_EQ(eg->getFlag(2), 0);
    EXPECT_EQ(eg->getDeckenstaerke(), 250);
    eg->close();

    // Saved again in number order, the ground height with four decimals.
    ASSERT_TRUE(storeys->saveToFile(pathOf("again.get"), db));
    EXPECT_EQ(qentest::readFile(qentest::testPath("again.get")),
              "Qentar Velmo Geschosstabelle\r\nGL-DATA:1250.0000\r\nGE:\r\n"
              "1:Keller:KG:-3000:100:50:200:1:1\r\n"
              "0:Erdgeschoss:EG:3000:150:80:250:1:0\r\n"
              "1:Obergeschoss:OG1:2800:0:0:0:1:1\r\nENDE_GE:\r\n");
}

TEST_F(StoreyTableTest, SavingFollowsTheNumbersNotTheKeys)
{
    // Key order would put A, the ground floor, first; number order puts B with number 0 first.
    addStorey(L"B", 0, L"UG", -2500);
    addStorey(L"A", 5, L"EG", 3000);  // a gap in the numbers loses no storey
    ASSERT_TRUE(storeys->saveToFile(pathOf("s.get"), db));
    // The flags were not set by addStorey, so the ones in these lines are what a new record starts
    // with.
    EXPECT_EQ(qentest::readFile(qentest::testPath("s.get")),
              "Qentar Velmo Geschosstabelle\r\nGL-DATA:0.0000\r\nGE:\r\n"
              "1:UG:UG:-2500:0:0:0:1:1\r\n1:EG:EG:3000:0:0:0:1:1\r\nENDE_GE:\r\n");
}

TEST_F(StoreyTableTest, FailedLoadsLeaveTheTableAsItWas)
{
    addStorey(L"00", 0, L"KG", -3000);
    addStorey(L"01", 1, L"EG", 3000);
    const std::vector<std::wstring> before = table();
    // Ground height and storey are readable, but the closing ENDE_GE is absent. A load that
    // applied values while reading would leave 99 as the ground height.
    qentest::writeFile("open.get", "Qentar Velmo Geschosstabelle\r\nGL-DATA:99\r\nGE:\r\n1:X:X1:3000:0:0:0:1:1\r\n");
    // Differs from the project file that loads in a later test by its version, 4 in place of 5.
    qentest::writeFile("old.pro", "PROJEKT {\n    VERSION=4\n    GEBAEUDE {\n        " + std::string(kSection) + "    }\n}\n");
    qentest::writeFile("storeys.txt", "Qentar Velmo Geschosstabelle\r\nGE:\r\nENDE_GE:\r\n");
    qentest::writeFile("broken.dwg", "no drawing");
    // The file missing.get is never written, and broken.dwg holds plain text.
    for (const char* name : {"open.get", "missing.get", "old.pro", "storeys.txt", "broken.dwg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(storeys->loadFromFile(pathOf(name), db));
        EXPECT_EQ(table(), before);
        EXPECT_DOUBLE_EQ(ground(), 0.0);
    }
}

TEST_F(StoreyTableTest, ALoadWhoseNewTableCannotBeMadeKeepsTheOldTableAndGround)
{
    addStorey(L"00", 0, L"KG", -3000);
    addStorey(L"01", 1, L"EG", 3000);
    // The side drawing is saved with ground 777 and the current one then set back to 0, so a
    // ground height taken over too early shows.
    ASSERT_TRUE(GetQeNtarVarsPtr()->set(L"ERDGESCHOSSHOEHE", 777.0, eVarSaveDwg));
    const std::wstring side = qentest::testPath("side.dwg").wstring();
    ASSERT_EQ(db->saveAs(side.c_str()), Acad::eOk);
    ASSERT_TRUE(GetQeNtarVarsPtr()->set(L"ERDGESCHOSSHOEHE", 0.0, eVarSaveDwg));
    qentest::writeFile("storeys.get", "Qentar Velmo Geschosstabelle\r\nGL-DATA:1250.0000\r\nGE:\r\n"
                                      "1:Erdgeschoss:EG:3000:0:0:0:1:1\r\nENDE_GE:\r\n");
    const std::unique_ptr<CNode> section(TreeItems::ReadFromString(CString(kSection)));
    ASSERT_NE(section, nullptr);
    const std::vector<std::wstring> before = table();

    struct Case {
        const char* name;
        std::function<bool()> load;
    };
    // All three ways of loading build a new table, so each has to cope with the same failure.
    const std::vector<Case> cases{
        {"drawing", [&] { return storeys->loadFromFile(CString(side.c_str()), db); }},
        {"storey file", [&] { return storeys->loadFromFile(pathOf("storeys.get"), db); }},
        {"section", [&] { return storeys->loadFromHtBaNode(section.get(), db); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new table's dictionary cannot be added.
        AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 1);
        EXPECT_FALSE(c.load());
        // The injected fault is shared state and must be gone before table() reads the drawing and
        // the next case starts.
        AcDbFaultInjection::reset();
        EXPECT_EQ(table(), before);
        EXPECT_DOUBLE_EQ(ground(), 0.0);
    }
}

TEST_F(StoreyTableTest, BuildingSectionBecomesStoreysInSourceOrder)
{
    const std::unique_ptr<CNode> section(TreeItems::ReadFromString(CString(kSection)));
    ASSERT_NE(section, nullptr);
    addStorey(L"ALT", 0, L"ALT", 1000);
    ASSERT_TRUE(storeys->loadFromHtBaNode(section.get(), db));
    // Source numbers -1, 0, 1; 250 lies outside the imported range; 4.35 m stays 4350 mm.
    EXPECT_EQ(table(), (std::vector<std::wstring>{L"00=0:00:-2800", L"01=1:01:4350", L"02=2:02:2800"}));
    EXPECT_STREQ(storeys->getBezeichnung(storeys->getAtNummer(0, db)), L"Keller");

    // The same section inside a project tree file.
    addStorey(L"ALT", 3, L"ALT", 1000);
    qentest::writeFile("project.pro", "PROJEKT {\n    VERSION=5:x\n    GEBAEUDE {\n        " + std::string(kSection) + "    }\n}\n");
    ASSERT_TRUE(storeys->loadFromFile(pathOf("project.pro"), db));
    EXPECT_EQ(table(), (std::vector<std::wstring>{L"00=0:00:-2800", L"01=1:01:4350", L"02=2:02:2800"}));
    qenGeschossRecord* cellar = nullptr;
    ASSERT_EQ(acdbOpenObject(cellar, storeys->getAtNummer(0, db), AcDb::kForRead), Acad::eOk);
    // The slab of 0.3 m in the section, in millimetres.
    EXPECT_EQ(cellar->getDeckenstaerke(), 300);
    cellar->close();
}

TEST_F(StoreyTableTest, DrawingImportClonesTheStoreysAndTheGroundHeight)
{
    addStorey(L"00", 0, L"KG", -3000);
    addStorey(L"01", 1, L"EG", 3000);
    ASSERT_TRUE(GetQeNtarVarsPtr()->set(L"ERDGESCHOSSHOEHE", 777.0, eVarSaveDwg));
    const std::wstring path = qentest::testPath("side.dwg").wstring();
    // The file keeps KG, EG and ground 777; the changes that follow touch just the open drawing,
    // and the import has to undo them all.
    ASSERT_EQ(db->saveAs(path.c_str()), Acad::eOk);

    ASSERT_TRUE(storeys->removeRec(L"00", db));
    addStorey(L"09", 5, L"NEU", 100);
    ASSERT_TRUE(GetQeNtarVarsPtr()->set(L"ERDGESCHOSSHOEHE", 0.0, eVarSaveDwg));
    ASSERT_TRUE(storeys->loadFromFile(CString(path.c_str()), db));
    EXPECT_EQ(table(), (std::vector<std::wstring>{L"00=0:KG:-3000", L"01=1:EG:3000"}));
    EXPECT_DOUBLE_EQ(ground(), 777.0);
}

TEST_F(StoreyTableTest, RemovingAStoreyClosesTheGapUnlessItIsLocked)
{
    addStorey(L"00", 0, L"KG", -3000);
    const AcDbObjectId middle = addStorey(L"01", 1, L"EG", 3000);
    addStorey(L"02", 2, L"OG", 3000);

    qenGeschossRecord* storey = nullptr;
    ASSERT_EQ(acdbOpenObject(storey, middle, AcDb::kForWrite), Acad::eOk);
    storey->setLockFlag(1);
    // The removal has to open the storey itself, so the lock is set and the record closed first.
    storey->close();
    EXPECT_FALSE(storeys->removeRec(L"01", db));
    EXPECT_EQ(table(), (std::vector<std::wstring>{L"00=0:KG:-3000", L"01=1:EG:3000", L"02=2:OG:3000"}));

    ASSERT_EQ(acdbOpenObject(storey, middle, AcDb::kForWrite), Acad::eOk);
    storey->setLockFlag(0);
    storey->close();
    EXPECT_TRUE(storeys->removeRec(L"01", db));
    // The upper floor moves from number 2 to 1 but keeps its key "02".
    EXPECT_EQ(table(), (std::vector<std::wstring>{L"00=0:KG:-3000", L"02=1:OG:3000"}));
    EXPECT_FALSE(storeys->removeRec(L"01", db));
    // Number 2 became free when the gap closed.
    EXPECT_TRUE(storeys->getAtNummer(2, db).isNull());
    EXPECT_TRUE(storeys->getAtNummer(0, nullptr).isNull());
}

TEST_F(StoreyTableTest, AppendUpdatesAStoreyOfTheKeyWithTheGivenNumber)
{
    const AcDbObjectId id = addStorey(L"00", 0, L"KG", -3000);
    auto* update = new qenGeschossRecord();
    update->setLayerkuerzel(L"UG");
    update->setHoehe(-2500);
    update->setFlag(1, 0);
    // The same id comes back: the existing storey takes over the new values, so references to it
    // stay valid.
    EXPECT_EQ(storeys->appendRec(L"00", update, 4, db), id);
    EXPECT_EQ(table(), (std::vector<std::wstring>{L"00=4:UG:-2500"}));
    EXPECT_TRUE(storeys->appendRec(L"01", new qenGeschossRecord(), 1, nullptr).isNull());

    // A storey of the table passed under another key is copied whole into that key's storey.
    const AcDbObjectId other = addStorey(L"01", 1, L"EG", 3000);
    qenGeschossRecord* source = nullptr;
    ASSERT_EQ(acdbOpenObject(source, id, AcDb::kForRead), Acad::eOk);
    // The source is a resident of the table, open for reading. Storey "01" takes its values and
    // the number 2, while the source keeps its own key and number 4.
    EXPECT_EQ(storeys->appendRec(L"01", source, 2, db), other);
    EXPECT_EQ(table(), (std::vector<std::wstring>{L"00=4:UG:-2500", L"01=2:UG:-2500"}));
}
