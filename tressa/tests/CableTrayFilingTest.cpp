// Filing of the cable-tray part: the DWG record's field order, versions, the saved strings, the
// DXF filers, surplus and negative list counts, marked cut-outs, ends and cut-outs, and copying.
#include "TressaTestFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/resbuf.h>
#include <halcore/CLogger.h>

#include <cfloat>

namespace {

// A tray record written item by item: the medium object's record of base, then the tray's own
// fields as given.
struct RecordFields {
    // Version 2 is the lowest for which writeRecord appends the two strings, and then only for a
    // file filer; a record of version 1 ends at the cover flag.
    int version = 2;
    int typ = 1;
    // Both counts are written exactly as given, negative ones included. The loops then add no
    // items, so a count of -1 is followed directly by the next field.
    int ends = 2;
    int cutOuts = 0;
    std::wstring setName = L"SET";
    std::wstring dictId = L"{DICT}";
};

// Spells the record out independently of the tray's own dwgOutFields, so that a test can file
// versions and counts that a tray would not write itself. The sequence has to match what
// dwgInFields reads item for item, since the stream is read back strictly in order.
void writeRecord(AcDbDwgMemoryFiler& filer, const RecordFields& fields)
{
    qenDbCableTray base;
    // The qualified call bypasses virtual dispatch and writes the medium object's part alone. An
    // unqualified call would write the whole tray record, and the tray's fields would then appear
    // twice.
    base.qenDbMediumObject::dwgOutFields(&filer);
    filer.writeInt32(fields.version);
    filer.writeInt32(fields.typ);
    filer.writeInt32(1);
    // Parameter 0 is the length, 1500, which agrees with end 1 being placed at x = 1500 below.
    for (int i = 0; i < 32; ++i)
        filer.writeDouble(i == 0 ? 1500.0 : 0.0);
    for (int i = 0; i < 8; ++i)
        filer.writeInt32(i);
    filer.writeVector3d(AcGeVector3d(0.0, 0.0, 30.0));
    filer.writeInt32(fields.ends);
    for (int i = 0; i < fields.ends; ++i) {
        qenDbCableTrayAnschluss end;
        // End 0 looks back along -X and every later end along +X, spaced 1500 apart, so the ends
        // of a five-ended record lie at x = 0, 1500, 3000, 4500 and 6000.
        tressatest::placeEnd(end, AcGePoint3d(i * 1500.0, 0.0, 0.0), i == 0 ? -AcGeVector3d::kXAxis : AcGeVector3d::kXAxis,
                             AcGeVector3d::kZAxis, 300.0, 60.0);
        // End 1 alone gets a negative length, which shows the difference between the stored value
        // and the one getPasslaenge returns.
        end.setPasslaenge(i == 1 ? -5.0 : 0.0);
        end.dwgOutFields(&filer);
    }
    filer.writeInt32(fields.cutOuts);
    for (int i = 0; i < fields.cutOuts; ++i) {
        qenDbCableTrayAusschnitt cut;
        // The x coordinate identifies the cut-out: index 0 lies at 100 and index 31 at 131, so a
        // test can tell which ones survived a read.
        cut.setLocalCoordinates(100.0 + i, 10.0, 0.5, false);
        cut.dwgOutFields(&filer);
    }
    // These three come back as getBauteilBezug 7, getIndexOpenSide 1 and hasDeckel true. A new
    // tray has open side 2 and no cover, so the values also show that the reader was still in step
    // after both lists.
    filer.writeInt16(7);
    filer.writeInt8(1);
    filer.writeBool(true);
    // The reader applies the same condition. Strings written for a copy or undo filer, or for
    // version 1, would be left over in the stream and fail the end check in readRecord.
    if (fields.version >= 2 && filer.filerType() == AcDb::kFileFiler) {
        filer.writeString(fields.setName);
        filer.writeString(fields.dictId);
    }
}

// Writes a record, rewinds and reads it into a new tray, which is returned even when the read
// fails; callers have to look at status before relying on its contents.
std::unique_ptr<qenDbCableTray> readRecord(const RecordFields& fields, Acad::ErrorStatus& status,
                                           AcDb::FilerType type = AcDb::kFileFiler)
{
    AcDbDwgMemoryFiler filer(type);
    writeRecord(filer, fields);
    filer.rewind();
    auto tray = std::make_unique<qenDbCableTray>();
    status = tray->dwgInFields(&filer);
    // A refused read may stop in the middle of the record, so the stream has to be used up only
    // after a successful one.
    if (status == Acad::eOk) {
        EXPECT_TRUE(filer.atEnd());
    }
    return tray;
}

// The level has to match exactly, the text may occur anywhere in the message. The logger is shared
// by the whole process, so a test should clear the entries first or it may find a message from an
// earlier one.
bool logged(const wchar_t* level, const wchar_t* text)
{
    for (const CLogger::Entry& entry : CLogger::GetInstance()->GetEntries()) {
        if (entry.level == level && entry.message.Find(text) >= 0)
            return true;
    }
    return false;
}

// Flattens the filer's chain into pairs that can be compared with ==. Items other than group 100
// keep their code but get an empty string, so a version item compares as {90, ""} whatever its
// number.
std::vector<std::pair<int, std::wstring>> itemsOf(const AcDbDxfMemoryFiler& filer)
{
    std::vector<std::pair<int, std::wstring>> items;
    resbuf* list = filer.items();
    // resval is a union, so rstring may be read only where the group code says that the item holds
    // a string; for an integer item it would be a meaningless pointer.
    for (resbuf* rb = list; rb != nullptr; rb = rb->rbnext)
        items.emplace_back(rb->restype, rb->restype == 100 ? std::wstring(rb->resval.rstring) : std::wstring());
    // The chain is released here, after the strings have been copied into the vector, so nothing
    // returned points into it.
    acutRelRb(list);
    return items;
}

}  // namespace

using CableTrayFiling = TressaTest;

// Gives the tray values that can be told apart, builds the expected stream by hand and compares
// the two byte by byte. A change to the field order or to an item's width fails here, as it would
// make existing records unreadable.
TEST_F(CableTrayFiling, DwgRecordHasItsFieldsInContractOrder)
{
    auto tray = straightTray(1500.0, 300.0, 60.0);
    tray->setBauteilStyle(eKabelleiter);
    tray->setParameterDouble(7, 7.5);
    tray->setParameterInt(5, 9);
    tray->setBauteilBezug(static_cast<enBezugType>(7));
    tray->setIndexOpenSide(1);
    tray->setHasDeckel(true);
    tray->getKanalAnschluss(0)->setHasDeckel(true);
    tray->getKanalAnschluss(1)->setPasslaenge(40.0);
    tray->updateGeometry();
    qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
    cut->setBreite(100.0);
    cut->setHoehe(50.0);
    cut->setLocalCoordinates(300.0, 5.0, 1.5, false);
    cut->setHasDeckel(true);
    tray->addAusschnitt()->setMarkedErased(true);

    AcDbDwgMemoryFiler actual(AcDb::kFileFiler);
    ASSERT_EQ(tray->dwgOutFields(&actual), Acad::eOk);

    AcDbDwgMemoryFiler expected(AcDb::kFileFiler);
    // The medium object's part is taken from the same tray, so any difference found lies in the
    // tray's own fields.
    tray->qenDbMediumObject::dwgOutFields(&expected);
    expected.writeInt32(2);
    expected.writeInt32(1);
    expected.writeInt32(1);
    for (int i = 0; i < 32; ++i) {
        // Index 0 is the length, 1 to 4 are height and width of the two ends, 7 is the 7.5 set
        // above, and 21 and 22 hold the defaults 200 and 20. The 23 values given leave indices 23
        // to 31 at zero.
        const double defaults[32] = {1500.0, 60.0, 300.0, 60.0, 300.0, 0.0, 0.0, 7.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                                     0.0,    0.0,  0.0,   0.0, 0.0,   0.0, 200.0, 20.0};
        expected.writeDouble(defaults[i]);
    }
    // The 9 at index 5 comes from setParameterInt(5, 9) above; the other seven parameters were not
    // set.
    for (int value : {0, 0, 0, 0, 0, 9, 0, 0})
        expected.writeInt32(value);
    expected.writeVector3d(AcGeVector3d(0.0, -150.0, 0.0));  // kind 7: X of end 0 (-Y) times half the width
    expected.writeInt32(2);
    for (int i = 0; i < 2; ++i) {
        // An end is its common connection fields, then a flag word that is 1 for the capped end 0,
        // then the fitting length, 40 for end 1.
        tray->getKanalAnschluss(i)->writeDwgFields(&expected);
        expected.writeInt16(i == 0 ? 1 : 0);
        expected.writeDouble(i == 0 ? 0.0 : 40.0);
    }
    expected.writeInt32(1);  // the marked cut-out is neither counted nor written
    cut->writeDwgFields(&expected);
    expected.writeDouble(1.5);
    expected.writePoint3d(AcGePoint3d(300.0, 5.0, 0.0));  // no flag word, no fitting length
    expected.writeInt16(7);
    expected.writeInt8(1);
    expected.writeBool(true);
    // Version 2 in a file filer holds both strings even when they are empty; leaving them out
    // would shift whatever is read next.
    expected.writeString(std::wstring());
    expected.writeString(std::wstring());
    const auto& a = actual.data();
    const auto& b = expected.data();
    std::size_t first = 0;
    // Finds the first differing byte for the failure message. The sizes are compared separately,
    // because a stream that is merely a shorter prefix of the expected one would show no
    // difference here.
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(first, a.size()) << "streams differ from byte " << first;
}

TEST_F(CableTrayFiling, ANewTrayReadsBackWithItsDefaults)
{
    qenDbCableTray fresh;
    EXPECT_EQ(fresh.getBauteilTyp(), -1);
    EXPECT_EQ(fresh.getBauteilArt(), -1);
    EXPECT_EQ(fresh.getIndexOpenSide(), 2);
    EXPECT_FALSE(fresh.hasDeckel());
    EXPECT_TRUE(fresh.isGraphicsDirty());
    EXPECT_TRUE(qenDbCableTray::isUndefined(fresh.getMittelpunkt()));
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(fresh.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbCableTray read;
    // Parameter 21 and the open side are moved off their defaults first, so the later checks for
    // 200 and 2 prove that the read overwrites what the tray held.
    read.setParameterDouble(21, 1.0);
    read.setIndexOpenSide(0);
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_TRUE(filer.atEnd());
    EXPECT_EQ(read.getVersion(), 2);
    EXPECT_EQ(read.getBauteilTyp(), -1);
    EXPECT_EQ(read.getBauteilStyle(), eKabelrinne);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(read.getParameterDouble(i), i == 21 ? 200.0 : i == 22 ? 20.0 : 0.0) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read.getParameterInt(i), 0) << i;
    EXPECT_EQ(read.getBezugOffset(), AcGeVector3d(0.0, 0.0, 0.0));
    EXPECT_EQ(read.getIndexOpenSide(), 2);
    EXPECT_FALSE(read.hasDeckel());
}

// Files the same fields through three filer types, then writes the tray out and reads it again, so
// both directions have to agree on when the strings are present.
TEST_F(CableTrayFiling, TheSavedStringsTravelOnlyThroughFileFilers)
{
    for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler}) {
        RecordFields fields;
        Acad::ErrorStatus status = Acad::eOk;
        auto tray = readRecord(fields, status, type);  // checks that the whole record was read
        ASSERT_EQ(status, Acad::eOk) << type;
        const bool file = type == AcDb::kFileFiler;
        EXPECT_STREQ(tray->storedPartsSetName().GetString(), file ? L"SET" : L"") << type;
        EXPECT_STREQ(tray->storedPartDictStrId().GetString(), file ? L"{DICT}" : L"") << type;

        // Written back: the stored names stand in for a parts set that cannot be reached.
        AcDbDwgMemoryFiler out(type);
        ASSERT_EQ(tray->dwgOutFields(&out), Acad::eOk);
        out.rewind();
        qenDbCableTray again;
        ASSERT_EQ(again.dwgInFields(&out), Acad::eOk);
        EXPECT_TRUE(out.atEnd());
        EXPECT_STREQ(again.storedPartsSetName().GetString(), file ? L"SET" : L"") << type;
    }
}

TEST_F(CableTrayFiling, VersionOneReadsNoStringsAndVersionThreeIsRefusedLeavingTheEnds)
{
    RecordFields one;
    // The filer is a file filer, yet the record has no strings. The end check in readRecord passes
    // only if the reader goes by the version in the record and not by the filer type alone.
    one.version = 1;
    Acad::ErrorStatus status = Acad::eOk;
    auto tray = readRecord(one, status);
    ASSERT_EQ(status, Acad::eOk);
    EXPECT_EQ(tray->getVersion(), 1);
    EXPECT_TRUE(tray->storedPartsSetName().IsEmpty());
    EXPECT_TRUE(tray->hasDeckel());
    EXPECT_EQ(tray->getIndexOpenSide(), 1);
    EXPECT_EQ(tray->getBauteilBezug(), 7);

    // 0 and 3 lie just outside the accepted versions 1 and 2.
    for (int version : {0, 3}) {
        auto kept = straightTray(1000.0);
        AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
        RecordFields fields;
        fields.version = version;
        // The record has four ends and the kept tray two, and the record's end 1 lies at x = 1500
        // instead of 1000, so a read that replaced the ends before refusing the version would show
        // in the checks below.
        fields.ends = 4;
        writeRecord(filer, fields);
        filer.rewind();
        EXPECT_EQ(kept->dwgInFields(&filer), Acad::eMakeMeProxy) << version;
        EXPECT_EQ(static_cast<int>(Acad::eMakeMeProxy), 301);
        EXPECT_EQ(kept->getAnschlussCount(false), 2) << version;
        EXPECT_EQ(kept->getBauteilTyp(), eKabelKanal) << version;
        EXPECT_EQ(kept->endpoint(), AcGePoint3d(1000.0, 0.0, 0.0));
    }
}

TEST_F(CableTrayFiling, SurplusEndsAndCutOutsAreReadDroppedAndLogged)
{
    // Removes messages of earlier tests, which could otherwise satisfy the two log checks below.
    CLogger::GetInstance()->ClearEntries();
    RecordFields fields;
    // One more than the 4 ends and 32 cut-outs a tray keeps. The surplus items still have to be
    // read from the stream, or the fields behind the lists would be taken from the wrong place.
    fields.ends = 5;
    fields.cutOuts = 33;
    Acad::ErrorStatus status = Acad::eOk;
    auto tray = readRecord(fields, status);  // checks that the whole record was read
    ASSERT_EQ(status, Acad::eOk);
    EXPECT_EQ(tray->getAnschlussCount(false), 4);
    EXPECT_EQ(tray->getAusschnittAnzahl(), 32);
    EXPECT_TRUE(tray->hasDeckel()) << "the fields after the lists are read in step";
    EXPECT_STREQ(tray->storedPartsSetName().GetString(), L"SET");
    EXPECT_TRUE(logged(L"WARNING", L"connection ends beyond the part's slots dropped (5 in the record, 4 kept)"));
    EXPECT_TRUE(logged(L"WARNING", L"cut-outs beyond the part's slots dropped (33 in the record, 32 kept)"));
    for (int i = 0; i < 4; ++i) {
        // Ends created by a read have to belong to the tray that read them and be numbered by
        // their slot, just like ends that were added by a call.
        EXPECT_EQ(tray->getKanalAnschluss(i)->getParent(), tray.get());
        EXPECT_EQ(tray->getKanalAnschluss(i)->getSwpNr(), i);
    }
    double x = 0.0, y = 0.0;
    tray->getKanalAusschnitt(31)->getLocalCoordinatesIntern(x, y);
    // 100 + 31 = 131, so the first 32 cut-outs are kept in order and the last one, at 132, is
    // dropped.
    EXPECT_EQ(x, 131.0);
}

TEST_F(CableTrayFiling, NegativeListCountsAreInvalidInput)
{
    // The first pair fails at the count of ends, the second only at the count of cut-outs, after
    // two valid ends have gone by.
    for (auto [ends, cuts] : {std::pair{-1, 0}, std::pair{2, -3}}) {
        auto kept = straightTray(1000.0);
        AcDbDwgMemoryFiler filer(AcDb::kFileFiler);
        RecordFields fields;
        fields.ends = ends;
        fields.cutOuts = cuts;
        writeRecord(filer, fields);
        filer.rewind();
        EXPECT_EQ(kept->dwgInFields(&filer), Acad::eInvalidInput) << ends << " " << cuts;
        EXPECT_EQ(kept->getAnschlussCount(false), 2) << "the old ends stay";
    }
}

TEST_F(CableTrayFiling, EndsKeepTheirFittingLengthAndCapButCutOutsFileNeither)
{
    RecordFields fields;
    fields.cutOuts = 1;
    Acad::ErrorStatus status = Acad::eOk;
    auto tray = readRecord(fields, status);
    ASSERT_EQ(status, Acad::eOk);
    // A negative fitting length is filed as stored and reads as 0.
    EXPECT_EQ(tray->getKanalAnschluss(1)->storedPasslaenge(), -5.0);
    EXPECT_EQ(tray->getKanalAnschluss(1)->getPasslaenge(), 0.0);

    qenDbCableTrayAusschnitt* cut = tray->getKanalAusschnitt(0);
    // Cap and length are set to values other than the defaults, so they would show after the round
    // trip if a cut-out filed them.
    cut->setHasDeckel(true);
    cut->setPasslaenge(30.0);
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(tray->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    qenDbCableTray read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_FALSE(read.getKanalAusschnitt(0)->hasDeckel());
    EXPECT_EQ(read.getKanalAusschnitt(0)->storedPasslaenge(), 0.0);
    // The 0.5 given by writeRecord has now passed through two records, so rotation is filed
    // although cap and fitting length are not.
    EXPECT_EQ(read.getKanalAusschnitt(0)->getRotation(), 0.5);
}

TEST_F(CableTrayFiling, DxfFileFilerIsRefusedBothWays)
{
    auto tray = straightTray(1500.0);
    AcDbDxfMemoryFiler out(AcDb::kFileFiler);
    EXPECT_EQ(tray->dxfOutFields(&out), Acad::eNotImplementedYet);
    EXPECT_EQ(static_cast<int>(Acad::eNotImplementedYet), 1);
    // The refusal comes before anything is written, so not even the medium object's items reach
    // the filer.
    EXPECT_EQ(out.itemCount(), 0);
    AcDbDxfMemoryFiler in(AcDb::kFileFiler);
    EXPECT_EQ(tray->dxfInFields(&in), Acad::eBadDxfSequence);
    EXPECT_EQ(static_cast<int>(Acad::eBadDxfSequence), 52);
    // The message tells this refusal of the filer type from a sequence error met while reading
    // items.
    EXPECT_STREQ(in.errorMessage(), L"dxfNotSupported");
}

TEST_F(CableTrayFiling, DxfRecordIsTheMarkerAndExceptForBagFilersTheVersion)
{
    auto tray = straightTray(1500.0);
    for (AcDb::FilerType type : {AcDb::kBagFiler, AcDb::kCopyFiler}) {
        AcDbDxfMemoryFiler base(type);
        tray->qenDbMediumObject::dxfOutFields(&base);
        AcDbDxfMemoryFiler filer(type);
        ASSERT_EQ(tray->dxfOutFields(&filer), Acad::eOk);
        std::vector<std::pair<int, std::wstring>> items = itemsOf(filer);
        const std::vector<std::pair<int, std::wstring>> before = itemsOf(base);
        // Guards the erase below, which would run past the end if the tray wrote fewer items than
        // the medium object; the extra one is the subclass marker.
        ASSERT_GE(items.size(), before.size() + 1);
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(before.size()));
        std::vector<std::pair<int, std::wstring>> own = {{100, L"qenDbCableTray"}};
        if (type != AcDb::kBagFiler)
            own.emplace_back(90, L"");
        EXPECT_EQ(items, own) << type;

        // And back.
        filer.rewind();
        qenDbCableTray read;
        EXPECT_EQ(read.dxfInFields(&filer), Acad::eOk) << type;
        // The bag record has no version item, yet the tray read from it reports 2 as well.
        EXPECT_EQ(read.getVersion(), 2);
    }
}

TEST_F(CableTrayFiling, DxfVersionAboveTwoOrAMissingMarkerIsRefused)
{
    auto tray = straightTray(1500.0);
    AcDbDxfMemoryFiler base(AcDb::kCopyFiler);
    tray->qenDbMediumObject::dxfOutFields(&base);
    const int baseItems = base.itemCount();
    {
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        // A valid medium object part comes first, so that the reader gets as far as the tray's own
        // marker and version, which are what is under test.
        tray->qenDbMediumObject::dxfOutFields(&filer);
        filer.writeString(AcDb::kDxfSubclass, L"qenDbCableTray");
        filer.writeInt32(static_cast<AcDb::DxfCode>(90), 3);
        filer.rewind();
        qenDbCableTray read;
        EXPECT_EQ(read.dxfInFields(&filer), Acad::eMakeMeProxy);
    }
    {
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        tray->qenDbMediumObject::dxfOutFields(&filer);
        filer.writeString(AcDb::kDxfSubclass, L"qenDbDuct");
        filer.rewind();
        qenDbCableTray read;
        EXPECT_EQ(read.dxfInFields(&filer), Acad::eBadDxfSequence);
    }
    // Confirms that the medium object does write items, so both records above had a real part in
    // front of the marker.
    EXPECT_GT(baseItems, 0);
}

TEST_F(CableTrayFiling, CutOutDxfInputNeedsItsGroupCodesAndStoresNothingOtherwise)
{
    qenDbCableTrayAusschnitt source;
    source.setLocalCoordinates(120.0, 30.0, 0.25, false);
    AcDbDxfMemoryFiler good(AcDb::kCopyFiler);
    ASSERT_EQ(source.dxfOutFields(&good), Acad::eOk);
    good.rewind();
    qenDbCableTrayAusschnitt read;
    ASSERT_EQ(read.dxfInFields(&good), Acad::eOk);
    double x = 0.0, y = 0.0, rotation = 0.0;
    read.getLocalCoordinates(x, y, rotation);
    EXPECT_EQ(x, 120.0);
    EXPECT_EQ(y, 30.0);
    EXPECT_EQ(rotation, 0.25);

    // The local point under another group code: an error, and rotation and point stay.
    AcDbDxfMemoryFiler bad(AcDb::kCopyFiler);
    // The common connection part is valid, so the error has to come from the cut-out's own items.
    // Their values 0.75, 1, 2 and 3 all differ from the 5, 6 and 0.1 held by kept, so a partly
    // stored read would show.
    source.QenAnschluss::writeDxfFields(&bad);
    bad.writeDouble(static_cast<AcDb::DxfCode>(40), 0.75);
    bad.writeDouble(static_cast<AcDb::DxfCode>(10), 1.0);
    bad.writeDouble(static_cast<AcDb::DxfCode>(41), 2.0);
    bad.writeDouble(static_cast<AcDb::DxfCode>(10), 3.0);
    bad.rewind();
    qenDbCableTrayAusschnitt kept;
    kept.setLocalCoordinates(5.0, 6.0, 0.1, false);
    EXPECT_NE(kept.dxfInFields(&bad), Acad::eOk);
    kept.getLocalCoordinates(x, y, rotation);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 6.0);
    EXPECT_EQ(rotation, 0.1);

    // A marked cut-out writes nothing; an end files nothing by DXF.
    source.setMarkedErased(true);
    AcDbDxfMemoryFiler none(AcDb::kCopyFiler);
    EXPECT_EQ(source.dxfOutFields(&none), Acad::eOk);
    EXPECT_EQ(none.itemCount(), 0);
    qenDbCableTrayAnschluss end;
    // The end writes into the same, still empty filer, so a count of 0 afterwards holds for it
    // too.
    EXPECT_EQ(end.dxfOutFields(&none), Acad::eOk);
    EXPECT_EQ(none.itemCount(), 0);
}

TEST_F(CableTrayFiling, ACopyTakesEndsCutOutsAndParametersAndRebuildsItsGeometry)
{
    auto source = straightTray(2000.0, 300.0, 60.0);
    source->getKanalAnschluss(1)->setPasslaenge(25.0);
    source->getKanalAnschluss(1)->setHasDeckel(true);
    qenDbCableTrayAusschnitt* cut = source->addAusschnitt();
    cut->setBreite(100.0);
    cut->setLocalCoordinates(500.0, 0.0, 1.0, false);
    source->setParameterInt(1, 6);
    source->setIndexOpenSide(3);

    qenDbCableTray copy;
    // The target starts with three ends, so the expected count of 2 shows that copying replaces
    // the list; appending would give 5.
    copy.addAnschluss();
    copy.addAnschluss();
    copy.addAnschluss();
    ASSERT_EQ(copy.copyFrom(source.get()), Acad::eOk);
    EXPECT_EQ(copy.getAnschlussCount(false), 2);
    EXPECT_EQ(copy.getAusschnittAnzahl(), 1);
    EXPECT_EQ(copy.getBauteilTyp(), eKabelKanal);
    EXPECT_EQ(copy.getBauteilArt(), eArtKanal);
    EXPECT_EQ(copy.getParameterInt(1), 6);
    EXPECT_EQ(copy.getIndexOpenSide(), 3);
    // The copied ends and cut-outs have to point at the copy. A parent left at the source would
    // dangle once the source is destroyed.
    EXPECT_EQ(copy.getKanalAnschluss(1)->getParent(), &copy);
    EXPECT_EQ(copy.getKanalAnschluss(1)->getSwpNr(), 1);
    EXPECT_TRUE(copy.getKanalAnschluss(1)->hasDeckel());
    EXPECT_EQ(copy.getKanalAnschluss(1)->getPasslaenge(), 0.0) << "the fitting length is not copied";
    EXPECT_EQ(copy.getKanalAusschnitt(0)->getParent(), &copy);
    EXPECT_EQ(copy.getKanalAusschnitt(0)->getBreite(), 100.0);
    // The rebuild after copying: the run direction is that of the source.
    EXPECT_EQ(copy.richtVec(), AcGeVector3d::kXAxis);
    // Half the source's length of 2000, measured from the origin along X.
    EXPECT_EQ(copy.getMittelpunkt(), AcGePoint3d(1000.0, 0.0, 0.0));
    EXPECT_TRUE(copy.isGraphicsDirty());

    // An object of another class is refused like a null pointer. The line was never added to a
    // database, so the test still owns it and deletes it.
    AcDbLine* line = new AcDbLine();
    EXPECT_EQ(copy.copyFrom(line), Acad::eInvalidInput);
    EXPECT_EQ(copy.copyFrom(nullptr), Acad::eInvalidInput);
    delete line;
}
