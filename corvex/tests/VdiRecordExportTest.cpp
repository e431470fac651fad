// The 970 export of product entities: element and contour segment records, colour records, child
// and repetition references, and the records read back by the block builder.
#include "VdiProductEntityFixture.h"
#include "VdiTestData.h"

#include "corvex/vdi/CVdi3805Graphics.h"
#include "corvex/vdientities/VdiColourRecord.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGiMaterial.h>
#include <vorimo/CMatManager.h>

#include <sstream>

using namespace vditest;

namespace {

// These tests build product entities in a drawing, export them through getVdiStrings and compare
// the resulting text records. The fixture's helpers add entities and hand back their ids; Export
// then opens an id for reading and gathers geometry and colour records. Its lists and number maps
// stay in place between runs, so later exports go on counting and can refer to records written
// earlier. The last test closes the circle: exported records are turned back into a data set, a
// block is built from them, and its volume and extents are compared with the entities' own.
const Values kBox = {{L"Länge (x)", L"100"}, {L"Breite (y)", L"50"}, {L"Höhe (z)", L"20"}};
const Values kCube = {{L"Länge (x)", L"10"}, {L"Breite (y)", L"10"}, {L"Höhe (z)", L"10"}};

// The four members belong together: the lists hold the written text, the maps which entity or
// colour already has a number. A second run on the same object continues the numbering; a new
// object starts again at 1. Tests therefore choose between one shared Export and a fresh one
// deliberately.
struct Export {
    CStringList geometry, colours;
    qenDbVdiEntity::EntityNumbers entities;
    qenDbVdiEntity::ColourNumbers colourNumbers;

    // The kind selects the record number in the first field: 2 gives 970.02 and 3 gives 970.03.
    // The entity is opened for reading, so a caller holding it open for write must close it first.
    // The ASSERT returns from this function alone; the calling test continues and then meets the
    // missing records.
    void run(AcDbObjectId id, int kind = 2, int evaluate = 0)
    {
        AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForRead);
        ASSERT_EQ(e.openStatus(), Acad::eOk);
        EXPECT_TRUE(e->getVdiStrings(kind, geometry, colours, evaluate, entities, colourNumbers));
    }
    static std::vector<std::wstring> lines(const CStringList& list)
    {
        std::vector<std::wstring> out;
        for (POSITION p = list.GetHeadPosition(); p != nullptr;)
            out.emplace_back(list.GetNext(p).GetString());
        return out;
    }
    std::vector<std::wstring> records() const { return lines(geometry); }
};

// Indexes are zero-based: [1] is the record's number, [2] the role, [3] the element code, [13] the
// first value of the element and [23] the colour number. Empty fields in the middle are kept as
// empty strings. The separator that ends a record adds no field, since getline finds nothing after
// it.
std::vector<std::wstring> fieldsOf(const std::wstring& record)
{
    std::vector<std::wstring> fields;
    std::wstringstream in(record);
    std::wstring field;
    while (std::getline(in, field, L';'))
        fields.push_back(field);
    return fields;
}

class VdiRecordExport : public VdiProductTest {
protected:
    // Data sets loaded by a test sit in CMatManager, which is reached through static calls and not
    // owned by the fixture. They are unloaded before the base class takes down its part.
    void TearDown() override
    {
        CMatManager::UnloadAll();
        VdiProductTest::TearDown();
    }
    // A product extruded from a closed polyline through the points.
    AcDbObjectId addExtrusion(const std::vector<AcGePoint2d>& points, const wchar_t* length)
    {
        auto* outline = new AcDbPolyline();
        for (unsigned i = 0; i < points.size(); ++i)
            outline->addVertexAt(i, points[i]);
        outline->setClosed(true);
        // createVdiObject takes its contour by object id, so the polyline has to be in model space
        // before the product is made from it.
        AcArray<AcDbObjectId> ids;
        ids.append(addToModelSpace(outline));
        auto* e = new qenDbVdiEntity();
        EXPECT_TRUE(e->createVdiObject(qenVdi::eTRAN, ids));
        EXPECT_EQ(e->getType(), qenVdi::eTRAN);
        e->setObjValues(paramsOf({{L"Länge (x)", length}}));
        return addToModelSpace(e);
    }
    // Makes a named material that an entity can refer to by id. The dictionary takes the new
    // object in setAt; both are closed afterwards so that later code can open them.
    AcDbObjectId addMaterial(const wchar_t* name, const AcCmEntityColor& diffuse)
    {
        AcDbDictionary* dictionary = nullptr;
        EXPECT_EQ(db->getMaterialDictionary(dictionary, AcDb::kForWrite), Acad::eOk);
        auto* material = new AcDbMaterial();
        material->setName(name);
        AcGiMaterialColor color;
        // With the override method the material brings its own diffuse colour instead of taking
        // over that of the entity. The colour record test depends on this, as its entities share
        // one colour index.
        color.setMethod(AcGiMaterialColor::kOverride);
        color.setColor(diffuse);
        material->setDiffuse(color, AcGiMaterialMap());
        AcDbObjectId id;
        EXPECT_EQ(dictionary->setAt(name, material, id), Acad::eOk);
        material->close();
        dictionary->close();
        return id;
    }
};

TEST_F(VdiRecordExport, CylinderRecordIsPaddedAndGetsItsColourNumber)
{
    const AcDbObjectId id = addProduct(qenVdi::eZYLI, {{L"Länge (x)", L"100"}, {L"Radius", L"50"}});
    Export out;
    out.run(id);
    ASSERT_EQ(out.records().size(), 1u);
    // Length 100 and radius 50 fill [13] and [14]. The eight empty fields after them pad the
    // element's values to ten, which keeps the colour number at [23] whatever the element code. It
    // is 0 here because the entity needs no colour record.
    EXPECT_EQ(out.records()[0], L"970.02;1;G;ZYLI;0;0;0;1;0;0;0;1;0;100;50;;;;;;;;;0;");
    EXPECT_EQ(out.colours.GetCount(), 0);
    // Written once per run.
    out.run(id);
    EXPECT_EQ(out.records().size(), 1u);
}

TEST_F(VdiRecordExport, ValuesAreWrittenByTheEvaluateFlag)
{
    // Map 3 becomes the current one and gives L1 the value 250, which the cone below uses as its
    // length.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"VDIEDIT_CUR_VARMAP", 3, eVarSaveDwg), 0);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"VDIEDIT_VARMAP_3_CONTENT", CString(L"L1:250"), eVarSaveDwg), 0);
    const AcDbObjectId id = addProduct(qenVdi::eKEGL, {{L"Länge (x)", L"L1"}, {L"Radius", L"20.50"},
                                                        {L"Endradius", L"0"}}, {L"1,5", L"0", L"0"});
    Export plain, evaluated;
    plain.run(id, 3, 0);
    evaluated.run(id, 3, 1);
    // The first 40 characters reach up to and including the length. The origin 1,5 is a plain
    // number text and keeps its comma without evaluation, while the name L1 is replaced by 250
    // even then.
    EXPECT_EQ(plain.records()[0].substr(0, 40), L"970.03;1;G;KEGL;1,5;0;0;1;0;0;0;1;0;250;");
    EXPECT_NE(plain.records()[0].find(L";250;20.50;0;"), std::wstring::npos);
    // Evaluation reformats plain numbers too, so 20.50 loses its trailing zero. The name L1 gives
    // 250 under both flags.
    EXPECT_NE(evaluated.records()[0].find(L";250;20.5;0;"), std::wstring::npos);
}

// The colour index is 5 for all three cubes, so a second colour record can come from the material
// alone. Red, red, blue must give the numbers 1, 1, 2.
TEST_F(VdiRecordExport, EntitiesOfOneColourAndMaterialShareTheColourRecord)
{
    const AcDbObjectId red = addMaterial(L"Rot", AcCmEntityColor(255, 0, 0));
    const AcDbObjectId blue = addMaterial(L"Blau", AcCmEntityColor(0, 0, 255));
    const AcDbObjectId material[] = {red, red, blue};
    AcDbObjectId ids[3];
    for (int i = 0; i < 3; ++i) {
        qenDbVdiEntity* e = newProduct(qenVdi::eQUAD, kCube);
        e->setColorIndex(5);
        e->setMaterial(material[i]);
        ids[i] = addToModelSpace(e);
    }
    // One Export serves the three runs, because sharing works through its colour number map;
    // separate objects would each begin with colour 1.
    Export out;
    for (const AcDbObjectId& id : ids)
        out.run(id);
    const std::vector<std::wstring> colours = Export::lines(out.colours);
    ASSERT_EQ(colours.size(), 2u);
    // Ambient from the entity's colour (blue), diffuse from the material, no specular, emission.
    EXPECT_EQ(colours[0], L"970.04;1;0;0;1;1;1;0;0;1;0;0;0;1;0;0;0;0;1;");
    EXPECT_EQ(colours[1].substr(0, 9), L"970.04;2;");
    const std::vector<std::wstring> records = out.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(fieldsOf(records[0])[23], L"1");
    EXPECT_EQ(fieldsOf(records[1])[23], L"1");
    EXPECT_EQ(fieldsOf(records[2])[23], L"2");
}

// Checks the conversion directly, without an export. An explicit RGB colour passes through
// unchanged, as 1, 2, 3 shows. A colour by layer is not looked up in the layer but gives the fixed
// 255, 0, 255.
TEST_F(VdiRecordExport, ColourIndexesByTheVdiTable)
{
    struct Case {
        AcCmEntityColor color;
        int r, g, b;
    };
    auto index = [](int i) {
        AcCmEntityColor c;
        c.setColorIndex(static_cast<std::int16_t>(i));
        return c;
    };
    AcCmEntityColor byLayer;
    byLayer.setColorMethod(AcCmEntityColor::kByLayer);
    const Case cases[] = {
        {index(1), 255, 0, 0},     {index(7), 255, 255, 255}, {index(9), 192, 192, 192}, {index(250), 32, 32, 32},
        {index(10), 255, 0, 0},    {index(15), 128, 64, 64},  {index(20), 255, 63, 0},   {index(249), 32, 16, 20},
        {index(130), 0, 255, 255}, {AcCmEntityColor(1, 2, 3), 1, 2, 3},                 {byLayer, 255, 0, 255},
    };
    // The index is streamed into each failure message because the cases share these three lines.
    for (const Case& k : cases) {
        int rgb[3];
        vdiColourRgb(k.color, rgb);
        EXPECT_EQ(rgb[0], k.r) << k.color.colorIndex();
        EXPECT_EQ(rgb[1], k.g) << k.color.colorIndex();
        EXPECT_EQ(rgb[2], k.b) << k.color.colorIndex();
    }
}

// A rectangle has four edges, hence four segment records and then the body as number 5. The body
// can name its contour by number because the segments were numbered before it.
TEST_F(VdiRecordExport, ExtrusionWritesItsContourSegmentsFirst)
{
    const AcDbObjectId id = addExtrusion({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, L"30");
    Export out;
    out.run(id);
    const std::vector<std::wstring> records = out.records();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], L"970.02;1;D;STRE;0;0;0;1;0;0;0;1;0;2;0;0;100;0;");
    for (int i = 0; i < 4; ++i) {
        const std::vector<std::wstring> f = fieldsOf(records[i]);
        EXPECT_EQ(f[1], std::to_wstring(i + 1));
        EXPECT_EQ(f[3], L"STRE");
        // Field [13] of a segment holds the number of the next one: 2, 3, 4 and, for the last, 1
        // again, which closes the contour.
        EXPECT_EQ(f[13], std::to_wstring(i == 3 ? 1 : i + 2));
    }
    // The values from [13] are the direction 0;0;1, the length 30 and 1, the number of the
    // contour's first segment.
    EXPECT_EQ(records[4], L"970.02;5;G;TRAN;0;0;0;1;0;0;0;1;0;0;0;1;30;1;;;;;;0;");

    // A negative length turns the direction round.
    const AcDbObjectId down = addExtrusion({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, L"-30");
    // A fresh Export makes the numbers start at 1 again, so the body is once more at index 4 and
    // refers to segment 1.
    Export reversed;
    reversed.run(down);
    const std::vector<std::wstring> f = fieldsOf(reversed.records()[4]);
    // The five fields from [13] on are direction, length and first segment. The length -30 is
    // written as a positive 30 with the direction 0;0;-1.
    EXPECT_EQ(std::vector<std::wstring>(f.begin() + 13, f.begin() + 18),
              (std::vector<std::wstring>{L"0", L"0", L"-1", L"30", L"1"}));
}

// The box gets a negative child, a child without a record and a positive child, in that order.
// Numbers are given while writing, so the cylinder gets 1, the cube 2 and the box 3.
TEST_F(VdiRecordExport, ChildrenAreWrittenFirstAndListed)
{
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox);
    const AcDbObjectId hole = addProduct(qenVdi::eQUAD, kCube, {L"10", L"10", L"5"});
    auto* nothing = new qenDbVdiEntity();  // an element that writes no record
    const AcDbObjectId none = addToModelSpace(nothing);
    const AcDbObjectId boss = addProduct(qenVdi::eZYLI, {{L"Länge (x)", L"10"}, {L"Radius", L"5"}}, {L"100", L"25", L"10"});
    ASSERT_TRUE(adopt(top, hole, qenVdi::eChildNegative));
    ASSERT_TRUE(adopt(top, none, qenVdi::eChildNegative));
    ASSERT_TRUE(adopt(top, boss, qenVdi::eChildPositive));
    Export out;
    out.run(top);
    const std::vector<std::wstring> records = out.records();
    ASSERT_EQ(records.size(), 3u);
    // Deeper elements first (the last child first), the entity itself last with its children.
    EXPECT_EQ(fieldsOf(records[0])[2], L"G");
    EXPECT_EQ(fieldsOf(records[0])[3], L"ZYLI");
    EXPECT_EQ(fieldsOf(records[1])[2], L"H");
    EXPECT_EQ(fieldsOf(records[1])[3], L"QUAD");
    // The list after the colour number follows the order of adoption, not of writing: 2 for the
    // cube, then 1 for the cylinder. The child without a record leaves no gap and no entry.
    EXPECT_EQ(records[2], L"970.02;3;G;QUAD;0;0;0;1;0;0;0;1;0;100;50;20;;;;;;;;0;2;1;");

    // A definition at the top is a "D".
    const AcDbObjectId definition = addProduct(qenVdi::eKUGL, {{L"Radius", L"5"}});
    {
        // The inner block ends the write access before run opens the same entity for reading.
        AcDbObjectPointer<qenDbVdiEntity> e(definition, AcDb::kForWrite);
        e->setUsageType(qenVdi::eUsageDefinition);
    }
    // The run uses the same Export as the box, so the definition is numbered 4 and added at the
    // end of the list.
    out.run(definition);
    EXPECT_EQ(out.records().back(), L"970.02;4;D;KUGL;0;0;0;1;0;0;0;1;0;5;;;;;;;;;;0;");
}

TEST_F(VdiRecordExport, RepetitionsListTheirSourcesWrittenBefore)
{
    const AcDbObjectId source = addProduct(qenVdi::eQUAD, kCube);
    AcArray<AcDbObjectId> ids;
    ids.append(source);
    auto* repetition = new qenDbVdiEntity();
    repetition->createVdiObject(qenVdi::eWIED, ids);
    repetition->setObjValues(paramsOf({{L"Wiederholungen", L"3"}, {L"Wdh-Versch. X", L"20"}}));
    const AcDbObjectId id = addToModelSpace(repetition);
    Export out;
    out.run(id);
    const std::vector<std::wstring> records = out.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(fieldsOf(records[0])[3], L"QUAD");
    // From [13] come the count 3, the offset 20;0;0 and two axes 1;0;0 and 0;1;0. The colour field
    // [23] stays empty for a repetition, and [24] names the source, record 1.
    EXPECT_EQ(records[1], L"970.02;2;G;WIED;0;0;0;1;0;0;0;1;0;3;20;0;0;1;0;0;0;1;0;;1;");

    // A source that writes no record: no record for the repetition either.
    auto* nothing = new qenDbVdiEntity();
    AcArray<AcDbObjectId> noRecord;
    noRecord.append(addToModelSpace(nothing));
    auto* empty = new qenDbVdiEntity();
    empty->createVdiObject(qenVdi::eWIED, noRecord);
    const AcDbObjectId emptyId = addToModelSpace(empty);
    // A new Export is needed, because the records of the first repetition would still be in the
    // old one.
    Export none;
    none.run(emptyId);
    EXPECT_TRUE(none.records().empty());
}

// Guards against endless recursion: writing the first repetition leads to the second, which leads
// back to the first. The repeated visit yields no record, so the second has a source without one
// and is dropped, and then so is the first. Its cube does have a record, but one source without a
// record is enough.
TEST_F(VdiRecordExport, RepetitionInsideItsOwnSourcesWritesNothingForTheRepeat)
{
    LogCapture log;
    // Two repetitions, each the other's source.
    auto* first = new qenDbVdiEntity();
    auto* second = new qenDbVdiEntity();
    // Both entities need ids before either can name the other, so they are added to the drawing
    // empty and turned into repetitions afterwards.
    const AcDbObjectId a = addToModelSpace(first), b = addToModelSpace(second);
    const AcDbObjectId cube = addProduct(qenVdi::eQUAD, kCube);
    AcArray<AcDbObjectId> toB, toA;
    toB.append(cube);
    toB.append(b);
    toA.append(a);
    {
        // Both pointers are released at the end of this block, before the export opens the
        // entities for reading.
        AcDbObjectPointer<qenDbVdiEntity> e(a, AcDb::kForWrite);
        e->createVdiObject(qenVdi::eWIED, toB);
        AcDbObjectPointer<qenDbVdiEntity> f(b, AcDb::kForWrite);
        f->createVdiObject(qenVdi::eWIED, toA);
    }
    Export out;
    out.run(a);
    // The cube only: neither repetition can list the other.
    ASSERT_EQ(out.records().size(), 1u);
    EXPECT_EQ(fieldsOf(out.records()[0])[3], L"QUAD");
    EXPECT_NE(log.text().find("ERROR WIED"), std::string::npos) << log.text();
}

TEST_F(VdiRecordExport, BlockBuilderRebuildsTheExportedBody)
{
    const AcDbObjectId top = addProduct(qenVdi::eQUAD, kBox, {L"0", L"0", L"0"});
    const AcDbObjectId hole = addProduct(qenVdi::eQUAD, kCube, {L"10", L"10", L"5"});
    const AcDbObjectId boss = addProduct(qenVdi::eZYLI, {{L"Länge (x)", L"10"}, {L"Radius", L"5"}}, {L"100", L"25", L"10"});
    ASSERT_TRUE(adopt(top, hole, qenVdi::eChildNegative));
    ASSERT_TRUE(adopt(top, boss, qenVdi::eChildPositive));
    // The extrusion begins at x = 200, clear of the 100 long box, so the two bodies can be told
    // apart in the total extents.
    const AcDbObjectId ring = addExtrusion({{200, 0}, {260, 0}, {260, 40}, {200, 40}}, L"15");

    double volume = 0;
    AcDbExtents expected;
    Export out;
    for (const AcDbObjectId& id : {top, ring}) {
        AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForRead);
        AcDbExtents one;
        volume += explodedVolume(*e, &one);
        expected.addExt(one);
        // Closed by hand because run opens the same entity again within this pass of the loop.
        e.close();
        out.run(id);
    }

    // The records as a data set of the detail level, their value strings from field 3.
    std::vector<Rec> records = {{0, "970-3", "Geometrie"}};
    for (const std::wstring& record : out.records()) {
        const std::vector<std::wstring> f = fieldsOf(record);
        std::string value;
        // Record type and number, [0] and [1], go into the key and the rest into the value:
        // 970.02;1;D;STRE;0 becomes the key 970_02-1 with the value D;STRE;0. Characters are
        // narrowed one by one, which suits these records since they hold plain ASCII.
        for (std::size_t i = 2; i < f.size(); ++i)
            value += (i > 2 ? ";" : "") + std::string(f[i].begin(), f[i].end());
        records.push_back({1, "970_02-" + std::string(f[1].begin(), f[1].end()), value});
    }
    CMatTable* set = loadSet("Exported", records);
    ASSERT_NE(set, nullptr);
    const AcDbObjectId blockId = CVdi3805Graphics::createBtrFrom970TableWrapper(db, table(set, L"970-3"),
                                                                                EDetailMode::e02_Coarse, false, nullptr);
    ASSERT_FALSE(blockId.isNull());
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    ASSERT_EQ(block.openStatus(), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it);
    double built = 0;
    AcDbExtents extents;
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(it->getEntity(entity, AcDb::kForRead), Acad::eOk);
        AcDbExtents one;
        const double v = volumeOf(entity, &one);
        // volumeOf answers -1 for anything that is not a solid, so other entities in the block add
        // neither volume nor extents.
        if (v > 0) {
            built += v;
            extents.addExt(one);
        }
        entity->close();
    }
    delete it;
    // By the given dimensions the total is roughly 136 000, so the tolerance is about 136. A lost
    // hole of 1000 or a lost cylinder of about 785 would exceed it.
    EXPECT_NEAR(built, volume, 1e-3 * volume);
    expectExtents(extents, expected.minPoint(), expected.maxPoint());
}

}  // namespace
