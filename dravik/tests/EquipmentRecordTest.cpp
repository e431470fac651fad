// Filing of inline equipment: the DWG record's field order (golden stream), a drawing round
// trip, older versions and faulty records, the name and variant dimensions, the insulation
// thickness, and the DXF record.
#include "EquipmentTestSupport.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>
#include <qentest/TestEnv.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace equipmenttest;

namespace {

// These texts are compared character by character after writing and reading, so a changed blank or
// digit changes the expected records too.
const wchar_t* const kPipeLine = L"202;Rohr;0;0;0;0;0;0;1;;;;;;EXT;250;1000";
const wchar_t* const kArrowLine = L"1;Pfeil;500;0;0;0;0;0;1;;;;;;EXT;Pfeil_Abluft;0;1;1;1;0;0";
const wchar_t* const kIsoLine = L"202;Iso;0;0;0;0;0;0;1;;;;;;EXT;350;1000";

// A fan with two round ends, body graphics and a flow symbol (lines given flow symbol first).
std::unique_ptr<qenDbVariant> fan()
{
    auto variant = std::make_unique<qenDbVariant>();
    variant->setBauteilTyp(1051);
    variant->inputGraphics(roundEnds(1000.0, 250.0), eDispRepNone);
    // The flow symbol is type 7 and goes in before the body, type 2, so the written record can
    // show that its order does not follow the input.
    variant->inputGraphics({kArrowLine}, eDispRepDirection);
    variant->inputGraphics({kPipeLine}, eDispRepBody);
    variant->setPosition(AcGePoint3d(1.0, 2.0, 3.0));
    // Only x and z are given; y follows as z × x, here the y axis.
    variant->setDirections(AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    variant->setVariantMasse(L"D250");
    // The fraction is deliberate: the record stores the thickness as a whole number, so 12.7 comes
    // back as 12.
    variant->setIsoDicke(12.7);
    variant->setIsoGewicht(3.5);
    // Has to follow the input of the flow symbol, because it rewrites the block name in that
    // symbol's line to lower case.
    variant->setAirDirection(0);
    return variant;
}

// The fields after the medium object's record, for versions 1 to 4, with one round end and
// graphics blocks written by blocks.
struct RecordFields {
    // The defaults form a valid record of version 4, so a test changes just the field it is about.
    int version = 4;
    int typ = 1100;
    AcGeVector3d x = AcGeVector3d::kXAxis;
    // Written from version 2 on; in a version 1 record this value has no effect.
    AcGeVector3d y = AcGeVector3d::kYAxis;
    AcGeVector3d z = AcGeVector3d::kZAxis;
    int ends = 1;
    // The bar separates the name from the variant dimensions, which are empty here.
    std::wstring name = L"Silencer|";
    // Has to write the number of graphics blocks first and then the blocks; the default writes a
    // count of zero.
    std::function<void(AcDbDwgFiler&)> blocks = [](AcDbDwgFiler& filer) { filer.writeInt16(0); };
};

// The order of the writes must match what dwgInFields reads. The stream carries no field names, so
// one value too many or too few shifts all that follow.
void writeRecord(AcDbDwgMemoryFiler& filer, const RecordFields& f)
{
    qenDbVariant base;
    // The qualified call skips the override and writes just the base part, which comes ahead of
    // this class's own version number.
    base.qenDbMediumObject::dwgOutFields(&filer);
    filer.writeInt32(f.version);
    // Written for all versions, but a reader of version 1 or 2 does not take the value over.
    filer.writeInt32(f.typ);
    filer.writePoint3d(AcGePoint3d(1.0, 2.0, 3.0));
    filer.writeVector3d(f.x);
    if (f.version >= 2)
        filer.writeVector3d(f.y);
    filer.writeVector3d(f.z);
    filer.writeVector3d(AcGeVector3d(0.0, 0.0, 0.0));
    // The count goes out as given, even 5 or -1, while the loop writes four ends at most. That is
    // how a record with a faulty count is made.
    filer.writeInt32(f.ends);
    for (int i = 0; i < f.ends && i < 4; ++i) {
        qenDbDuctAnschluss end;
        end.setVerbindungsTyp(KanalflanschRund);
        end.setDurchmesser(250.0);
        end.setDn(250.0);
        end.setPosition(AcGePoint3d(i * 1000.0, 0.0, 0.0));
        end.dwgOutFields(&filer);
    }
    filer.writeInt16(0);
    filer.writeString(f.name);
    // The weight, which a stored header line can replace later in the same read.
    filer.writeDouble(7.0);
    filer.writeDouble(1.5);
    // The insulation thickness, a 16-bit whole number.
    filer.writeInt16(20);
    // The air direction exists from version 4 on.
    if (f.version >= 4)
        filer.writeInt8(1);
    f.blocks(filer);
}

Acad::ErrorStatus readInto(qenDbVariant& variant, const RecordFields& fields)
{
    AcDbDwgMemoryFiler filer;
    writeRecord(filer, fields);
    // Writing leaves the position at the end of the stream, so reading has to start over.
    filer.rewind();
    // The entity may already hold data; several tests rely on that to see what a read leaves
    // alone.
    return variant.dwgInFields(&filer);
}

// One graphics block: type, number of lines, the lines, number of block ids, the ids. The ids are
// null, since only their number matters to the callers.
void writeBlock(AcDbDwgFiler& filer, int type, const std::vector<const wchar_t*>& lines, int ids)
{
    filer.writeInt16(static_cast<std::int16_t>(type));
    filer.writeInt16(static_cast<std::int16_t>(lines.size()));
    for (const wchar_t* line : lines)
        filer.writeString(line);
    filer.writeInt16(static_cast<std::int16_t>(ids));
    for (int k = 0; k < ids; ++k)
        filer.writeHardPointerId(AcDbObjectId::kNull);
}

}  // namespace

using EquipmentRecordTest = DravikTest;

TEST_F(EquipmentRecordTest, GoldenStreamOfVersionFour)
{
    // The block must exist before the fan is built, because names are looked up when the lines are
    // input.
    const AcDbObjectId arrow = addBlock(db, L"Pfeil_Abluft");
    auto variant = fan();
    ASSERT_EQ(variant->getBlockIds(eDispRepDirection)->length(), 1);
    EXPECT_EQ(variant->getBlockIds(eDispRepDirection)->at(0), arrow);

    AcDbDwgMemoryFiler written;
    ASSERT_EQ(variant->dwgOutFields(&written), Acad::eOk);

    AcDbDwgMemoryFiler expected;
    // The base part and the ends are written by their own methods, so a change inside them does
    // not break this comparison; only the order and content of this class's fields are fixed here.
    variant->qenDbMediumObject::dwgOutFields(&expected);
    expected.writeInt32(4);
    expected.writeInt32(1051);
    expected.writePoint3d(AcGePoint3d(1.0, 2.0, 3.0));
    expected.writeVector3d(AcGeVector3d::kXAxis);
    expected.writeVector3d(AcGeVector3d::kYAxis);
    expected.writeVector3d(AcGeVector3d::kZAxis);
    expected.writeVector3d(AcGeVector3d(0.0, 0.0, 0.0));  // reference position centre
    expected.writeInt32(2);
    variant->getKanalAnschluss(0)->dwgOutFields(&expected);
    variant->getKanalAnschluss(1)->dwgOutFields(&expected);
    expected.writeInt16(0);
    // The fan has no header line, so the default name stands in front of the bar.
    expected.writeString(L"Undefiniert|D250");
    expected.writeDouble(0.0);
    expected.writeDouble(3.5);
    // 12.7 cut to 12, not rounded to 13.
    expected.writeInt16(12);
    expected.writeInt8(0);
    expected.writeInt16(2);
    // Ascending types, empty ones left out.
    expected.writeInt16(2);
    expected.writeInt16(1);
    expected.writeString(kPipeLine);
    // The pipe line names no block, yet its id count is still written as zero.
    expected.writeInt16(0);
    // Type 7, the flow symbol, follows type 2 although it was input first.
    expected.writeInt16(7);
    expected.writeInt16(1);
    // Setting the air direction gave the symbol its lower-case name.
    expected.writeString(L"1;Pfeil;500;0;0;0;0;0;1;;;;;;EXT;pfeil_abluft;0;1;1;1;0;0");
    expected.writeInt16(1);
    expected.writeHardPointerId(arrow);
    // Compares the whole streams, so an additional field at the end would show as well.
    EXPECT_EQ(written.data(), expected.data());
}

TEST_F(EquipmentRecordTest, EndsGraphicsAndBlockIdsSurviveADrawing)
{
    const AcDbObjectId arrow = addBlock(db, L"Pfeil_Abluft");
    auto variant = fan();
    // A type outside 1 to 7 keeps no element but adds the insert-alignment point.
    variant->inputGraphics({L"3;;500;0;0;0;0;0;1;;;;;;EXT"}, 42);
    variant->inputGraphics({kIsoLine}, eDispRepIso);
    // Two round ends plus the insert-alignment point, which is kept in the same list.
    ASSERT_EQ(variant->getAnschlussCount(true), 3);
    variant->recalcGeometry();
    // Taken before release(), after which the unique pointer is empty and the drawing holds the
    // entity.
    const AcGePoint3d midpoint = variant->midpoint();
    const AcDbObjectId id = addToModelSpace(variant.release());
    ASSERT_FALSE(arrow.isNull());

    const auto read = saveAndRead("equipment.dwg");
    AcDbObjectId readId;
    // Object ids are valid in one database only; the handle is what survives the file and finds
    // the entity again.
    ASSERT_EQ(read->getAcDbObjectId(readId, false, id.handle()), Acad::eOk);
    AcDbObjectPointer<qenDbVariant> copy(readId, AcDb::kForRead);
    ASSERT_EQ(copy.openStatus(), Acad::eOk);
    EXPECT_EQ(copy->getAnschlussCount(true), 3);
    // With false the insert-alignment point is left out, so three becomes two.
    EXPECT_EQ(copy->getAnschlussCount(false), 2);
    EXPECT_EQ(copy->getKanalAnschluss(2)->getVerwendung(), L"SWP");
    EXPECT_EQ(copy->getBauteilTyp(), 1051);
    EXPECT_EQ(copy->getBauteilGroup(), 102);
    EXPECT_EQ(copy->getVariantMasse(), L"D250");
    EXPECT_EQ(copy->isoDicke(), 12.0);
    EXPECT_EQ(copy->getAirDirection(), 0);
    EXPECT_EQ(copy->getRecordVersion(), 4);
    for (int type = 1; type <= 7; ++type) {
        // Body, insulation and flow symbol are filled. The input under type 42 must not turn up
        // under any valid type.
        const int expectedCount = type == 2 || type == 3 || type == 7 ? 1 : 0;
        EXPECT_EQ(elementCount(*copy.object(), type), expectedCount) << type;
    }
    EXPECT_EQ(element(*copy.object(), eDispRepIso, 0)->lineText, kIsoLine);
    const AcDbObjectIdArray& ids = *copy->getBlockIds(eDispRepDirection);
    ASSERT_EQ(ids.length(), 1);
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(read->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId readArrow;
    // The id in the record must have been translated to the new database, so it is compared with
    // that database's own block.
    EXPECT_EQ(table->getIdAt(L"pfeil_abluft", readArrow), Acad::eOk);
    // The table was opened by hand and has to be closed by hand.
    table->close();
    EXPECT_EQ(ids[0], readArrow);
    EXPECT_TRUE(copy->getBlockIds(eDispRepBody)->isEmpty());
    EXPECT_EQ(copy->midpoint(), midpoint) << "recomputed after reading";
}

TEST_F(EquipmentRecordTest, OlderVersionsAndFaultyRecords)
{
    struct Case {
        const char* what;
        RecordFields fields;
        Acad::ErrorStatus status;
    };
    RecordFields v1;
    v1.version = 1;
    // With z = (1, 0, 0) and x = (0, 1, 0) the derived y is (0, 0, 1). The y set below is far from
    // that, so it would be noticed if it were used.
    v1.x = AcGeVector3d(0.0, 1.0, 0.0);
    v1.y = AcGeVector3d(5.0, 5.0, 5.0);
    v1.z = AcGeVector3d(1.0, 0.0, 0.0);
    RecordFields v2;
    v2.version = 2;
    // Versions 1 to 4 can be read; 0 and 5 lie just outside and give a different status than
    // damaged counts do.
    RecordFields v0;
    v0.version = 0;
    RecordFields v5;
    v5.version = 5;
    RecordFields fiveEnds;
    fiveEnds.ends = 5;
    RecordFields negativeEnds;
    negativeEnds.ends = -1;
    RecordFields negativeBlocks;
    // Here the number of blocks itself is negative, whereas the next record has one block of type
    // 2 whose line count is negative.
    negativeBlocks.blocks = [](AcDbDwgFiler& filer) { filer.writeInt16(-2); };
    RecordFields negativeLines;
    negativeLines.blocks = [](AcDbDwgFiler& filer) {
        filer.writeInt16(1);
        filer.writeInt16(2);
        filer.writeInt16(-1);
    };
    const Case cases[] = {
        {"version 1", v1, Acad::eOk},
        {"version 2", v2, Acad::eOk},
        {"version 0", v0, Acad::eMakeMeProxy},
        {"version 5", v5, Acad::eMakeMeProxy},
        {"five ends", fiveEnds, Acad::eInvalidInput},
        {"negative end count", negativeEnds, Acad::eInvalidInput},
        {"negative graphics count", negativeBlocks, Acad::eInvalidInput},
        {"negative line count", negativeLines, Acad::eInvalidInput},
    };
    for (const Case& c : cases) {
        qenDbVariant variant;
        variant.setBauteilTyp(1200);
        EXPECT_EQ(readInto(variant, c.fields), c.status) << c.what;
        // Holds for the failed reads too: a count of five must not push the entity beyond its four
        // ends.
        EXPECT_LE(variant.getAnschlussCount(true), 4) << c.what;
    }

    qenDbVariant one;
    ASSERT_EQ(readInto(one, v1), Acad::eOk);
    // Checked against the formula because the version 1 record has no y of its own.
    EXPECT_TRUE(one.yVec().isEqualTo(v1.z.crossProduct(v1.x))) << "y = z × x";
    EXPECT_EQ(one.getAirDirection(), 255) << "no air direction before version 4";
    // The record does contain 1100, but it is not taken over, so the default -1 remains.
    EXPECT_EQ(one.getBauteilTyp(), -1) << "no part type before version 3";
    EXPECT_EQ(one.getName(), L"Silencer");
    qenDbVariant two;
    // Set before the read to show that a version 2 record leaves the part type as it was.
    two.setBauteilTyp(1200);
    ASSERT_EQ(readInto(two, v2), Acad::eOk);
    EXPECT_EQ(two.getBauteilTyp(), 1200);
    EXPECT_EQ(two.getBauteilGroup(), 105);
    // The version stays that of the record read and is not raised to 4.
    EXPECT_EQ(two.getRecordVersion(), 2);
    EXPECT_EQ(two.isoDicke(), 20.0);
}

TEST_F(EquipmentRecordTest, UnknownGraphicsTypesAreSkippedAndAbsentTypesKept)
{
    qenDbVariant variant;
    // Klappe is not in the drawing, but the line still takes an id slot, so there is something to
    // be emptied by the read below.
    variant.inputGraphics({L"202;Innen;0;0;0;0;0;0;1;;;;;;EXT;100;500", L"1;Klappe;0;0;0;0;0;0;1;;;;;;EXT;Klappe;0"},
                          eDispRepInside);
    variant.inputGraphics({kArrowLine}, eDispRepDirection);
    ASSERT_EQ(variant.getBlockIds(eDispRepInside)->length(), 1);
    RecordFields fields;
    fields.blocks = [](AcDbDwgFiler& filer) {
        filer.writeInt16(2);
        // Type 9 is outside 1 to 7, but its line and two ids still have to be read past; otherwise
        // the next block would start in the wrong place.
        writeBlock(filer, 9, {L"202;;0;0;0;0;0;0;1;;;;;;EXT;100;100"}, 2);
        // The second line is no element and is dropped. The pipe names no block, so the single id
        // can only come from the record and not from a lookup.
        writeBlock(filer, 2, {kPipeLine, L"no element"}, 1);
    };
    ASSERT_EQ(readInto(variant, fields), Acad::eOk);
    EXPECT_EQ(elementCount(variant, eDispRepBody), 1);
    EXPECT_EQ(variant.getBlockIds(eDispRepBody)->length(), 1) << "the record's ids";
    EXPECT_EQ(elementCount(variant, eDispRepInside), 2) << "internals the record lacks stay";
    EXPECT_EQ(elementCount(variant, eDispRepDirection), 1);
    // Elements of types the record lacks stay, but their block ids are emptied; the two are not
    // handled alike.
    for (int type = 1; type <= 7; ++type)
        if (type != eDispRepBody) {
            EXPECT_TRUE(variant.getBlockIds(type)->isEmpty()) << type;
        }
}

// A read keeps the lines as text until the elements are first asked for: saving again before and
// after that gives the file byte for byte, and the elements are those of the saved entity.
TEST_F(EquipmentRecordTest, ReadLinesBuildOnFirstUseIntoTheSameDrawing)
{
    addBlock(db, L"Pfeil_Abluft");
    addBlock(db, L"Klappe");
    auto variant = fan();
    // A mix of forms: a plain pipe, a repeated block with rotation and a three-part colour, a
    // plate with an offset, and a line too short to be an element.
    variant->inputGraphics({L"202;Innen;0;0;0;0;0;0;1;;;;;;EXT;100;500",
                            L"1;Klappe;0;0;0;90;0;0;255,128,0;;;2;50;-y;EXT;Klappe;0",
                            L"101;Platte;10;0;0;0;0;0;3;;;;;;EXT;300;200;4", L"bad"},
                           eDispRepInside);
    variant->inputGraphics({kIsoLine}, eDispRepIso);
    // Eight entries so that types 1 to 7 can be used as index directly; entry 0 stays empty.
    std::vector<std::vector<CString>> lines(8);
    for (int type = 1; type <= 7; ++type)
        for (int k = 0; k < elementCount(*variant, type); ++k)
            lines[type].push_back(element(*variant, type, k)->lineText);
    // Taken while the entity is still owned here, for comparison with the value of the copy.
    const double width = variant->getAussenDurchmesser();
    const AcDbObjectId id = addToModelSpace(variant.release());
    const std::filesystem::path first = qentest::testPath("first.dwg");
    ASSERT_EQ(db->saveAs(first.wstring().c_str()), Acad::eOk);
    const std::string bytes = qentest::readFile(first);
    ASSERT_FALSE(bytes.empty());

    // Uses EXPECT throughout because the fatal ASSERT macros return without a value and cannot be
    // used in a lambda that returns an id.
    const auto readAndOpen = [&](AcDbDatabase& read) {
        EXPECT_EQ(read.readDwgFile(first.wstring().c_str()), Acad::eOk);
        AcDbObjectId readId;
        EXPECT_EQ(read.getAcDbObjectId(readId, false, id.handle()), Acad::eOk);
        return readId;
    };
    // The first argument leaves out the default drawing, as readDwgFile needs an empty database to
    // read into.
    AcDbDatabase untouched(false, true);
    readAndOpen(untouched);
    const std::filesystem::path second = qentest::testPath("second.dwg");
    ASSERT_EQ(untouched.saveAs(second.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(qentest::readFile(second), bytes) << "saved again without a look at the graphics";

    AcDbDatabase used(false, true);
    {
        // The inner block closes the entity before the database is saved again.
        AcDbObjectPointer<qenDbVariant> copy(readAndOpen(used), AcDb::kForRead);
        ASSERT_EQ(copy.openStatus(), Acad::eOk);
        EXPECT_EQ(copy->getAussenDurchmesser(), width);
        for (int type = 1; type <= 7; ++type) {
            // Asking for the count is what builds the elements from the stored text. The fatal
            // form keeps the inner loop from using an index beyond the saved lines.
            ASSERT_EQ(elementCount(*copy.object(), type), static_cast<int>(lines[type].size())) << type;
            for (int k = 0; k < elementCount(*copy.object(), type); ++k)
                EXPECT_EQ(element(*copy.object(), type, k)->lineText, lines[type][k]) << type << " " << k;
        }
        const CBasicDrawElement* flap = element(*copy.object(), eDispRepInside, 1);
        ASSERT_NE(flap, nullptr);
        // The count comes from field 12 of the line, so it shows that the text was really parsed.
        EXPECT_EQ(flap->repeatCount, 2);
        EXPECT_EQ(copy->getBlockIds(eDispRepInside)->length(), 1);
        EXPECT_EQ(copy->symbolDirection(), 0);
    }
    const std::filesystem::path third = qentest::testPath("third.dwg");
    ASSERT_EQ(used.saveAs(third.wstring().c_str()), Acad::eOk);
    EXPECT_EQ(qentest::readFile(third), bytes) << "saved again after the elements were built";
}

// Stored lines that make an end or carry header data change the entity as the record is read.
TEST_F(EquipmentRecordTest, RecordsWithEndOrHeaderLinesAreBuiltAsTheyAreRead)
{
    // Holds the additional line together with the number of ends and the weight expected after the
    // read.
    struct Case {
        const char* what;
        const wchar_t* line;
        int ends;
        double weight;
    };
    // The record itself brings one end and weight 7.0. An end line adds to that, giving 2, and a
    // header line replaces the weight by 12.5. The code "03" is read as the number 3.
    const Case cases[] = {
        {"element lines only", kPipeLine, 1, 7.0},
        {"an end line", L"2;;1000;0;0;0;0;0;1;;;;;;EXT;2;;250", 2, 7.0},
        {"an insert-alignment line", L"03;;500;0;0;0;0;0;1;;;;;;EXT", 2, 7.0},
        {"a header line", L"99;Luefter;MMD;Hersteller;KAT;4711;12.5;Kurz", 1, 12.5},
    };
    for (const Case& c : cases) {
        RecordFields fields;
        const wchar_t* line = c.line;
        fields.blocks = [line](AcDbDwgFiler& filer) {
            filer.writeInt16(1);
            writeBlock(filer, eDispRepBody, {kPipeLine, line}, 0);
        };
        qenDbVariant variant;
        ASSERT_EQ(readInto(variant, fields), Acad::eOk) << c.what;
        // Ends and weight are checked before the elements are asked for, so building the elements
        // later cannot be what makes them right.
        EXPECT_EQ(variant.getAnschlussCount(true), c.ends) << c.what;
        EXPECT_EQ(variant.getGewicht(), c.weight) << c.what;
        EXPECT_GE(elementCount(variant, eDispRepBody), 1) << c.what;
    }
}

TEST_F(EquipmentRecordTest, NamesWithBarsAndThicknesses)
{
    struct Case {
        double thickness;
        double read;
    };
    // The fraction is cut toward zero, so -3.9 gives -3 and not -4. Values beyond 16 bits stop at
    // the limits 32767 and -32768 and do not wrap around.
    for (const Case& c : {Case{12.7, 12.0}, Case{-3.9, -3.0}, Case{1.0e6, 32767.0}, Case{-1.0e6, -32768.0}}) {
        qenDbVariant variant;
        variant.inputGraphics({L"99;A|B"}, eDispRepBody);
        // A bar in the dimensions is stored as a slash, which gives "A|B|400/200". The last bar is
        // then the separator, and bars in the name survive.
        variant.setVariantMasse(L"400|200");
        variant.setIsoDicke(c.thickness);
        AcDbDwgMemoryFiler filer;
        ASSERT_EQ(variant.dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        qenDbVariant read;
        // A leftover value shows that the dimensions from the record really replace what was
        // there.
        read.setVariantMasse(L"old");
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(read.getName(), L"A|B");
        EXPECT_EQ(read.getVariantMasse(), L"400/200");
        EXPECT_EQ(read.isoDicke(), c.read) << c.thickness;
    }
    // Without "|" the dimensions stay as they were.
    qenDbVariant kept;
    kept.setVariantMasse(L"old");
    RecordFields fields;
    fields.name = L"Plain";
    ASSERT_EQ(readInto(kept, fields), Acad::eOk);
    EXPECT_EQ(kept.getName(), L"Plain");
    EXPECT_EQ(kept.getVariantMasse(), L"old");
}

TEST_F(EquipmentRecordTest, DxfRecord)
{
    qenDbVariant variant;
    AcDbDxfMemoryFiler fileOut(AcDb::kFileFiler);
    // A file filer is refused in both directions, and nothing is written before the refusal, so no
    // half record is left behind.
    EXPECT_EQ(variant.dxfOutFields(&fileOut), Acad::eNotImplementedYet);
    EXPECT_EQ(fileOut.itemCount(), 0);
    AcDbDxfMemoryFiler fileIn(AcDb::kFileFiler);
    EXPECT_EQ(variant.dxfInFields(&fileIn), Acad::eBadDxfSequence);
    EXPECT_STREQ(fileIn.errorMessage(), L"dxfNotSupported");

    for (AcDb::FilerType type : {AcDb::kBagFiler, AcDb::kCopyFiler}) {
        // The base part is written separately to learn its length; the walk below skips that many
        // items to reach this class's own.
        AcDbDxfMemoryFiler base(type);
        variant.qenDbMediumObject::dxfOutFields(&base);
        AcDbDxfMemoryFiler filer(type);
        ASSERT_EQ(variant.dxfOutFields(&filer), Acad::eOk);
        resbuf* items = filer.items();
        resbuf* rb = items;
        for (int i = 0; i < base.itemCount() && rb != nullptr; ++i)
            rb = rb->rbnext;
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->restype, 100);
        EXPECT_STREQ(rb->resval.rstring, L"qenDbVariant");
        rb = rb->rbnext;
        // The bag filer gets the subclass marker alone, while the copy filer also gets the version
        // in group 90.
        if (type == AcDb::kBagFiler) {
            EXPECT_EQ(rb, nullptr);
        } else {
            ASSERT_NE(rb, nullptr);
            EXPECT_EQ(rb->restype, 90);
            EXPECT_EQ(rb->resval.rlong, 4);
        }
        // Frees the list from its head, since rb has moved on or is null by now.
        acutRelRb(items);
    }

    struct Case {
        int version;  // 0: no group 90
        Acad::ErrorStatus status;
        int read;
    };
    // A version that is too new is refused and not taken over. An older one is kept as it is, and
    // a record without group 90 counts as version 4.
    for (const Case& c : {Case{5, Acad::eMakeMeProxy, 0}, Case{3, Acad::eOk, 3}, Case{0, Acad::eOk, 4}}) {
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        variant.qenDbMediumObject::dxfOutFields(&filer);
        filer.writeString(AcDb::kDxfSubclass, L"qenDbVariant");
        if (c.version != 0)
            filer.writeInt32(static_cast<AcDb::DxfCode>(90), c.version);
        filer.rewind();
        qenDbVariant read;
        EXPECT_EQ(read.dxfInFields(&filer), c.status) << c.version;
        EXPECT_EQ(read.getRecordVersion(), c.read) << c.version;
    }
}
