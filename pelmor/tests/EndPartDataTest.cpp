// The end-part and flange parts data: the cap's length off the axis and its angles, the blind
// flange's discs and unhalved bolt data against the flange's halved ones, the socket table at a
// flange's pipe side, a flange dictionary of another type, old and current record streams.
#include "EndPartTestSupport.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/acutPrint.h>

#include <cmath>

using namespace pelmortest;

namespace {

// Reads the next double. The start value matches none of the expected numbers, so a failed read
// also fails the caller's comparison. EXPECT is used because ASSERT cannot be used in a function
// that returns a value.
double real(AcDbDwgFiler& filer)
{
    double value = -12345.0;
    EXPECT_EQ(filer.readDouble(&value), Acad::eOk);
    return value;
}

}  // namespace

TEST_F(EndPartTest, ACapsLengthFollowsItsCrownSphereOffTheAxis)
{
    CapLeaf leaf;
    leaf.outer = 120.0;  // outer radius 60
    const AcDbObjectId record = enterRecord(L"Boden rawData V1", leaf.text());
    AcDbObjectPointer<qenDbEndbauteilDataDictRecord> r(record, AcDb::kForRead);
    ASSERT_EQ(r.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(r->outerRadius, 60.0);
    // Inside the rim the length is 50 less the drop of the crown sphere of radius 100. At 30 off
    // the axis the drop is 100 - sqrt(10000 - 900) = 4.606, leaving 45.394. At 60 the sphere alone
    // would still give 50 - 20 = 30, but the outer radius itself already counts as outside and
    // gives 0.
    const struct {
        double x, length;
    } cases[] = {{60.0, 0.0}, {75.0, 0.0}, {0.0, 50.0}, {30.0, 50.0 - (100.0 - std::sqrt(9100.0))}};
    for (const auto& c : cases)
        EXPECT_NEAR(r->getLaengeMitAusmitte(c.x), c.length, 1e-12) << c.x;
}

TEST_F(EndPartTest, OnlyACapShortensOffTheAxis)
{
    for (const wchar_t* type : {L"Flachboden rawData V1", L"Blindflansch rawData V1"}) {
        const AcDbObjectId record =
            enterRecord(type, std::wstring(type)[0] == L'F' ? flatCapLeaf(114.3, 8.0) : BlindLeaf().text());
        AcDbObjectPointer<qenDbEndbauteilDataDictRecord> r(record, AcDb::kForRead);
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        EXPECT_DOUBLE_EQ(r->getLaengeMitAusmitte(30.0), r->length);
        // 500 lies far outside both parts, and still the full length comes back: without a crown
        // there is neither a drop nor a cut-off at the rim.
        EXPECT_DOUBLE_EQ(r->getLaengeMitAusmitte(500.0), r->length);
    }
}

TEST_F(EndPartTest, TheCapAnglesComeFromCrownWallAndRim)
{
    // crown - wall = length - rim: a flat crown angle.
    CapLeaf even;
    // With these values d = 54 - 4 - (60 - 10) = 0, which cannot serve as a divisor, so the angles
    // are fixed at pi/2 and 0.
    even.length = 60.0;
    even.rim = 10.0;
    even.crown = 54.0;
    even.wall = 4.0;
    // d = 100 - 4 - (50 - 10) = 56.
    CapLeaf dished;
    // In the dished case 60 is the outer radius and 16 the wall of 4 plus the knuckle of 12. The
    // second angle is atan(44 / 56), about 38.2 degrees, and the first is the remainder to 90,
    // about 51.8 degrees.
    const struct {
        CapLeaf leaf;
        double angle1, angle2;
    } cases[] = {{even, kPi / 2.0, 0.0},
                 {dished, kPi / 2.0 - std::atan((60.0 - 16.0) / 56.0), std::atan((60.0 - 16.0) / 56.0)}};
    for (const auto& c : cases) {
        AcDbObjectPointer<qenDbEndbauteilDataDictRecord> r(enterRecord(L"Boden rawData V1", c.leaf.text()),
                                                            AcDb::kForRead);
        ASSERT_EQ(r.openStatus(), Acad::eOk);
        EXPECT_NEAR(r->capAngle1, c.angle1, 1e-12);
        EXPECT_NEAR(r->capAngle2, c.angle2, 1e-12);
        EXPECT_EQ(r->getAnsDesc(0), CString(L"A"));
    }
}

TEST_F(EndPartTest, ABlindFlangeKeepsItsBoltDataWhileAFlangeHalvesThem)
{
    // The disc values are held as radii, but the hole and the bolt circle stay diameters: 18 and
    // 180 here against 9 and 90 in the flange below. Code that handles both record types must not
    // mix the two conventions.
    AcDbObjectPointer<qenDbEndbauteilDataDictRecord> blind(enterRecord(L"Blindflansch rawData V1", BlindLeaf().text()),
                                                            AcDb::kForRead);
    ASSERT_EQ(blind.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(blind->length, 23.0);
    EXPECT_DOUBLE_EQ(blind->disc1Radius, 79.0);
    EXPECT_DOUBLE_EQ(blind->disc2Radius, 110.0);
    EXPECT_EQ(blind->holeCount, 8);
    EXPECT_DOUBLE_EQ(blind->holeDiameter, 18.0);
    EXPECT_DOUBLE_EQ(blind->boltCircleDiameter, 180.0);
    EXPECT_DOUBLE_EQ(blind->screwSize, 16.0);
    EXPECT_DOUBLE_EQ(blind->getNumericValue(), 3.6);

    // The flange stores radii throughout its bolt data; only the screw size of 16 is the same in
    // both records, as it is not halved.
    AcDbObjectPointer<qenDbFlanschDataDictRecord> flange(enterRecord(L"Flansch rawData V1", FlangeLeaf().text()),
                                                         AcDb::kForRead);
    ASSERT_EQ(flange.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(flange->outerRadius, 114.3 / 2.0);
    EXPECT_DOUBLE_EQ(flange->length, 70.0);
    EXPECT_DOUBLE_EQ(flange->section1Radius, 79.0);
    EXPECT_DOUBLE_EQ(flange->section3Radius, 110.0);
    EXPECT_DOUBLE_EQ(flange->section3Length, 20.0);
    EXPECT_DOUBLE_EQ(flange->section4Radius, 65.0);
    // The neck length of 17 is also what is left of the length 70 after the section lengths 3, 0,
    // 20 and 30.
    EXPECT_DOUBLE_EQ(flange->neckLength, 17.0);
    EXPECT_EQ(flange->holeCount, 8);
    EXPECT_DOUBLE_EQ(flange->holeRadius, 9.0);
    EXPECT_DOUBLE_EQ(flange->boltCircleRadius, 90.0);
    EXPECT_DOUBLE_EQ(flange->screwSize, 16.0);
    EXPECT_EQ(flange->getAnsDesc(0), CString(L"F"));
    EXPECT_EQ(flange->getAnsDesc(1), CString(L"S"));
}

TEST_F(EndPartTest, AHoleCountBeyondItsIntIsRefusedWhenTheCatalogueIsRead)
{
    std::wstring text = BlindLeaf().text();
    // The neighbouring values are part of the search text so that the 8 found is the hole count
    // and not another 8 in the leaf. The text is nine characters long, which is the length
    // replaced below.
    const std::size_t at = text.find(L":20:8:18:");
    ASSERT_NE(at, std::wstring::npos) << "the hole count in the leaf";
    // The unchanged leaf has to be accepted first; only then does the later refusal prove
    // something about the count.
    EXPECT_FALSE(enterRecord(L"Blindflansch rawData V1", text).isNull());
    // Emptied so that the message looked for at the end can only come from the second read.
    qenacad::commandLine().clear();
    // 99999999999 is above 2147483647, the largest 32-bit int, and its neighbours 20 and 18 are
    // kept, so the count is the only difference.
    text.replace(at, 9, L":20:99999999999:18:");
    EXPECT_TRUE(enterRecord(L"Blindflansch rawData V1", text).isNull()) << "the record is skipped";
    EXPECT_NE(qenacad::commandLine().text().find(L"skipped: holeCount = 99999999999"), std::wstring::npos);
}

TEST_F(EndPartTest, ASocketTableRowGivesTheFlangeHalfItsDiameter)
{
    // The row gives DN 100 a depth of 45 and a diameter of 130. The catalogue reaches it through
    // MuffenE=SockE, which has to match the ID here.
    const std::wstring rootText =
        L"Root {\n Bauteile {\n  Rohre {\n   Muffen {\n    M {\n     ID=SockE\n     Items {\n"
        L"      S=100:45:130\n     }\n    }\n   }\n  }\n }\n}\n";
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(CString(rootText.c_str())));
    ASSERT_TRUE(root);
    // With zeros in the leaf the table row applies: 130 / 2 = 65 and depth 45. Values in the leaf
    // itself win over the table: 140 / 2 = 70 and depth 20.
    const struct {
        double socket, depth;
        double radius, insertion;
    } cases[] = {{0.0, 0.0, 65.0, 45.0}, {140.0, 20.0, 70.0, 20.0}};
    int n = 0;
    for (const auto& c : cases) {
        FlangeLeaf leaf;
        leaf.socket = c.socket;
        leaf.depth = c.depth;
        std::vector<AcDbObjectId> ids;
        // A new name for each case gives each its own set, so the second case cannot pick up the
        // record of the first.
        const std::wstring name = L"SOCK" + std::to_wstring(++n);
        enterSet(db, name.c_str(), {{L"Flansch rawData V1", catalogue(L" MuffenE=SockE\n", leaf.text())}}, &ids,
                 root.get());
        AcDbObjectPointer<qenDbFlanschDataDictRecord> record(recordAt(ids[0], 0), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_DOUBLE_EQ(record->socketRadiusE, c.radius);
        EXPECT_DOUBLE_EQ(record->insertionDepthE, c.insertion);
    }
}

TEST_F(EndPartTest, AFlangeDictionaryOfAnotherTypeStaysEmpty)
{
    qenPartsDataDict* made = qenPartsDataDictDecorator::createDict(L"Flansch rawData V1");
    ASSERT_NE(made, nullptr);
    // createDict hands back a raw pointer and this dictionary is never added to a database, so the
    // test has to delete it.
    std::unique_ptr<qenPartsDataDict> dict(made);
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(catalogue(L"", FlangeLeaf().text()).c_str())));
    // The node holds a valid flange leaf, so the 0 is due to the type name alone: the dictionary
    // was made for flanges and is asked to read caps.
    EXPECT_EQ(dict->setFromNodes(nullptr, nullptr, node.get(), L"Boden rawData V1", L""), 0);
    EXPECT_TRUE(dict->getRecordIds().empty());
    EXPECT_EQ(dict->getSetGroupName(), CString(L"Flansche"));
    // The group names of the end-part kinds.
    const struct {
        const wchar_t* type;
        const wchar_t* group;
        EndPartKind kind;
    } kinds[] = {{L"Boden rawData V1", L"Boeden", eCap},
                 {L"Flachboden rawData V1", L"Boeden", eFlatCap},
                 {L"Blindflansch rawData V1", L"Blindflansche", eBlindFlange}};
    for (const auto& k : kinds) {
        std::vector<AcDbObjectId> ids;
        // The same flat cap leaf serves all three types, since only the dictionary's kind and
        // group are checked and no record is opened. Caps and flat caps share one group, so kind()
        // is what tells them apart.
        enterSet(db, k.type, {{k.type, catalogue(L"", flatCapLeaf())}}, &ids);
        AcDbObjectPointer<qenDbEndbauteilDataDict> d(ids[0], AcDb::kForRead);
        ASSERT_EQ(d.openStatus(), Acad::eOk);
        EXPECT_EQ(d->kind(), k.kind);
        EXPECT_EQ(d->getSetGroupName(), CString(k.group));
    }
}

TEST_F(EndPartTest, AVersionOneEndPartRecordHasNoSocket)
{
    CapLeaf leaf;
    leaf.socket = 140.0;
    leaf.depth = 30.0;
    AcDbObjectPointer<qenDbEndbauteilDataDictRecord> source(enterRecord(L"Boden rawData V1", leaf.text()),
                                                             AcDb::kForRead);
    ASSERT_EQ(source.openStatus(), Acad::eOk);
    ASSERT_DOUBLE_EQ(source->insertionDepth, 30.0);
    const qenFieldTable::Table& table = qenDbEndbauteilDataDictRecord::recordLayout().table;
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    // The old stream is put together by hand in the order dwgInFields expects: base fields, own
    // version, then the items of version 1. The qualified call bypasses the virtual one, which
    // would add the current items as well.
    source->qenPartsDataDictRecord::dwgOutFields(&filer);
    filer.writeInt32(1);
    // The items are written from the layout table's entry for version 1, so the test follows the
    // same table as the record.
    ASSERT_EQ(qenFieldTable::write(*source, &filer, table, *table.find(1)), Acad::eOk);
    filer.rewind();
    qenDbEndbauteilDataDictRecord read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.ownVersion(), 1);
    // The source held 30 and 140, so the zeros show that both values are absent from version 1 and
    // were not carried over some other way.
    EXPECT_DOUBLE_EQ(read.insertionDepth, 0.0);
    EXPECT_DOUBLE_EQ(read.socketOuterDiameter, 0.0);
    EXPECT_DOUBLE_EQ(read.outerRadius, 60.0);
    EXPECT_DOUBLE_EQ(read.crownRadius, 100.0);
}

TEST_F(EndPartTest, TheRecordStreamsFollowTheirLayouts)
{
    CapLeaf leaf;
    leaf.socket = 140.0;
    leaf.depth = 30.0;
    AcDbObjectPointer<qenDbEndbauteilDataDictRecord> cap(enterRecord(L"Boden rawData V1", leaf.text()), AcDb::kForRead);
    ASSERT_EQ(cap.openStatus(), Acad::eOk);
    // The base class's bytes are written separately to learn their length. Cutting that many bytes
    // off the full stream leaves the record's own items, which works because the base part comes
    // first.
    AcDbDwgMemoryFiler head(AcDb::kCopyFiler);
    cap->qenPartsDataDictRecord::dwgOutFields(&head);
    AcDbDwgMemoryFiler all(AcDb::kCopyFiler);
    ASSERT_EQ(cap->dwgOutFields(&all), Acad::eOk);
    AcDbDwgMemoryFiler items(AcDb::kCopyFiler);
    items.setData(std::vector<std::uint8_t>(all.data().begin() + static_cast<std::ptrdiff_t>(head.data().size()),
                                            all.data().end()));
    items.rewind();
    std::int32_t version = 0;
    items.readInt32(&version);
    EXPECT_EQ(version, 2);
    // D, wall, length, rim, knuckle, crown, the two angles, four disc values.
    for (double expected : {120.0, 4.0, 50.0, 10.0, 12.0, 100.0})
        EXPECT_DOUBLE_EQ(real(items), expected);
    EXPECT_NEAR(real(items), cap->capAngle1, 1e-15);
    EXPECT_NEAR(real(items), cap->capAngle2, 1e-15);
    // The disc values exist in the stream for a cap too, as zeros. All end-part kinds share one
    // layout, so dropping them would shift whatever follows.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(real(items), 0.0);
    // Starts at -1 so that a failed read cannot pass for the expected 0.
    std::int32_t holes = -1;
    items.readInt32(&holes);
    EXPECT_EQ(holes, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(real(items), 0.0);
    // The block name and id are read only to move past them; their content is not checked.
    std::wstring block;
    EXPECT_EQ(items.readString(block), Acad::eOk);
    AcDbHardPointerId blockId;
    EXPECT_EQ(items.readHardPointerId(&blockId), Acad::eOk);
    // The insertion depth and then the socket's outer diameter close the record. They are the two
    // values a version 1 record lacks.
    EXPECT_DOUBLE_EQ(real(items), 30.0);
    EXPECT_DOUBLE_EQ(real(items), 140.0);
    EXPECT_TRUE(items.atEnd());

    // The flange record: D, length, wall, the eight section values, neck, socket E, holes, bolt
    // data, block.
    FlangeLeaf f;
    f.socket = 140.0;
    f.depth = 25.0;
    AcDbObjectPointer<qenDbFlanschDataDictRecord> flange(enterRecord(L"Flansch rawData V1", f.text()), AcDb::kForRead);
    ASSERT_EQ(flange.openStatus(), Acad::eOk);
    AcDbDwgMemoryFiler fhead(AcDb::kCopyFiler);
    flange->qenPartsDataDictRecord::dwgOutFields(&fhead);
    AcDbDwgMemoryFiler fall(AcDb::kCopyFiler);
    ASSERT_EQ(flange->dwgOutFields(&fall), Acad::eOk);
    AcDbDwgMemoryFiler fitems(AcDb::kCopyFiler);
    fitems.setData(std::vector<std::uint8_t>(fall.data().begin() + static_cast<std::ptrdiff_t>(fhead.data().size()),
                                             fall.data().end()));
    fitems.rewind();
    fitems.readInt32(&version);
    EXPECT_EQ(version, 1);
    // The first value is the full diameter 114.3, although the member holds the radius. Each
    // section follows as radius and length, and the socket comes as radius 70 (half of 140) with
    // depth 25, in the middle of the record and not at its end as in the cap.
    for (double expected : {114.3, 70.0, 3.6, 79.0, 3.0, 0.0, 0.0, 110.0, 20.0, 65.0, 30.0, 17.0, 70.0, 25.0})
        EXPECT_DOUBLE_EQ(real(fitems), expected);
    fitems.readInt32(&holes);
    EXPECT_EQ(holes, 8);
    for (double expected : {9.0, 90.0, 16.0})
        EXPECT_DOUBLE_EQ(real(fitems), expected);
    EXPECT_EQ(fitems.readString(block), Acad::eOk);
    EXPECT_EQ(fitems.readHardPointerId(&blockId), Acad::eOk);
    EXPECT_TRUE(fitems.atEnd());
    // Read back, the outer radius is half the diameter read.
    fall.rewind();
    qenDbFlanschDataDictRecord back;
    ASSERT_EQ(back.dwgInFields(&fall), Acad::eOk);
    EXPECT_DOUBLE_EQ(back.outerRadius, 114.3 / 2.0);
    EXPECT_DOUBLE_EQ(back.boltCircleRadius, 90.0);
}
