// Filling blocks from 970 tables: elements by detail level, render materials of the colour
// records, colours by mode, repetitions and references to other tables.
#include "VdiTestData.h"

#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/vdi/CVdi3805Graphics.h"
#include "corvex/vdi/VdiElementRoutine.h"
#include "corvex/vdi/VdiLogoTests.h"
#include "corvex/vdi/VdiReferenceElements.h"

#include <acad/AcCmTransparency.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbSymbolTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vditest;

namespace {

// A geometry record's value string with its material index and the element list from field 25.
std::string geom(const std::string& role, const std::string& code, const std::vector<std::string>& from14,
                 int material = 0, const std::vector<int>& list = {}, const std::string& origin = "0;0;0")
{
    // The role is field 3 of the record, followed by the code, the origin in 5 to 7 and two axis
    // vectors in 8 to 13.
    std::string text = role + ";" + code + ";" + origin + ";1;0;0;0;1;0";
    // Pads to ten fields, 14 to 23, so the material index lands in field 24 and the list in 25
    // however few values are given.
    for (std::size_t i = 0; i < 10; ++i)
        text += ";" + (i < from14.size() ? from14[i] : std::string());
    text += ";" + std::to_string(material);
    for (int n : list)
        text += ";" + std::to_string(n);
    return text;
}

// The first three numbers give the entity's true colour, and 0.8 becomes the diffuse red of 0.8 *
// 255 = 204. The material is named after the whole text.
const std::string kRed = "1;0;0;0.5;0.8;0;0;0.5;1;1;1;0.5;64;0;0;0;0.5";
const std::string kBlue = "0;0;1;1;0;0;1;1;0;0;1;1;32;0;0;0;1";

struct Entities {
    std::vector<AcDbObjectId> ids;
};

class Vdi3805BlockFillingTest : public ::testing::Test {
protected:
    // The switch is static and outlives a test, so it is set before and after each one.
    void SetUp() override { CVdi3805Graphics::setUseVDIColors(true); }
    void TearDown() override
    {
        CVdi3805Graphics::setUseVDIColors(true);
        // Drops the loaded data sets, so that the next test loads its own.
        CMatManager::UnloadAll();
    }
    // Returns the new record still open for write; the caller has to close it. The name *U asks
    // for an anonymous block, so repeated calls do not collide.
    AcDbBlockTableRecord* newBlock(AcDbObjectId& id)
    {
        AcDbBlockTable* blocks = nullptr;
        EXPECT_EQ(m_db.getSymbolTable(blocks, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord;
        block->setName(L"*U");
        EXPECT_EQ(blocks->add(id, block), Acad::eOk);
        blocks->close();
        return block;
    }
    // Fills a new block and returns the number of elements built, which can differ from the number
    // of entities: connections are not counted. Found entities are appended, so callers pass an
    // empty vector. Handing in a creation object lets a test look at its material tables
    // afterwards.
    int fill(const Vdi3805TablePtr& table, EDetailMode::Type mode, std::vector<AcDbObjectId>& entities,
             Vdi3805GraphicsCreationObj* creation = nullptr)
    {
        AcDbObjectId id;
        AcDbBlockTableRecord* block = newBlock(id);
        Vdi3805GraphicsCreationObj own(mode);
        // The false leaves the connector markers out; ConnectorMarkersShowTheConnections makes
        // this call itself with true.
        const int n =
            CVdi3805Graphics::fillBtrFrom970(block, &m_db, table, creation ? *creation : own, L"Test", false, nullptr);
        AcDbBlockTableRecordIterator* it = nullptr;
        block->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbObjectId eid;
            it->getEntityId(eid);
            entities.push_back(eid);
        }
        // The iterator belongs to the caller and is deleted while the block is still open.
        delete it;
        block->close();
        return n;
    }
    // Tests compare this with an earlier count, because the dictionary need not be empty in a new
    // database.
    int materials()
    {
        AcDbDictionary* dictionary = nullptr;
        EXPECT_EQ(m_db.getMaterialDictionary(dictionary, AcDb::kForRead), Acad::eOk);
        const int n = dictionary->numEntries();
        dictionary->close();
        return n;
    }
    // The block referenced by the entity and its entities.
    std::vector<AcDbObjectId> blockEntities(AcDbObjectId reference)
    {
        std::vector<AcDbObjectId> result;
        AcDbBlockReference* ref = nullptr;
        // Opening fails for an entity that is not a block reference too; the empty result then
        // fails the size check of the test.
        if (acdbOpenObject(ref, reference, AcDb::kForRead) != Acad::eOk)
            return result;
        AcDbBlockTableRecord* block = nullptr;
        EXPECT_EQ(acdbOpenObject(block, ref->blockTableRecord(), AcDb::kForRead), Acad::eOk);
        ref->close();
        AcDbBlockTableRecordIterator* it = nullptr;
        block->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbObjectId eid;
            it->getEntityId(eid);
            result.push_back(eid);
        }
        delete it;
        block->close();
        return result;
    }
    AcDbExtents extentsOf(AcDbObjectId id)
    {
        AcDbEntity* e = nullptr;
        AcDbExtents ext;
        EXPECT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
        e->getGeomExtents(ext);
        e->close();
        return ext;
    }
    int blockCount()
    {
        AcDbBlockTable* blocks = nullptr;
        m_db.getSymbolTable(blocks, AcDb::kForRead);
        AcDbBlockTableIterator* it = nullptr;
        blocks->newIterator(it);
        int n = 0;
        for (; !it->done(); it->step()) {
            AcDbObjectId id;
            it->getRecordId(id);
            // An erased block does not count, so a block made and dropped again during a filling
            // leaves the number unchanged.
            if (!id.isErased())
                ++n;
        }
        delete it;
        blocks->close();
        return n;
    }

    AcDbDatabase m_db;
};

TEST_F(Vdi3805BlockFillingTest, ColoursAndMaterialsByDetailLevel)
{
    // The number behind 970_ selects the detail level: 02 is built for coarse, 05 for the symbol,
    // 11 to 14 for modes 6 to 9, while 04 holds the colours. There is no 03, so the fine level
    // stays empty. The third element names a colour 5 that has no record.
    CMatTable* set = loadSet("Fill", {
                                         {0, "970-3", "Geometrie"},
                                         {1, "970_02-1", geom("G", "QUAD", {"100", "50", "20"}, 1)},
                                         {1, "970_02-2", geom("G", "QUAD", {"10", "10", "10"}, 2)},
                                         {1, "970_02-3", geom("G", "QUAD", {"10", "10", "30"}, 5)},
                                         {1, "970_04-1", kRed},
                                         {1, "970_04-2", kRed},
                                         {1, "970_05-1", geom("G", "QUAD", {"10", "10", "10"}, 1)},
                                         {1, "970_11-1", geom("G", "QUAD", {"10", "10", "10"})},
                                         {1, "970_12-1", geom("G", "QUAD", {"10", "10", "10"})},
                                         {1, "970_13-1", geom("G", "QUAD", {"10", "10", "10"})},
                                         {1, "970_14-1", geom("G", "QUAD", {"10", "10", "10"})},
                                     });
    const Vdi3805TablePtr table970 = table(set, L"970-3");
    const LogCapture log;
    const int before = materials();
    std::vector<AcDbObjectId> fine;
    EXPECT_EQ(fill(table970, EDetailMode::e03_Fine, fine), 0) << "no fine records";
    EXPECT_EQ(materials(), before) << "nothing built, no materials";

    std::vector<AcDbObjectId> symbol;
    EXPECT_EQ(fill(table970, EDetailMode::e05_Symbol, symbol), 1);
    EXPECT_EQ(materials(), before) << "symbols make no materials";

    // One colour for each of the modes 6 to 9, found at m - 6: mode 6 has colour 5 and mode 9
    // colour 1.
    const std::uint16_t spaceColours[] = {5, 2, 3, 1};
    for (int m = 6; m <= 9; ++m) {
        std::vector<AcDbObjectId> space;
        ASSERT_EQ(fill(table970, static_cast<EDetailMode::Type>(m), space), 1);
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, space[0], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(e->colorIndex(), spaceColours[m - 6]) << m;
        // The alpha is stored as a byte, so a fraction is only met to within about half of 1/255;
        // 0.003 leaves room for that.
        EXPECT_NEAR(e->transparency().alphaPercent(), 0.2, 0.003) << m;
        e->close();
    }
    EXPECT_EQ(materials(), before);

    // Kept by the test and not by fill(), to see which material each colour number was given.
    Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
    std::vector<AcDbObjectId> coarse;
    ASSERT_EQ(fill(table970, EDetailMode::e02_Coarse, coarse, &creation), 3);
    EXPECT_EQ(materials(), before + 1) << "equal colour texts share one material";
    AcDbObjectId m1, m2;
    ASSERT_TRUE(creation.materialIds.Lookup(1, m1));
    ASSERT_TRUE(creation.materialIds.Lookup(2, m2));
    EXPECT_EQ(m1, m2);
    // The second colour record finds the material already made for the same text and adds no entry
    // here.
    EXPECT_EQ(creation.materialAlpha.GetCount(), 1) << "only the first records an alpha";
    AcDbMaterial* material = nullptr;
    ASSERT_EQ(acdbOpenObject(material, m1, AcDb::kForRead), Acad::eOk);
    AcGiMaterialColor colour;
    AcGiMaterialMap map;
    double gloss = 0;
    material->diffuse(colour, map);
    EXPECT_EQ(colour.method(), AcGiMaterialColor::kOverride);
    // The diffuse red of 0.8 gives 0.8 * 255 = 204, while the entity's own colour below is the
    // full red of 255.
    EXPECT_EQ(colour.color().red(), 204);
    material->specular(colour, map, gloss);
    EXPECT_DOUBLE_EQ(gloss, 0.5);
    // The colour text with its semicolons replaced by underscores, as a symbol name may not
    // contain semicolons. Equal texts lead to the same name and so to one material.
    EXPECT_EQ(std::wstring(material->name()), L"1_0_0_0.5_0.8_0_0_0.5_1_1_1_0.5_64_0_0_0_0.5");
    material->close();
    // Only the first two elements have a material; the third one is the subject of the two
    // warnings below.
    for (int i = 0; i < 2; ++i) {
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, coarse[i], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(e->materialId(), m1);
        EXPECT_EQ(e->entityColor().red(), 255) << "true colour = ambient";
        EXPECT_EQ(e->entityColor().green(), 0);
        EXPECT_NEAR(e->transparency().alphaPercent(), 0.5, 0.003);
        e->close();
    }
    EXPECT_NE(log.text().find("  WARNING: Unknown material index: 5\n"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("  WARNING: 1 Entities verweisen auf einen Materialindex, der nicht erstellt wurde. 0 "
                              "davon sind Wiederholungen mit Materialindex 0.\n"),
              std::string::npos);

    // Colours off: the routine's colour counter stays.
    CVdi3805Graphics::setUseVDIColors(false);
    // The counter runs on from filling to filling. Reset here, it gives the first element colour
    // 1.
    resetVdiColorCounter();
    std::vector<AcDbObjectId> counted;
    ASSERT_EQ(fill(table970, EDetailMode::e02_Coarse, counted), 3);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, counted[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(e->colorIndex(), 1);
    // With the colours off, the element gets no material, although its colour record and the
    // material from the filling before both exist.
    EXPECT_TRUE(e->materialId().isNull());
    e->close();
}

// A colour met again, in the same table built again or in another product, is as transparent
// as the first time: its material exists, its alpha still counts.
TEST_F(Vdi3805BlockFillingTest, AColourKeepsItsAlphaWhenItsMaterialExists)
{
    const std::vector<Rec> first = {{0, "970-3", "Geometrie"},
                                    {1, "970_02-1", geom("G", "QUAD", {"100", "50", "20"}, 1)},
                                    {1, "970_04-1", kRed}};
    // Another product and another colour number, 3 instead of 1; the colour text is all that the
    // two sets have in common.
    const std::vector<Rec> second = {{0, "970-3", "Geometrie"},
                                     {1, "970_02-1", geom("G", "QUAD", {"10", "10", "10"}, 3)},
                                     {1, "970_04-3", kRed}};
    const Vdi3805TablePtr product = table(loadSet("Alpha1", first), L"970-3");
    const Vdi3805TablePtr other = table(loadSet("Alpha2", second), L"970-3");
    const int before = materials();
    // Each filling has its own creation object, so the alpha cannot be carried over from an
    // earlier one and has to be worked out again although the material is there.
    for (const Vdi3805TablePtr& t : {product, product, other}) {
        std::vector<AcDbObjectId> built;
        ASSERT_EQ(fill(t, EDetailMode::e02_Coarse, built), 1);
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, built[0], AcDb::kForRead), Acad::eOk);
        EXPECT_NEAR(e->transparency().alphaPercent(), 0.5, 0.003);
        EXPECT_FALSE(e->materialId().isNull());
        e->close();
    }
    // Three fillings and two colour numbers, but a single new material.
    EXPECT_EQ(materials(), before + 1);
}

// The prototype cache of a filling builds each body once and places clones; switched off, every
// record builds its own. The full-wall oval duct logs its warning each time it is built.
TEST_F(Vdi3805BlockFillingTest, ThePrototypeCacheCanBeSwitchedOffPerFilling)
{
    const std::vector<std::string> full = {"60", "100", "100", "100"};
    // The three records differ only in their origin, so one prototype can serve all of them.
    CMatTable* set = loadSet("CacheSwitch", {
                                                {0, "970-3", "Geometrie"},
                                                {1, "970_02-1", geom("G", "OVKA", full)},
                                                {1, "970_02-2", geom("G", "OVKA", full, 0, {}, "0;500;0")},
                                                {1, "970_02-3", geom("G", "OVKA", full, 0, {}, "0;0;500")},
                                            });
    const Vdi3805TablePtr table970 = table(set, L"970-3");
    // Counts how often a body was really built, by the warning each building logs. The search text
    // is spelled as the log has it.
    const auto warnings = [](const std::string& text) {
        int n = 0;
        for (std::size_t at = text.find("tranforming duct to solid"); at != std::string::npos;
             at = text.find("tranforming duct to solid", at + 1))
            ++n;
        return n;
    };
    ASSERT_TRUE(CVdi3805Graphics::getUsePrototypeCache()) << "on when the module loads";
    // On, off and on again: the last round shows that switching off had no lasting effect.
    struct Case {
        bool cached;
        int builds;
    } cases[] = {{true, 1}, {false, 3}, {true, 1}};
    for (const Case& c : cases) {
        // A new capture in each round, so the warnings of the rounds are not added up.
        const LogCapture log;
        CVdi3805Graphics::setUsePrototypeCache(c.cached);
        std::vector<AcDbObjectId> entities;
        const int n = fill(table970, EDetailMode::e02_Coarse, entities);
        // The switch is static; it goes back on before the checks, one of which can leave the test
        // early.
        CVdi3805Graphics::setUsePrototypeCache(true);
        EXPECT_EQ(n, 3) << c.cached;
        EXPECT_EQ(warnings(log.text()), c.builds) << c.cached << log.text();
        ASSERT_EQ(entities.size(), 3u);
        // The third record has its origin at z = 500. A clone left at the prototype's place would
        // start at 0.
        const AcDbExtents moved = extentsOf(entities[2]);
        EXPECT_NEAR(moved.minPoint().z, 500, 1e-3) << "each record placed by its own origin";
        EXPECT_NEAR(moved.maxPoint().x, 100, 1e-3);
    }
}

TEST_F(Vdi3805BlockFillingTest, RepetitionsCopyListedElementsByTheStep)
{
    // Field 14 of a WIED record is the number of copies and 15 to 17 the step; the list from field
    // 25 names the elements to copy. Record 2 therefore places element 1 three times, 500 apart in
    // X.
    CMatTable* set = loadSet("Wied", {
                                         {0, "970-3", "Geometrie"},
                                         {1, "970_02-1", geom("D", "QUAD", {"100", "50", "20"})},
                                         {1, "970_02-2", geom("D", "WIED", {"3", "500", "0", "0", "1", "0", "0", "0", "1", "0"}, 0, {1})},
                                         {1, "970_02-3", geom("D", "WIED", {"1"}, 0, {1}, "0;0;1000")},
                                         {1, "970_02-4", geom("D", "WIED", {"2", "0", "0", "0", "1", "0", "0", "0", "1", "0"}, 0, {4})},
                                         {1, "970_02-5", geom("D", "WIED", {"1"}, 0, {2})},
                                         {1, "970_02-6", geom("D", "WIED", {"0"}, 0, {1})},
                                     });
    const LogCapture log;
    const int blocksBefore = blockCount();
    std::vector<AcDbObjectId> entities;
    // 2 is listed by 5: built only through it; 3 once at z 1000; 4 names only itself; 6 has no count.
    ASSERT_EQ(fill(table(set, L"970-3"), EDetailMode::e02_Coarse, entities), 2);
    ASSERT_EQ(entities.size(), 2u);
    // Record 3 asks for one copy, and its origin shows in the entity inside its block, which
    // starts at z = 1000.
    const std::vector<AcDbObjectId> once = blockEntities(entities[0]);
    ASSERT_EQ(once.size(), 1u);
    const AcDbExtents placed = extentsOf(once[0]);
    EXPECT_NEAR(placed.minPoint().z, 1000, 1e-6);
    EXPECT_NEAR(placed.maxPoint().x, 100, 1e-6);

    // Two levels: the block of 5 holds one reference to the block of 2, and that one holds the
    // three boxes.
    const std::vector<AcDbObjectId> nested = blockEntities(entities[1]);
    ASSERT_EQ(nested.size(), 1u);
    const std::vector<AcDbObjectId> copies = blockEntities(nested[0]);
    ASSERT_EQ(copies.size(), 3u);
    std::vector<double> starts;
    for (AcDbObjectId id : copies)
        starts.push_back(extentsOf(id).minPoint().x);
    // Sorted, because the order of the copies in the block is not part of what is checked.
    std::sort(starts.begin(), starts.end());
    EXPECT_NEAR(starts[0], 0, 1e-6);
    EXPECT_NEAR(starts[1], 500, 1e-6);
    EXPECT_NEAR(starts[2], 1000, 1e-6);
    // Blocks: the filled one, 3's, 5's and 2's; none left of 4.
    EXPECT_EQ(blockCount(), blocksBefore + 4);
    EXPECT_NE(log.text().find("  WARNING: 0 Wiederholungen in Test: 970_02-6 (WIED)!\n"), std::string::npos)
        << log.text();
}

// Counts a data set asks for are bounded: a repetition of 10^9 copies, one whose copies of its
// listed elements would exceed the entity limit and a prism of 10^9 edges are refused with a
// message and build nothing.
TEST_F(Vdi3805BlockFillingTest, RepetitionsAndPrismsAboveTheLimitsAreRefused)
{
    // The same element listed twenty times counts as twenty elements.
    const std::vector<int> twenty(20, 1);
    // Just over the limit in total: with a limit of 100000 this is 100000 / 20 + 1 = 5001 copies,
    // and 5001 * 20 = 100020 entities.
    const std::string many = std::to_string(kMaxVdiRepeatedEntities / 20 + 1);
    struct Case {
        const char* name;
        std::string record;
        const char* message;
    } cases[] = {
        {"WiedBillion", geom("G", "WIED", {"1000000000", "500", "0", "0", "1", "0", "0", "0", "1", "0"}, 0, {1}),
         "  ERROR WIED (id =     2): 1000000000 Wiederholungen von 1 Elementen in Test: 970_02-2 (WIED) "},
        {"WiedTotal", geom("G", "WIED", {many, "500", "0", "0", "1", "0", "0", "0", "1", "0"}, 0, twenty),
         "  ERROR WIED (id =     2): 5001 Wiederholungen von 20 Elementen"},
        {"VkntBillion", geom("G", "VKNT", {"70", "10", "1000000000"}),
         "  ERROR VKNT (id =     2): number of edges 1000000000 > 1000 => skipping\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the VKNT case nothing lists the box, yet 0 elements are expected: a record of role D
        // beside one of role G is not built by itself.
        CMatTable* set = loadSet(c.name, {{0, "970-3", "Geometrie"},
                                          {1, "970_02-1", geom("D", "QUAD", {"100", "50", "20"})},
                                          {1, "970_02-2", c.record}});
        const LogCapture log;
        const int blocksBefore = blockCount();
        std::vector<AcDbObjectId> entities;
        EXPECT_EQ(fill(table(set, L"970-3"), EDetailMode::e02_Coarse, entities), 0);
        EXPECT_TRUE(entities.empty());
        // A refused repetition must not leave an empty block of its own behind.
        EXPECT_EQ(blockCount(), blocksBefore + 1) << "only the filled block";
        EXPECT_NE(log.text().find(c.message), std::string::npos) << log.text();
    }
}

// The list of a repetition ends with its record: an element 0 of the table, or the repetition's
// own number 0, is not met again in the fields past the last one. A list naming only the
// repetition itself leaves neither entity nor block.
TEST_F(Vdi3805BlockFillingTest, RepetitionListsEndWithTheirRecord)
{
    // The built count is what the filling returns; copies is the number of entities in the
    // repetition's block and has no meaning when nothing was built.
    struct Case {
        const char* name;
        std::vector<Rec> records;
        int built;
        int copies;
    } cases[] = {
        {"WiedOfZero",
         {{0, "970-3", "Geometrie"},
          {1, "970_02-0", geom("D", "QUAD", {"100", "50", "20"})},
          {1, "970_02-5", geom("G", "WIED", {"2", "500", "0", "0", "1", "0", "0", "0", "1", "0"}, 0, {0})}},
         1,
         2},
        {"WiedNumberedZero",
         {{0, "970-3", "Geometrie"},
          {1, "970_02-1", geom("D", "QUAD", {"100", "50", "20"})},
          {1, "970_02-0", geom("G", "WIED", {"1"}, 0, {1})}},
         1,
         1},
        {"WiedOfItself",
         {{0, "970-3", "Geometrie"},
          {1, "970_02-1", geom("D", "QUAD", {"100", "50", "20"})},
          {1, "970_02-4", geom("G", "WIED", {"1"}, 0, {4})}},
         0,
         0},
    };
    for (const Case& c : cases) {
        CMatTable* set = loadSet(c.name, c.records);
        const int blocksBefore = blockCount();
        std::vector<AcDbObjectId> entities;
        ASSERT_EQ(fill(table(set, L"970-3"), EDetailMode::e02_Coarse, entities), c.built) << c.name;
        ASSERT_EQ(entities.size(), static_cast<std::size_t>(c.built)) << c.name;
        // The filled block, and the repetition's own one when it built something.
        EXPECT_EQ(blockCount(), blocksBefore + 1 + c.built) << c.name;
        // The self-listing case has no first entity to look into.
        if (c.built > 0) {
            EXPECT_EQ(blockEntities(entities[0]).size(), static_cast<std::size_t>(c.copies)) << c.name;
        }
    }
}

TEST_F(Vdi3805BlockFillingTest, ReferencesShareOneBlockAndRefuseTheirOwnTable)
{
    // Field 17 of an RFER record is the number of the table referred to. The first two name 970-4
    // and differ in their origin; the third names 970-3, the table it stands in, and would never
    // come to an end.
    CMatTable* set = loadSet("Rfer", {
                                         {0, "970-3", "Geometrie"},
                                         {1, "970_02-1", geom("D", "RFER", {"0", "0", "0", "4"})},
                                         {1, "970_02-2", geom("D", "RFER", {"0", "0", "0", "4"}, 0, {}, "500;0;0")},
                                         {1, "970_02-3", geom("D", "RFER", {"0", "0", "0", "3"})},
                                         {0, "970-4", "Firmen-Logo"},
                                         {1, "970_02-1", geom("G", "QUAD", {"10", "20", "30"})},
                                     });
    const LogCapture log;
    std::vector<AcDbObjectId> entities;
    ASSERT_EQ(fill(table(set, L"970-3"), EDetailMode::e02_Coarse, entities), 2);
    AcDbBlockReference* a = nullptr;
    AcDbBlockReference* b = nullptr;
    ASSERT_EQ(acdbOpenObject(a, entities[0], AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(b, entities[1], AcDb::kForRead), Acad::eOk);
    // Two references to the same table and one block definition; the placing is in the references.
    EXPECT_EQ(a->blockTableRecord(), b->blockTableRecord());
    a->close();
    b->close();
    EXPECT_NEAR(extentsOf(entities[1]).minPoint().x, 500, 1e-6);
    EXPECT_NE(log.text().find("  ERROR RFER (id =     3): self reference!\n"), std::string::npos) << log.text();

    // Logos: the referenced table is one; modes 4 and 5 leave the reference out, mode 10 keeps it.
    EXPECT_TRUE(isRFERLogo(table(set, L"970-3.970_02-1")));
    std::vector<AcDbObjectId> none, logos;
    // The same table gives no element at one level and two at the other, although the geometry
    // behind the references is unchanged.
    EXPECT_EQ(fill(table(set, L"970-3"), EDetailMode::e02_CoarseNoHrstDtl, none), 0);
    EXPECT_EQ(fill(table(set, L"970-3"), EDetailMode::e20_Herstellerdetail, logos), 2);
}

// A referenced table with nothing of the level gives no block reference, also to the second
// element that references it: the product block stays empty.
TEST_F(Vdi3805BlockFillingTest, ReferencesToAnEmptyTableGiveNoEntity)
{
    // The referenced table has just a 970_03 record, which the coarse level does not use. The
    // second reference checks that the empty result is remembered as empty.
    CMatTable* set = loadSet("RferEmpty", {
                                              {0, "970-3", "Geometrie"},
                                              {1, "970_02-1", geom("D", "RFER", {"0", "0", "0", "4"})},
                                              {1, "970_02-2", geom("D", "RFER", {"0", "0", "0", "4"}, 0, {}, "500;0;0")},
                                              {0, "970-4", "Leer"},
                                              {1, "970_03-1", geom("G", "QUAD", {"10", "20", "30"})},
                                          });
    std::vector<AcDbObjectId> entities;
    EXPECT_EQ(fill(table(set, L"970-3"), EDetailMode::e02_Coarse, entities), 0);
    EXPECT_TRUE(entities.empty());
}

// Connector markers: a shaft from the connection point along its direction, P = trunc(D / 1.5)
// long (D the diagonal of the block's geometry), a cone of R on top; both red, counted as one,
// and the geometry greyed.
TEST_F(Vdi3805BlockFillingTest, ConnectorMarkersShowTheConnections)
{
    // The connections are entities of this class, so it has to be registered before a filling
    // creates them.
    AcDbAnschluss::rxInit();
    CMatTable* set = loadSet("Markers", {
                                            {0, "970-3", "Geometrie"},
                                            {1, "970_01-1", connection({{5, "HV"}, {6, "rufl"}, {9, "10"}})},
                                            {1, "970_01-2", connection({{5, "ZUL"}, {6, "LREF"}, {9, "99"},
                                                                        {12, "0"}, {15, "-1"}, {21, "40"}, {22, "20"}})},
                                            {1, "970_02-1", geom("G", "QUAD", {"100", "100", "100"}, 1)},
                                            {1, "970_04-1", kRed},
                                        });
    const LogCapture log;
    AcDbObjectId blockId;
    AcDbBlockTableRecord* block = newBlock(blockId);
    Vdi3805GraphicsCreationObj creation(EDetailMode::e02_Coarse);
    // One box and two markers are counted, though the block receives seven entities: a marker is
    // two bodies, and the connections themselves are left out of the number.
    EXPECT_EQ(CVdi3805Graphics::fillBtrFrom970(block, &m_db, table(set, L"970-3"), creation, L"Test", true, nullptr), 3);
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it);
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        ids.push_back(id);
    }
    delete it;
    block->close();
    // The box, two parts per marker, two connections.
    ASSERT_EQ(ids.size(), 7u);
    // The cube of 100 has a diagonal of about 173.2; divided by 1.5 this is 115.47, cut to 115.
    // The first shaft thus runs from x = 100 to 215 and its head on to 225.
    const double p = std::trunc(std::sqrt(3.0) * 100 / 1.5);
    // Minimum and maximum of the four marker bodies in the order in which they enter the block.
    // The second marker points to -X with sides of 40 and 20, so its head has a radius of 20 and
    // ends at -135.
    const struct {
        AcGePoint3d min, max;
    } parts[] = {
        {{100, -10, -10}, {100 + p, 10, 10}},         // shaft, radius field 9
        {{100 + p, -10, -10}, {110 + p, 10, 10}},     // head, R = the radius
        {{-p, -20, -10}, {0, 20, 10}},                // shaft: field 22 across X of the frame, 21 along Y
        {{-p - 20, -20, -20}, {-p, 20, 20}},          // head, R = half the larger side
    };
    // Index 0 is the box, 1 to 4 are the marker bodies, and the two connections come last.
    for (int i = 0; i < 4; ++i) {
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, ids[1 + i], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(e->colorIndex(), 1) << i;
        AcDbExtents ext;
        e->getGeomExtents(ext);
        e->close();
        EXPECT_TRUE(ext.minPoint().isEqualTo(parts[i].min, AcGeTol(1e-3, 1e-3)))
            << i << ": " << ext.minPoint().x << " " << ext.minPoint().y << " " << ext.minPoint().z;
        EXPECT_TRUE(ext.maxPoint().isEqualTo(parts[i].max, AcGeTol(1e-3, 1e-3)))
            << i << ": " << ext.maxPoint().x << " " << ext.maxPoint().y << " " << ext.maxPoint().z;
    }
    AcDbEntity* box = nullptr;
    ASSERT_EQ(acdbOpenObject(box, ids[0], AcDb::kForRead), Acad::eOk);
    // The grey wins over the red of the box's own colour record, so the markers stand out.
    EXPECT_EQ(box->colorIndex(), 8) << "the geometry greyed";
    box->close();
    EXPECT_EQ(log.text().find("ConnectorDebug"), std::string::npos) << log.text();
}

// Connections in detail levels 1 to 5 only, numbered from 1, and only once an element was built;
// the product number of a product record decides the group.
TEST_F(Vdi3805BlockFillingTest, ConnectionsByDetailLevel)
{
    AcDbAnschluss::rxInit();
    const std::string supply = connection({{4, "E"}, {5, "XY"}, {6, "GLAT"}, {27, "Zuluft"}});
    const std::string socket = connection({{4, "E"}, {5, "V"}, {6, "MUFF"}, {7, "228T1"}});
    // The same connections are reachable by two paths: through the product record 010-7 and
    // through the 970 table below it. The group is found differently for each.
    CMatTable* set = loadSet("FillConnections", {
                                                    {0, "010-7", "Produkt"},
                                                    {1, "970-3", "Geometrie"},
                                                    {2, "970_01-1", supply},
                                                    {2, "970_01-2", socket},
                                                    {2, "970_02-1", geom("G", "QUAD", {"10", "10", "10"}, 1)},
                                                    {2, "970_04-1", kRed},
                                                    {2, "970_05-1", geom("G", "QUAD", {"10", "10", "10"}, 1)},
                                                    {2, "970_11-1", geom("G", "QUAD", {"10", "10", "10"})},
                                                });
    const Vdi3805TablePtr product = table(set, L"010-7");
    const Vdi3805TablePtr table970 = table(set, L"010-7.970-3");
    // What a filling left in the block: the numbers and media of its connections, in block order,
    // and the number of attribute definitions.
    struct Found {
        std::vector<int> swp;
        std::vector<std::string> media;
        int attributes = 0;
    };
    const auto found = [](const std::vector<AcDbObjectId>& ids) {
        Found f;
        for (AcDbObjectId id : ids) {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
                continue;
            // The cast gives null for entities of another class, so the boxes are passed over.
            if (auto* c = AcDbAnschluss::cast(e)) {
                f.swp.push_back(c->getSwpNr());
                f.media.push_back(CStringA(c->getBerechnungsTyp()).GetString());
            }
            if (AcDbAttributeDefinition::cast(e) != nullptr)
                ++f.attributes;
            e->close();
        }
        return f;
    };

    // Mode 3: connections, no materials.
    const int before = materials();
    std::vector<AcDbObjectId> symbol;
    EXPECT_EQ(fill(product, EDetailMode::e05_Symbol, symbol), 1) << "connections are not counted";
    Found f = found(symbol);
    // Numbered from 1 in the order of the records.
    EXPECT_EQ(f.swp, (std::vector<int>{1, 2}));
    EXPECT_EQ(f.media, (std::vector<std::string>{"ZUL", "VL"})) << "group 7 from the product record";
    // One attribute definition for the two connections, so not each connection brings one along.
    EXPECT_EQ(f.attributes, 1);
    EXPECT_EQ(materials(), before);

    // The 970 table alone: no product number, the group is the name of the table above it.
    std::vector<AcDbObjectId> alone;
    EXPECT_EQ(fill(table970, EDetailMode::e05_Symbol, alone), 1);
    // Without the product number the first connection falls back to UDF, while the second keeps
    // VL: its medium does not depend on the group.
    EXPECT_EQ(found(alone).media, (std::vector<std::string>{"UDF", "VL"}));

    std::vector<AcDbObjectId> coarse;
    EXPECT_EQ(fill(product, EDetailMode::e02_CoarseNoHrstDtl, coarse), 1);
    EXPECT_EQ(found(coarse).swp.size(), 2u);
    // The coarse level makes the material of the colour record, which the symbol level above did
    // not.
    EXPECT_EQ(materials(), before + 1);

    // Nothing built, or a space level: no connections.
    std::vector<AcDbObjectId> fine, space;
    EXPECT_EQ(fill(product, EDetailMode::e03_Fine, fine), 0);
    // The connection records exist here as well, but without a built element they leave nothing in
    // the block.
    EXPECT_TRUE(fine.empty());
    EXPECT_EQ(fill(product, EDetailMode::e11_ProductSpace, space), 1);
    EXPECT_TRUE(found(space).swp.empty());
    // The box alone, with neither connections nor attribute definitions beside it.
    EXPECT_EQ(space.size(), 1u);
}

}  // namespace
