// The laying-panel area: defaults, its record (golden), versions, the key colon and DXF.
#include "ZandorTestFixture.h"

#include <acad/AcDbDxfMemoryFiler.h>

using namespace zandortest;

// Checks the laying-panel area through its defaults, its stored record and its DXF handling. An
// area is written into an in-memory filer, read into a fresh object and written again, and equal
// item text proves that nothing was lost. A filer has to be rewound between writing and reading.
class PanelAreaTest : public ZandorTest {};

TEST_F(PanelAreaTest, NewAreaHasPanelsOf50AndNoKey)
{
    qenDbVerlegePlatteArea area;
    EXPECT_EQ(area.getPlattenLaenge(), 50.0);
    EXPECT_EQ(area.getPlattenBreite(), 50.0);
    EXPECT_TRUE(area.getSystemKey().IsEmpty());
    EXPECT_TRUE(area.getModulDisplayBtrId().isNull());
    EXPECT_EQ(area.CurrentVersion(), 1);
}

TEST_F(PanelAreaTest, RecordKeepsEveryFieldInItsOrder)
{
    qenDbVerlegePlatteArea area;
    area.setKontur(rectangle(0, 0, 10, 5));
    area.setSystemKey(L"AB:Sys");
    area.setPlattenLaenge(1200.0);
    area.setPlattenBreite(800.0);
    // The panel's own items follow the base record: version, key, then four doubles of which the
    // last two are length and width.
    const std::string items = ownItems(area);
    // The base area's record ends with its HtPin text; the panel record follows.
    EXPECT_NE(items.find("S: I32:1 S:AB:Sys D:0 D:0 D:1200 D:800 U16:0 HP:null"), std::string::npos) << items;

    qenDbVerlegePlatteArea read;
    ASSERT_EQ(copyRecord(area, read), Acad::eOk);
    EXPECT_EQ(read.getSystemKey(), CString(L"AB:Sys"));
    EXPECT_EQ(read.getPlattenLaenge(), 1200.0);
    EXPECT_EQ(read.getPlattenBreite(), 800.0);
    EXPECT_EQ(read.areaVersion(), 1);
    EXPECT_EQ(read.getFlMp().getKonturPoints().length(), 4);
    EXPECT_EQ(ownItems(read), items);
}

TEST_F(PanelAreaTest, RegisteredKeyReadsWithColonAndVersion2IsRefused)
{
    qenDbVerlegePlatteArea area;
    // The sign "®" in the key comes back from the round trip as a colon.
    area.setSystemKey(L"AB\u00AESys\u00AE1");
    qenDbVerlegePlatteArea read;
    ASSERT_EQ(copyRecord(area, read), Acad::eOk);
    EXPECT_EQ(read.getSystemKey(), CString(L"AB:Sys:1"));

    // The same stream with the version item raised to 2.
    AcDbDwgMemoryFiler out(AcDb::kCopyFiler);
    // The qualified call writes the base part only, so the version can be set by hand.
    ASSERT_EQ(area.qenDbBaseArea::dwgOutFields(&out), Acad::eOk);
    out.writeInt32(2);
    out.writeString(L"X");
    out.rewind();
    qenDbVerlegePlatteArea newer;
    EXPECT_EQ(newer.dwgInFields(&out), Acad::eMakeMeProxy);
    // The refusal comes before the key is taken over, so "X" does not arrive.
    EXPECT_TRUE(newer.getSystemKey().IsEmpty());
}

TEST_F(PanelAreaTest, DxfFileFilerIsRefusedOtherFilersCarryHead)
{
    qenDbVerlegePlatteArea area;
    // The filer type decides: a file filer is refused in both directions, a copy filer is
    // accepted.
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(area.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(area.dxfInFields(&file), Acad::eBadDxfSequence);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");
    EXPECT_EQ(static_cast<int>(Acad::eNotImplementedYet), 1);
    EXPECT_EQ(static_cast<int>(Acad::eBadDxfSequence), 52);

    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(area.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    qenDbVerlegePlatteArea read;
    EXPECT_EQ(read.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(read.areaVersion(), 1);
}
