// Absolute storey levels, the storey of an absolute height, height labels, the construction
// height, the current height reference and the drawing modes.
#include "LayerPartTestSupport.h"

#include "corvex/project/Geschosse.h"

#include <tuple>
#include <vector>

namespace {

// Checks how the storey manager turns a stack of storeys into levels, height labels and the
// construction height. The tests fill the current drawing's table through addStorey or
// threeStoreys, change drawing variables such as the ground height or the drawing unit, and
// compare the manager's answers with sums worked out from the storeys' own heights. The manager is
// one shared instance, so SetUp first brings the heights, the reference and the offset to zero.
// Storey heights are whole millimetres, while levels come back in drawing units unless millimetres
// are asked for.
class StoreyHeightsTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        LayerPartTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so the failure has to be
        // asked for before building on a half-made fixture.
        if (HasFatalFailure())
            return;
        for (const wchar_t* name : {L"ERDGESCHOSSHOEHE", L"KONSTRUKTIONSHOEHE"})
            ASSERT_GT(vars()->make_set(name, 0.0, eVarSaveDwg), 0);
        for (const wchar_t* name : {L"GESCHOSSBEZUG", L"GESCHOSSVERSATZ"})
            ASSERT_GT(vars()->make_set(name, 0, eVarSaveDwg), 0);
    }

    static QENTARVARS* vars() { return GetQeNtarVarsPtr(); }

    qenGeschossManager* storeys = qenGeschossManager::instance();

    // The number, padded to two digits, serves as dictionary key and as layer key, so storey 0 is
    // "00" in both. The record passes to appendRec and is neither closed nor deleted here.
    AcDbObjectId addStorey(int number, const wchar_t* designation, int height, int ukhb = 0, int okabh = 0,
                           int slab = 0)
    {
        auto* storey = new qenGeschossRecord();
        CString key;
        key.Format(L"%.2d", number);
        storey->setLayerkuerzel(key);
        storey->setBezeichnung(designation);
        storey->setHoehe(height);
        storey->setUkhbOffset(ukhb);
        storey->setOkabhTiefe(okabh);
        storey->setDeckenstaerke(slab);
        return storeys->appendRec(key, storey, number, db);
    }

    // Cellar -3000, ground floor 3000, upper floor 3000.
    std::vector<AcDbObjectId> threeStoreys()
    {
        // Braced initialisers run from left to right, so the storeys are appended in number order
        // and ids[n] is storey n.
        return {addStorey(0, L"KG", -3000, 100, 50, 200), addStorey(1, L"EG", 3000, 150, 80, 250),
                addStorey(2, L"OG", 3000, 0, 0, 300)};
    }

    // Level1 is the base plus the UKHB offset, level3 the top less the slab, and level2 lies the
    // OKABH depth below level3.
    static std::vector<double> levelsOf(const qenGeschossHoehen& h) { return {h.base, h.level1, h.level2, h.level3, h.top}; }
};

}  // namespace

TEST_F(StoreyHeightsTest, AbsoluteLevelsStackFromTheLowestStorey)
{
    const std::vector<AcDbObjectId> ids = threeStoreys();
    qenGeschossHoehen h;
    ASSERT_TRUE(storeys->getGeschossHoehen(ids[0], h));
    // A negative height reaches down from the ground: the cellar runs from -3000 to 0, so the
    // underside of its slab is at -200 and level2 at -250.
    EXPECT_EQ(levelsOf(h), (std::vector<double>{-3000, -2900, -3000 + 2800 - 50, -3000 + 2800, 0}));
    ASSERT_TRUE(storeys->getGeschossHoehen(ids[1], h));
    EXPECT_EQ(levelsOf(h), (std::vector<double>{0, 150, 2750 - 80, 2750, 3000}));

    // Drawing unit and ground-floor height enter on the next recomputation.
    ASSERT_GT(vars()->make_set(L"ZEICHNUNGSEINHEIT", 0.001, eVarSaveDwg), 0);
    // With the ground at 1000 the upper floor starts at 1000 + 3000 = 4000 mm, which times 0.001
    // is 4.0 drawing units.
    ASSERT_TRUE(vars()->set(L"ERDGESCHOSSHOEHE", 1000.0, eVarSaveDwg));
    storeys->updateGeschossHoehen(db);
    ASSERT_TRUE(storeys->getGeschossHoehen(ids[2], h));
    EXPECT_NEAR(h.base, 4.0, 1e-9);
    EXPECT_NEAR(h.top, 7.0, 1e-9);
    ASSERT_TRUE(storeys->getCurGeschossHoehen(h, true));  // the active storey: the first
    // Passing true gives millimetres in spite of the drawing unit: the cellar starts at -3000 +
    // 1000.
    EXPECT_NEAR(h.base, -2000.0, 1e-6);

    // In half 3D every level counts from the storey's base.
    ASSERT_GT(vars()->make_set(L"CRVX_ZEICHNUNGSTYP", 0, eVarSaveDwg), 0);
    // No recomputation is asked for after the drawing type changes, so the query itself has to
    // take off the base: 7.0 - 4.0 = 3.0.
    ASSERT_TRUE(storeys->getGeschossHoehen(ids[2], h));
    EXPECT_NEAR(h.base, 0.0, 1e-9);
    EXPECT_NEAR(h.top, 3.0, 1e-9);
    EXPECT_FALSE(storeys->getGeschossHoehen(AcDbObjectId::kNull, h));
}

TEST_F(StoreyHeightsTest, AbsoluteHeightsFindTheirStoreyAndOffset)
{
    const std::vector<AcDbObjectId> ids = threeStoreys();
    struct Case {
        double z;
        int reference;
        AcDbObjectId storey;
        int resolved;
        int offset;
    };
    // The ground floor's levels are 0, 150, 2670, 2750 and 3000. A height on the border of two
    // storeys, here 3000, belongs to the upper one. References 2 and -1 leave the choice to the
    // manager.
    const std::vector<Case> cases{
        {4000, 0, ids[2], 0, 1000},
        {-1000, 0, ids[0], 0, 2000},
        {3000, 0, ids[2], 0, 0},
        {9000, 0, ids[2], 0, 6000},      // above the top: the highest storey
        {-5000, 0, ids[0], 0, -2000},    // below the bottom: the lowest storey
        {500, 1, ids[1], 1, 350},        // from UKHB (150)
        {2700, 3, ids[1], 3, -50},       // from UKD (3000 - 250)
        {2700, 2, ids[1], 3, -50},       // OKABH resolves automatically
        {1000, -1, ids[1], 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        int reference = c.reference;
        // A value no case expects, so a call that leaves the offset untouched is noticed.
        int offset = 12345;
        EXPECT_EQ(storeys->getGeschossDatenFromAbsolut(c.z, 0.0, reference, offset, db), c.storey);
        EXPECT_EQ(reference, c.resolved);
        EXPECT_EQ(offset, c.offset);
    }
    ASSERT_TRUE(vars()->set(L"ERDGESCHOSSHOEHE", 1000.0, eVarSaveDwg));
    EXPECT_EQ(storeys->getGeschossDatenFromAbsolut(4500.0, db), ids[2]);
}

TEST_F(StoreyHeightsTest, AutomaticReferenceChoosesUkdInTheUpperHalf)
{
    addStorey(0, L"EG", 3000, 0, 0, 200);
    for (const auto& [z, reference, offset] : std::vector<std::tuple<double, int, int>>{{2800, 3, 0}, {1000, 0, 1000}}) {
        // Minus one asks for the automatic choice. The underside of the slab is at 3000 - 200 =
        // 2800, so 2800 gives UKD with offset 0, while 1000 is measured from the floor.
        int resolved = -1;
        int got = 0;
        EXPECT_FALSE(storeys->getGeschossDatenFromAbsolut(z, 0.0, resolved, got, db).isNull());
        EXPECT_EQ(resolved, reference) << z;
        EXPECT_EQ(got, offset) << z;
    }
    int reference = 0;
    int offset = 0;
    // Takes out the one storey there is; with an empty table the lookup gives a null id and the
    // label is empty.
    storeys->removeRec(L"00", db);
    EXPECT_TRUE(storeys->getGeschossDatenFromAbsolut(100, 0.0, reference, offset, db).isNull());
    EXPECT_TRUE(storeys->getHoehenString(100, eFormatBlank, eBezugOKRFB).IsEmpty());
}

TEST_F(StoreyHeightsTest, HeightLabelsInTheFourFormats)
{
    addStorey(0, L"EG", 3000, 0, 0, 200);
    EXPECT_STREQ(storeys->getHoehenString(250, eFormatBlank, eBezugOKRFB), L"EG OKRFB+250");
    EXPECT_STREQ(storeys->getHoehenString(250, eFormatComma, eBezugOKRFB), L"EG,OKRFB+250");
    EXPECT_STREQ(storeys->getHoehenString(250, eFormatBezug, eBezugOKRFB), L"OKRFB+250");
    EXPECT_STREQ(storeys->getHoehenString(250, eFormatOffset, eBezugOKRFB), L"250");
    EXPECT_STREQ(storeys->getHoehenString(0, eFormatOffset, eBezugOKRFB), L"");
    EXPECT_STREQ(storeys->getHoehenString(0, eFormatBlank, eBezugOKRFB), L"EG OKRFB");
    // OKABH is resolved automatically in labels too: the slab's underside is at 2800, hence UKD
    // and 2750 - 2800 = -50.
    EXPECT_STREQ(storeys->getHoehenString(2750, eFormatBlank, eBezugOKABH), L"EG UKD-50");
    EXPECT_STREQ(storeys->getHoehenString(-100, eFormatOffset, eBezugOKRFB), L"-100");

    qenGeschossRecord* storey = nullptr;
    ASSERT_EQ(acdbOpenObject(storey, storeys->getAtNummer(0, db), AcDb::kForWrite), Acad::eOk);
    storey->setBezeichnung(L"Erdgeschoss");  // eleven characters
    // The label reads this record, which could not be opened for reading while it is still open
    // for writing.
    storey->close();
    // The long designation gives way to the layer key "00".
    EXPECT_STREQ(storeys->getHoehenString(250, eFormatComma, eBezugUKHB), L"00,UKHB+250");
}

TEST_F(StoreyHeightsTest, ConstructionHeightAddsStoreysReferenceGroundAndOffset)
{
    EXPECT_DOUBLE_EQ(storeys->calcAndSetKonstruktionshoehe(AcDbObjectId::kNull, 1000, 250), 0.0);
    EXPECT_DOUBLE_EQ(vars()->getDouble(L"KONSTRUKTIONSHOEHE", eVarSaveDwg, -1), 0.0);
    // Asked again because the first call must not create the table; if it did, this one would give
    // 1250.
    EXPECT_DOUBLE_EQ(storeys->calcAndSetKonstruktionshoehe(AcDbObjectId::kNull, 1000, 250), 0.0);
    // The table exists now, still empty: ground and offset.
    storeys->getCount(db);
    EXPECT_DOUBLE_EQ(storeys->calcAndSetKonstruktionshoehe(AcDbObjectId::kNull, 1000, 250), 1250.0);

    const std::vector<AcDbObjectId> ids = threeStoreys();
    // The upper floor's base 3000, the ground 1000 and the offset 250 add up to 4250.
    EXPECT_DOUBLE_EQ(storeys->calcAndSetKonstruktionshoehe(ids[2], 1000, 250), 4250.0);
    EXPECT_DOUBLE_EQ(vars()->getDouble(L"KONSTRUKTIONSHOEHE", eVarSaveDwg, -1), 4250.0);
    EXPECT_DOUBLE_EQ(storeys->calcAndSetKonstruktionshoehe(ids[0], 1000, 250), -1750.0);
    ASSERT_TRUE(Geschosse::SetActualHeightRef(3));
    EXPECT_EQ(Geschosse::GetActualHeightRef(), 3);
    EXPECT_DOUBLE_EQ(storeys->calcAndSetKonstruktionshoehe(ids[1], 1000, 0), 1000.0 + 2750.0);
    ASSERT_TRUE(Geschosse::SetActualHeightRef(2));
    // Unlike in the search by absolute height, reference 2 is taken as it stands here, giving 2670
    // and not UKD's 2750.
    EXPECT_DOUBLE_EQ(storeys->calcAndSetKonstruktionshoehe(ids[1], 0, 0), 2750.0 - 80.0);

    // Half 3D where 2.5D is allowed: neither the storeys below nor the ground count.
    Allow25dMode();
    ASSERT_GT(vars()->make_set(L"PV_DRAWING_MODE", 0, eVarSaveDwg), 0);
    ASSERT_TRUE(Geschosse::SetActualHeightRef(0));
    EXPECT_DOUBLE_EQ(storeys->calcAndSetKonstruktionshoehe(ids[2], 1000, 250), 250.0);
}

TEST_F(StoreyHeightsTest, SettingFromAnAbsoluteHeightMovesTheActiveStorey)
{
    const std::vector<AcDbObjectId> ids = threeStoreys();
    // True lets the manager choose the reference: the slab's underside is at 6000 - 300 = 5700, so
    // 5800 becomes UKD plus 100.
    EXPECT_EQ(storeys->setGeschossDatenFromAbsolut(5800, 0, true), ids[2]);
    EXPECT_EQ(storeys->getActSelection(db), ids[2]);
    EXPECT_EQ(Geschosse::GetActualHeightRef(), 3);
    EXPECT_EQ(Geschosse::GetActualHeightOffset(), 100);

    ASSERT_TRUE(Geschosse::SetActualHeightRef(1));
    // False keeps the current reference, UKHB at 150, so 500 gives an offset of 350.
    EXPECT_EQ(storeys->setGeschossDatenFromAbsolut(500, 0, false), ids[1]);
    EXPECT_EQ(Geschosse::GetActualHeightRef(), 1);
    EXPECT_EQ(Geschosse::GetActualHeightOffset(), 350);
}

TEST_F(StoreyHeightsTest, DrawingModesFollowTheDrawingTypeUntil25dIsAllowed)
{
    EXPECT_FALSE(Is25dModeAllowed());
    EXPECT_FALSE(IsHalf3dDrawingMode());
    EXPECT_FALSE(IsFull3dDrawingMode());
    EXPECT_FALSE(Is3dDrawingMode());
    ASSERT_GT(vars()->make_set(L"CRVX_ZEICHNUNGSTYP", 2, eVarSaveDwg), 0);
    EXPECT_TRUE(Is3dDrawingMode());
    EXPECT_TRUE(IsFull3dDrawingMode());
    ASSERT_GT(vars()->make_set(L"PV_DRAWING_MODE", 0, eVarSaveDwg), 0);
    EXPECT_FALSE(IsHalf3dDrawingMode());  // 2.5D not allowed: the drawing type decides

    // From here PV_DRAWING_MODE wins: its 0 means half 3D although the drawing type is still 2.
    Allow25dMode();
    EXPECT_TRUE(Is25dModeAllowed());
    EXPECT_TRUE(IsHalf3dDrawingMode());
    EXPECT_FALSE(IsFull3dDrawingMode());
    EXPECT_TRUE(Is3dDrawingMode());
    EXPECT_EQ(Geschosse::GetActualHeightOffset(), 0);
}

TEST_F(StoreyHeightsTest, StoreysReadFromADrawingComputeTheirLevelsOnFirstUse)
{
    const std::vector<AcDbObjectId> ids = threeStoreys();
    const std::unique_ptr<AcDbDatabase> read = saveAndRead();
    // An object id belongs to one database, so the storey's counterpart in the copy has to be
    // found first.
    const AcDbObjectId upper = sameObjectIn(read.get(), ids[2]);
    ASSERT_FALSE(upper.isNull());
    qenGeschossHoehen h;
    ASSERT_TRUE(storeys->getGeschossHoehen(upper, h));
    EXPECT_EQ(levelsOf(h), (std::vector<double>{3000, 3000, 5700, 5700, 6000}));
}
