// List output through QenDesc, and the position-number symbol's records.
#include "ProjectDataFixture.h"

#include "corvex/annotation/QenDesc.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcGiRecording.h>

#include <acad/acutPrint.h>

namespace {

using AnnotationDescTest = ProjectDataTest;

TEST_F(AnnotationDescTest, StreamPrintsLabelledLines)
{
    const QenDesc desc;
    // A label starts after 8 blanks and is padded to 20 characters, then come a colon and a blank,
    // so values begin at column 30. Further lines of a text and texts without a label are indented
    // by the same 30 blanks. An empty or null text prints a bare line break and drops its label.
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
        // The command line is shared and gathers output, so it is emptied before each case.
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
    // The length precision still has a value when the numbers themselves print nothing.
    EXPECT_EQ(desc.lengthPrecision(), 4);
}

TEST_F(AnnotationDescTest, PositionNumberSurvivesSavingAndReading)
{
    auto* symbol = new QenPosNr();
    EXPECT_EQ(symbol->horizontalMode(), AcDb::kTextMid);
    // Differs from the text expected after reading, "Pos.012", so a stored text could not pass for
    // the generated one.
    symbol->setTextString(L"12");
    symbol->setFrameKind(QenPosNr::kRectangleFrame);
    // The two colours differ, as do width and height and the two linetypes, so that a swapped pair
    // of fields would show up after reading.
    symbol->setFrameColor(3);
    symbol->setLeaderColor(5);
    symbol->setFrameSize(8.0, 6.0);
    symbol->setFrameFactor(1.5);
    symbol->setFrameLinetype(L"Continuous");
    symbol->setLeaderLinetype(L"DASHED");
    // The two setters answer different values, 1 and 0. The 1 is no failure: the aimpoint reads
    // back unchanged below.
    EXPECT_EQ(symbol->setAimpoint(AcGePoint3d(1, 2, 0)), 1);
    EXPECT_EQ(symbol->setPosition(AcGePoint3d(10, 20, 0)), 0);

    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
    table->close();
    AcDbObjectId id;
    // From here the database owns the symbol. It is closed, not deleted, and has to be reached
    // through its id afterwards.
    ASSERT_EQ(space->appendAcDbEntity(id, symbol), Acad::eOk);
    symbol->close();
    space->close();

    // The symbol's number: the first scope (dictionary order) does not number it, the second does.
    for (const wchar_t* scope : {L"A_Leer", L"B_Symbole"}) {
        // Opening a scope for write creates it when it is missing, so both managers exist in the
        // drawing.
        qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, scope, AcDb::kForWrite);
        ASSERT_NE(manager, nullptr);
        // A_Leer stays without an entry for the symbol, so the search for its number has to go on
        // past the first manager.
        if (std::wstring(scope) == L"B_Symbole")
            manager->numberThisEnt(id, 12, 0);
        manager->close();
    }

    auto read = saveAndRead();
    QenPosNr* back = nullptr;
    // An id belongs to one database, so the symbol is looked up by its counterpart in the drawing
    // that was read.
    ASSERT_EQ(acdbOpenObject(back, sameObjectIn(read.get(), id), AcDb::kForRead), Acad::eOk);
    // The text is not in the record: it is made again from the number, in the symbol's own
    // drawing (not the working one), when the symbol is first drawn or asked.
    AcGiRecording recording;
    // Ties the drawing pass to the drawing that was read; the working one is still db.
    recording.setDatabase(read.get());
    recording.draw(back);
    const auto texts = recording.primitives(AcGiRecordedPrimitive::kText);
    ASSERT_EQ(texts.size(), 1u);
    // Prefix "Pos." and main number 12 padded to three digits; the sub-number 0 adds nothing.
    EXPECT_EQ(texts[0]->message, L"Pos.012");
    EXPECT_EQ(back->positionText(), L"Pos.012");
    EXPECT_EQ(std::wstring(back->textStringConst()), L"Pos.012");
    EXPECT_FALSE(back->isModified()) << "a shown text is no change of the drawing";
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
    // Opens the symbol of the first drawing this time, reusing the pointer closed above.
    ASSERT_EQ(acdbOpenObject(back, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(back->dxfOutFields(&copy), Acad::eOk);
    back->close();
    // Writing left the filer at its end, so reading has to start over from the first field.
    copy.rewind();
    QenPosNr fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(fromDxf.leaderLinetype(), L"DASHED");
    EXPECT_EQ(fromDxf.position(), AcGePoint3d(10, 20, 0));
    EXPECT_EQ(fromDxf.frameHeight(), 6.0);

    EXPECT_STREQ(QenPosNr::desc()->dxfName(), L"QENPOSNR");
    EXPECT_STREQ(QenPosNr::desc()->myParent()->name(), L"AcDbText");
}

TEST_F(AnnotationDescTest, PositionNumberRecordHoldsTheEntityFieldsThenTheSymbolsInOrder)
{
    // Never added to a drawing, so it lives on the stack and its destructor frees it.
    QenPosNr symbol;
    symbol.setTextString(L"not filed");
    symbol.setFrameKind(QenPosNr::kRectangleFrame);
    symbol.setFrameColor(3);
    symbol.setLeaderColor(5);
    symbol.setFrameSize(8.0, 6.0);
    symbol.setFrameFactor(1.5);
    symbol.setFrameLinetype(L"Continuous");
    symbol.setLeaderLinetype(L"DASHED");
    symbol.setAimpoint(AcGePoint3d(1, 2, 0));
    symbol.setPosition(AcGePoint3d(10, 20, 0));

    AcDbDwgMemoryFiler out;
    ASSERT_EQ(symbol.dwgOutFields(&out), Acad::eOk);
    out.rewind();
    QenPosNr generic;
    // The qualified call reads just the part of AcDbEntity and skips the symbol's own reader,
    // which leaves the filer at the symbol's first own field.
    ASSERT_EQ(generic.AcDbEntity::dwgInFields(&out), Acad::eOk);
    std::int32_t ints[5] = {};
    for (std::int32_t& value : ints)
        ASSERT_EQ(out.readInt32(&value), Acad::eOk);
    EXPECT_EQ(ints[0], 1);
    // After the leading 1 come the frame kind, the frame colour and the leader colour, followed by
    // a 0 that none of the setters above supplied.
    EXPECT_EQ(ints[1], QenPosNr::kRectangleFrame);
    EXPECT_EQ(ints[2], 3);
    EXPECT_EQ(ints[3], 5);
    EXPECT_EQ(ints[4], 0);
    double doubles[3] = {};
    for (double& value : doubles)
        ASSERT_EQ(out.readDouble(&value), Acad::eOk);
    // Width, height and factor, in that order.
    EXPECT_EQ(doubles[0], 8.0);
    EXPECT_EQ(doubles[1], 6.0);
    EXPECT_EQ(doubles[2], 1.5);
    std::wstring frameType, leaderType;
    ASSERT_EQ(out.readString(frameType), Acad::eOk);
    ASSERT_EQ(out.readString(leaderType), Acad::eOk);
    EXPECT_EQ(frameType, L"Continuous");
    EXPECT_EQ(leaderType, L"DASHED");
    AcGePoint3d aim, position;
    ASSERT_EQ(out.readPoint3d(&aim), Acad::eOk);
    ASSERT_EQ(out.readPoint3d(&position), Acad::eOk);
    EXPECT_EQ(aim, AcGePoint3d(1, 2, 0));
    EXPECT_EQ(position, AcGePoint3d(10, 20, 0));
    // Nothing follows the position, so the text "not filed" is not in the record.
    EXPECT_TRUE(out.atEnd());

    // A record written in that layout reads back; the text part stays as it was.
    AcDbDwgMemoryFiler in;
    // The entity part comes from the existing symbol; the rest is written by hand in the order
    // checked above, so writer and reader are tested apart from each other.
    ASSERT_EQ(symbol.AcDbEntity::dwgOutFields(&in), Acad::eOk);
    // Here 0 is the circle frame, 7 the frame colour and 2 the leader colour. The fifth value is 9
    // where the writer puts 0, and the record is still accepted.
    for (std::int32_t value : {1, 0, 7, 2, 9})
        in.writeInt32(value);
    // The factor 0.0 has to come back as 0.0 and not be replaced by a default.
    for (double value : {4.0, 3.0, 0.0})
        in.writeDouble(value);
    in.writeString(std::wstring(L"HIDDEN"));
    in.writeString(std::wstring(L"DOT"));
    // Both points have a z other than 0, unlike those above, which shows that the third coordinate
    // is read too.
    in.writePoint3d(AcGePoint3d(5, 6, 7));
    in.writePoint3d(AcGePoint3d(8, 9, 10));
    in.rewind();
    QenPosNr back;
    // Set before reading: the record has no text, so this one must still be there afterwards.
    back.setTextString(L"7");
    ASSERT_EQ(back.dwgInFields(&in), Acad::eOk);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(back.frameKind(), QenPosNr::kCircleFrame);
    EXPECT_EQ(back.frameColor(), 7);
    EXPECT_EQ(back.leaderColor(), 2);
    EXPECT_EQ(back.frameWidth(), 4.0);
    EXPECT_EQ(back.frameHeight(), 3.0);
    EXPECT_EQ(back.frameFactor(), 0.0);
    EXPECT_EQ(back.frameLinetype(), L"HIDDEN");
    EXPECT_EQ(back.leaderLinetype(), L"DOT");
    EXPECT_EQ(back.aimpoint(), AcGePoint3d(5, 6, 7));
    EXPECT_EQ(back.position(), AcGePoint3d(8, 9, 10));
    EXPECT_EQ(std::wstring(back.textStringConst()), L"7");
}

TEST_F(AnnotationDescTest, OnlyADrawingFileReadMakesThePositionTextFromTheNumber)
{
    auto* numbered = new QenPosNr();
    numbered->setTextString(L"eigener Text");
    const AcDbObjectId numberedId = addToModelSpace(numbered);
    auto* plain = new QenPosNr();
    plain->setTextString(L"ohne Nummer");
    const AcDbObjectId plainId = addToModelSpace(plain);
    qenDbNumberManager* manager = qenDbNumberManager::getInstanceFor(db, L"Symbole", AcDb::kForWrite);
    ASSERT_NE(manager, nullptr);
    // Main number 3 with sub-number 2, shown as "Pos.003.2" once the text is made from it.
    manager->numberThisEnt(numberedId, 3, 2);
    manager->close();

    // Undo reads the record into the existing symbol: its text stays.
    db->beginUndoGroup();
    QenPosNr* symbol = nullptr;
    ASSERT_EQ(acdbOpenObject(symbol, numberedId, AcDb::kForWrite), Acad::eOk);
    // Gives the undo something to take back. That the kind is a circle again afterwards proves
    // that the record really was read, without which the kept text would mean little.
    symbol->setFrameKind(2);
    symbol->close();
    db->endUndoGroup();
    ASSERT_TRUE(db->undoLastGroup());
    ASSERT_EQ(acdbOpenObject(symbol, numberedId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(symbol->frameKind(), QenPosNr::kCircleFrame);
    // The symbol has a number by now, yet its own text is not replaced by "Pos.003.2".
    EXPECT_EQ(symbol->positionText(), L"eigener Text");
    symbol->close();

    // From a drawing file: the number where a manager has one, else the (empty) text as read.
    auto read = saveAndRead();
    ASSERT_EQ(acdbOpenObject(symbol, sameObjectIn(read.get(), numberedId), AcDb::kForRead), Acad::eOk);
    // The same symbol after a trip through the file: its own text was not stored, so the number
    // takes its place.
    EXPECT_EQ(symbol->positionText(), L"Pos.003.2");
    symbol->close();
    ASSERT_EQ(acdbOpenObject(symbol, sameObjectIn(read.get(), plainId), AcDb::kForRead), Acad::eOk);
    // "ohne Nummer" is lost in saving, and without an entry in a manager there is nothing to make
    // a new text from.
    EXPECT_EQ(symbol->positionText(), L"");
    AcGiRecording recording;
    recording.draw(symbol);
    // An empty text gives no text primitive at all, not an empty one.
    EXPECT_TRUE(recording.primitives(AcGiRecordedPrimitive::kText).empty());
    symbol->close();
}

}  // namespace
