// Filing of the duct part: the DWG record's field order, versions, repairs on input, the DXF
// filers, surplus and marked cut-outs, and copying.
#include "DravikTestFixture.h"

#include "dravik/equipment/qenDbVariant.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>
#include <halcore/CLogger.h>

#include <cmath>
#include <numbers>

namespace {

// A duct record written item by item: the medium object's record of base, then the duct's own
// fields as given.
struct RecordFields {
    // The defaults form a record that reads without repair: 1500 is above the 900 limit, so type 1
    // stays type 1. A test changes just the fields it is about.
    int version = 3;
    int typ = 1;
    double p0 = 1500.0;
    double p15 = 0.0;
    // Both counts may exceed what a duct keeps, 4 ends and 32 cut-outs; writeRecord then writes
    // that many items all the same.
    int ends = 0;
    int cutOuts = 0;
    // The two names reach the stream for version 3 and later in a file filer; with another filer
    // type or an older version they are dropped silently.
    std::wstring setName;
    std::wstring dictKey;
};

// Writes an end through its own dwgOutFields, so the bytes match what the duct reads for one end.
// The x position is what tells the ends apart after reading.
void writeEnd(AcDbDwgFiler& filer, double x)
{
    qenDbDuctAnschluss end;
    end.setVerbindungsTyp(KanalflanschRechteckig);
    end.setBreite(400.0);
    end.setHoehe(200.0);
    end.setPosition(AcGePoint3d(x, 0.0, 0.0));
    end.dwgOutFields(&filer);
}

// Writes a duct record by hand, in the order in which dwgInFields takes the fields. A field added
// to the duct's record has to be added here at the same place, or readRecord finds the stream
// misaligned.
void writeRecord(AcDbDwgMemoryFiler& filer, const RecordFields& fields)
{
    qenDbDuct base;
    // The qualified call bypasses the override and writes the base part alone; a plain
    // dwgOutFields would put a complete duct record here.
    base.qenDbMediumObject::dwgOutFields(&filer);
    filer.writeInt32(fields.version);
    // A version 1 record holds one more integer after the version. Without it the fields that
    // follow would be read four bytes early.
    if (fields.version == 1)
        filer.writeInt32(77);
    filer.writeHardPointerId(AcDbObjectId::kNull);
    filer.writeInt32(fields.typ);
    // The record has a fixed 32 double parameters. Numbers 0 and 15 are open to the tests, because
    // the length and angle repairs depend on them.
    for (int i = 0; i < 32; ++i)
        filer.writeDouble(i == 0 ? fields.p0 : i == 15 ? fields.p15 : 0.0);
    // The eight integer parameters, without a count before them; index 5 is the one that the field
    // order test sets to 9.
    for (int value : {0, 0, -1, 2, 0, 0, 0, 0})
        filer.writeInt32(value);
    // kIdentity is the zero vector, so this record carries no reference direction.
    filer.writeVector3d(AcGeVector3d::kIdentity);
    // The count stands before its items, and the same goes for the cut-outs and the flex points
    // below.
    filer.writeInt32(fields.ends);
    for (int i = 0; i < fields.ends; ++i)
        writeEnd(filer, i * 100.0);
    filer.writeInt32(fields.cutOuts);
    for (int i = 0; i < fields.cutOuts; ++i) {
        qenDbDuctAusschnitt cut;
        cut.dwgOutFields(&filer);
    }
    // One flex control point: the count is a 16 bit integer here, while ends and cut-outs are
    // counted with 32 bits.
    filer.writeInt16(1);
    filer.writePoint3d(AcGePoint3d(5.0, 6.0, 7.0));
    // Read back through getBauteilBezug; it lies behind the lists, so it also shows whether they
    // were consumed completely.
    filer.writeInt16(2);
    if (fields.version >= 3 && filer.filerType() == AcDb::kFileFiler) {
        filer.writeString(fields.setName);
        filer.writeString(fields.dictKey);
    }
}

// The record read into a new duct through a filer of the type.
std::unique_ptr<qenDbDuct> readRecord(const RecordFields& fields, Acad::ErrorStatus& status,
                                      AcDb::FilerType type = AcDb::kFileFiler)
{
    // One filer serves for writing and reading, so both sides agree on whether the names belong to
    // the record.
    AcDbDwgMemoryFiler filer(type);
    writeRecord(filer, fields);
    filer.rewind();
    auto duct = std::make_unique<qenDbDuct>();
    status = duct->dwgInFields(&filer);
    // A refused version returns before the rest is read, so the end of the stream is checked for a
    // successful read alone.
    if (status == Acad::eOk) {
        EXPECT_TRUE(filer.atEnd());
    }
    return duct;
}

// Finds the text anywhere inside a message of the given level. Entries of the shared logger pile
// up, so a test clears them before the step whose message it looks for.
bool logged(const wchar_t* level, const wchar_t* text)
{
    for (const CLogger::Entry& entry : CLogger::GetInstance()->GetEntries()) {
        if (entry.level == level && entry.message.Find(text) >= 0)
            return true;
    }
    return false;
}

}  // namespace

using DuctFiling = DravikTest;

// Builds the expected record item by item and compares it with the duct's output byte by byte. A
// swapped, missing or differently sized field shows up as the first differing byte.
TEST_F(DuctFiling, DwgRecordHasItsFieldsInContractOrder)
{
    auto duct = straightDuct(1, 1500.0);
    duct->setParameterDouble(7, 7.5);
    duct->setParameterInt(5, 9);
    duct->setBauteilBezug(static_cast<enBezugType>(2));
    // The geometry is brought up to date before the record is written, since the reference vector
    // is one of the fields compared below.
    duct->updateGeometry();
    qenDbDuctAusschnitt* cut = duct->addAusschnitt();
    cut->setVerbindungsTyp(KanalflanschRund);
    cut->setDurchmesser(160.0);
    cut->setLocalCoordinates(300.0, 5.0, 0.0, false);
    AcGePoint3dArray points;
    points.append(AcGePoint3d(1, 2, 3));
    points.append(AcGePoint3d(4, 5, 6));
    duct->setFlexControlPoints(points);
    duct->setStoredNames(L"SET", L"KEY");

    AcDbDwgMemoryFiler actual(AcDb::kFileFiler);
    ASSERT_EQ(duct->dwgOutFields(&actual), Acad::eOk);

    AcDbDwgMemoryFiler expected(AcDb::kFileFiler);
    duct->qenDbMediumObject::dwgOutFields(&expected);
    expected.writeInt32(3);
    expected.writeHardPointerId(AcDbObjectId::kNull);
    expected.writeInt32(1);
    // Parameters 1 and 2 hold the 200 height and 400 width of the straight duct; 7 is the value
    // set above.
    for (int i = 0; i < 32; ++i)
        expected.writeDouble(i == 0 ? 1500.0 : i == 1 ? 200.0 : i == 2 ? 400.0 : i == 7 ? 7.5 : 0.0);
    for (int value : {0, 0, -1, 2, 0, 9, 0, 0})
        expected.writeInt32(value);
    // Taken from the duct itself, so this pins the vector's place in the record and not its value.
    // The last check of the test rules out a zero vector.
    expected.writeVector3d(duct->bezugVec());
    expected.writeInt32(2);
    for (int i = 0; i < 2; ++i) {
        const qenDbDuctAnschluss* end = duct->getKanalAnschluss(i);
        end->writeDwgFields(&expected);
        expected.writeHardPointerId(AcDbObjectId::kNull);  // file filer: the record id only
        expected.writeInt16(0);
        expected.writeDouble(0.0);
    }
    expected.writeInt32(1);
    cut->writeDwgFields(&expected);
    expected.writeDouble(0.0);
    expected.writePoint3d(AcGePoint3d(300.0, 5.0, 0.0));  // a flat wall keeps the offset
    // Two flex points follow this count; the 2 written after them is the reference type set with
    // setBauteilBezug.
    expected.writeInt16(2);
    expected.writePoint3d(AcGePoint3d(1, 2, 3));
    expected.writePoint3d(AcGePoint3d(4, 5, 6));
    expected.writeInt16(2);
    expected.writeString(std::wstring(L"SET"));
    expected.writeString(std::wstring(L"KEY"));
    const auto& a = actual.data();
    const auto& b = expected.data();
    std::size_t first = 0;
    // Stops at the first difference or at the end of the shorter stream. With equal sizes, first
    // reaches a.size() just when the streams are identical.
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(first, a.size()) << "streams differ from byte " << first;
    EXPECT_NE(duct->bezugVec().length(), 0.0);
}

// Tries the two versions next to the accepted range 1 to 3. The read stops with eMakeMeProxy, yet
// the duct reports the version it met.
TEST_F(DuctFiling, RecordVersionOutsideOneToThreeIsRefused)
{
    for (int version : {0, 4}) {
        RecordFields fields;
        fields.version = version;
        Acad::ErrorStatus status = Acad::eOk;
        auto duct = readRecord(fields, status);
        EXPECT_EQ(status, Acad::eMakeMeProxy) << version;
        EXPECT_EQ(duct->getRecordVersion(), version);
        EXPECT_EQ(duct->getAnschlussCount(true), 0);
    }
}

// In version 1 a parameter 15 below 2 is taken as radians: 1.5 becomes 85.94 degrees. 2.0 sits on
// the limit and stays, and version 2 keeps 1.5 as it is.
TEST_F(DuctFiling, VersionOneAnglesBelowTwoWereRadians)
{
    struct Case {
        int version;
        double stored;
        double read;
    };
    for (const Case& c : {Case{1, 1.5, 1.5 * 180.0 / std::numbers::pi}, Case{1, 2.0, 2.0}, Case{2, 1.5, 1.5}}) {
        RecordFields fields;
        fields.version = c.version;
        fields.typ = 5;
        fields.p15 = c.stored;
        Acad::ErrorStatus status = Acad::eOk;
        auto duct = readRecord(fields, status);
        ASSERT_EQ(status, Acad::eOk);
        EXPECT_NEAR(duct->getParameterDouble(15), c.read, 1e-12) << c.version << " " << c.stored;
    }
    RecordFields fields;
    fields.version = 1;
    fields.typ = 5;
    fields.p15 = 1.5;
    Acad::ErrorStatus status = Acad::eOk;
    // The same conversion against a plain figure, so a mistake shared by the test's formula and
    // the code would still show: 1.5 * 180 / pi = 85.9437.
    EXPECT_NEAR(readRecord(fields, status)->getParameterDouble(15), 85.94, 0.005);
}

// Types 100 and 101 without a key get the default set and key, even where a set name is present,
// as "MINE" shows. A complete pair is kept, a rectangular duct gets nothing, and through a copy
// filer the names stay empty.
TEST_F(DuctFiling, RoundStraightDuctsWithoutNamesGetTheDefaultSetFromFiles)
{
    struct Case {
        int typ;
        std::wstring set;
        std::wstring key;
        AcDb::FilerType filer;
        const wchar_t* setRead;
        const wchar_t* keyRead;
    };
    const Case cases[] = {
        {100, L"", L"", AcDb::kFileFiler, L"LUEFTUNGROHR_RR", L"WF"},
        {101, L"MINE", L"", AcDb::kFileFiler, L"LUEFTUNGROHR_RR", L"WF"},
        {100, L"MINE", L"FL", AcDb::kFileFiler, L"MINE", L"FL"},
        {1, L"", L"", AcDb::kFileFiler, L"", L""},
        {100, L"", L"", AcDb::kCopyFiler, L"", L""},
    };
    for (const Case& c : cases) {
        RecordFields fields;
        fields.typ = c.typ;
        fields.setName = c.set;
        fields.dictKey = c.key;
        Acad::ErrorStatus status = Acad::eOk;
        auto duct = readRecord(fields, status, c.filer);
        ASSERT_EQ(status, Acad::eOk);
        EXPECT_STREQ(duct->storedPartsSetName().GetString(), c.setRead) << c.typ;
        EXPECT_STREQ(duct->storedPartDictKey().GetString(), c.keyRead) << c.typ;
    }
}

// The limit of 900 belongs to the short type: 900.0 gives type 3 and 900.5 gives type 1, whichever
// of the two was stored. Type 100 is left alone at 500.
TEST_F(DuctFiling, StraightRectangularDuctsTakeTheirTypeFromTheirLength)
{
    struct Case {
        int typ;
        double length;
        int read;
    };
    for (const Case& c : {Case{1, 900.0, 3}, Case{1, 900.5, 1}, Case{3, 900.5, 1}, Case{3, 900.0, 3},
                          Case{100, 500.0, 100}}) {
        RecordFields fields;
        fields.typ = c.typ;
        fields.p0 = c.length;
        Acad::ErrorStatus status = Acad::eOk;
        auto duct = readRecord(fields, status);
        ASSERT_EQ(status, Acad::eOk);
        EXPECT_EQ(duct->getBauteilTyp(), c.read) << c.typ << " " << c.length;
        // Compared with the kind of the stored type, not of the corrected one, so changing between
        // 1 and 3 must leave the kind as it was.
        EXPECT_EQ(duct->getBauteilArt(), lueftungBauteilArtFromTyp(c.typ));
    }
}

// Writing logs the loss but still puts the stored names into the record, so a drawing saved in
// this state keeps them for the next read.
TEST_F(DuctFiling, LostSetNameIsLoggedAndTheStoredNameWritten)
{
    auto duct = straightDuct(1, 1500.0);
    duct->setStoredNames(L"OLDSET", L"OLDKEY");
    // Removes earlier entries, so that the message found below comes from this write.
    CLogger::GetInstance()->ClearEntries();
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
    ASSERT_EQ(duct->dwgOutFields(&filer), Acad::eOk);
    EXPECT_TRUE(logged(L"ASSERT", L"Set name lost!"));
    filer.rewind();
    auto read = std::make_unique<qenDbDuct>();
    ASSERT_EQ(read->dwgInFields(&filer), Acad::eOk);
    EXPECT_STREQ(read->storedPartsSetName().GetString(), L"OLDSET");
    EXPECT_STREQ(read->storedPartDictKey().GetString(), L"OLDKEY");

    // Nothing is lost when no name was stored.
    CLogger::GetInstance()->ClearEntries();
    auto plain = straightDuct(1, 1500.0);
    AcDbDwgMemoryFiler second(AcDb::kFileFiler);
    ASSERT_EQ(plain->dwgOutFields(&second), Acad::eOk);
    EXPECT_FALSE(logged(L"ASSERT", L"Set name lost!"));
}

// The same duct goes through both filer types into a fresh object. The checks cover fields of the
// duct and of its ends, among them coupling type and fitting length.
TEST_F(DuctFiling, ThroughCopyAndUndoFilersEveryFieldComesBack)
{
    // 800 is within the limit of 900 for type 3, so the type check below agrees with the length
    // rule.
    auto duct = straightDuct(3, 800.0);
    duct->getKanalAnschluss(0)->setAnschlussTyp(eMuffe);
    duct->getKanalAnschluss(1)->setPasslaenge(40.0);
    duct->setParameterInt(0, 1);
    for (AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kUndoFiler}) {
        AcDbDwgMemoryFiler filer(type);
        ASSERT_EQ(duct->dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        qenDbDuct read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(read.getBauteilTyp(), 3);
        EXPECT_EQ(read.getAnschlussCount(false), 2);
        EXPECT_EQ(read.getKanalAnschluss(0)->getAnschlussTyp(), eMuffe);
        EXPECT_EQ(read.getKanalAnschluss(1)->getPasslaenge(), 40.0);
        // The ends must point to the duct that read them; a parent taken over from the source
        // would refer to another object.
        EXPECT_EQ(read.getKanalAnschluss(1)->getParent(), &read);
        EXPECT_EQ(read.isWickelfalz(), 1);
        EXPECT_EQ(read.getParameterDouble(0), 800.0);
        EXPECT_EQ(read.startpoint(), duct->startpoint());
    }
}

// Writes one item too many in both lists, 5 ends and 33 cut-outs. The surplus has to be read
// before it is dropped, or the fields behind it would start in the wrong place.
TEST_F(DuctFiling, SurplusEndsAndCutOutsAreReadDroppedAndLogged)
{
    CLogger::GetInstance()->ClearEntries();
    RecordFields fields;
    fields.ends = 5;
    fields.cutOuts = 33;
    Acad::ErrorStatus status = Acad::eOk;
    auto duct = readRecord(fields, status);  // checks that the whole record was read
    ASSERT_EQ(status, Acad::eOk);
    EXPECT_EQ(duct->getAnschlussCount(false), 4);
    EXPECT_EQ(duct->getAusschnittCount(), 32);
    // Ends were written at x = 0, 100, 200, 300 and 400; slot 3 at 300 shows that the first four
    // are kept and the last is dropped.
    EXPECT_EQ(duct->getKanalAnschluss(3)->getPosition(), AcGePoint3d(300.0, 0.0, 0.0));
    ASSERT_EQ(duct->flexControlPoints().length(), 1);
    EXPECT_EQ(duct->flexControlPoints()[0], AcGePoint3d(5.0, 6.0, 7.0));
    EXPECT_EQ(duct->getBauteilBezug(), 2);
    EXPECT_TRUE(logged(L"WARNING", L"connection ends beyond"));
    EXPECT_TRUE(logged(L"WARNING", L"cut-outs beyond"));
}

// Marks the middle one of three cut-outs at 100, 200 and 300. The written count has to leave it
// out too, or the reader would expect a third item.
TEST_F(DuctFiling, MarkedCutOutsAreNeitherWrittenNorCounted)
{
    auto duct = straightDuct(1, 1500.0);
    for (int i = 0; i < 3; ++i)
        duct->addAusschnitt()->setLocalCoordinatesIntern(100.0 * (i + 1), 0.0);
    duct->getKanalAusschnitt(1)->setMarkedForRemoval(true);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(duct->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbDuct read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_TRUE(filer.atEnd());
    ASSERT_EQ(read.getAusschnittCount(), 2);
    double x = 0.0;
    double y = 0.0;
    read.getKanalAusschnitt(1)->getLocalCoordinatesIntern(x, y);
    // The cut-out at 300 has moved up from slot 2 to slot 1, so the marked one leaves no gap.
    EXPECT_EQ(x, 300.0);
}

TEST_F(DuctFiling, DxfFileFilerIsRefusedBothWays)
{
    auto duct = straightDuct(1, 1500.0);
    AcDbDxfMemoryFiler out(AcDb::kFileFiler);
    EXPECT_EQ(duct->dxfOutFields(&out), Acad::eNotImplementedYet);
    // The refusal comes before anything is written, not even the base class's part.
    EXPECT_EQ(out.items(), nullptr);
    AcDbDxfMemoryFiler in(AcDb::kFileFiler);
    EXPECT_EQ(duct->dxfInFields(&in), Acad::eBadDxfSequence);
    EXPECT_EQ(static_cast<int>(Acad::eBadDxfSequence), 52);
    EXPECT_STREQ(in.errorMessage(), L"dxfNotSupported");
}

// Counts the items of the base record first and skips that many in the duct's list. What remains
// is the duct's own part: group 100, then group 90 unless a bag filer is used.
TEST_F(DuctFiling, DxfRecordIsTheMarkerAndExceptForBagFilersTheVersion)
{
    auto duct = straightDuct(1, 1500.0);
    for (AcDb::FilerType type : {AcDb::kBagFiler, AcDb::kCopyFiler}) {
        AcDbDxfMemoryFiler base(type);
        duct->qenDbMediumObject::dxfOutFields(&base);
        int baseItems = 0;
        resbuf* baseList = base.items();
        for (resbuf* rb = baseList; rb != nullptr; rb = rb->rbnext)
            ++baseItems;
        // The test releases the lists it gets from items() itself.
        acutRelRb(baseList);

        AcDbDxfMemoryFiler filer(type);
        ASSERT_EQ(duct->dxfOutFields(&filer), Acad::eOk);
        resbuf* items = filer.items();
        resbuf* rb = items;
        for (int i = 0; i < baseItems && rb != nullptr; ++i)
            rb = rb->rbnext;
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->restype, 100);
        EXPECT_STREQ(rb->resval.rstring, L"qenDbDuct");
        rb = rb->rbnext;
        if (type == AcDb::kBagFiler) {
            // A bag filer's record ends with the marker.
            EXPECT_EQ(rb, nullptr);
        } else {
            ASSERT_NE(rb, nullptr);
            EXPECT_EQ(rb->restype, 90);
            EXPECT_EQ(rb->resval.rlong, 3);
            EXPECT_EQ(rb->rbnext, nullptr);
        }
        acutRelRb(items);

        // And it reads back; a version above 3 is refused.
        filer.rewind();
        qenDbDuct read;
        EXPECT_EQ(read.dxfInFields(&filer), Acad::eOk);
        // Holds for the bag filer as well, whose record has no version: a missing group 90 counts
        // as version 3.
        EXPECT_EQ(read.getRecordVersion(), 3);
    }
}

TEST_F(DuctFiling, CopyTakesEndsPointsAndParametersAndRecomputesTheGeometry)
{
    auto source = straightDuct(101, 2000.0, KanalflanschRund, 160.0, 160.0);
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(1000, 300, 0));
    points.append(AcGePoint3d(2000, 0, 0));
    source->setFlexControlPoints(points);
    source->addAusschnitt()->setLocalCoordinatesIntern(500.0, 0.0);
    source->setParameterDouble(20, 30.0);

    qenDbDuct copy;
    ASSERT_EQ(copy.copyFrom(source.get()), Acad::eOk);
    EXPECT_EQ(copy.getBauteilTyp(), 101);
    EXPECT_EQ(copy.getBauteilArt(), eFlexrohr);
    // With true the count includes cut-outs: two ends and one cut-out make 3.
    ASSERT_EQ(copy.getAnschlussCount(true), 3);
    EXPECT_EQ(copy.getKanalAnschluss(1)->getParent(), &copy);
    EXPECT_EQ(copy.getKanalAnschluss(1)->getPosition(), AcGePoint3d(2000, 0, 0));
    EXPECT_EQ(copy.isoDicke(), 30.0);
    ASSERT_EQ(copy.flexControlPoints().length(), 3);
    EXPECT_EQ(copy.flexControlPoints()[1], AcGePoint3d(1000, 300, 0));
    EXPECT_EQ(copy.flexCurvePoints().length(), source->flexCurvePoints().length());
    EXPECT_EQ(copy.getPoint(), AcGePoint3d(1000, 0, 0));  // recomputed from the copied ends
    EXPECT_EQ(copy.normal(), AcGeVector3d::kZAxis);

    // A null source and an object of another class are both refused with a status.
    EXPECT_EQ(copy.copyFrom(nullptr), Acad::eInvalidInput);
    qenDbVariant other;
    EXPECT_EQ(copy.copyFrom(&other), Acad::eInvalidInput);
}

// The source carries duplicate numbers, 9 twice and 7 three times. The copy numbers its items by
// slot, from 0, instead of taking these over.
TEST_F(DuctFiling, CopiedEndsAndCutOutsTakeTheirSlotNumbers)
{
    auto source = straightDuct(1, 1500.0);
    source->getKanalAnschluss(0)->setSwpNr(9);
    source->getKanalAnschluss(1)->setSwpNr(9);
    for (int i = 0; i < 3; ++i)
        source->addAusschnitt()->setSwpNr(7);
    qenDbDuct copy;
    ASSERT_EQ(copy.copyFrom(source.get()), Acad::eOk);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(copy.getKanalAnschluss(i)->getSwpNr(), i);
    ASSERT_EQ(copy.getAusschnittCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.getKanalAusschnitt(i)->getSwpNr(), i);
        EXPECT_EQ(copy.getKanalAusschnitt(i)->getParent(), &copy);
    }
}

// Cuts a record in the middle of its second end and reads it into a duct with three ends. The old
// ends may be given up only after the whole new list has been read.
TEST_F(DuctFiling, EndsAreReplacedOnlyByAWholeList)
{
    auto duct = straightDuct(1, 1500.0);
    duct->addAnschluss()->setPosition(AcGePoint3d(750.0, 300.0, 0.0));
    ASSERT_EQ(duct->getAnschlussCount(false), 3);

    // A record whose second end is cut off fails and leaves the three ends.
    RecordFields fields;
    fields.ends = 2;
    AcDbDwgMemoryFiler whole(AcDb::kFileFiler);
    writeRecord(whole, fields);
    // Holds what writeRecord puts behind the ends, in the same order; its size tells how many
    // bytes to take off. A change to that part of writeRecord has to be repeated here.
    AcDbDwgMemoryFiler tail(AcDb::kFileFiler);
    tail.writeInt32(0);
    tail.writeInt16(1);
    tail.writePoint3d(AcGePoint3d(5.0, 6.0, 7.0));
    tail.writeInt16(2);
    tail.writeString(std::wstring());
    tail.writeString(std::wstring());
    AcDbDwgMemoryFiler oneEnd(AcDb::kFileFiler);
    writeEnd(oneEnd, 0.0);
    std::vector<std::uint8_t> bytes = whole.data();
    // Taking off the tail and half an end leaves the first end complete and the second one broken.
    bytes.resize(bytes.size() - tail.data().size() - oneEnd.data().size() / 2);
    AcDbDwgMemoryFiler cut(AcDb::kFileFiler);
    cut.setData(bytes);
    cut.rewind();
    EXPECT_NE(duct->dwgInFields(&cut), Acad::eOk);
    ASSERT_EQ(duct->getAnschlussCount(false), 3);
    EXPECT_EQ(duct->getKanalAnschluss(2)->getPosition(), AcGePoint3d(750.0, 300.0, 0.0));

    // A whole record of two ends leaves no third one behind the count.
    whole.rewind();
    ASSERT_EQ(duct->dwgInFields(&whole), Acad::eOk);
    EXPECT_EQ(duct->getAnschlussCount(false), 2);
    qenDbDuctAnschluss* added = duct->addAnschluss();
    ASSERT_NE(added, nullptr);
    // The old third end stood at (750, 300, 0); seeing that position here would mean that a
    // dropped end had been brought back.
    EXPECT_EQ(added->getPosition(), AcGePoint3d::kOrigin) << "a new end, not the old third one";
}

// Saves two ducts of 1500 and 0.5 length and reads the drawing back. The degenerate one is still
// in the database, but erased.
TEST_F(DuctFiling, DrawingRoundTripKeepsTheDuctsAndErasesDegenerateStraightOnes)
{
    const AcDbObjectId kept = addToModelSpace(straightDuct(1, 1500.0).release());
    auto tiny = straightDuct(1, 0.5);
    const AcDbObjectId degenerate = addToModelSpace(tiny.release());
    auto read = saveAndRead();
    AcDbObjectId keptRead;
    // Object ids belong to one database, so the duct is looked up in the drawing read by its
    // handle, which survives saving.
    ASSERT_EQ(read->getAcDbObjectId(keptRead, false, kept.handle()), Acad::eOk);
    AcDbObjectPointer<qenDbDuct> duct(keptRead, AcDb::kForRead);
    ASSERT_EQ(duct.openStatus(), Acad::eOk);
    EXPECT_EQ(duct->getBauteilTyp(), 1);
    EXPECT_EQ(duct->getAnschlussCount(false), 2);
    EXPECT_DOUBLE_EQ(duct->length(), 1500.0);
    AcDbObjectId degenerateRead;
    ASSERT_EQ(read->getAcDbObjectId(degenerateRead, false, degenerate.handle()), Acad::eOk);
    // The last argument lets an erased object be opened; without it the open would fail.
    AcDbObjectPointer<qenDbDuct> erased(degenerateRead, AcDb::kForRead, true);
    ASSERT_EQ(erased.openStatus(), Acad::eOk);
    EXPECT_TRUE(erased->isErased());
    EXPECT_EQ(erased->getBauteilTyp(), 3) << "a short straight duct is a duct piece";
}

TEST_F(DuctFiling, DxfInputNeedsTheMarkerAndAVersionUpToThree)
{
    auto duct = straightDuct(1, 1500.0);
    struct Case {
        const wchar_t* marker;
        int version;  // 0: no group 90
        Acad::ErrorStatus status;
        int read;
    };
    for (const Case& c : {Case{L"qenDbDuct", 4, Acad::eMakeMeProxy, 0}, Case{L"qenDbDuct", 2, Acad::eOk, 2},
                          Case{L"qenDbDuct", 0, Acad::eOk, 3}, Case{L"qenDbOther", 3, Acad::eBadDxfSequence, 0}}) {
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        // The base part comes first, as in a real record, so that the duct's reader finds its
        // marker at the expected place.
        duct->qenDbMediumObject::dxfOutFields(&filer);
        filer.writeString(AcDb::kDxfSubclass, c.marker);
        if (c.version != 0)
            filer.writeInt32(static_cast<AcDb::DxfCode>(90), c.version);
        filer.rewind();
        qenDbDuct read;
        EXPECT_EQ(read.dxfInFields(&filer), c.status) << c.marker << " " << c.version;
        // A refused DXF version leaves the record version at 0, unlike the DWG reader, which keeps
        // the refused number.
        EXPECT_EQ(read.getRecordVersion(), c.read);
    }
}
