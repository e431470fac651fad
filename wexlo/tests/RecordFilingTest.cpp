// The DWG and DXF records of the structure records: the stream of each kind at its current
// version, the version gates of the room, the storey flag, refused versions, DXF filers.
#include "WexloTestFixture.h"

#include "wexlo/records/WexloBauabschnittRecord.h"
#include "wexlo/records/WexloGebaeudeRecord.h"
#include "wexlo/records/WexloGeschossRecord.h"
#include "wexlo/records/WexloProjektRecord.h"
#include "wexlo/records/WexloRaumRecord.h"
#include "wexlo/records/WexloRaumbauteilRecord.h"
#include "wexlo/records/WexloWohnungRecord.h"

#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>

#include <functional>

using wexlotest::ownItems;

namespace {

// The base record's items for a record numbered "7", named "N", without parent or children.
std::string baseItems(int kind) { return "I32:2 I8:" + std::to_string(kind) + " S:7 S:N HP:null I32:0"; }

// Number "7" and name "N" are the values baseItems spells out; change them together.
template <class Record>
std::unique_ptr<Record> named()
{
    auto record = std::make_unique<Record>();
    record->setNumber(L"7");
    record->setName(L"N");
    return record;
}

// Reads the stream into a new record of the class: the answer of dwgInFields.
template <class Record>
Acad::ErrorStatus readInto(Record& record, AcDbDwgMemoryFiler& filer)
{
    // The filer stands behind the last item after writing, so reading has to start over from the
    // first.
    filer.rewind();
    return record.dwgInFields(&filer);
}

// The host object's part and the base record of a record, written by the record itself.
void writeBase(AcDbDwgMemoryFiler& filer, const WexloBaseRecord& record)
{
    // The qualified call switches off virtual dispatch: only the base level is written, though
    // with the kind of the record passed in. The caller then adds the class version and fields by
    // hand.
    record.WexloBaseRecord::dwgOutFields(&filer);
}

// A component of the version up to its vector: base record, version, the two small integers,
// values 1 to 4 (0), empty text, no ids, the Z axis.
void writeComponentHead(AcDbDwgMemoryFiler& filer, int version)
{
    // The items follow in the order in which the component reads them; a missing or swapped one
    // shifts everything behind it.
    writeBase(filer, WexloRaumbauteilRecord());
    filer.writeInt32(version);
    filer.writeInt8(0);
    filer.writeInt8(0);
    for (int i = 0; i < 4; ++i)
        filer.writeDouble(0);
    filer.writeString(L"");
    filer.writeHardPointerId(AcDbObjectId::kNull);
    filer.writeHardPointerId(AcDbObjectId::kNull);
    filer.writeVector3d(AcGeVector3d::kZAxis);
}

// The groups of a DXF filer's items.
std::vector<int> groups(const AcDbDxfMemoryFiler& filer)
{
    std::vector<int> codes;
    // The chain is handed to the caller, who must release it after the last group has been read.
    resbuf* chain = filer.items();
    for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
        codes.push_back(rb->restype);
    acutRelRb(chain);
    return codes;
}

}  // namespace

TEST_F(WexloTest, CurrentStreamOfEveryKindIsItsGoldenItems)
{
    // The values set differ within each record, so that two fields written in the wrong order show
    // up in the text.
    auto projekt = named<WexloProjektRecord>();
    projekt->setWert(1, 1.5);
    projekt->setWert(2, 2.5);
    auto geschoss = named<WexloGeschossRecord>();
    for (int i = 1; i <= 4; ++i)
        geschoss->setWert(i, i * 10.0);
    auto raum = named<WexloRaumRecord>();
    // The stream does not hold the twelve values in one run: 1 to 7 come first, 8 stands between
    // the two pairs of points, 9 and 10 before the text, 11 and 12 after the id.
    for (int i = 1; i <= 12; ++i)
        raum->setWert(i, i);
    for (int i = 1; i <= 4; ++i)
        raum->setPunkt(i, AcGePoint2d(i, -i));
    raum->setText(L"R");
    raum->setKontur(qenFlaecheMitPunkten(points({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}})));
    auto bauteil = named<WexloRaumbauteilRecord>();
    bauteil->setKleinwert(1, 3);
    bauteil->setKleinwert(2, -4);
    // Values 1 to 4 (1.5 to 4.5) stand before the text, 5 and 6 (5.5 and 6.5) only behind the two
    // contours.
    for (int i = 1; i <= 6; ++i)
        bauteil->setWert(i, i + 0.5);
    bauteil->setText(L"T");
    bauteil->setVektor(AcGeVector3d(0, 0, 1));
    // The last argument chooses the contour: false the first, true the second. One point against
    // two makes the counts I32:1 and I32:2 tell them apart.
    bauteil->setKonturPoints(points({{1, 2, 3}}), false);
    bauteil->setKonturPoints(points({{4, 5, 6}, {7, 8, 9}}), true);
    bauteil->setFlag(true);

    // A plain base record has kind -1 and writes its own version 2, but no class version behind
    // it.
    const WexloBaseRecord base;
    EXPECT_EQ(ownItems(base), "I32:2 I8:-1 S: S: HP:null I32:0");
    EXPECT_EQ(ownItems(*projekt), baseItems(0) + " I32:3 D:1.5 D:2.5");
    // The building, like the section and the flat below, adds nothing but its class version to the
    // base items.
    EXPECT_EQ(ownItems(*named<WexloGebaeudeRecord>()), baseItems(1) + " I32:2");
    EXPECT_EQ(ownItems(*named<WexloBauabschnittRecord>()), baseItems(2) + " I32:2");
    // No flag was set on the storey, yet B:1 is expected: the default goes out as one.
    EXPECT_EQ(ownItems(*geschoss), baseItems(3) + " I32:3 D:10 D:20 D:30 D:40 B:1");
    EXPECT_EQ(ownItems(*named<WexloWohnungRecord>()), baseItems(4) + " I32:2");
    // The contour block of format 1: point count, points, hole count, normal.
    EXPECT_EQ(ownItems(*raum), baseItems(5) +
                                   " I32:7 D:1 D:2 D:3 D:4 D:5 D:6 D:7 P2:1,-1 P2:2,-2 D:8 P2:3,-3 P2:4,-4"
                                   " D:9 D:10 S:R HP:null D:11 D:12 I16:3 P3:0,0,0 P3:4,0,0 P3:0,3,0 I16:0"
                                   " V3:0,0,0");
    EXPECT_EQ(ownItems(*bauteil), baseItems(6) +
                                      " I32:4 I8:3 I8:-4 D:1.5 D:2.5 D:3.5 D:4.5 S:T HP:null HP:null V3:0,0,1"
                                      " I32:1 P3:1,2,3 I32:2 P3:4,5,6 P3:7,8,9 D:5.5 D:6.5 B:1");
}

TEST_F(WexloTest, RecordsReadBackWhatTheyWrote)
{
    auto raum = named<WexloRaumRecord>();
    raum->setWert(12, 4.25);
    raum->setPunkt(3, AcGePoint2d(1, 2));
    raum->setText(L"Küche");
    raum->addChild(db->currentSpaceId());
    raum->setParentId(db->currentSpaceId());
    // A rectangle of 4 by 3, which gives the area of 12 checked after reading.
    raum->setKontur(qenFlaecheMitPunkten(points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}})));
    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(raum->dwgOutFields(&filer), Acad::eOk);
    WexloRaumRecord read;
    ASSERT_EQ(readInto(read, filer), Acad::eOk);
    // Two versions are kept side by side: 2 for the base level and 7 for the room's own level.
    EXPECT_EQ(read.getVersion(), 2);
    EXPECT_EQ(read.getRecordVersion(), 7);
    EXPECT_EQ(read.getKind(), WexloBaseRecord::kRaum);
    EXPECT_EQ(read.getNumber(), L"7");
    EXPECT_EQ(read.getName(), L"N");
    EXPECT_EQ(read.getParentId(), db->currentSpaceId());
    AcDbObjectIdArray children;
    EXPECT_EQ(read.getChildIds(children), 1);
    EXPECT_EQ(read.getWert(12), 4.25);
    EXPECT_EQ(read.getPunkt(3), AcGePoint2d(1, 2));
    EXPECT_EQ(read.getText(), L"Küche");
    EXPECT_EQ(read.getKontur().getKonturPoints().length(), 4);
    EXPECT_NEAR(read.getKontur().getArea(false), 12.0, 1e-9);
    // Writing the read record once more also covers the fields not asked for one by one above.
    EXPECT_EQ(ownItems(read), ownItems(*raum));
}

// A room stream of each version 1 to 7 written by hand: the gates decide which fields are read.
TEST_F(WexloTest, RoomOfEveryVersionReadsExactlyTheFieldsItsGatesAllow)
{
    const WexloRaumRecord source;
    // Each stream holds just what its version knows. For version 4 these are values 1 to 10, the
    // four points and the text; the id, values 11 and 12 and the contour must then keep their
    // defaults.
    for (int version = 1; version <= 7; ++version) {
        SCOPED_TRACE(version);
        AcDbDwgMemoryFiler filer;
        writeBase(filer, source);
        filer.writeInt32(version);
        // Values 1 to 8 and the four points have no gate and are in the stream of every version.
        for (int i = 1; i <= 7; ++i)
            filer.writeDouble(i);
        filer.writePoint2d(AcGePoint2d(1, 1));
        filer.writePoint2d(AcGePoint2d(2, 2));
        filer.writeDouble(8);
        filer.writePoint2d(AcGePoint2d(3, 3));
        filer.writePoint2d(AcGePoint2d(4, 4));
        // From here on the conditions repeat the reader's gates in stream order: 3 brings values 9
        // and 10, 4 the text, 5 the id, 6 values 11 and 12, 7 the contour. A new version needs its
        // own step at the end and a higher bound of the loop.
        if (version >= 3) {
            filer.writeDouble(9);
            filer.writeDouble(10);
        }
        if (version >= 4)
            filer.writeString(L"text");
        if (version >= 5)
            filer.writeHardPointerId(db->currentSpaceId());
        if (version >= 6) {
            filer.writeDouble(11);
            filer.writeDouble(12);
        }
        if (version >= 7)
            qenFlaecheMitPunkten(points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})).writeDwgFields(&filer, 1);

        WexloRaumRecord read;
        ASSERT_EQ(readInto(read, filer), Acad::eOk);
        // The reader has to stop exactly at the end: a gate set one version too high would leave
        // items behind, and the values alone might not show it.
        EXPECT_TRUE(filer.atEnd());
        // The record keeps the version it was read with and is not raised to 7.
        EXPECT_EQ(read.getRecordVersion(), version);
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(read.getWert(i), i);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(read.getPunkt(i), AcGePoint2d(i, i));
        EXPECT_EQ(read.getWert(9), version >= 3 ? 9.0 : 0.0);
        EXPECT_EQ(read.getWert(10), version >= 3 ? 10.0 : 0.0);
        EXPECT_EQ(read.getText(), version >= 4 ? L"text" : L"");
        EXPECT_EQ(read.getObjectId(), version >= 5 ? db->currentSpaceId() : AcDbObjectId::kNull);
        EXPECT_EQ(read.getWert(11), version >= 6 ? 11.0 : 0.0);
        EXPECT_EQ(read.getWert(12), version >= 6 ? 12.0 : 0.0);
        EXPECT_EQ(read.getKontur().getKonturPoints().length(), version >= 7 ? 3 : 0);
    }
}

TEST_F(WexloTest, OlderStoreyProjectAndComponentRecordsLeaveTheLaterFieldsAtTheirDefaults)
{
    {
        AcDbDwgMemoryFiler filer;
        writeBase(filer, WexloGeschossRecord());
        // Version 2 of the storey ends after three values; value 4 and the flag come with version
        // 3.
        filer.writeInt32(2);
        for (double v : {1.0, 2.0, 3.0})
            filer.writeDouble(v);
        WexloGeschossRecord read;
        ASSERT_EQ(readInto(read, filer), Acad::eOk);
        EXPECT_EQ(read.getWert(3), 3.0);
        EXPECT_EQ(read.getWert(4), 0.0);
        // The flag stays at the default of a new storey, since the stream has no item that could
        // replace it.
        EXPECT_EQ(read.getFlag(), WexloGeschossRecord::kFlagDefault);
    }
    {
        AcDbDwgMemoryFiler filer;
        writeBase(filer, WexloProjektRecord());
        // A project of version 2 has no fields of its own; its two values belong to version 3.
        filer.writeInt32(2);
        WexloProjektRecord read;
        ASSERT_EQ(readInto(read, filer), Acad::eOk);
        EXPECT_EQ(read.getRecordVersion(), 2);
        EXPECT_EQ(read.getWert(1), 0.0);
    }
    {
        // Version 3: everything up to value 5; the stream ends there.
        AcDbDwgMemoryFiler filer;
        writeComponentHead(filer, 3);
        // Both contours are empty, so each consists of its count alone.
        filer.writeInt32(0);
        filer.writeInt32(0);
        filer.writeDouble(5.0);
        WexloRaumbauteilRecord read;
        ASSERT_EQ(readInto(read, filer), Acad::eOk);
        EXPECT_EQ(read.getWert(5), 5.0);
        // Value 6 and the flag come with version 4; trying to read them here would run past the
        // end of the stream.
        EXPECT_EQ(read.getWert(6), 0.0);
        EXPECT_FALSE(read.getFlag());
        EXPECT_EQ(read.getVektor(), AcGeVector3d::kZAxis);
    }
}

TEST_F(WexloTest, StoreyWithTheDefaultFlagReadsBackOne)
{
    WexloGeschossRecord storey;
    // The default is a value of its own in memory, but the stream carries the flag as a boolean.
    // So -32768 is written as true and comes back as 1: the default does not survive a round trip.
    EXPECT_EQ(storey.getFlag(), -32768);
    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(storey.dwgOutFields(&filer), Acad::eOk);
    WexloGeschossRecord read;
    ASSERT_EQ(readInto(read, filer), Acad::eOk);
    EXPECT_EQ(read.getFlag(), 1);

    // An explicit 0 must stay 0; only then is a cleared flag distinct from one that was never set.
    read.setFlag(0);
    AcDbDwgMemoryFiler again;
    read.dwgOutFields(&again);
    WexloGeschossRecord zero;
    ASSERT_EQ(readInto(zero, again), Acad::eOk);
    EXPECT_EQ(zero.getFlag(), 0);
}

TEST_F(WexloTest, UnknownBaseAndRecordVersionsAreRefused)
{
    // Base version 3.
    {
        AcDbDwgMemoryFiler filer;
        // Only the host object's part is written, so that the base version can be chosen by hand.
        WexloGebaeudeRecord().AcDbObject::dwgOutFields(&filer);
        filer.writeInt32(3);
        WexloGebaeudeRecord read;
        // The stream ends right after the version, so this answer also shows that the refusal
        // comes before any further item is read.
        EXPECT_EQ(readInto(read, filer), Acad::eMakeMeProxy);
    }
    // Base version 1 has the layout of 2.
    {
        AcDbDwgMemoryFiler filer;
        WexloGebaeudeRecord source;
        source.setName(L"alt");
        source.AcDbObject::dwgOutFields(&filer);
        filer.writeInt32(1);
        // Kind 1, number, name, no parent and no children, then the building's class version 2:
        // the same order as in the base version 2.
        filer.writeInt8(1);
        filer.writeString(L"4");
        filer.writeString(L"alt");
        filer.writeHardPointerId(AcDbObjectId::kNull);
        filer.writeInt32(0);
        filer.writeInt32(2);
        WexloGebaeudeRecord read;
        EXPECT_EQ(readInto(read, filer), Acad::eOk);
        // The old base version is kept as read.
        EXPECT_EQ(read.getVersion(), 1);
        EXPECT_EQ(read.getName(), L"alt");
    }
    // A derived version above the current one, and 0, for every kind.
    const std::vector<std::pair<std::function<WexloBaseRecord*()>, int>> kinds = {
        {[] { return new WexloProjektRecord(); }, 3},     {[] { return new WexloGebaeudeRecord(); }, 2},
        {[] { return new WexloBauabschnittRecord(); }, 2}, {[] { return new WexloGeschossRecord(); }, 3},
        {[] { return new WexloWohnungRecord(); }, 2},     {[] { return new WexloRaumRecord(); }, 7},
        {[] { return new WexloRaumbauteilRecord(); }, 4}};
    // Each entry pairs a maker with the current version of its class; a class that gets a new
    // version needs its number raised here.
    for (const auto& [make, current] : kinds) {
        // One step beyond either end of the valid range: for the room these are 8 and 0.
        for (int version : {current + 1, 0}) {
            // The record is never added to a drawing, so it has to be deleted here.
            std::unique_ptr<WexloBaseRecord> record(make());
            SCOPED_TRACE(std::wstring(record->isA()->name()) + L" " + std::to_wstring(version));
            EXPECT_EQ(record->CurrentVersion(), current);
            EXPECT_EQ(record->BirthVersion(), current);
            AcDbDwgMemoryFiler filer;
            // The base part is valid and nothing follows the class version, so the refusal can
            // only rest on that version.
            writeBase(filer, *record);
            filer.writeInt32(version);
            EXPECT_EQ(readInto(*record, filer), Acad::eMakeMeProxy);
        }
    }
}

TEST_F(WexloTest, ChildrenAreClearedBeforeReading)
{
    WexloWohnungRecord one;
    one.addChild(db->currentSpaceId());
    AcDbDwgMemoryFiler filer;
    one.dwgOutFields(&filer);

    // The target starts with three children of another id. Reading must leave the one from the
    // stream, not four.
    WexloWohnungRecord many;
    for (int i = 0; i < 3; ++i)
        many.addChild(db->blockTableId());
    ASSERT_EQ(readInto(many, filer), Acad::eOk);
    AcDbObjectIdArray children;
    EXPECT_EQ(many.getChildIds(children), 1);
    EXPECT_EQ(children[0], db->currentSpaceId());
}

TEST_F(WexloTest, DamagedChildAndContourCountsAnswerAnErrorWithoutReadingOn)
{
    {
        AcDbDwgMemoryFiler filer;
        WexloWohnungRecord().AcDbObject::dwgOutFields(&filer);
        // Valid items up to the child count: base version 2, kind 4, empty number and name, no
        // parent. The count alone is damaged.
        filer.writeInt32(2);
        filer.writeInt8(4);
        filer.writeString(L"");
        filer.writeString(L"");
        filer.writeHardPointerId(AcDbObjectId::kNull);
        // A negative count is an error of its own and must not pass for an empty list.
        filer.writeInt32(-1);
        WexloWohnungRecord read;
        EXPECT_EQ(readInto(read, filer), Acad::eFilerError);
    }
    {
        // A count far beyond the stream ends at the stream's end.
        AcDbDwgMemoryFiler filer;
        WexloWohnungRecord().AcDbObject::dwgOutFields(&filer);
        filer.writeInt32(2);
        filer.writeInt8(4);
        filer.writeString(L"");
        filer.writeString(L"");
        filer.writeHardPointerId(AcDbObjectId::kNull);
        // The children have to be read one by one until the filer reports its end; storage
        // reserved for the whole count up front would run to gigabytes.
        filer.writeInt32(2000000000);
        WexloWohnungRecord read;
        EXPECT_EQ(readInto(read, filer), Acad::eEndOfObject);
    }
    {
        AcDbDwgMemoryFiler filer;
        writeComponentHead(filer, 4);
        // Takes the place of the point count of the first contour, the next item after the vector.
        filer.writeInt32(-5);
        WexloRaumbauteilRecord read;
        EXPECT_EQ(readInto(read, filer), Acad::eFilerError);
    }
}

TEST_F(WexloTest, DxfFileFilersAreRefusedAndOtherFilersCarryMarkersAndVersions)
{
    WexloRaumRecord room;
    {
        // File filers are turned away in both directions. Writing must refuse before the first
        // group, hence the item count of 0 even for the base level.
        AcDbDxfMemoryFiler file(AcDb::kFileFiler);
        EXPECT_EQ(room.dxfOutFields(&file), Acad::eNotImplementedYet);
        EXPECT_EQ(file.itemCount(), 0);
        EXPECT_EQ(room.dxfInFields(&file), Acad::eBadDxfSequence);
        // The reader also leaves its error and message in the filer, not just in the return value.
        EXPECT_EQ(file.filerStatus(), Acad::eBadDxfSequence);
        EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");
    }
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(room.dxfOutFields(&copy), Acad::eOk);
    resbuf* chain = copy.items();
    std::vector<std::pair<int, std::wstring>> items;
    // Only markers and 32-bit integers are collected, so other groups do not matter to the
    // comparison. The strings are copied into the vector before the chain is released.
    for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
        if (rb->restype == AcDb::kDxfSubclass)
            items.emplace_back(rb->restype, rb->resval.rstring);
        else if (rb->restype == AcDb::kDxfInt32)
            items.emplace_back(rb->restype, std::to_wstring(rb->resval.rlong));
    }
    acutRelRb(chain);
    // Each level writes its marker and then its version, the base level before the room.
    const std::vector<std::pair<int, std::wstring>> expected = {
        {100, L"WexloBaseRecord"}, {90, L"2"}, {100, L"WexloRaumRecord"}, {90, L"7"}};
    EXPECT_EQ(items, expected);
    copy.rewind();
    WexloRaumRecord read;
    EXPECT_EQ(read.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(read.getVersion(), 2);
    EXPECT_EQ(read.getRecordVersion(), 7);

    // A bag filer gets no version groups at all, in contrast to the copy filer above.
    AcDbDxfMemoryFiler bag(AcDb::kBagFiler);
    ASSERT_EQ(room.dxfOutFields(&bag), Acad::eOk);
    for (int code : groups(bag))
        EXPECT_NE(code, AcDb::kDxfInt32);
    // Without groups 90 the current versions are assumed.
    bag.rewind();
    WexloRaumRecord fromBag;
    EXPECT_EQ(fromBag.dxfInFields(&bag), Acad::eOk);
    EXPECT_EQ(fromBag.getRecordVersion(), 7);
}

TEST_F(WexloTest, DxfReadingNeedsEveryMarkerAndRefusesNewerVersions)
{
    AcDbDxfMemoryFiler plain(AcDb::kCopyFiler);
    // Writes the host object's level alone, so the reader already misses the marker of the base
    // level.
    WexloRaumbauteilRecord().AcDbObject::dxfOutFields(&plain);
    plain.rewind();
    WexloRaumbauteilRecord noMarker;
    EXPECT_EQ(noMarker.dxfInFields(&plain), Acad::eBadDxfSequence);

    // The base level alone: the component's marker is missing.
    AcDbDxfMemoryFiler baseOnly(AcDb::kCopyFiler);
    WexloRaumbauteilRecord().WexloBaseRecord::dxfOutFields(&baseOnly);
    baseOnly.rewind();
    WexloRaumbauteilRecord noLevelMarker;
    EXPECT_EQ(noLevelMarker.dxfInFields(&baseOnly), Acad::eBadDxfSequence);

    AcDbDxfMemoryFiler newer(AcDb::kCopyFiler);
    WexloRaumbauteilRecord().WexloBaseRecord::dxfOutFields(&newer);
    // The base level is complete and the component's marker is right; version 5 is one above the
    // current 4 and is the only reason left to refuse.
    newer.writeString(AcDb::kDxfSubclass, L"WexloRaumbauteilRecord");
    newer.writeInt32(AcDb::kDxfInt32, 5);
    newer.rewind();
    WexloRaumbauteilRecord refused;
    EXPECT_EQ(refused.dxfInFields(&newer), Acad::eMakeMeProxy);
}
