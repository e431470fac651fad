// List output through QenDesc, and the position-number symbol's records.
#include "ProjectDataFixture.h"

#include "corvex/annotation/QenDesc.h"

#include <acad/acutPrint.h>

namespace {

using AnnotationDescTest = ProjectDataTest;

TEST_F(AnnotationDescTest, StreamPrintsLabelledLines)
{
    const QenDesc desc;
    const struct {
        const wchar_t* label;
        const wchar_t* text;
        const wchar_t* printed;
    } cases[] = {
        {L"Layer", L"HZG_RO", L"\n        Layer               : HZG_RO"},
        {L"Text", L"erste\nzweite", L"\n        Text                : erste\n                              zweite"},
        {nullptr, L"ohne", L"\n                              ohne"},
        {L"Leer", L"", L"\n"},
        {L"Leer", nullptr, L"\n"},
    };
    for (const auto& c : cases) {
        qenacad::commandLine().clear();
        desc.stream(c.label, c.text);
        EXPECT_EQ(qenacad::commandLine().text(), c.printed) << (c.text ? c.text : L"(null)");
    }
    // Without the user-interface module numbers print nothing.
    qenacad::commandLine().clear();
    desc.streamDouble(L"Laenge", 2.5);
    desc.stream(L"Punkt", AcGePoint3d(1, 2, 3));
    desc.streamAngle(L"Winkel", 0.5);
    EXPECT_EQ(qenacad::commandLine().text(), L"");
    EXPECT_EQ(desc.lengthPrecision(), 4);
}

TEST_F(AnnotationDescTest, PositionNumberSurvivesSavingAndReading)
{
    auto* symbol = new QenPosNr();
    EXPECT_EQ(symbol->horizontalMode(), AcDb::kTextMid);
    symbol->setTextString(L"12");
    symbol->setFrameKind(QenPosNr::kRectangleFrame);
    symbol->setFrameColor(3);
    symbol->setLeaderColor(5);
    symbol->setFrameSize(8.0, 6.0);
    symbol->setFrameFactor(1.5);
    symbol->setFrameLinetype(L"Continuous");
    symbol->setLeaderLinetype(L"DASHED");
    EXPECT_EQ(symbol->setAimpoint(AcGePoint3d(1, 2, 0)), 1);
    EXPECT_EQ(symbol->setPosition(AcGePoint3d(10, 20, 0)), 0);

    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
    table->close();
    AcDbObjectId id;
    ASSERT_EQ(space->appendAcDbEntity(id, symbol), Acad::eOk);
    symbol->close();
    space->close();

    auto read = saveAndRead();
    QenPosNr* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, sameObjectIn(read.get(), id), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(std::wstring(back->textStringConst()), L"12");
    EXPECT_EQ(back->frameKind(), QenPosNr::kRectangleFrame);
    EXPECT_EQ(back->frameColor(), 3);
    EXPECT_EQ(back->leaderColor(), 5);
    EXPECT_EQ(back->frameWidth(), 8.0);
    EXPECT_EQ(back->frameHeight(), 6.0);
    EXPECT_EQ(back->frameFactor(), 1.5);
    EXPECT_EQ(back->frameLinetype(), L"Continuous");
    EXPECT_EQ(back->leaderLinetype(), L"DASHED");
    EXPECT_EQ(back->aimpoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(back->position(), AcGePoint3d(10, 20, 0));
    back->close();

    // The DXF record carries the same fields.
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(acdbOpenObject(back, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(back->dxfOutFields(&copy), Acad::eOk);
    back->close();
    copy.rewind();
    QenPosNr fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(fromDxf.leaderLinetype(), L"DASHED");
    EXPECT_EQ(fromDxf.position(), AcGePoint3d(10, 20, 0));
    EXPECT_EQ(fromDxf.frameHeight(), 6.0);

    EXPECT_STREQ(QenPosNr::desc()->dxfName(), L"QENPOSNR");
    EXPECT_STREQ(QenPosNr::desc()->myParent()->name(), L"AcDbText");
}

}  // namespace
