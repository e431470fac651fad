// The heating-circuit area: defaults, its record (golden), old zone types and versions, pipe
// points and lengths, data nodes with the network record, arbitrary data and attributes.
#include "ZandorTestFixture.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "halvik/QENTARVARS.h"
#include "halvik/RESBUFCLASS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <vorimo/CMatManager.h>

#include <cmath>
#include <qentest/RunPath.h>

using namespace zandortest;

namespace {

// The base area's record, version and fields 3 to 8 of an older pipe-area record; the caller
// writes the rest.
void writeHead(const qenDbPipeArea& area, AcDbDwgMemoryFiler& filer, int version, const wchar_t* zone)
{
    // The qualified call writes only the base area's part of the record, so the fields below can
    // be laid down by hand in an older shape. A fatal failure here leaves just this helper; the
    // caller carries on with an unfinished record.
    ASSERT_EQ(area.qenDbBaseArea::dwgOutFields(&filer), Acad::eOk);
    filer.writeInt32(version);
    filer.writeString(L"Sys");
    // The system key is stored with the registered sign as its separator. Reading turns it back
    // into a colon, which is why the test below expects K:1.
    filer.writeString(L"K\u00AE1");
    filer.writeString(L"Rohr");
    filer.writeString(zone);
    // First and second connection pair, here on and off. Zone types that need both pairs must
    // switch the second one on while reading, because the record says it is off.
    filer.writeBool(true);
    filer.writeBool(false);
}

// Fields 9 to 47 as a new area writes them.
void writeBody(const qenDbPipeArea& area, AcDbDwgMemoryFiler& filer)
{
    // Each connection sub-record is followed by its placement: start corner 0, end corner 1,
    // offset 0 and a vector. The read relies on this order for each of the four slots.
    for (int k = 0; k < 4; ++k) {
        area.getAnschluss(k)->writeDwgFields(&filer);
        filer.writeInt32(0);
        filer.writeInt32(1);
        filer.writeDouble(0.0);
        filer.writeVector3d(AcGeVector3d(0, 0, 0));
    }
    filer.writeAcDbHandle(AcDbHandle());
    // Layout pattern 3 is the meander, the default of a new area.
    filer.writeInt32(3);
    // Spacing comes first and the laying angle last, as the golden record below shows with 150 and
    // 0.25 in those places.
    for (double v : {100.0, 50.0, 0.0})
        filer.writeDouble(v);
    // The third flag is the loop; the golden record has it as true after setSchlaufe.
    for (bool b : {false, true, false})
        filer.writeBool(b);
    // Two empty pipe point lists. Each is stored as a count followed by that many points, so any
    // count other than 0 would need its points written right after it.
    filer.writeInt16(0);
    filer.writeInt16(0);
    // Stands for the run of 21 doubles that ends a version 1 record. Their number matters here,
    // not their values, which the tests using this helper do not check.
    for (int i = 0; i < 21; ++i)
        filer.writeDouble(1.0);
}

// The area stays outside any database, so the returned pointer owns it. Tests that add an area to
// model space create it with plain new instead, because the database then owns it.
std::unique_ptr<qenDbPipeArea> pipeArea(const AcGePoint3dArray& contour, const wchar_t* zone = L"A")
{
    auto area = std::make_unique<qenDbPipeArea>();
    area->setKontur(contour);
    area->setStrHtTyp(zone);
    return area;
}

}  // namespace

// Adds nothing to the base fixture and only gives these tests a suite name of their own.
class PipeAreaTest : public ZandorTest {};

TEST_F(PipeAreaTest, NewAreaHasTheDefaultsOfAnOrdinaryZone)
{
    qenDbPipeArea area;
    EXPECT_EQ(area.getStrHtTyp(), CString(L"A"));
    EXPECT_TRUE(area.hasAnschPaar1());
    EXPECT_FALSE(area.hasAnschPaar2());
    EXPECT_EQ(area.verlegeMuster(), eMaeanderfoermig);
    EXPECT_EQ(area.verlegeMusterKzl(), CString(L"M"));
    EXPECT_EQ(area.verlegeAbstand(), 100.0);
    EXPECT_TRUE(area.clockwise());
    EXPECT_FALSE(area.schlaufe());
    EXPECT_EQ(area.estrichHoehe(), 65.0);
    EXPECT_EQ(area.rohrHoehe(), 30.0);
    EXPECT_EQ(area.getTemperatur(1), 45.0);
    // Holds only until a layout has been read or made; the record test below finds it false after
    // a read.
    EXPECT_TRUE(area.isFirstLayoutPending());
    // With false as argument all four connections are counted, although the second pair is
    // switched off.
    EXPECT_EQ(area.getAnschlussCount(false), 4);
    // Slots 0 and 3 share one set of texts and slots 1 and 2 the other, so the second pair mirrors
    // the first instead of repeating it. Both tables are indexed by slot.
    static const wchar_t* const usage[4] = {L"Eingang", L"Ausgang", L"Ausgang", L"Eingang"};
    static const wchar_t* const calc[4] = {L"VL", L"RL", L"RL", L"VL"};
    for (int k = 0; k < 4; ++k) {
        const QenAnschluss* c = area.getAnschluss(k);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getVerwendung(), CString(usage[k]));
        EXPECT_EQ(c->getBerechnungsTyp(), CString(calc[k]));
        EXPECT_EQ(static_cast<int>(c->getVerbindungsTyp()), 27);
        EXPECT_EQ(c->getDn(), 15.0);
        // Each connection points back to the area that holds it, so the address itself is
        // compared.
        EXPECT_EQ(c->getParent(), &area);
    }
    // Valid slots are 0 to 3. An index outside them gives a null pointer, which callers must check
    // for.
    EXPECT_EQ(area.getAnschluss(4), nullptr);
    EXPECT_EQ(area.getAnschluss(-1), nullptr);
}

TEST_F(PipeAreaTest, RecordKeepsEveryFieldInItsOrder)
{
    auto area = pipeArea(rectangle(0, 0, 4000, 3000));
    // The values set from here on mostly differ from the defaults (spacing 150 against 100, screed
    // 70 against 65), so a field that is skipped or swapped shows up in the text.
    area->setSystemKey(L"FH:Noppensystem:0:1");
    area->setRohrPunkte(0, points({{100, 100, 0}, {3900, 100, 0}}));
    area->setRohrPunkte(1, points({{1, 2, 3}}));
    area->setVerlegeAbstand(150.0);
    area->setVerlegeWinkel(0.25);
    area->setSchlaufe(true);
    area->setEstrichHoehe(70.0);
    area->setLaengeModul(1200.0);
    area->setBreiteModul(600.0);
    area->setAnschlussDesc(0, 0, 1, 50.0);
    const std::string items = ownItems(*area);
    // From the version on: texts, pairs, slot 0's placement after its connection sub-record.
    EXPECT_NE(items.find("I32:3 S: S:FH:Noppensystem:0:1 S: S:A B:1 B:0 "), std::string::npos) << items;
    // Slot 0 as set above: start corner 0, end corner 1, offset 50.
    EXPECT_NE(items.find("I32:0 I32:1 D:50 V3:0,0,0 "), std::string::npos) << items;
    // Reads as pattern 3, spacing 150, angle 0.25 and the loop flag as the last of three. Each
    // point list has its count in front: 2 with two points, then 1 with one. Screed 70, pipe
    // height 30 and the module sizes 1200 and 600 follow. The null block id and the two editable
    // flags come after the doubles. The search text stops at the last integer's tag, leaving its
    // value open.
    EXPECT_NE(items.find("H:null I32:3 D:150 D:50 D:0.25 B:0 B:1 B:1 I16:2 P3:100,100,0 P3:3900,100,0 I16:1 "
                         "P3:1,2,3 D:50 D:70 D:30 D:1200 D:600 D:30 D:15 D:50 D:45 D:50 D:45 D:50 D:45 "
                         "D:0 D:0 D:0 D:0 D:0 D:0 D:0 D:0 HP:null B:1 B:1 I32:0 I32:"),
              std::string::npos)
        << items;

    // The target is a new area, so equal text on the way out shows that the values came through
    // the record and not from members that happened to match.
    qenDbPipeArea read;
    ASSERT_EQ(copyRecord(*area, read), Acad::eOk);
    EXPECT_EQ(ownItems(read), items);
    EXPECT_FALSE(read.isFirstLayoutPending());
    EXPECT_EQ(read.areaVersion(), 3);
    EXPECT_EQ(read.getRohrPunkte(0).length(), 2);
    EXPECT_EQ(read.laengeModul(), 1200.0);
    // The starting values of -1 differ from the stored 0, 1 and 50, so an output that was not
    // written cannot pass for a result.
    int start = -1, end = -1;
    double offset = -1;
    ASSERT_TRUE(read.getAnschlussDesc(0, start, end, offset));
    EXPECT_EQ(offset, 50.0);
    // The record has the second pair switched off, and reading marks its slots 2 and 3 as
    // permanently occupied.
    EXPECT_TRUE(read.getAnschluss(2)->isPermanentlyOccupied());
    EXPECT_TRUE(read.getAnschluss(3)->isPermanentlyOccupied());
}

TEST_F(PipeAreaTest, OldRecordsReplaceZoneTypesAndKeepTheNewerMembers)
{
    // One old zone type and what reading makes of it: the new type, whether both pairs are on
    // afterwards, and the connection count.
    struct Case {
        const wchar_t* zone;
        const wchar_t* becomes;
        bool bothPairs;
        int connections;
    };
    // F and CA become Z and gain the second pair although writeHead stores it as off. SA and BA
    // become BF and end up without connections. X is not a known old type and passes through
    // unchanged.
    for (const Case& c : {Case{L"F", L"Z", true, 4}, Case{L"CA", L"Z", true, 4}, Case{L"FI", L"ZD", false, 4},
                          Case{L"O", L"A", false, 4}, Case{L"P", L"R", false, 4}, Case{L"PI", L"IR", false, 4},
                          Case{L"SA", L"BF", false, 0}, Case{L"BA", L"BF", false, 0}, Case{L"X", L"X", false, 4}}) {
        // The source only supplies the base part and the connection sub-records; everything else
        // comes from the two write helpers.
        qenDbPipeArea source;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        writeHead(source, filer, 1, c.zone);
        writeBody(source, filer);
        filer.rewind();
        qenDbPipeArea read;
        // Set before the read so that a read which reset the block id to null would be noticed.
        read.setModulDisplayBtrId(db->currentSpaceId());
        read.setGeometrieEditierbar(false);
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(read.getStrHtTyp(), CString(c.becomes));
        EXPECT_EQ(read.hasAnschPaar2(), c.bothPairs);
        EXPECT_EQ(read.getAnschlussCount(false), c.connections);
        EXPECT_EQ(read.getSystemKey(), CString(L"K:1"));
        // Version 1 carries no module block and no editable flags: the members stay.
        EXPECT_EQ(read.getModulDisplayBtrId(), db->currentSpaceId());
        // The area keeps the version of the record it was read from; it is not raised to 3 by
        // reading.
        EXPECT_EQ(read.areaVersion(), 1);
    }
    // A version 1 record read into a new area: no block, both flags true.
    qenDbPipeArea source;
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    writeHead(source, filer, 1, L"A");
    writeBody(source, filer);
    filer.rewind();
    qenDbPipeArea read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_TRUE(read.getModulDisplayBtrId().isNull());
    EXPECT_TRUE(read.istGeometrieEditierbar());
    EXPECT_TRUE(read.istRohrverlegungEditierbar());

    AcDbDwgMemoryFiler newer(AcDb::kCopyFiler);
    // Version 4 is one above the 3 that a current area writes. The head is enough, since the read
    // is expected to stop at the version. In ObjectARX eMakeMeProxy asks for the object to be kept
    // as a proxy, so its data is not lost.
    writeHead(source, newer, 4, L"A");
    newer.rewind();
    qenDbPipeArea refused;
    EXPECT_EQ(refused.dwgInFields(&newer), Acad::eMakeMeProxy);
    EXPECT_EQ(refused.getStrHtTyp(), CString(L"A"));
}

TEST_F(PipeAreaTest, DxfFileFilerIsRefused)
{
    qenDbIsoArea iso;
    // The kind of filer decides: a file filer is refused in both directions, while copy and bag
    // filers pass the record through.
    AcDbDxfMemoryFiler isoFile(AcDb::kFileFiler);
    EXPECT_EQ(iso.dxfInFields(&isoFile), Acad::eBadDxfSequence);
    // Besides returning a status, the refusal leaves its message on the filer.
    EXPECT_STREQ(isoFile.errorMessage(), L"dxfNotSupported");
    EXPECT_EQ(iso.dxfOutFields(&isoFile), Acad::eNotImplementedYet);
    AcDbDxfMemoryFiler isoCopy(AcDb::kCopyFiler);
    ASSERT_EQ(iso.dxfOutFields(&isoCopy), Acad::eOk);
    isoCopy.rewind();
    qenDbIsoArea isoRead;
    EXPECT_EQ(isoRead.dxfInFields(&isoCopy), Acad::eOk);
    EXPECT_EQ(isoRead.areaVersion(), 3);

    qenDbPipeArea area;
    // Must hold before the refused read, or the check for the changed mark after it would prove
    // nothing.
    ASSERT_FALSE(area.isChanged());
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(area.dxfInFields(&file), Acad::eBadDxfSequence);
    // A refused read still marks the area changed.
    EXPECT_TRUE(area.isChanged());
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");
    EXPECT_EQ(area.dxfOutFields(&file), Acad::eNotImplementedYet);
    AcDbDxfMemoryFiler bag(AcDb::kBagFiler);
    ASSERT_EQ(area.dxfOutFields(&bag), Acad::eOk);
    bag.rewind();
    qenDbPipeArea read;
    EXPECT_EQ(read.dxfInFields(&bag), Acad::eOk);
    EXPECT_EQ(read.areaVersion(), 3);
}

TEST_F(PipeAreaTest, PipePointsAreCheckedAndSettingOneFixesTheLayout)
{
    qenDbPipeArea area;
    area.setRohrPunkte(0, points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}));
    // The list has indices 0 to 3. Index 4 is refused with 0, and neither the list nor the layout
    // state changes.
    EXPECT_EQ(area.setRohrPunkt(0, 4, AcGePoint3d(5, 5, 0)), 0);
    EXPECT_EQ(area.getRohrPunkte(0).length(), 4);
    EXPECT_FALSE(area.istVerlegungFestgesetzt());
    // A point that is really set turns the layout into a fixed one, and the pattern's short text
    // changes from M to F with it.
    EXPECT_EQ(area.setRohrPunkt(0, 1, AcGePoint3d(2000, 0, 0)), 1);
    EXPECT_TRUE(area.istVerlegungFestgesetzt());
    EXPECT_EQ(area.verlegeMusterKzl(), CString(L"F"));
    EXPECT_EQ(area.getRohrPunkt(0, 1), AcGePoint3d(2000, 0, 0));
    // A bad index or list number gives the origin rather than an error, so a caller cannot tell it
    // from a real point at the origin and has to check the length itself.
    EXPECT_EQ(area.getRohrPunkt(0, 9), AcGePoint3d::kOrigin);
    EXPECT_EQ(area.getRohrPunkt(0, -1), AcGePoint3d::kOrigin);
    EXPECT_EQ(area.getRohrPunkt(2, 0), AcGePoint3d::kOrigin);

    // The end index 4 lies past the last point, so nothing is removed at all; the range is not cut
    // to fit.
    area.removeRohrPunkte(0, 2, 4);
    EXPECT_EQ(area.getRohrPunkte(0).length(), 4);
    // An end of -1 means up to the last point: points 2 and 3 go and two remain.
    area.removeRohrPunkte(0, 2, -1);
    EXPECT_EQ(area.getRohrPunkte(0).length(), 2);
    // The new points go in before index 1, giving x values 0, 7, 8, 2000. Removing index 1
    // afterwards moves 8 into its place.
    area.insertRohrPunkteAt(0, 1, points({{7, 0, 0}, {8, 0, 0}}));
    ASSERT_EQ(area.getRohrPunkte(0).length(), 4);
    EXPECT_EQ(area.getRohrPunkt(0, 2), AcGePoint3d(8, 0, 0));
    area.removeRohrPunkt(0, 1);
    EXPECT_EQ(area.getRohrPunkt(0, 1), AcGePoint3d(8, 0, 0));

    AcGePoint3dArray many;
    // The loop runs up to and including the limit and so builds one point too many. Such a list is
    // refused whole and the stored list stays empty.
    for (int i = 0; i <= qenDbPipeArea::kMaxPipePoints; ++i)
        many.append(AcGePoint3d(i, 0, 0));
    EXPECT_EQ(area.setRohrPunkte(1, many), 0);
    EXPECT_EQ(area.getRohrPunkte(1).length(), 0);
    // Now exactly at the limit, which is still accepted.
    many.removeLast();
    EXPECT_EQ(area.setRohrPunkte(1, many), 1);
    // The list is full, so inserting one more point leaves its length as it was.
    area.insertRohrPunkteAt(1, 0, points({{0, 0, 0}}));
    EXPECT_EQ(area.getRohrPunkte(1).length(), qenDbPipeArea::kMaxPipePoints);
}

TEST_F(PipeAreaTest, LengthsAndNearestSegments)
{
    qenDbPipeArea area;
    area.setRohrPunkte(0, points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}));
    // In an ordinary zone these four points do not yet count as a pipe, and the length is 0
    // although the points span 3000 mm.
    EXPECT_EQ(area.rohrLaenge(), 0.0);
    // With the fifth point the segments add up to 1000 + 1000 + 1000 + 500 = 3500 mm, returned as
    // 3.5 m.
    area.setRohrPunkte(0, points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 500, 0}}));
    EXPECT_DOUBLE_EQ(area.rohrLaenge(), 3.5);
    area.setRohrPunkte(1, points({{0, 0, 0}, {2000, 0, 0}}));
    EXPECT_DOUBLE_EQ(area.rohrLaenge2(), 2.0);

    AcGeLineSeg3d segment;
    int list = -1, index = -1;
    // The point touches the first two segments of list 0 and also the segment of list 1, all at
    // distance 0. The first one found wins, so list 0, index 0 is expected.
    ASSERT_TRUE(area.findRohrSegmentAt(AcGePoint3d(1000, 0, 0), segment, list, index));
    EXPECT_EQ(list, 0);
    EXPECT_EQ(index, 0);
    // List 1 passes at a distance of 10, while list 0 comes no nearer than its corner at x 1000,
    // about 500 away.
    ASSERT_TRUE(area.findRohrSegmentAt(AcGePoint3d(1500, -10, 0), segment, list, index));
    EXPECT_EQ(list, 1);
    EXPECT_EQ(index, 0);

    // Zone type Z counts a pipe of two points already. Its full 3000 mm count, although the
    // contour is only 100 wide.
    auto feed = pipeArea(rectangle(0, 0, 100, 100), L"Z");
    feed->setRohrPunkte(0, points({{0, 50, 0}, {3000, 50, 0}}));
    EXPECT_DOUBLE_EQ(feed->rohrLaenge(), 3.0);
    qenDbPipeArea empty;
    EXPECT_FALSE(empty.findRohrSegmentAt(AcGePoint3d(0, 0, 0), segment, list, index));
    // The index was 0 after the call before, so -1 shows that a failed search resets it.
    EXPECT_EQ(index, -1);
}

TEST_F(PipeAreaTest, PipeDataWithoutScreedGivesANegativePipeHeight)
{
    auto area = pipeArea(rectangle(0, 0, 1000, 1000));
    CNode node(L"Daten");
    // Lengths in this leaf are in metres: 0.04 becomes an insulation height of 40 mm. The screed
    // height comes out as 0 and the pipe height as -30; the negative value is kept and not raised
    // to 0.
    node.AddLeaf(new CLeaf(L"RohrDat", L"R:7:1:1:125:0.04:0.03:0"));
    // The first part becomes the system text and the third the pipe text.
    node.AddLeaf(new CLeaf(L"SysInfo", L"Noppen:x:PE-Xa"));
    node.AddLeaf(new CLeaf(L"Vm", L"DM"));
    // Temperatures are indexed from 0, so index 5 is the last value, 37.
    node.AddLeaf(new CLeaf(L"Temperaturen", L"40:35:39:36:38:37"));
    // The first part is the pin. A later part is stored as arbitrary data, and t111 comes back
    // whole under key 111.
    node.AddLeaf(new CLeaf(L"ProEl", L"PIN:t110:t111:t3"));
    area->setDataNode(&node);
    EXPECT_EQ(area->getStrHtTyp(), CString(L"R"));
    EXPECT_TRUE(area->hasAnschPaar2());
    EXPECT_EQ(area->verlegeAbstand(), 125.0);
    EXPECT_DOUBLE_EQ(area->daemmungsHoehe(), 40.0);
    EXPECT_DOUBLE_EQ(area->estrichHoehe(), 0.0);
    EXPECT_DOUBLE_EQ(area->rohrHoehe(), -30.0);
    EXPECT_EQ(area->getSystemText(), CString(L"Noppen"));
    EXPECT_EQ(area->getRohrText(), CString(L"PE-Xa"));
    EXPECT_EQ(area->verlegeMuster(), eDoppeltMaeanderfoermig);
    EXPECT_EQ(area->getTemperatur(5), 37.0);
    EXPECT_EQ(area->getHtPin(), CString(L"PIN"));
    CString text;
    ASSERT_EQ(area->getArbitraryData(static_cast<qenArbData::enWhat>(111), &text), 1);
    EXPECT_EQ(text, CString(L"t111"));

    // F in this leaf fixes the layout but is no pattern of its own, so the double meander from the
    // first node stays.
    CNode fixed(L"Daten");
    fixed.AddLeaf(new CLeaf(L"Vm", L"F"));
    area->setDataNode(&fixed);
    EXPECT_TRUE(area->istVerlegungFestgesetzt());
    EXPECT_EQ(area->verlegeMuster(), eDoppeltMaeanderfoermig);
}

TEST_F(PipeAreaTest, ChangesFromDataNodeTellWhetherTheLayoutChanges)
{
    auto area = pipeArea(rectangle(0, 0, 1000, 1000));
    area->setSystemKey(L"K:1");
    // Each leaf repeats what the area already holds: the key in its stored spelling with the
    // registered sign, pattern 3 and spacing 100 as defaults, and zone type A.
    CNode same(L"Changes");
    same.AddLeaf(new CLeaf(L"systemKey", L"K\u00AE1"));
    same.AddLeaf(new CLeaf(L"pipeLayout", L"3"));
    same.AddLeaf(new CLeaf(L"pipeSpacing", L"100"));
    same.AddLeaf(new CLeaf(L"zoneType", L"A"));
    // Starts as true so that the false expected below must have been written by the call.
    bool changed = true;
    const std::string before = ownItems(*area);
    area->setChangesFromDataNode(&same, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(ownItems(*area), before);

    // The new zone type is taken over but does not count as a change of the layout.
    CNode zone(L"Changes");
    zone.AddLeaf(new CLeaf(L"zoneType", L"IR"));
    area->setChangesFromDataNode(&zone, changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(area->getStrHtTyp(), CString(L"IR"));

    // Spacing does count: 150 replaces 100. The flag is still false from the call before, so this
    // call must have set it.
    CNode spacing(L"Changes");
    spacing.AddLeaf(new CLeaf(L"pipeSpacing", L"150"));
    area->setChangesFromDataNode(&spacing, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(area->verlegeAbstand(), 150.0);
}

TEST_F(PipeAreaTest, ArbitraryDataOfTheListedKeys)
{
    qenDbPipeArea area;
    for (int key : {100, 101, 200, 201, 202, 204, 205, 206, 207, 420, 423, 500, 502}) {
        // Each key gets a value of its own, and halves are exact in binary, so the comparison
        // needs no tolerance.
        double value = key + 0.5;
        ASSERT_EQ(area.setArbitraryData(static_cast<qenArbData::enWhat>(key), &value), 1) << key;
        double back = 0.0;
        ASSERT_EQ(area.getArbitraryData(static_cast<qenArbData::enWhat>(key), &back), 1) << key;
        EXPECT_EQ(back, key + 0.5) << key;
    }
    // Keys 100 and 206 reach the same members as the named getters.
    EXPECT_EQ(area.breiteModul(), 100.5);
    EXPECT_EQ(area.rohrDurchmesser(), 206.5);
    // The key decides what the pointer must point to: a double for the keys above, a CString for
    // key 3.
    CString text = L"drei";
    ASSERT_EQ(area.setArbitraryData(static_cast<qenArbData::enWhat>(3), &text), 1);
    CString back;
    ASSERT_EQ(area.getArbitraryData(static_cast<qenArbData::enWhat>(3), &back), 1);
    EXPECT_EQ(back, CString(L"drei"));
    double unused = 0;
    EXPECT_EQ(area.getArbitraryData(static_cast<qenArbData::enWhat>(999), &unused), 0);
}

TEST_F(PipeAreaTest, NetworkDataWritesTheInstallationNameAndTheExtendedData)
{
    // Model space takes ownership. The area is added open, so the test can keep working through
    // the pointer until the close near the end.
    auto* area = new qenDbPipeArea();
    area->setKontur(rectangle(0, 0, 1000, 1000));
    const AcDbObjectId id = addToModelSpace(area, true);
    auto* other = new qenDbPipeArea();
    const AcDbObjectId otherId = addToModelSpace(other);
    // An older record naming two objects.
    RESBUFCLASS old;
    old.Add(1001, L"QEN_HZ_BT");
    old.Add(1071, 1);
    old.Add(1071, 0);
    old.Add(1071, 0);
    old.Add(1005, handleStringFromObjId(otherId, false).GetString());
    old.Add(1005, L"");
    // These member values appear nowhere in the expected record; a later node with a module gives
    // 500 and 1000 instead.
    area->setLaengeModul(1200.0);
    area->setBreiteModul(600.0);
    CNode node(L"Daten");
    node.AddLeaf(new CLeaf(L"Rohrnetz", L"1.5:2.5:a:b:17:0.007"));
    // The first three numbers reach the record as 10, 11 and 12; those of the next leaf end up as
    // its last three values.
    node.AddLeaf(new CLeaf(L"Rohrnetz_H", L"10:11:12:13:14"));
    node.AddLeaf(new CLeaf(L"Rohrnetz_K", L"20:21:22:23:24"));
    area->setDataNode(&node);
    // The caller owns the returned chain and must release it. This first pass shows that a record
    // is created where none existed.
    resbuf* first = area->xData(L"QEN_HZ_BT");
    ASSERT_NE(first, nullptr);
    acutRelRb(first);
    // With the old record's ids.
    ASSERT_EQ(area->setXData(old), Acad::eOk);
    area->setDataNode(&node);
    EXPECT_EQ(area->rohrDurchmesser(), 17.0);

    // Turns the chain into text, one item per entry, and releases it. Codes other than 1040 and
    // 1071 are read as strings, which holds for the 1000, 1001 and 1005 entries used here; a code
    // with another kind of value would need its own branch.
    const auto record = [&] {
        std::vector<std::string> items;
        resbuf* chain = area->xData(L"QEN_HZ_BT");
        for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
            char text[160];
            if (rb->restype == 1040)
                std::snprintf(text, sizeof text, "%d:%g", rb->restype, rb->resval.rreal);
            else if (rb->restype == 1071)
                std::snprintf(text, sizeof text, "%d:%d", rb->restype, static_cast<int>(rb->resval.rint));
            else
                std::snprintf(text, sizeof text, "%d:%s", rb->restype,
                              CStringA(CString(rb->resval.rstring)).GetString());
            items.emplace_back(text);
        }
        acutRelRb(chain);
        return items;
    };
    const std::vector<std::string> items = record();
    // Handles and the colour depend on the drawing, so their expected texts are built at run time.
    const std::string own = CStringA(handleStringFromObjId(id, false)).GetString();
    const std::string partner = CStringA(handleStringFromObjId(otherId, false)).GetString();
    const std::string color = "1071:" + std::to_string(area->colorIndex());
    // The literals are split before "che" because the hex escape would otherwise take the letter c
    // as one more digit. The 2.5 is the second number of the Rohrnetz leaf.
    EXPECT_EQ(items, (std::vector<std::string>{"1001:QEN_HZ_BT", "1071:1", "1071:0", color, "1005:" + partner, "1005:",
                                               "1000:Kreisfl\xC3\xA4" "che", "1040:10", "1040:11", "1071:5", "1040:0",
                                               "1040:12", "1040:0", "1040:2.5", "1040:0", "1040:0", "1071:2",
                                               "1071:0", "1071:2", "1005:" + own, "1000:-1",
                                               "1000:Kreisfl\xC3\xA4" "che", "1040:20", "1040:21", "1040:22"}));
    // The numbers come from the node, not from the members: a node with a module and without
    // cooling data.
    CNode second(L"Daten");
    second.AddLeaf(new CLeaf(L"Rohrnetz", L"1.5:3.5:a:b:17:0.007"));
    // The record lists the module the other way round, 500 before 1000.
    second.AddLeaf(new CLeaf(L"Modul", L"1000:500:1:1:"));
    area->setDataNode(&second);
    const std::vector<std::string> again = record();
    // Must stop the test on a wrong size, since the iterator ranges below would run past the end
    // of a shorter list.
    ASSERT_EQ(again.size(), 25u);
    EXPECT_EQ(std::vector<std::string>(again.begin() + 7, again.begin() + 16),
              (std::vector<std::string>{"1040:0", "1040:0", "1071:5", "1040:0", "1040:0", "1040:0", "1040:3.5",
                                        "1040:500", "1040:1000"}));
    // Without a cooling leaf the last three values are written as 0.
    EXPECT_EQ(std::vector<std::string>(again.begin() + 22, again.end()),
              (std::vector<std::string>{"1040:0", "1040:0", "1040:0"}));
    // The member behind key 500 still holds 20 from the first node: a missing leaf clears the
    // number in the record but not the member.
    double cooling = 0.0;
    EXPECT_EQ(area->getArbitraryData(static_cast<qenArbData::enWhat>(500), &cooling), 1);
    EXPECT_EQ(cooling, 20.0);
    // The pointer must not be used after this; the variable below is looked up by object id.
    area->close();
    ASSERT_NE(GetQeNtarVarsPtr(), nullptr);
    CString installation;
    EXPECT_TRUE(GetQeNtarVarsPtr()->get(L"TEC_INSNAME", installation, eVarSaveObject, id));
    EXPECT_EQ(installation, CString(L"FLHKC"));
}

TEST_F(PipeAreaTest, AttributesNameTheManufacturerAndTheSystem)
{
    // Earlier tests may have loaded a manufacturer list, and the first check needs an empty one.
    CMatManager::UnloadAll();
    // Asked before the database is loaded: the manufacturer list is empty then.
    {
        auto early = std::make_unique<qenDbPipeArea>();
        early->setSystemKey(L"FH:Noppensystem:0:1");
        const AcDbObjectId earlyId = addToModelSpace(early.release());
        EXPECT_TRUE(qenCadAttMan::getStrValue(earlyId, L"QEN_MANUFACTURER", true, true).IsEmpty());
    }
    // The returned short name FH is the first part of the system key, and this is how the key
    // finds its manufacturer.
    ASSERT_EQ(CMatManager::loadMMDFileAndGetKuerzel(CString((std::string(QEN_ZANDOR_TEST_DATA) + "/fhk.mmd").c_str()), false), CString(L"FH"));
    auto* area = new qenDbPipeArea();
    area->setKontur(rectangle(0, 0, 2000, 1000));
    area->setSystemKey(L"FH:Noppensystem:0:1");
    area->setVerlegeAbstand(150.0);
    const AcDbObjectId id = addToModelSpace(area);
    auto definitions = qenCadAttMan::getCadAttributeDefMap(id);
    // A missing definition gives a text of its own, so it cannot be mistaken for an attribute that
    // exists but is empty.
    const auto value = [&](const wchar_t* key) {
        auto it = definitions.find(CString(key));
        return it == definitions.end() ? CString(L"<none>") : it->second.getStrValue(true, true, id);
    };
    EXPECT_EQ(value(L"QEN_MANUFACTURER"), CString(L"Flächen-Heizungen GmbH"));
    EXPECT_EQ(value(L"QEN_BA_SYSTEM_NAME"), CString(L"Noppenplatte 30-2 PE-RT 16x2"));
    // 2000 by 1000 mm are 2 square metres. Only the digit is looked for, so the number format
    // stays open.
    EXPECT_NE(value(L"QEN_BA_ZONE_AREA").Find(L"2"), -1);
    CMatManager::UnloadAll();
}
