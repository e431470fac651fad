// The duct's connection end and cut-out records: connector kinds, on-radius and fitting length,
// their DWG and DXF records and a connector record that is a proxy.
#include "DravikTestFixture.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbProxyObject.h>
#include <acad/AcDbXrecord.h>
#include <acad/resbuf.h>

#include <numbers>

using DuctConnectionEnd = DravikTest;

// Checks the records of a duct's ends and cut-outs: how one flag word yields the connector kind,
// how on-radius and fitting length share a value, and what goes into the DWG and DXF streams. The
// round trips write a record to a memory filer, rewind it and read it into a fresh object, so
// whatever comes back was in the stream or was derived while reading. Cut-outs also depend on
// their part, which supplies the profile for their radius and wall offset and has to be told of
// changes.
TEST_F(DuctConnectionEnd, NewEndStartsWithoutConnectorCapOrLengths)
{
    const qenDbDuctAnschluss end;
    EXPECT_EQ(end.getFlags(), 0);
    EXPECT_EQ(end.getAnschlussTyp(), eKeinVerbinder);
    EXPECT_FALSE(end.hasDeckel());
    EXPECT_EQ(end.getPasslaenge(), 0.0);
    EXPECT_EQ(end.getOnRadius(), 0.0);
    EXPECT_EQ(end.getVerbinderLineWeight(), 25);
    EXPECT_EQ(end.getVerbinderColor().colorIndex(), 7);
    EXPECT_EQ(end.getSecondColor().colorIndex(), 7);
}

TEST_F(DuctConnectionEnd, ConnectorKindIsReadFromTheFlagWordInItsOrder)
{
    struct Case {
        std::uint16_t flags;
        lueftungAnschlussProperty kind;
    };
    // The first three words carry two bits each to show which is tested first: 0x004 beats 0x008,
    // 0x008 beats 0x010, and 0x010 beats 0x002. The bits 0x001, 0x080 and 0x100 name no connector
    // by themselves.
    for (const Case& c : {Case{0x004 | 0x008, eMuffe}, Case{0x008 | 0x010, eSchaft}, Case{0x010 | 0x002, eVerbinderDefinition},
                          Case{0x002, eRahmenverbinder}, Case{0x100, eKeinVerbinder}, Case{0x080, eKeinVerbinder},
                          Case{0x001, eKeinVerbinder}}) {
        qenDbDuctAnschluss end;
        end.setFlags(c.flags);
        EXPECT_EQ(end.getAnschlussTyp(), c.kind) << std::hex << c.flags;
    }
    // A cap parks a frame connector and gives it back when it goes.
    qenDbDuctAnschluss end;
    end.setAnschlussTyp(eRahmenverbinder);
    end.setHasDeckel(true);
    // The cap sets 0x001 and moves the frame connector's 0x002 to 0x100, giving 0x101. Taking the
    // cap off moves it back, so the kind survives without a field of its own.
    EXPECT_EQ(end.getFlags(), 0x101);
    EXPECT_EQ(end.getAnschlussTyp(), eKeinVerbinder);
    EXPECT_FALSE(end.isFree());
    end.setHasDeckel(false);
    EXPECT_EQ(end.getAnschlussTyp(), eRahmenverbinder);
    EXPECT_TRUE(end.isFree());

    // A kind outside 0 to 4 changes nothing, also through the part.
    for (int kind : {5, -1}) {
        end.setAnschlussTyp(static_cast<lueftungAnschlussProperty>(kind));
        // 0x002 is the frame connector left from the steps above, so a kind that cleared the bits
        // before checking its range would show here.
        EXPECT_EQ(end.getFlags(), 0x002) << kind;
    }
    auto duct = straightDuct(1, 1000.0);
    duct->setAnschlussTyp(eMuffe, -1);
    // The index -1 addresses all ends. The part answers eOk for the unknown kind although nothing
    // is stored, so callers can't learn from the status that it was ignored.
    EXPECT_EQ(duct->setAnschlussTyp(static_cast<lueftungAnschlussProperty>(9), -1), Acad::eOk);
    EXPECT_EQ(duct->getKanalAnschluss(1)->getAnschlussTyp(), eMuffe);
}

TEST_F(DuctConnectionEnd, OneFieldHoldsEitherTheOnRadiusOrTheFittingLength)
{
    qenDbDuctAnschluss end;
    end.setOnRadius(250.0);
    EXPECT_EQ(end.getOnRadius(), 250.0);
    EXPECT_TRUE(end.isOnRadius());
    EXPECT_EQ(end.getPasslaenge(), 0.0);
    // The later setter wins: storing the length 40 wipes the radius 250, and the on-radius state
    // goes with it.
    end.setPasslaenge(40.0);
    EXPECT_EQ(end.getOnRadius(), 0.0);
    EXPECT_FALSE(end.isOnRadius());
    EXPECT_EQ(end.getPasslaenge(), 40.0);

    // A cut-out keeps its radius positive and answers it negated.
    qenDbDuctAusschnitt cut;
    cut.setOnRadius(150.0);
    EXPECT_TRUE(cut.isOnRadius());
    EXPECT_EQ(cut.getOnRadius(), -150.0);
}

TEST_F(DuctConnectionEnd, FileFilerWritesOnlyTheRecordIdAndTheOwnersComeBack)
{
    // record in a dictionary in a dictionary of the named objects dictionary
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    // Builds the owner chain SET, DICT, REC. Each dictionary must stay open for write until its
    // entry is added, and the database owns the new objects from then on, so they are closed and
    // not deleted.
    auto* set = new AcDbDictionary();
    AcDbObjectId setId;
    ASSERT_EQ(nod->setAt(L"SET", set, setId), Acad::eOk);
    nod->close();
    auto* dict = new AcDbDictionary();
    AcDbObjectId dictId;
    ASSERT_EQ(set->setAt(L"DICT", dict, dictId), Acad::eOk);
    set->close();
    auto* record = new AcDbXrecord();
    AcDbObjectId recordId;
    ASSERT_EQ(dict->setAt(L"REC", record, recordId), Acad::eOk);
    dict->close();
    record->close();

    qenDbDuctAnschluss end;
    end.setVerbindungsTyp(KanalflanschRechteckig);
    // Only the record is given; the dictionary and the set are found by walking up the owners,
    // which needs the chain to be in the database already.
    end.setRecIdVerbinder(recordId);
    EXPECT_EQ(end.storedDictIdVerbinder(), dictId);
    EXPECT_EQ(end.storedSetIdVerbinder(), setId);
    end.setFlags(0x004);
    end.setPasslaenge(35.0);

    for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kUndoFiler}) {
        AcDbDwgMemoryFiler written(type, db);
        ASSERT_EQ(end.dwgOutFields(&written), Acad::eOk);
        AcDbDwgMemoryFiler expected(type, db);
        // The expected stream is put together by hand after the base fields, so the byte
        // comparison fixes the order: record id, flags as a 16-bit integer, then the length.
        end.writeDwgFields(&expected);
        expected.writeHardPointerId(recordId);
        // The undo stream also carries the two owner ids between the record id and the flags. A
        // reader has to make the same distinction by filer type or it would take an id for the
        // flags.
        if (type != AcDb::kFileFiler) {
            expected.writeHardPointerId(dictId);
            expected.writeHardPointerId(setId);
        }
        expected.writeInt16(0x004);
        expected.writeDouble(35.0);
        EXPECT_EQ(written.data(), expected.data()) << type;
    }

    AcDbDwgMemoryFiler file(AcDb::kFileFiler, db);
    ASSERT_EQ(end.dwgOutFields(&file), Acad::eOk);

    file.rewind();
    // The file stream held no owner ids, so the two that come back were derived again from the
    // record's owners.
    qenDbDuctAnschluss read;
    ASSERT_EQ(read.dwgInFields(&file), Acad::eOk);
    EXPECT_EQ(read.getRecIdVerbinder(), recordId);
    EXPECT_EQ(read.storedDictIdVerbinder(), dictId);
    EXPECT_EQ(read.storedSetIdVerbinder(), setId);
    EXPECT_EQ(read.getFlags(), 0x004);
    EXPECT_EQ(read.getPasslaenge(), 35.0);
    // Not parts-data records: the getters answer null and keep what is stored.
    EXPECT_TRUE(read.getDictIdVerbinder().isNull());
    EXPECT_EQ(read.storedDictIdVerbinder(), dictId);
}

TEST_F(DuctConnectionEnd, RoundEndWithoutNominalSizeTakesItsDiameter)
{
    qenDbDuctAnschluss end;
    end.setVerbindungsTyp(KanalflanschRund);
    // A nominal size of 0 counts as not set. After the round trip both the nominal size and the
    // diameter are 160.
    end.setDn(0.0);
    end.setDurchmesser(160.0);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(end.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbDuctAnschluss read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.getDn(), 160.0);
    EXPECT_EQ(read.getDurchmesser(), 160.0);
}

TEST_F(DuctConnectionEnd, ProxyConnectorRecordIsReadThroughAndPassedOnAs301)
{
    auto* proxy = new AcDbProxyObject();
    // The proxy keeps the class name of a connector record whose class is not loaded, so the id is
    // valid but does not open as that class.
    proxy->setOriginalClass({L"qenDbVerbinderDictRecord", L"QENDBVERBINDERDICTRECORD", L"Dravik", 1, false});
    AcDbObjectId proxyId;
    ASSERT_EQ(db->addAcDbObject(proxyId, proxy), Acad::eOk);
    proxy->close();

    auto duct = straightDuct(1, 1500.0);
    duct->getKanalAnschluss(0)->setRecIdVerbinder(proxyId);
    duct->getKanalAnschluss(0)->setFlags(0x010);
    // This value lies behind the proxy's id in the stream, so its arrival shows that reading went
    // on after the proxy was met.
    duct->getKanalAnschluss(1)->setPasslaenge(12.0);
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler, db);
    ASSERT_EQ(duct->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbDuct read;
    // The status asks the database to keep the part itself as a proxy. It is reported only after
    // all fields are read; stopping early would leave the filer in the middle of the record.
    EXPECT_EQ(read.dwgInFields(&filer), Acad::eMakeMeProxy);
    EXPECT_TRUE(filer.atEnd());  // the whole record was read
    ASSERT_EQ(read.getAnschlussCount(false), 2);
    EXPECT_EQ(read.getKanalAnschluss(0)->getFlags(), 0x010);
    EXPECT_EQ(read.getKanalAnschluss(1)->getPasslaenge(), 12.0);
}

TEST_F(DuctConnectionEnd, EndDxfRecordFollowsTheBaseRecord)
{
    qenDbDuctAnschluss end;
    end.setVerbindungsTyp(KanalflanschOval);
    end.setFlags(0x009);
    end.setPasslaenge(22.5);
    AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(end.dxfOutFields(&filer), Acad::eOk);
    resbuf* items = filer.items();
    std::vector<int> codes;
    for (resbuf* rb = items; rb != nullptr; rb = rb->rbnext)
        codes.push_back(rb->restype);
    // The codes are copied first, because the list is released here.
    acutRelRb(items);
    ASSERT_GE(codes.size(), 3u);
    // 340 is a hard pointer, 70 a 16-bit integer and 40 a double: the connector record, the flags
    // and the length, in the DWG order. Only the tail is compared, so the base record may change
    // its own groups.
    EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()), (std::vector<int>{340, 70, 40}));
    filer.rewind();
    qenDbDuctAnschluss read;
    ASSERT_EQ(read.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.getFlags(), 0x009);
    EXPECT_EQ(read.getPasslaenge(), 22.5);
    EXPECT_EQ(read.getVerbindungsTyp(), KanalflanschOval);
}

TEST_F(DuctConnectionEnd, CutOutKeepsItsWallOffsetOnlyOnAFlatWall)
{
    constexpr double pi = std::numbers::pi;
    struct Case {
        eVerbindungsTyp profile;
        double width;
        double height;
        double rotation;
        double y;
    };
    // A round wall is never flat, so the offset 40 becomes 0. An oval of 500 x 200 is flat at a
    // quarter turn and curved at 0, while one of 200 x 500 is flat at a half turn, so the longer
    // side decides. A rectangular wall keeps the offset even at the odd angle 1.0.
    const Case cases[] = {
        {KanalflanschRund, 200, 200, 0.0, 0.0},          {KanalflanschRund, 200, 200, pi / 2, 0.0},
        {KanalflanschOval, 500, 200, pi / 2, 40.0},      {KanalflanschOval, 500, 200, 0.0, 0.0},
        {KanalflanschOval, 200, 500, pi, 40.0},          {KanalflanschRechteckig, 400, 200, 1.0, 40.0},
    };
    for (const Case& c : cases) {
        auto duct = straightDuct(c.profile == KanalflanschRund ? 100 : c.profile == KanalflanschOval ? 50 : 1, 1500.0,
                                 c.profile, c.width, c.height);
        qenDbDuctAusschnitt* cut = duct->addAusschnitt();
        ASSERT_TRUE(cut->setLocalCoordinates(300.0, 40.0, c.rotation, true));
        double x = 0.0;
        double y = 0.0;
        double rotation = 0.0;
        cut->getLocalCoordinates(x, y, rotation);
        EXPECT_EQ(x, 300.0);
        EXPECT_EQ(y, c.y) << c.profile << " " << c.rotation;
        // The rotation is kept unchanged even where the offset is dropped.
        EXPECT_EQ(rotation, c.rotation);
    }
}

TEST_F(DuctConnectionEnd, CutOutReadTakesItsRadiusFromThePartsFirstEnd)
{
    struct Case {
        eVerbindungsTyp profile;
        double rotation;
        double onRadius;
    };
    // The radius is half the size of the part's first end, negated: the round 160 gives -80, and
    // the oval with height 200 gives -100 at rotation 0. The oval at rotation 1.0 and the
    // rectangular duct give 0. The cut-out itself is never given a radius here, so the value
    // arises on reading.
    for (const Case& c : {Case{KanalflanschRund, 1.0, -80.0}, Case{KanalflanschOval, 0.0, -100.0},
                          Case{KanalflanschOval, 1.0, 0.0}, Case{KanalflanschRechteckig, 0.0, 0.0}}) {
        auto duct = straightDuct(1, 1500.0, c.profile, 160.0, 200.0);
        qenDbDuctAusschnitt* cut = duct->addAusschnitt();
        cut->setLocalCoordinates(300.0, 0.0, c.rotation, false);
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(duct->dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        qenDbDuct read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        ASSERT_EQ(read.getAusschnittCount(), 1);
        EXPECT_EQ(read.getKanalAusschnitt(0)->getOnRadius(), c.onRadius) << c.profile;
    }
}

TEST_F(DuctConnectionEnd, MarkedCutOutFilesNothingOfItsOwn)
{
    qenDbDuctAusschnitt cut;
    cut.setMarkedForRemoval(true);
    AcDbDwgMemoryFiler dwg(AcDb::kCopyFiler);
    // The call succeeds although nothing is written, not even the base fields, so the status does
    // not tell a reader whether a record follows.
    EXPECT_EQ(cut.dwgOutFields(&dwg), Acad::eOk);
    EXPECT_TRUE(dwg.data().empty());
    AcDbDxfMemoryFiler dxf(AcDb::kCopyFiler);
    EXPECT_EQ(cut.dxfOutFields(&dxf), Acad::eOk);
    EXPECT_EQ(dxf.items(), nullptr);
}

TEST_F(DuctConnectionEnd, AssigningARoundCutOutKeepsTheTargetsHeight)
{
    qenDbDuctAusschnitt round;
    round.setVerbindungsTyp(KanalflanschRund);
    round.setDurchmesser(250.0);
    round.setFlags(0x004);
    qenDbDuctAusschnitt target;
    target.setHoehe(300.0);
    // A round source has no height to give, so the target's 300 stays. Its nominal size arrives as
    // 250 although only the diameter was set, and the flag 0x004 stays behind.
    target = round;
    EXPECT_EQ(target.getHoehe(), 300.0);
    EXPECT_EQ(target.getDn(), 250.0);
    EXPECT_EQ(target.getFlags(), 0);  // no connector data
}

TEST_F(DuctConnectionEnd, CutOutSettersAssertWriteAccessOnTheirPart)
{
    auto duct = straightDuct(1, 1500.0);
    duct->addAusschnitt();
    // The part must be in the drawing for its modified state to count; release hands it over to
    // the database.
    const AcDbObjectId id = addToModelSpace(duct.release());
    struct Case {
        const char* name;
        void (*set)(qenDbDuctAusschnitt&);
    };
    const Case cases[] = {
        {"setOnRadius", [](qenDbDuctAusschnitt& c) { c.setOnRadius(150.0); }},
        {"setPosition", [](qenDbDuctAusschnitt& c) { c.setPosition(AcGePoint3d(1.0, 2.0, 3.0)); }},
        {"setTangential", [](qenDbDuctAusschnitt& c) { c.setTangential(true); }},
    };
    for (const Case& c : cases) {
        // Opening the part anew for each case starts it unmodified, and the pointer closes it at
        // the end of the pass, so one setter can't hide the lack of another.
        AcDbObjectPointer<qenDbDuct> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        ASSERT_FALSE(part->isModified()) << c.name;
        // The setter is called on the cut-out, so the part can be marked only through the
        // cut-out's link to its parent.
        c.set(*part->getKanalAusschnitt(0));
        EXPECT_TRUE(part->isModified()) << c.name;
    }
}

TEST_F(DuctConnectionEnd, CutOutsOfAPartWithoutEndsReadTheirRadiusFromTheNewList)
{
    // Without ends the common index of ends and cut-outs starts at the first cut-out, which then
    // takes the place of the first end.
    qenDbDuct source;
    qenDbDuctAusschnitt* round = source.addAusschnitt();
    round->setVerbindungsTyp(KanalflanschRund);
    round->setDurchmesser(160.0);
    AcDbDwgMemoryFiler filer(AcDb::kUndoFiler);
    ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);

    // Index 0 of the part is the first new cut-out, not the part's old one.
    qenDbDuct read;
    qenDbDuctAusschnitt* old = read.addAusschnitt();
    old->setVerbindungsTyp(KanalflanschRund);
    // The old cut-out would give -150, half of 300, so the -80 expected below can only come from
    // the cut-out just read.
    old->setDurchmesser(300.0);
    filer.rewind();
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    // Reading replaces the part's cut-outs; it does not add to them.
    ASSERT_EQ(read.getAusschnittCount(), 1);
    EXPECT_EQ(read.getKanalAusschnitt(0)->getOnRadius(), -80.0);
}
