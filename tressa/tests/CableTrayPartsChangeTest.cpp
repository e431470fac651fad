// Taking over a neighbour's parts set: refusals, the section looked up as the part sees it, the
// message when nothing fits, a tee turning its run, the placement at the connection, the reference
// kind carried over, the rebuild from a record around the reference point and the catalogue
// searches.
#include "TressaTestFixture.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"
#include "halvik/qenBezug.h"

#include <acad/AcDbDictionary.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <utility>
#include <vector>

namespace {

// Widths 100 to 600 in steps of 50, height 60.
constexpr const wchar_t* kVariable =
    L"D {\n ID=KV\n Gewicht=7.85\n Items {\n  R=A1:2.5:3000:100:60:600:0:50:0:1:0:200:20\n }\n}\n";
// Widths 100, 200 and 300 at height 60.
constexpr const wchar_t* kFixed = L"D {\n ID=KF\n H60 {\n  L=60:1.5:0:3000:0:1:200:20\n  Items {\n   R=F100:100:T\n"
                                  L"   R=F200:200:T\n   R=F300:300:T\n  }\n }\n}\n";
// Has a height but no widths under it: a dictionary that exists in the set and has no record to
// offer.
constexpr const wchar_t* kFixedEmpty = L"D {\n ID=KN\n H60 {\n  L=60:1.5:0:3000:0:1:200:20\n  Items {\n  }\n }\n}\n";

const AcGeVector3d kX = AcGeVector3d::kXAxis;
const AcGeVector3d kY = AcGeVector3d::kYAxis;
const AcGeVector3d kZ = AcGeVector3d::kZAxis;

bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-6; }

// The flag comes in as a pointer to member, which lets a test run through a table of flags. The
// other fields keep what the constructor gives them.
qenPartsSetChangeOptions only(std::int32_t qenPartsSetChangeOptions::*field)
{
    qenPartsSetChangeOptions options;
    options.*field = 1;
    return options;
}

// A free end at the point facing along normal, section width x height, Y axis yAxis, joined to
// end n of the part that changes.
std::unique_ptr<qenDbCableTrayAnschluss> connectionAt(const AcGePoint3d& at, const AcGeVector3d& normal,
                                                      const AcGeVector3d& yAxis, double width, double height, int n)
{
    auto end = std::make_unique<qenDbCableTrayAnschluss>();
    tressatest::placeEnd(*end, at, normal, yAxis, width, height);
    // No object id, just a number: it tells the changing part which of its own ends meets this
    // one.
    end->setConnection(AcDbObjectId::kNull, n);
    return end;
}

}  // namespace

// The helpers build on each other: enterSet puts a parts set with its dictionaries into the
// drawing, recordFor fetches a record's id from one of them, and boundTray or boundTee make a part
// that holds this id. The id is the part's link to the catalogue when its parts set is changed.
class CableTrayPartsChange : public TressaTest {
protected:
    // A parts set of the drawing with one dictionary per (data type, catalogue text), listed under
    // group when given, else under the dictionary's own group; the dictionaries' ids.
    std::vector<AcDbObjectId> enterSet(const wchar_t* name,
                                       std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> dicts,
                                       const wchar_t* group = nullptr)
    {
        // Root, set and dictionaries are each closed when done; an object left open for writing
        // would block the later opens for reading.
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
        // The drawing takes ownership through setAt, and for the dictionaries through appendDict,
        // so the pointers are closed and not deleted.
        auto* set = new qenPartsSet();
        AcDbObjectId setId;
        EXPECT_EQ(root->setAt(name, set, setId), Acad::eOk);
        root->close();
        std::vector<AcDbObjectId> ids;
        for (auto [type, text] : dicts) {
            qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
            ids.push_back(set->appendDict(dict, group != nullptr ? CString(group) : dict->getSetGroupName()));
            std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text)));
            dict->setFromNodes(nullptr, nullptr, node.get(), type, L"");
            dict->close();
        }
        set->close();
        return ids;
    }

    // The dictionary's record for the width.
    static AcDbObjectId recordFor(const AcDbObjectId& dictId, double width)
    {
        // The smart pointer closes the dictionary on return, so an id leaves the function and no
        // open object. If the dictionary does not open, the check fails and the null id is
        // returned, so a test that depends on the record should check it.
        AcDbObjectPointer<qenDbCabletrayDataDict> dict(dictId, AcDb::kForRead);
        EXPECT_EQ(dict.openStatus(), Acad::eOk);
        return dict.openStatus() == Acad::eOk ? dict->getAt(width, 0.0) : AcDbObjectId::kNull;
    }

    // A straight tray along X from the origin bound to the record.
    static std::unique_ptr<qenDbCableTray> boundTray(const AcDbObjectId& record, double length = 2000.0,
                                                     double width = 200.0)
    {
        // The section comes from the arguments and not from the record, because binding a record
        // does not rebuild the ends. A tray can thus be 200 wide on a record fetched for 300.
        auto tray = straightTray(length, width, 60.0);
        tray->setMaterialId(record);
        return tray;
    }

    // A tee 600 long, run widths 200, branch 200, height 60, laid out along X from the origin
    // with the record.
    static std::unique_ptr<qenDbCableTray> boundTee(const AcDbObjectId& record)
    {
        // The three ends are added without a place and get it from setDataWithStartPoint, which
        // needs the parameters first: 0 is the length, 1 the height, 2 and 4 the run widths and 8
        // the branch width.
        auto tee = std::make_unique<qenDbCableTray>();
        for (int i = 0; i < 3; ++i)
            tee->addAnschluss();
        tee->setBauteilTyp(eTStueck);
        const std::pair<int, double> values[] = {{0, 600.0}, {1, 60.0}, {2, 200.0}, {4, 200.0},
                                                 {8, 200.0}, {9, 50.0}, {10, 100.0}, {5, 0.0}};
        for (auto [index, value] : values)
            tee->setParameterDouble(index, value);
        EXPECT_EQ(tee->setDataWithStartPoint(record, AcGePoint3d::kOrigin, kX, kY), 1);
        return tee;
    }
};

// An answer of 0 means refused; 1 means accepted, even when there was nothing to do.
TEST_F(CableTrayPartsChange, RefusalsAndCallsWithoutConnection)
{
    const AcDbObjectId record = recordFor(enterSet(L"ELEKTROKANAL_A", {{L"KabelKanalVariabel", kVariable}})[0], 300.0);
    auto tray = boundTray(record);
    auto source = boundTray(record, 1000.0);
    CString message = L"kept";

    qenPartsSetChangeOptions every;
    for (auto field : {&qenPartsSetChangeOptions::copyPressure, &qenPartsSetChangeOptions::changePartsSet,
                       &qenPartsSetChangeOptions::joinToConnection})
        every.*field = 1;
    EXPECT_EQ(tray->changePartsSetFrom(every, nullptr, source->getKanalAnschluss(1), message), 0) << "no source";

    // The flags that need the connection refuse without one; the others leave nothing to do.
    using O = qenPartsSetChangeOptions;
    const std::pair<std::int32_t O::*, int> cases[] = {
        {&O::copyInsulationThickness, 0}, {&O::copyConnectors, 0},   {&O::copyReference, 0},
        {&O::matchDimensions, 0},         {&O::changePartsSet, 0},   {&O::copyPressure, 1},
        {&O::searchReferenceSet, 1},      {&O::joinToConnection, 1}, {&O::realignReference, 1},
        {&O::keepLength, 1},              {&O::copyInsulation, 1},   {&O::reserved0, 1}};
    // One tray goes through all the cases, so the checks also show that nothing adds up over the
    // calls.
    for (auto [field, answer] : cases) {
        EXPECT_EQ(tray->changePartsSetFrom(only(field), source.get(), nullptr, message), answer);
        EXPECT_TRUE(near(tray->startpoint(), AcGePoint3d::kOrigin));
        EXPECT_TRUE(near(tray->endpoint(), AcGePoint3d(2000.0, 0.0, 0.0)));
        EXPECT_EQ(tray->getParameterDouble(2), 200.0);
    }
    EXPECT_EQ(message, L"kept");

    // The first of the tray's flags changes nothing, also with a connection.
    auto c = connectionAt(AcGePoint3d::kOrigin, kX, kZ, 300.0, 60.0, 0);
    EXPECT_EQ(tray->changePartsSetFrom(only(&O::copyPressure), source.get(), c.get(), message), 1);
    EXPECT_EQ(tray->getParameterDouble(2), 200.0);
    EXPECT_EQ(tray->getKanalAnschluss(0)->getBreite(), 200.0);
}

// The set comes from the source's record, the size from the connection. The tray's own Y axis is
// Z. A connection whose Y axis is world Y has its width of 300 lying along Z, which is height to
// the tray, so 60 x 300 is looked up; with Z as its Y axis the frames agree and 300 x 60 stays.
TEST_F(CableTrayPartsChange, TheSectionIsLookedUpAsThePartSeesIt)
{
    const AcDbObjectId record = recordFor(enterSet(L"ELEKTROKANAL_A", {{L"KabelKanalVariabel", kVariable}})[0], 200.0);
    auto source = boundTray(record, 1000.0, 300.0);
    // Joined to a 300 x 60 end whose frame is turned by 90 degrees: 60 wide and 300 high here.
    for (auto [yAxis, width, height] : {std::tuple{kY, 60.0, 300.0}, std::tuple{kZ, 300.0, 60.0}}) {
        auto tray = boundTray(record);
        auto c = connectionAt(AcGePoint3d::kOrigin, kX, yAxis, 300.0, 60.0, 0);
        CString message;
        ASSERT_EQ(tray->changePartsSetFrom(only(&qenPartsSetChangeOptions::changePartsSet), source.get(), c.get(),
                                           message),
                  1);
        EXPECT_EQ(tray->getParameterDouble(2), width);
        EXPECT_EQ(tray->getParameterDouble(1), height);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(tray->getKanalAnschluss(i)->getBreite(), width);
            EXPECT_EQ(tray->getKanalAnschluss(i)->getHoehe(), height);
        }
        // The record was fetched for width 200 and still serves at 300: the variable catalogue
        // answers with the same record, and the actual size is held in the part's parameters and
        // ends.
        EXPECT_EQ(tray->getPartRecId(), record);
        EXPECT_TRUE(near(tray->startpoint(), AcGePoint3d::kOrigin));
        EXPECT_TRUE(near(tray->endpoint(), AcGePoint3d(2000.0, 0.0, 0.0)));
    }
}

// The source's set exists but has nothing in the tray's group. Section, reference and join are all
// asked for, so that any of them carried out in spite of the failure would leave a trace.
TEST_F(CableTrayPartsChange, NothingFittingAnswersZeroAndKeepsThePart)
{
    const AcDbObjectId record = recordFor(enterSet(L"ELEKTROKANAL_A", {{L"KabelKanalVariabel", kVariable}})[0], 200.0);
    // The source's set lists its dictionary under another group: nothing of the tray's group.
    const AcDbObjectId foreign =
        recordFor(enterSet(L"ELEKTROKANAL_B", {{L"KabelKanalVariabel", kVariable}}, L"Sonstige")[0], 300.0);
    auto source = boundTray(foreign, 1000.0, 300.0);
    source->setBauteilBezugAt(0, eObenLinks);
    qenPartsSetChangeOptions options;
    options.changePartsSet = 1;
    options.copyReference = 1;
    options.joinToConnection = 1;
    // The message names the size as the tray sees it, so the turned frame gives 60/300. A width of
    // 0 is no size to look for: the answer is 0 as well, but the message is left alone.
    const std::tuple<AcGeVector3d, double, const wchar_t*> cases[] = {
        {kY, 300.0, L"Kein Bauteil mit passenden Dimensionen 60/300 vorhanden."},
        {kZ, 300.0, L"Kein Bauteil mit passenden Dimensionen 300/60 vorhanden."},
        {kZ, 0.0, L"kept"}};
    for (auto [yAxis, width, expected] : cases) {
        auto tray = boundTray(record);
        auto c = connectionAt(AcGePoint3d(-500.0, 0.0, 0.0), kX, yAxis, width, 60.0, 0);
        CString message = L"kept";
        EXPECT_EQ(tray->changePartsSetFrom(options, source.get(), c.get(), message), 0);
        EXPECT_EQ(message, expected);
        EXPECT_EQ(tray->getPartRecId(), record);
        EXPECT_EQ(tray->getParameterDouble(2), 200.0);
        EXPECT_EQ(tray->getBauteilBezug(), eMitteMitte) << "the reference kind stays";
        EXPECT_TRUE(near(tray->startpoint(), AcGePoint3d::kOrigin)) << "the position stays";
    }
}

// In both cases the larger run width ends up in P2, at end 0. Asking for 150 at the start of a
// 200/200 run gives P2 = 200 and P4 = 150 and turns the run, so the narrow end still sits at the
// connection, now as end 1. With 250 the start is already the wider end and the run keeps its
// direction.
TEST_F(CableTrayPartsChange, ATeeWhoseStartGetsTheNarrowerWidthTurnsItsRun)
{
    const AcDbObjectId record = recordFor(enterSet(L"ELEKTROKANAL_A", {{L"KabelKanalVariabel", kVariable}})[0], 200.0);
    auto source = boundTray(record, 1000.0);
    // Width at end 0, then P2, P4, whether end 0 then faces the other way.
    for (auto [width, p2, p4, turned] : {std::tuple{150.0, 200.0, 150.0, true}, std::tuple{250.0, 250.0, 200.0, false}}) {
        auto tee = boundTee(record);
        const qenDbCableTrayAnschluss& start = *tee->getKanalAnschluss(0);
        // Normal and centre are copied before the change, because start refers to the part's own
        // end, which the rebuild lays out anew.
        const AcGeVector3d normal = start.getNormal();
        const AcGePoint3d centre = tee->getMittelpunkt();
        // Faces the start and shares its Y axis, so the size asked for is read as a width and not
        // as a height.
        auto c = connectionAt(start.getPosition(), -normal, start.getYVec(), width, 60.0, 0);
        CString message;
        ASSERT_EQ(tee->changePartsSetFrom(only(&qenPartsSetChangeOptions::changePartsSet), source.get(), c.get(),
                                          message),
                  1);
        EXPECT_EQ(tee->getParameterDouble(2), p2) << width;
        EXPECT_EQ(tee->getParameterDouble(4), p4) << width;
        EXPECT_EQ(tee->getKanalAnschluss(0)->getBreite(), p2);
        EXPECT_EQ(tee->getKanalAnschluss(1)->getBreite(), p4);
        EXPECT_TRUE(tee->getKanalAnschluss(0)->getNormal().isEqualTo(turned ? -normal : normal)) << width;
        EXPECT_TRUE(near(tee->getMittelpunkt(), centre)) << "the reference point (the centre) stays";
    }
}

// The move goes sideways: the connection lies 10 before and 40 beside the start. The 40 is made
// up, while the gap of 10 stays because no join is asked for.
TEST_F(CableTrayPartsChange, APartMovesOntoTheConnectionAxisAReducerOnlyWhenRealigned)
{
    // The connection's axis runs 40 beside the part's start.
    for (auto [reducer, realign, shift] : {std::tuple{true, false, 0.0}, std::tuple{true, true, 40.0},
                                           std::tuple{false, false, 40.0}}) {
        auto part = tray(AcGePoint3d::kOrigin, AcGePoint3d(500.0, 0.0, 0.0), 300.0, 60.0, reducer ? 200.0 : 300.0);
        ASSERT_EQ(part->isUebergang(), reducer ? 1 : 0);
        auto c = connectionAt(AcGePoint3d(-10.0, 40.0, 0.0), kX, kZ, 300.0, 60.0, 0);
        qenPartsSetChangeOptions options;
        options.realignReference = realign ? 1 : 0;
        CString message;
        // The part serves as its own source, since a missing source would make the call refuse.
        ASSERT_EQ(part->changePartsSetFrom(options, part.get(), c.get(), message), 1);
        EXPECT_TRUE(near(part->startpoint(), AcGePoint3d(0.0, shift, 0.0))) << reducer << realign;
        EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(500.0, shift, 0.0)));
    }
}

// On the run's line the joined end goes to the connection and the other end stays, so the length
// changes: from -500 to 2000 it is 2500. With keepLength, or with a connection off the line, the
// whole part moves and keeps its 2000.
TEST_F(CableTrayPartsChange, JoiningStretchesAlongTheRunOrMovesThePart)
{
    struct Case {
        int n;
        AcGePoint3d at;
        bool keepLength;
        AcGePoint3d start;
        AcGePoint3d end;
    };
    // In the last case end 1 at -500 would lie behind the start at 0 and reverse the run, so the
    // part moves whole and starts at -500 - 2000 = -2500.
    const Case cases[] = {
        {0, {-500.0, 0.0, 0.0}, false, {-500.0, 0.0, 0.0}, {2000.0, 0.0, 0.0}},   // stretched
        {0, {-500.0, 0.0, 0.0}, true, {-500.0, 0.0, 0.0}, {1500.0, 0.0, 0.0}},    // moved whole
        {0, {-500.0, 300.0, 0.0}, false, {-500.0, 300.0, 0.0}, {1500.0, 300.0, 0.0}},  // off the line
        {0, {500.0, 0.0, 0.0}, false, {500.0, 0.0, 0.0}, {2000.0, 0.0, 0.0}},     // inside: shortened
        {1, {2600.0, 0.0, 0.0}, false, {0.0, 0.0, 0.0}, {2600.0, 0.0, 0.0}},      // at the end
        {1, {-500.0, 0.0, 0.0}, false, {-2500.0, 0.0, 0.0}, {-500.0, 0.0, 0.0}},  // behind the start: moved
    };
    for (const Case& k : cases) {
        auto part = straightTray(2000.0, 300.0, 60.0);
        auto c = connectionAt(k.at, k.n == 0 ? kX : -kX, kZ, 300.0, 60.0, k.n);
        qenPartsSetChangeOptions options;
        options.joinToConnection = 1;
        options.keepLength = k.keepLength ? 1 : 0;
        CString message;
        ASSERT_EQ(part->changePartsSetFrom(options, part.get(), c.get(), message), 1);
        EXPECT_TRUE(near(part->startpoint(), k.start)) << k.n << " " << k.at.x << " " << k.at.y;
        EXPECT_TRUE(near(part->endpoint(), k.end)) << k.n << " " << k.at.x << " " << k.at.y;
    }

    // A bend whose connection lies on the line through its ends keeps its shape.
    auto bend = std::make_unique<qenDbCableTray>();
    bend->addAnschluss();
    bend->addAnschluss();
    bend->setBauteilTyp(eBogen);
    for (auto [index, value] : {std::pair{1, 60.0}, std::pair{2, 200.0}, std::pair{11, 100.0}, std::pair{15, 90.0},
                                std::pair{5, 50.0}, std::pair{6, 50.0}})
        bend->setParameterDouble(index, value);
    ASSERT_EQ(bend->setDataWithStartPoint(AcDbObjectId::kNull, AcGePoint3d::kOrigin, kX, kY), 1);
    const AcGeVector3d chord = bend->endpoint() - bend->startpoint();
    // Half a chord before the start, on the line through both ends, where a straight part would be
    // stretched. The bend has to move whole, so its chord and angle are checked along with the
    // start.
    const AcGePoint3d target = bend->startpoint() - chord * 0.5;
    auto c = connectionAt(target, kX, kZ, 200.0, 60.0, 0);
    CString message;
    ASSERT_EQ(bend->changePartsSetFrom(only(&qenPartsSetChangeOptions::joinToConnection), bend.get(), c.get(), message),
              1);
    EXPECT_TRUE(near(bend->startpoint(), target));
    EXPECT_TRUE((bend->endpoint() - bend->startpoint()).isEqualTo(chord));
    EXPECT_EQ(bend->getParameterDouble(15), 90.0);
}

// The reference kind is carried from the source's end to the part's end across the joint. Both run
// in the same direction here, so the kind comes out unchanged.
TEST_F(CableTrayPartsChange, TheSourceReferenceKindCarriesThroughTheJoint)
{
    for (enBezugType kind : {eObenLinks, eUntenLinks, eObenRechts}) {
        auto source = tray(AcGePoint3d(-1000.0, 0.0, 0.0), AcGePoint3d::kOrigin, 200.0, 60.0);
        source->setBauteilBezugAt(0, kind);
        // The source's end 1 joined to the part's end 0; the part runs on in the same direction.
        qenDbCableTrayAnschluss* c = source->getKanalAnschluss(1);
        // This time the connection is the source's own end and lives as long as the source; the 0
        // names the part's end that it meets.
        c->setConnection(AcDbObjectId::kNull, 0);
        auto part = straightTray(2000.0, 200.0, 60.0);
        CString message;
        ASSERT_EQ(part->changePartsSetFrom(only(&qenPartsSetChangeOptions::copyReference), source.get(), c, message), 1);
        EXPECT_EQ(part->getBauteilBezug(), kind);
        EXPECT_TRUE(near(part->getAnschlussBezugspunkt(0), source->getAnschlussBezugspunkt(1)))
            << "the reference edges meet at the joint";
    }

    // Joined at a branch end: nothing carried.
    auto source = straightTray(1000.0);
    source->setBauteilBezugAt(0, eObenLinks);
    qenDbCableTrayAnschluss* c = source->getKanalAnschluss(1);
    c->setConnection(AcDbObjectId::kNull, 2);
    auto part = straightTray(2000.0);
    CString message;
    // Still answers 1: a number past the run's ends 0 and 1 is no refusal, it just leaves the
    // reference in the middle.
    EXPECT_EQ(part->changePartsSetFrom(only(&qenPartsSetChangeOptions::copyReference), source.get(), c, message), 1);
    EXPECT_EQ(part->getBauteilBezug(), eMitteMitte);
}

// The rebuild holds the reference point and lets the axis give way. A left reference lies 100 from
// the axis at width 200 and 150 at width 300, so the axis shifts by 50.
TEST_F(CableTrayPartsChange, ARebuildFromARecordKeepsTheReferencePoint)
{
    const auto dicts = enterSet(L"ELEKTROKANAL_A", {{L"KabelKanalVariabel", kVariable}, {L"KabelKanalFix", kFixed}});
    const AcDbObjectId wide = recordFor(dicts[1], 300.0);
    ASSERT_FALSE(wide.isNull());
    auto tray = boundTray(recordFor(dicts[0], 200.0));
    tray->setBauteilBezugAt(0, eObenLinks);
    const AcGePoint3d before = tray->getBezugspunkt();
    EXPECT_EQ(tray->setBauteilDatenId(wide), 1);
    EXPECT_EQ(tray->getKanalAnschluss(0)->getBreite(), 300.0);
    EXPECT_EQ(tray->getPartRecId(), wide);
    EXPECT_TRUE(near(tray->getBezugspunkt(), before));
    EXPECT_FALSE(near(tray->startpoint(), AcGePoint3d::kOrigin)) << "the wider section moved the axis";

    // By its dimension at a connection, with a corner reference on a bend.
    auto bend = std::make_unique<qenDbCableTray>();
    bend->addAnschluss();
    bend->addAnschluss();
    bend->setBauteilTyp(eBogen);
    // Parameters 2 and 4 are equal, which makes end 1 follow when end 0 is changed below.
    for (auto [index, value] : {std::pair{1, 60.0}, std::pair{2, 200.0}, std::pair{4, 200.0}, std::pair{11, 100.0},
                                std::pair{15, 90.0}, std::pair{5, 50.0}, std::pair{6, 50.0}})
        bend->setParameterDouble(index, value);
    ASSERT_EQ(bend->setDataWithStartPoint(recordFor(dicts[0], 200.0), AcGePoint3d::kOrigin, kX, kY), 1);
    bend->setBauteilBezugAt(0, eMitteLinks);
    // Read after the reference kind is set, since the kind decides where the point lies.
    const AcGePoint3d corner = bend->getBezugspunkt();
    auto c = connectionAt(bend->startpoint(), -bend->getKanalAnschluss(0)->getNormal(),
                          bend->getKanalAnschluss(0)->getYVec(), 300.0, 60.0, 0);
    EXPECT_EQ(bend->changeDimensionAt(recordFor(dicts[0], 300.0), c.get(), 300.0, 60.0), 1);
    EXPECT_EQ(bend->getKanalAnschluss(0)->getBreite(), 300.0);
    EXPECT_EQ(bend->getKanalAnschluss(1)->getBreite(), 300.0) << "equal widths change together";
    EXPECT_TRUE(near(bend->getBezugspunkt(), corner));
}

// The tray has ends 0 and 1, so the connection's number 2 means the first cut-out in the common
// count. The new size goes to that cut-out, from 100 x 50 to 150 x 40, and the part is not
// rebuilt.
TEST_F(CableTrayPartsChange, ACutOutAtTheConnectionTakesItsSectionInstead)
{
    const AcDbObjectId record = recordFor(enterSet(L"ELEKTROKANAL_A", {{L"KabelKanalVariabel", kVariable}})[0], 200.0);
    auto tray = boundTray(record);
    qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
    cut->setBreite(100.0);
    cut->setHoehe(50.0);
    cut->setPosition(AcGePoint3d(1000.0, 100.0, 0.0));
    auto c = connectionAt(AcGePoint3d(1000.0, 100.0, 0.0), -kY, kZ, 150.0, 40.0, 2);
    EXPECT_EQ(tray->changeDimensionAt(record, c.get(), 150.0, 40.0), 1);
    EXPECT_EQ(cut->getBreite(), 150.0);
    EXPECT_EQ(cut->getHoehe(), 40.0);
    EXPECT_EQ(tray->getParameterDouble(2), 200.0) << "the part keeps its section";
    EXPECT_EQ(tray->getKanalAnschluss(0)->getBreite(), 200.0);
}

// The empty dictionary is entered first, so a search that stopped at the first dictionary of the
// right type would come back without a record.
TEST_F(CableTrayPartsChange, TheSearchesSkipDictionariesWithoutAFittingRecord)
{
    // A fixed catalogue without widths before one with them.
    const auto dicts = enterSet(L"ELEKTROKANAL_A", {{L"KabelKanalFix", kFixedEmpty}, {L"KabelKanalFix", kFixed}});
    const AcDbObjectId record = recordFor(dicts[1], 300.0);
    ASSERT_FALSE(record.isNull());
    AcDbObjectId setId;
    {
        // A dictionary's owner is its parts set. The block closes the dictionary again before the
        // searches run.
        AcDbObjectPointer<qenPartsDataDict> dict(dicts[1], AcDb::kForRead);
        setId = dict->ownerId();
    }
    auto tray = boundTray(record);
    EXPECT_EQ(tray->findDataDictFor(setId, 0.0, 60.0, 300.0, 0.0, 0.0), dicts[1]);
    EXPECT_EQ(tray->findRecordFor(dicts[1], 0.0, 60.0, 300.0, 0.0, 0.0), record);
    // Starting in the empty dictionary, the search goes on to the others of the set that owns it.
    EXPECT_EQ(tray->findRecordFor(dicts[0], 0.0, 60.0, 300.0, 0.0, 0.0), record) << "found in the set's other one";
    EXPECT_TRUE(tray->findDataDictFor(setId, 0.0, 0.0, 60.0, 0.0, 0.0).isNull()) << "no width";
    // An id of another kind of object, like a null id, gives a null result, so callers have one
    // thing to test for.
    EXPECT_TRUE(tray->findDataDictFor(dicts[1], 0.0, 300.0, 60.0, 0.0, 0.0).isNull()) << "not a parts set";
    EXPECT_TRUE(tray->findRecordFor(AcDbObjectId::kNull, 0.0, 300.0, 60.0, 0.0, 0.0).isNull());
}
