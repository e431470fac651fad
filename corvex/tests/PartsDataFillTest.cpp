// Filling parts-data dictionaries from parts-data nodes: texts, pressures, render material,
// block folder and records of one to four levels; the factory registry; a record's block.
#include "ProjectDataFixture.h"

#include "RundBogenGlattFamily.h"
#include "VirtualSlot.h"

#include "corvex/project/qenPartsDataDictDecorator.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbMaterial.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <cfloat>
#include <memory>

// Answers a new record that belongs to no database yet; the caller has to add it to one or delete
// it.
qenPartsDataDictRecord* RundBogenGlattDict::createRecord() { return new RundBogenGlattRecord(); }

// Defines desc() and rxInit() for both classes, which SetUp and the isKindOf check below rely on.
ACRX_DXF_DEFINE_MEMBERS(RundBogenGlattDict, qenPartsDataDict, 25, 0, AcDb::kEraseAllowed, RUNDBOGENGLATTDICT,
                        CorvexTests)
ACRX_DXF_DEFINE_MEMBERS(RundBogenGlattRecord, qenPartsDataDictRecord, 25, 0, AcDb::kEraseAllowed,
                        RUNDBOGENGLATTRECORD, CorvexTests)

int g_levels = 2;

namespace {

// A plain function because a decorator takes a function pointer; several decorators below share it
// under different names.
qenPartsDataDict* makeRundBogen() { return new RundBogenGlattDict(); }
// Registers the factory during static initialisation, before a test runs, and keeps the name for
// the whole program. fill() gets its dictionary by this name.
const qenPartsDataDictDecorator rundBogenDecorator(makeRundBogen, L"RundBogenGlatt");

// The usual course of a test here: tree() parses a node tree from text, fill() turns it into a
// dictionary in the fixture's drawing, the test reads the getters and closes the dictionary.
// Records are read back afterwards by id, through levelsOf() or directly.
class PartsDataFillTest : public ProjectDataTest {
protected:
    void SetUp() override
    {
        // The runtime classes have to be registered before objects of them go into a database or
        // are opened by class.
        RundBogenGlattDict::rxInit();
        RundBogenGlattRecord::rxInit();
        // The level count is a global that tests overwrite, one of them ending with 5, so each
        // test starts again from 2.
        g_levels = 2;
        ProjectDataTest::SetUp();
    }

    static std::unique_ptr<CNode> tree(const wchar_t* text)
    {
        // The raw node from the parser is owned here from now on. EXPECT is used because ASSERT
        // cannot stand in a function that returns a value; unreadable text gives a failure and a
        // null pointer.
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(text));
        EXPECT_TRUE(node);
        return node;
    }

    // A new dictionary of the test family in the drawing, filled; left open for write.
    qenPartsDataDict* fill(CNode* data, CNode* ref, const CString& path = L"C:\\H\\MMD\\a.partsData1")
    {
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"RundBogenGlatt");
        EXPECT_NE(dict, nullptr);
        AcDbObjectId id;
        // From here the database owns the dictionary, so callers close it and must not delete it.
        // The add comes before the filling because records carry the dictionary's object id as
        // their owner, and that id exists only after the add.
        EXPECT_EQ(db->addAcDbObject(id, dict), Acad::eOk);
        EXPECT_EQ(dict->setFromNodes(nullptr, ref, data, L"RundBogenGlatt", path), 1);
        return dict;
    }

    static std::vector<double> levelsOf(AcDbObjectId id)
    {
        qenPartsDataDictRecord* record = nullptr;
        EXPECT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
        // An empty answer after a failed open makes the comparison in the test fail instead of
        // using a null pointer.
        if (record == nullptr)
            return {};
        std::vector<double> levels;
        // Reads four levels whatever g_levels says; those a record does not use are expected as
        // DBL_MAX.
        for (int l = 1; l <= 4; ++l)
            levels.push_back(record->getLevelValue(l));
        record->close();
        return levels;
    }

    // A material drawing at the relative path holding one material with that ambient colour.
    static void writeMaterialDrawing(const std::string& relative, const wchar_t* name, std::uint8_t red)
    {
        AcDbDatabase source(true, true);
        AcDbDictionary* materials = nullptr;
        ASSERT_EQ(source.getMaterialDictionary(materials, AcDb::kForWrite), Acad::eOk);
        auto* material = new AcDbMaterial();
        material->setName(name);
        AcGiMaterialColor ambient;
        // A material colour that is not an override is taken from the object the material is
        // applied to, and the colour set next would not count.
        ambient.setMethod(AcGiMaterialColor::kOverride);
        ambient.setColor(AcCmEntityColor(red, 20, 30));
        material->setAmbient(ambient);
        AcDbObjectId id;
        // setAt hands the material to the source drawing but leaves it open, so it needs its own
        // close before the save. A failing ASSERT leaves this helper only; the calling test runs
        // on.
        ASSERT_EQ(materials->setAt(name, material, id), Acad::eOk);
        material->close();
        materials->close();
        // The folder "drive" in the test directory plays the part of C:, so "H/Support/x.dwg" is
        // C:\H\Support\x.dwg for the code under test.
        const std::filesystem::path path = qentest::testPath("drive/" + relative);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_EQ(source.saveAs(path.wstring().c_str()), Acad::eOk);
    }
};

// Hosts call these virtuals by their position in the table, so inserting or reordering one has to
// fail here.
TEST(PartsDataProtocolTest, VirtualsFollowTheHostsInTheirOrder)
{
    // Positions are taken relative to CurrentVersion, so further virtuals higher up in the base
    // classes do not disturb the checks.
    const std::ptrdiff_t version = slotOf(&qenPartsDataDict::CurrentVersion);
    EXPECT_EQ(slotOf(&qenPartsDataDict::BirthVersion) + 1, version);
    EXPECT_EQ(slotOf(&qenPartsDataDict::setFromNodes), version + 1);
    EXPECT_EQ(slotOf(&qenPartsDataDict::createRecord), version + 2);
    EXPECT_EQ(slotOf(&qenPartsDataDict::getSetGroupName), version + 3);
    const std::ptrdiff_t recordVersion = slotOf(&qenPartsDataDictRecord::CurrentVersion);
    EXPECT_EQ(slotOf(&qenPartsDataDictRecord::setLevel1FromLeaf), recordVersion + 1);
    // Level 1 at +1 and level 4 at +4 leave two slots between them, the room for levels 2 and 3.
    EXPECT_EQ(slotOf(&qenPartsDataDictRecord::setLevel4FromLeaf), recordVersion + 4);
    EXPECT_EQ(slotOf(&qenPartsDataDictRecord::getStlText), recordVersion + 5);
    EXPECT_EQ(slotOf(&qenPartsDataDictRecord::getNumericValue), recordVersion + 6);
}

TEST_F(PartsDataFillTest, CreateDictAnswersTheRegisteredClassOnly)
{
    // This dictionary is not added to a database, so the unique_ptr has to delete it.
    std::unique_ptr<qenPartsDataDict> dict(qenPartsDataDictDecorator::createDict(L"RundBogenGlatt"));
    ASSERT_TRUE(dict);
    EXPECT_TRUE(dict->isKindOf(RundBogenGlattDict::desc()));
    EXPECT_EQ(qenPartsDataDictDecorator::createDict(L"rundbogenglatt"), nullptr) << "names compare exactly";
    EXPECT_EQ(qenPartsDataDictDecorator::createDict(L"Unknown"), nullptr);
    const qenPartsDataDictDecorator replacing(makeRundBogen, L"Other");
    std::unique_ptr<qenPartsDataDict> other(qenPartsDataDictDecorator::createDict(L"Other"));
    EXPECT_TRUE(other) << "several names may share a factory";
}

TEST_F(PartsDataFillTest, ADecoratorThatGoesTakesItsNameAlongUnlessAnotherReplacedIt)
{
    auto first = std::make_unique<qenPartsDataDictDecorator>(makeRundBogen, L"Gone");
    first.reset();
    EXPECT_EQ(qenPartsDataDictDecorator::createDict(L"Gone"), nullptr) << "no name leads into unloaded code";
    auto older = std::make_unique<qenPartsDataDictDecorator>(makeRundBogen, L"Kept");
    // A different function from makeRundBogen, so the two entries for "Kept" differ in their
    // factory as well as their decorator.
    qenPartsDataDict* (*other)() = [] { return static_cast<qenPartsDataDict*>(new RundBogenGlattDict()); };
    const qenPartsDataDictDecorator newer(other, L"Kept");
    // The older decorator goes after the newer one has registered; a removal by name alone would
    // take the newer entry with it.
    older.reset();
    std::unique_ptr<qenPartsDataDict> kept(qenPartsDataDictDecorator::createDict(L"Kept"));
    EXPECT_TRUE(kept) << "the replacing entry stays";
}

// A second copy of a module registers its names again; when the copy unloads, the first copy's
// decorators, still loaded, answer again.
TEST_F(PartsDataFillTest, WhenALaterDecoratorGoesTheEarlierOneAnswersAgain)
{
    // Static because a lambda that becomes a plain function pointer cannot capture a local
    // variable.
    static int made = 0;
    qenPartsDataDict* (*counting)() = [] {
        ++made;
        return static_cast<qenPartsDataDict*>(new RundBogenGlattDict());
    };
    const qenPartsDataDictDecorator earlier(counting, L"Copied");
    auto later = std::make_unique<qenPartsDataDictDecorator>(makeRundBogen, L"Copied");
    // The temporary deletes its dictionary at once. What matters is the count: it stays 0 while
    // the later decorator's factory is used and reaches 1 after the next call.
    std::unique_ptr<qenPartsDataDict>(qenPartsDataDictDecorator::createDict(L"Copied"));
    EXPECT_EQ(made, 0) << "the later decorator answers";
    later.reset();
    std::unique_ptr<qenPartsDataDict> again(qenPartsDataDictDecorator::createDict(L"Copied"));
    EXPECT_TRUE(again);
    EXPECT_EQ(made, 1) << "the earlier decorator answers again";
}

TEST_F(PartsDataFillTest, LeavesOfTheDataNodeAndTheReferringNode)
{
    // StlFormat and KtextFormat feed the same field, and their order in the node decides: "first"
    // here, "k" for the next node, where KtextFormat comes first.
    auto data = tree(L"D {\n ID=RB-1\n Name=Bogen\n StlFormat=first\n KtextFormat=second\n MinPn=2.5\n"
                     L" MaxPn=0\n DataCategory=7\n Group1=G\n HstKzl=ACM\n MmdFile=acme.mmd\n Unknown=x\n}\n");
    qenPartsDataDict* dict = fill(data.get(), nullptr);
    EXPECT_EQ(dict->getStrId(), L"RB-1");
    EXPECT_EQ(dict->subTypeString(), L"RundBogenGlatt");
    EXPECT_EQ(dict->getComboSelText(), L"Bogen");
    EXPECT_EQ(dict->getStlFormat(), L"first") << "the first of StlFormat and KtextFormat wins";
    EXPECT_EQ(dict->minPressure(), 2.5);
    EXPECT_EQ(dict->maxPressure(), DBL_MAX) << "MaxPn 0: no upper limit";
    EXPECT_EQ(dict->getDataCategory(), 7);
    EXPECT_EQ(dict->getStrGroup1(), L"G");
    EXPECT_EQ(dict->getHerstellerKuerzel(), L"ACM");
    EXPECT_EQ(dict->getMmdFile(), L"acme.mmd");
    EXPECT_TRUE(dict->getMaterialId().isNull());
    dict->close();

    auto plain = tree(L"D {\n ID=RB-2\n KtextFormat=k\n StlFormat=s\n DataCategory=abc\n}\n");
    // The referring node overlays the data node: REF_ID turns RB-2 into RB-2b, MaxPn=16 fills in a
    // missing value, and "from ref" stands although StlFormat=no follows it.
    auto ref = tree(L"Dictref {\n ID=RB-2\n REF_ID=RB-2b\n Name=\n KtextFormat=from ref\n StlFormat=no\n"
                    L" DataCategory=9\n MaxPn=16\n}\n");
    dict = fill(plain.get(), ref.get());
    EXPECT_EQ(dict->getStrId(), L"RB-2b");
    EXPECT_EQ(dict->getStlFormat(), L"from ref") << "a non-empty KtextFormat of the referring node replaces it";
    EXPECT_EQ(dict->getDataCategory(), 0) << "not read from the referring node; no number gives 0";
    EXPECT_EQ(dict->maxPressure(), 16.0);
    dict->close();

    // The same data node without the referring one gives "k" and no upper limit again, so both
    // values above came from the referring node.
    dict = fill(plain.get(), nullptr);
    EXPECT_EQ(dict->maxPressure(), DBL_MAX) << "a missing MaxPn leaves DBL_MAX";
    EXPECT_EQ(dict->getStlFormat(), L"k");
    dict->close();
}

TEST_F(PartsDataFillTest, RecordsOfOneToFourLevelsAndTheBlockFolder)
{
    struct Case {
        int levels;
        const wchar_t* data;
        std::vector<std::vector<double>> expected;
    };
    // Leaves of the innermost node give one record each, and the nodes above supply the upper
    // levels. With two levels, N1 gives 100 and C gives 1 and 2, hence {100, 1} and {100, 2}.
    // Later is a second child node and is passed over; N2 has no child node and gives no record.
    // With one level, b=x is skipped as it is no number. Five levels are more than a record holds
    // and give nothing.
    const Case cases[] = {
        {1, L"D {\n R {\n  a=10\n  b=x\n  c=30\n }\n Ignored {\n  d=40\n }\n}\n", {{10, DBL_MAX}, {30, DBL_MAX}}},
        {2, L"D {\n N1 {\n  l1=100\n  C {\n   a=1\n   b=2\n  }\n  Later {\n   c=9\n  }\n }\n N2 {\n  l1=200\n }\n"
            L" N3 {\n  l1=300\n  C {\n   a=3\n  }\n }\n}\n",
         {{100, 1}, {100, 2}, {300, 3}}},
        {3, L"D {\n N {\n  l1=1\n  M1 {\n   l2=2\n   C {\n    a=3\n    b=4\n   }\n  }\n  M2 {\n   l2=5\n"
            L"   C {\n    a=6\n   }\n  }\n }\n}\n",
         {{1, 2, 3}, {1, 2, 4}, {1, 5, 6}}},
        {4, L"D {\n N {\n  l1=1\n  M {\n   l2=2\n   U {\n    l3=3\n    C {\n     a=4\n    }\n   }\n  }\n }\n}\n",
         {{1, 2, 3, 4}}},
        {5, L"D {\n N {\n  l1=1\n  C {\n   a=2\n  }\n }\n}\n", {}},
    };
    for (const Case& c : cases) {
        g_levels = c.levels;
        auto data = tree(c.data);
        qenPartsDataDict* dict = fill(data.get(), nullptr);
        // The ids stay usable after the dictionary is closed; the records are opened through them
        // one at a time.
        const std::vector<AcDbObjectId> ids = dict->getRecordIds();
        dict->close();
        ASSERT_EQ(ids.size(), c.expected.size()) << c.levels << " levels";
        for (std::size_t i = 0; i < ids.size(); ++i) {
            std::vector<double> want = c.expected[i];
            // Pads {100, 1} to {100, 1, DBL_MAX, DBL_MAX}, the four values levelsOf() returns.
            want.resize(4, DBL_MAX);
            EXPECT_EQ(levelsOf(ids[i]), want) << c.levels << " levels, record " << i;
        }
        if (c.levels == 1) {
            qenPartsDataDictRecord* record = nullptr;
            ASSERT_EQ(acdbOpenObject(record, ids[0], AcDb::kForRead), Acad::eOk);
            // The default path of fill(), C:\H\MMD\a.partsData1, leads to the folder 3D beside
            // MMD; the leaf name "a" gives the file name.
            EXPECT_EQ(record->getBlockFilePath(), L"C:\\H\\3D\\a.dwg");
            EXPECT_EQ(record->ownerId(), dict->objectId());
            record->close();
        }
    }
}

TEST_F(PartsDataFillTest, AMissingMaterialComesFromTheSupportFolderWithItsAmbientColour)
{
    writeMaterialDrawing("H/Support/Materials_2k4.dwg", L"Stahl", 200);
    auto data = tree(L"D {\n ID=M\n AcadMaterial=Stahl\n}\n");
    qenPartsDataDict* dict = fill(data.get(), nullptr);
    const AcDbObjectId fromOld = dict->getMaterialId();
    ASSERT_FALSE(fromOld.isNull()) << "no _2k7 drawing: the _2k4 one";
    // The material must have been copied into the test's drawing; an id of the source drawing
    // would be useless once that database is gone.
    EXPECT_EQ(fromOld.database(), db);
    EXPECT_EQ(dict->getMaterialColor().red(), 200);
    EXPECT_EQ(dict->getMaterialColor().blue(), 30);
    dict->close();

    // Kupfer exists in this drawing alone, so finding it shows that the _2k7 file was read
    // although the _2k4 one is still there.
    writeMaterialDrawing("H/Support/Materials_2k7.dwg", L"Kupfer", 100);
    auto copper = tree(L"D {\n ID=K\n AcadMaterial=Kupfer\n}\n");
    dict = fill(copper.get(), nullptr);
    EXPECT_FALSE(dict->getMaterialId().isNull()) << "the _2k7 drawing first";
    EXPECT_EQ(dict->getMaterialColor().red(), 100);
    dict->close();

    // The _2k7 drawing has no Stahl, yet the id is the one from the first fill: the drawing's own
    // materials are looked at before the support files.
    dict = fill(data.get(), nullptr);
    EXPECT_EQ(dict->getMaterialId(), fromOld) << "a material already in the drawing is used";
    dict->close();

    // A material found nowhere does not make the filling fail; fill() still expects 1.
    auto missing = tree(L"D {\n ID=X\n AcadMaterial=Gold\n}\n");
    dict = fill(missing.get(), nullptr);
    EXPECT_TRUE(dict->getMaterialId().isNull());
    EXPECT_TRUE(dict->getMaterialColor().isNone());
    dict->close();
}

TEST_F(PartsDataFillTest, TheDwgRecordJoinsSubTypeAndDataCategory)
{
    auto data = tree(L"D {\n ID=RB\n DataCategory=7\n}\n");
    qenPartsDataDict* dict = fill(data.get(), nullptr);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(dict->dwgOutFields(&filer), Acad::eOk);
    dict->close();
    filer.rewind();
    // The fields of the base object come first in the stream and have to be read off, or the
    // version would be read from the wrong place.
    HostObjectFields base;
    ASSERT_EQ(base.dwgInFields(&filer), Acad::eOk);
    std::int32_t version = 0;
    ASSERT_EQ(filer.readInt32(&version), Acad::eOk);
    EXPECT_EQ(version, 3);
    std::wstring item2;
    ASSERT_EQ(filer.readString(item2), Acad::eOk);
    // The parts are joined with "|": the sub type stands first and the data category 7 last.
    EXPECT_EQ(item2, L"RundBogenGlatt|0||7");
}

TEST_F(PartsDataFillTest, GetBtrLoadsTheBlockFileOnceAsAnAnonymousBlock)
{
    {
        // The inner scope destroys this database before the record loads the saved file from disk.
        AcDbDatabase part(true, true);
        const std::filesystem::path path = qentest::testPath("drive/H/3D/a.dwg");
        std::filesystem::create_directories(path.parent_path());
        ASSERT_EQ(part.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    g_levels = 1;
    // The leaf names choose the block files: "a" leads to the a.dwg just saved, "missing" to a
    // file that does not exist. Both still become records.
    auto data = tree(L"D {\n R {\n  a=10\n  missing=20\n }\n}\n");
    qenPartsDataDict* dict = fill(data.get(), nullptr);
    const std::vector<AcDbObjectId> ids = dict->getRecordIds();
    dict->close();
    ASSERT_EQ(ids.size(), 2u);
    qenPartsDataDictRecord* record = nullptr;
    // Opening for read is enough, although getBtr() keeps the block's id in the record, as
    // getBlockId() shows afterwards.
    ASSERT_EQ(acdbOpenObject(record, ids[0], AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* block = record->getBtr(AcDb::kForRead);
    ASSERT_NE(block, nullptr);
    const AcDbObjectId blockId = block->objectId();
    EXPECT_TRUE(block->isAnonymous());
    block->close();
    EXPECT_EQ(record->getBlockId(), blockId);
    block = record->getBtr(AcDb::kForRead);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->objectId(), blockId) << "the kept id answers";
    block->close();
    record->close();

    ASSERT_EQ(acdbOpenObject(record, ids[1], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(record->getBtr(AcDb::kForRead), nullptr) << "no such file";
    record->close();
}

}  // namespace
