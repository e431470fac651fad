// Dimension attributes of slot and opening blocks.
#include "LayerPartTestSupport.h"

#include "corvex/attributes/qenSlotOpeningAttDefs.h"
#include "corvex/project/Geschosse.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbLine.h>

#include <map>

namespace {

// The tests insert named blocks of unit size with a scale and check which dimension attributes
// come back, in which order and with which values. Sizes follow from the scale factors, heights
// from the insertion point and the storeys. The fixture sets the project variables to neutral
// values first; a test that needs heights adds a storey and then calls updateGeschossHoehen before
// it asks for the attributes.
class SlotOpeningTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        LayerPartTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before the variables are written.
        if (HasFatalFailure())
            return;
        QENTARVARS* vars = GetQeNtarVarsPtr();
        // With these values and the two below at zero, the expected heights follow from the
        // storey's numbers and the block's position alone.
        for (const wchar_t* name : {L"ERDGESCHOSSHOEHE", L"KONSTRUKTIONSHOEHE"})
            ASSERT_GT(vars->make_set(name, 0.0, eVarSaveDwg), 0);
        for (const wchar_t* name : {L"GESCHOSSBEZUG", L"GESCHOSSVERSATZ"})
            ASSERT_GT(vars->make_set(name, 0, eVarSaveDwg), 0);
        ASSERT_GT(vars->make_set(L"ZEICHNUNGSEINHEIT", 1.0, eVarSaveDwg), 0);
    }

    void addStorey(int number, const wchar_t* designation, int height, int ukhb, int slab)
    {
        auto* storey = new qenGeschossRecord();
        CString key;
        // At least two digits: storey 0 gets the key "00".
        key.Format(L"%.2d", number);
        storey->setLayerkuerzel(key);
        storey->setBezeichnung(designation);
        storey->setHoehe(height);
        storey->setUkhbOffset(ukhb);
        storey->setDeckenstaerke(slab);
        qenGeschossManager::instance()->appendRec(key, storey, number, db);
    }

    // A unit block (a line across the unit cube centred in x and y, from z 0 to 1) referenced at
    // the position with the scale.
    AcDbObjectId insert(const wchar_t* name, const AcGePoint3d& at, const AcGeScale3d& scale)
    {
        AcDbObjectId blockId;
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        // A name already in the table is reused, so one test can insert the same block several
        // times.
        if (table->getAt(name, blockId) != Acad::eOk) {
            auto* block = new AcDbBlockTableRecord();
            block->setName(name);
            EXPECT_EQ(table->add(blockId, block), Acad::eOk);
            // The diagonal gives the block an extent of 1 along each axis, so a scale factor is at
            // once the size: a scale of 200 in x makes it 200 long.
            auto* line = new AcDbLine(AcGePoint3d(-0.5, -0.5, 0.0), AcGePoint3d(0.5, 0.5, 1.0));
            EXPECT_EQ(block->appendAcDbEntity(line), Acad::eOk);
            line->close();
            block->close();
        }
        table->close();
        auto* ref = new AcDbBlockReference(at, blockId);
        ref->setScaleFactors(scale);
        return addToModelSpace(ref);
    }

    static std::map<std::wstring, double> valuesOf(const std::vector<qenCadAttDef>& defs)
    {
        std::map<std::wstring, double> values;
        // A text that is no number turns into 0, and for a repeated key the last value wins. On
        // the returned map, operator[] adds a missing key with 0, so absence has to be tested with
        // count.
        for (const qenCadAttDef& def : defs)
            values[def.m_key.str()] = std::wcstod(def.m_value.GetString(), nullptr);
        return values;
    }
};

}  // namespace

TEST_F(SlotOpeningTest, RoundSlotSizesFromTheScale)
{
    // The diameter is expected from the z scale (150) and the length from the x scale (200); the y
    // scale of 1 must not show up.
    const AcDbObjectId id = insert(L"srh", AcGePoint3d(0, 0, 1000), AcGeScale3d(200, 1, 150));
    EXPECT_TRUE(isSlotOrOpeningBlock(id));
    std::vector<qenCadAttDef> defs;
    ASSERT_TRUE(getSlotOrOpeningDimAttDefs(id, defs));
    ASSERT_GE(defs.size(), 2u);
    EXPECT_EQ(defs[0].m_key, CString(L"QEN_3D_DIAMETER"));
    EXPECT_DOUBLE_EQ(std::wcstod(defs[0].m_value.GetString(), nullptr), 150.0);
    EXPECT_EQ(defs[1].m_key, CString(L"QEN_3D_LENGTH"));
    EXPECT_DOUBLE_EQ(std::wcstod(defs[1].m_value.GetString(), nullptr), 200.0);
    for (const qenCadAttDef& def : defs) {
        EXPECT_EQ(def.m_unit, 1004);
        EXPECT_EQ(def.m_type, eQenCadAttBuiltIn);
        EXPECT_FALSE(def.isReadOnly());
        EXPECT_FALSE(def.editHasImpact());
        EXPECT_TRUE(def.m_savedValue.IsEmpty());
        EXPECT_FALSE(def.m_modified);
        EXPECT_FALSE(def.m_hasOptions);
    }
}

TEST_F(SlotOpeningTest, NamesAndMirroredBlocks)
{
    struct Case {
        const wchar_t* name;
        bool recognised;
        std::vector<std::pair<std::wstring, double>> sizes;
    };
    // The scale used below is 20, 30 and 40 in x, y and z, so each expected number tells its axis:
    // "ws-3d" takes its depth from y and its length from z, "fs" the other way round. Names are
    // matched by case, including the "-3d" ending, which is why "SRH" and "srh-3D" are not
    // recognised.
    const Case cases[] = {
        {L"SRH", false, {}},
        {L"srh-3D", false, {}},
        {L"xyz", false, {}},
        {L"srv-3d", true, {{L"QEN_3D_DIAMETER", 20}, {L"QEN_3D_LENGTH", 40}}},
        {L"ws-3d", true, {{L"QEN_3D_WIDTH", 20}, {L"QEN_3D_DEPTH", 30}, {L"QEN_3D_LENGTH", 40}}},
        {L"fs", true, {{L"QEN_3D_WIDTH", 20}, {L"QEN_3D_DEPTH", 40}, {L"QEN_3D_LENGTH", 30}}},
        {L"ud", true, {{L"QEN_3D_WIDTH", 20}, {L"QEN_3D_HEIGHT", 40}, {L"QEN_3D_DEPTH", 30}}},
        {L"dd-3d", true, {{L"QEN_3D_WIDTH", 20}, {L"QEN_3D_HEIGHT", 30}, {L"QEN_3D_DEPTH", 40}}},
    };
    for (const Case& c : cases) {
        // Mirrored in x and y: the sizes stay positive.
        const AcDbObjectId id = insert(c.name, AcGePoint3d(0, 0, 0), AcGeScale3d(-20, -30, 40));
        EXPECT_EQ(isSlotOrOpeningBlock(id), c.recognised) << CStringA(CString(c.name)).GetString();
        std::vector<qenCadAttDef> defs;
        // A block with an unknown name still returns true, with an empty list; false is kept for
        // ids that are no block reference.
        ASSERT_TRUE(getSlotOrOpeningDimAttDefs(id, defs));
        // No storey exists in this test, so the recognised blocks give their sizes and no heights.
        ASSERT_EQ(defs.size(), c.sizes.size()) << CStringA(CString(c.name)).GetString();
        for (std::size_t i = 0; i < defs.size(); ++i) {
            EXPECT_EQ(defs[i].m_key, CString(c.sizes[i].first.c_str()));
            EXPECT_DOUBLE_EQ(std::wcstod(defs[i].m_value.GetString(), nullptr), c.sizes[i].second);
        }
    }
    // Not a block reference.
    const AcDbObjectId line = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    EXPECT_FALSE(isSlotOrOpeningBlock(line));
    std::vector<qenCadAttDef> defs;
    EXPECT_FALSE(getSlotOrOpeningDimAttDefs(line, defs));
    EXPECT_FALSE(getSlotOrOpeningDimAttDefs(AcDbObjectId::kNull, defs));
    EXPECT_TRUE(defs.empty());
}

TEST_F(SlotOpeningTest, WallSlotGetsTheNineHeights)
{
    // Ground floor 0 to 3000, finished floor 150 above, slab 250 (ceiling at 2750).
    addStorey(0, L"EG", 3000, 150, 250);
    qenGeschossManager::instance()->updateGeschossHoehen(db);
    // The bottom lies at 1000 and the z scale of 400 puts the top at 1400 and the axis at 1200.
    const AcDbObjectId id = insert(L"ws", AcGePoint3d(0, 0, 1000), AcGeScale3d(100, 50, 400));
    std::vector<qenCadAttDef> defs;
    ASSERT_TRUE(getSlotOrOpeningDimAttDefs(id, defs));
    // Three sizes come first, then the nine heights, which is why the loop below starts at index
    // 3.
    ASSERT_EQ(defs.size(), 12u);
    const char* order[] = {"QEN_3D_HEIGHT_TOP_TO_UNFINISHED_FLOOR", "QEN_3D_HEIGHT_AXIS_TO_UNFINISHED_FLOOR",
                           "QEN_3D_HEIGHT_BOTTOM_TO_UNFINISHED_FLOOR", "QEN_3D_HEIGHT_TOP_TO_FINISHED_FLOOR",
                           "QEN_3D_HEIGHT_AXIS_TO_FINISHED_FLOOR", "QEN_3D_HEIGHT_BOTTOM_TO_FINISHED_FLOOR",
                           "QEN_3D_HEIGHT_TOP_TO_CEILING", "QEN_3D_HEIGHT_AXIS_TO_CEILING",
                           "QEN_3D_HEIGHT_BOTTOM_TO_CEILING"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(defs[3 + i].m_key, CString(order[i]));
    auto values = valuesOf(defs);
    EXPECT_DOUBLE_EQ(values[L"QEN_3D_HEIGHT_TOP_TO_UNFINISHED_FLOOR"], 1400);
    EXPECT_DOUBLE_EQ(values[L"QEN_3D_HEIGHT_AXIS_TO_UNFINISHED_FLOOR"], 1200);
    EXPECT_DOUBLE_EQ(values[L"QEN_3D_HEIGHT_BOTTOM_TO_UNFINISHED_FLOOR"], 1000);
    // The finished floor lies at 150, so 1400 becomes 1250 and 1000 becomes 850.
    EXPECT_DOUBLE_EQ(values[L"QEN_3D_HEIGHT_TOP_TO_FINISHED_FLOOR"], 1250);
    EXPECT_DOUBLE_EQ(values[L"QEN_3D_HEIGHT_BOTTOM_TO_FINISHED_FLOOR"], 850);
    // Distances to the ceiling are measured downwards from 2750: 2750 - 1400 = 1350 for the top,
    // 2750 - 1000 = 1750 for the bottom.
    EXPECT_DOUBLE_EQ(values[L"QEN_3D_HEIGHT_TOP_TO_CEILING"], 1350);
    EXPECT_DOUBLE_EQ(values[L"QEN_3D_HEIGHT_BOTTOM_TO_CEILING"], 1750);

    // Ranges of "ds" get no heights.
    defs.clear();
    ASSERT_TRUE(getSlotOrOpeningDimAttDefs(insert(L"ds", AcGePoint3d(0, 0, 1000), AcGeScale3d(1, 1, 1)), defs));
    EXPECT_EQ(defs.size(), 3u);
}

TEST_F(SlotOpeningTest, BelowTheUnfinishedFloorNoHeightsForThatLevel)
{
    addStorey(0, L"EG", 3000, 150, 250);
    qenGeschossManager::instance()->updateGeschossHoehen(db);
    // The block reaches from -500 to -300, below both the unfinished floor at 0 and the finished
    // floor at 150.
    const AcDbObjectId id = insert(L"wd", AcGePoint3d(0, 0, -500), AcGeScale3d(100, 50, 200));
    std::vector<qenCadAttDef> defs;
    ASSERT_TRUE(getSlotOrOpeningDimAttDefs(id, defs));
    auto values = valuesOf(defs);
    // These checks use count, since reading a key with operator[] would create it.
    EXPECT_EQ(values.count(L"QEN_3D_HEIGHT_TOP_TO_UNFINISHED_FLOOR"), 0u);
    EXPECT_EQ(values.count(L"QEN_3D_HEIGHT_BOTTOM_TO_UNFINISHED_FLOOR"), 0u);
    EXPECT_EQ(values.count(L"QEN_3D_HEIGHT_TOP_TO_FINISHED_FLOOR"), 0u);
    EXPECT_EQ(values.count(L"QEN_3D_HEIGHT_TOP_TO_CEILING"), 1u);
    // Three sizes and the three ceiling heights remain; the six floor heights are dropped rather
    // than given as negative values.
    EXPECT_EQ(defs.size(), 6u);
}
