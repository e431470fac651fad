// The shared switching step (pressure and target dictionary), the part factory and the
// insulation queries of the pipe parts.
#include "PelmorTestFixture.h"

#include "pelmor/base/IsoData.h"
#include "pelmor/base/qenDbPipeBaseObjectFactory.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"

#include <cmath>

namespace {

// The step is protected; the tests reach it through these.
template <class Part>
class Switching : public Part {
public:
    using Part::findTargetPartDict;
    // Makes the record switch callable from a test. The this-> is needed because Part is a
    // template parameter: without it the compiler would not look for takeRecord in the base class.
    void take(AcDbObjectId recordId) { this->takeRecord(recordId); }
};

// What one run of the step returned and what it left in its output arguments. The last three
// fields hold a starting value before the call, so they still show that value wherever the step
// wrote nothing.
struct Outcome {
    int result;
    CString message;
    double system;
    double nominal;
    AcDbObjectId target;
};

// Runs the step once for a part. reference and connection may be null when the options ask for
// nothing from a partner.
template <class Part>
Outcome step(Switching<Part>& part, const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
             const QenAnschluss* connection)
{
    // Starts from the system pressure of connection 0, a nominal pressure of 0 and the part's
    // present dictionary. A target equal to that dictionary can therefore also mean that the step
    // did not touch it, which is why the tests of a kept dictionary check the result as well.
    Outcome o{0, CString(), part.getSystemDruckAt(0), 0.0, part.getPartDictId()};
    o.result = part.findTargetPartDict(options, reference, connection, o.message, o.system, o.nominal, o.target);
    return o;
}

// Catalogues with the same group1 count as one article group for the target search, so the default
// puts them all in group G. std::to_wstring writes six decimals: 16 becomes 16.000000.
std::wstring pressureHeader(double maxPn, const wchar_t* group1 = L"G")
{
    return L" MaxPn=" + std::to_wstring(maxPn) + L"\n Group1=" + group1 + L"\n";
}

}  // namespace

class PipePartsSetCommonTest : public PelmorTest {
protected:
    // A dictionary record of DN 100 appended by hand (flange catalogues have no leaf layout).
    static AcDbObjectId appendRecord(const AcDbObjectId& dictId, qenPartsDataDictRecord* record, double dn = 100.0)
    {
        // Open for write because appendRec changes the dictionary. The smart pointer closes it on
        // return, so the caller can open it again at once.
        AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForWrite);
        EXPECT_EQ(dict.openStatus(), Acad::eOk);
        // The DN is set before appending, so the dictionary takes in a record that already has its
        // level value.
        record->setLevelValue(1, dn);
        const AcDbObjectId id = dict->appendRec(record);
        // Once appended, the record belongs to the database. The caller's new is therefore matched
        // by this close and must not be followed by a delete.
        record->close();
        return id;
    }

    static std::wstring pipeCatalogue(double maxPn, const wchar_t* group1 = L"G")
    {
        // The leaf is the same R1 each time, so catalogues made here differ just in maximum
        // pressure and group, the two values the target search weighs.
        return pelmortest::catalogue(pressureHeader(maxPn, group1), pelmortest::pipeLeaf(L"R1"), L"Pipes");
    }
};

// The own set has one dictionary up to PN 16, the other set one up to 16 and one up to 40. The
// request is the larger pressure: max(16, 10) = 16 fits the own dictionary, while max(16, 25) = 25
// needs the one that reaches 40.
TEST_F(PipePartsSetCommonTest, AFlangeRequestsTheLargerOfItsNominalAndItsSystemPressure)
{
    std::vector<AcDbObjectId> own;
    enterSet(db, L"FLANGES", {{L"Flansch rawData V1", pelmortest::catalogue(pressureHeader(16), L"", L"F16")}}, &own);
    std::vector<AcDbObjectId> other;
    const AcDbObjectId otherSet =
        enterSet(db, L"OTHER",
                 {{L"Flansch rawData V1", pelmortest::catalogue(pressureHeader(16), L"", L"O16")},
                  {L"Flansch rawData V1", pelmortest::catalogue(pressureHeader(40), L"", L"O40")}},
                 &other);
    // The catalogues are entered with an empty leaf, so each dictionary needs a record by hand
    // before a part can be placed on it.
    const AcDbObjectId record = appendRecord(own[0], new qenDbFlanschDataDictRecord());
    appendRecord(other[0], new qenDbFlanschDataDictRecord());
    appendRecord(other[1], new qenDbFlanschDataDictRecord());

    Switching<qenDbFlansch> flange;
    flange.take(record);
    // Set after the record has been taken, so that taking it cannot replace the nominal pressure
    // this test relies on.
    flange.getAnschluss(0)->setPn(16.0);
    flange.setSystemDruckAt(10.0, 0);
    const Outcome low = step(flange, {}, nullptr, nullptr);
    EXPECT_EQ(low.result, 1);
    EXPECT_DOUBLE_EQ(low.nominal, 16.0) << "PN 16 above the system pressure 10";
    EXPECT_DOUBLE_EQ(low.system, 10.0);
    EXPECT_EQ(low.target, own[0]);

    // At 25 the other set's dictionary that reaches 25 is chosen.
    flange.setSystemDruckAt(25.0, 0);
    Switching<qenDbFlansch> reference;
    reference.take(recordAt(other[0], 0));
    qenPartsSetChangeOptions options;
    options.changePartsSet = 1;
    // The reference sits in other[0], which ends at 16 and is too weak for 25. The step must
    // therefore go on within that set to other[1] instead of simply copying the reference's
    // dictionary.
    const Outcome high = step(flange, options, &reference, nullptr);
    EXPECT_EQ(high.result, 1) << std::wstring(high.message.GetString());
    EXPECT_DOUBLE_EQ(high.nominal, 25.0);
    EXPECT_EQ(high.target, other[1]);
    ASSERT_FALSE(otherSet.isNull());
}

// ids[0] is group G up to 16, ids[1] group H up to 16 and ids[2] group G up to 40. The three
// differ in the two points that matter for the search, so a wrong choice shows in the index.
TEST_F(PipePartsSetCommonTest, TheTargetsMaximumPressureDecides)
{
    std::vector<AcDbObjectId> ids;
    enterSet(db, L"PIPES16",
             {{L"Rohre rawData V2", pipeCatalogue(16)}, {L"Rohre rawData V2", pipeCatalogue(16, L"H")},
              {L"Rohre rawData V2", pipeCatalogue(40)}},
             &ids);
    Switching<qenDbRohr> pipe;
    pipe.take(recordAt(ids[0], 0));
    // Geometry first, then the connection data, then the pressure: set last, the 10 cannot be lost
    // when the connections are refreshed.
    ASSERT_EQ(pipe.setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
    pipe.updateAnschlussData();
    pipe.setSystemDruckAt(10.0, 0);

    // Take pressure: a request within 1e-10 above the maximum is sufficient; beyond it the group
    // is searched for a dictionary of the same article group that reaches it.
    qenPartsSetChangeOptions takePressure;
    takePressure.copyPressure = 1;
    QenAnschluss theirs;
    struct Case {
        double pressure;
        int result;
        int target;
    } cases[] = {{16.0 + 5e-11, 1, 0}, {16.0 + 1e-6, 1, 2}, {12.0, 1, 0}};
    // 16 + 5e-11 lies within the tolerance and stays in ids[0]. 16 + 1e-6 lies outside it, so the
    // search passes over group H in ids[1] and ends at ids[2]. 12 shows that a lower request does
    // not leave the dictionary either.
    for (const Case& c : cases) {
        theirs.setSystemDruck(c.pressure);
        // The pipe is its own reference, so the dictionary to start from is its own and the
        // pressure in theirs alone decides the outcome.
        const Outcome o = step(pipe, takePressure, &pipe, &theirs);
        EXPECT_EQ(o.result, c.result) << c.pressure;
        EXPECT_EQ(o.target, ids[static_cast<std::size_t>(c.target)]) << c.pressure;
        // The pressure of the other connection comes back although the pipe's own 10 was passed
        // in. The nominal pressure of a pipe stays at the 0 it started with.
        EXPECT_DOUBLE_EQ(o.system, c.pressure);
        EXPECT_DOUBLE_EQ(o.nominal, 0.0);
    }

    // A request equal to the initial one above the target's maximum fails without a search,
    // although the set holds a dictionary of the article group that would reach it.
    pipe.setSystemDruckAt(25.0, 0);
    Switching<qenDbRohr> reference;
    reference.take(recordAt(ids[1], 0));
    qenPartsSetChangeOptions takeDict;
    takeDict.searchReferenceSet = 1;
    // The reference leads to ids[1], which ends at 16. No pressure is taken over, so 25 is both
    // the initial and the requested value.
    const Outcome refused = step(pipe, takeDict, &reference, nullptr);
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.message, L"Bauteil konnte Material-/Ausführungsänderung nicht übernehmen.");
    EXPECT_EQ(refused.target, ids[0]);
    EXPECT_DOUBLE_EQ(refused.system, 25.0);
    // The helper passes in 0.0, so the 16 was written by the failing call itself.
    EXPECT_DOUBLE_EQ(refused.nominal, 16.0) << "reset to the PN of connection 0";
}

// The set MORE holds a pipe dictionary and nothing for bends. A reference of another part group is
// not an error: the step reports 1 and leaves the target where it was.
TEST_F(PipePartsSetCommonTest, ABendToldToTakeAPipesDictionaryKeepsItsOwn)
{
    enterStandardSet();
    std::vector<AcDbObjectId> other;
    enterSet(db, L"MORE", {{L"Rohre rawData V2", pipeCatalogue(16)}}, &other);
    Switching<qenDbBogen> bend;
    bend.take(bendRecordId);
    Switching<qenDbRohr> pipe;
    pipe.take(recordAt(other[0], 0));
    qenPartsSetChangeOptions options;
    options.searchReferenceSet = 1;
    const Outcome o = step(bend, options, &pipe, nullptr);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.target, bendDictId);

    // A pipe of the same group takes it.
    Switching<qenDbRohr> own;
    own.take(pipeRecordId);
    // Options and reference are the same as for the bend, so the different target comes from the
    // part alone.
    EXPECT_EQ(step(own, options, &pipe, nullptr).target, other[0]);
}

TEST_F(PipePartsSetCommonTest, TheFactoryMakesPipesOfTenUnitsAndNothingForOtherGroups)
{
    enterStandardSet();
    const AcGePoint3d at(100, 200, 0);
    // Ten units along X from (100, 200, 0) end at (110, 200, 0). The third argument says whether
    // the record is used the other way round and is all that differs between the two calls.
    auto made = qenDbPipeBaseObjectFactory::createObjectFromRecId(pipeRecordId, 1.0, 0, at, AcGeVector3d::kXAxis,
                                                                  AcGeVector3d::kZAxis);
    auto reversed = qenDbPipeBaseObjectFactory::createObjectFromRecId(pipeRecordId, 1.0, 1, at, AcGeVector3d::kXAxis,
                                                                      AcGeVector3d::kZAxis);
    // cast gives null for an object of another class, and the ASSERTs below stop the test before
    // such a pointer is used. made and reversed keep the objects, so neither pointer is deleted
    // here.
    auto* pipe = qenDbRohr::cast(made.get());
    auto* back = qenDbRohr::cast(reversed.get());
    ASSERT_NE(pipe, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(pipe->startpoint().isEqualTo(at));
    EXPECT_TRUE(pipe->endpoint().isEqualTo(AcGePoint3d(110, 200, 0)));
    EXPECT_NEAR(pipe->length(true), 10.0, 1e-12);
    EXPECT_EQ(pipe->getPartRecId(), pipeRecordId);
    EXPECT_EQ(pipe->getSwitchedRecordUsage(), 0);
    EXPECT_EQ(back->getSwitchedRecordUsage(), 1);
    // Reversed use is a flag on the part only: points, record and DN equal those of the plain
    // pipe, so it cannot be told from the geometry.
    EXPECT_TRUE(back->startpoint().isEqualTo(pipe->startpoint()));
    EXPECT_TRUE(back->endpoint().isEqualTo(pipe->endpoint()));
    EXPECT_EQ(back->getPartRecId(), pipe->getPartRecId());
    EXPECT_DOUBLE_EQ(back->dn(), pipe->dn());
    EXPECT_TRUE(pipe->objectId().isNull()) << "not added to a database";

    // A record of another group and a null id both give a null result, so a caller has to test
    // what it gets before using it.
    EXPECT_EQ(qenDbPipeBaseObjectFactory::createObjectFromRecId(bendRecordId, 1.0, 0, at, AcGeVector3d::kXAxis,
                                                                AcGeVector3d::kZAxis),
              nullptr);
    EXPECT_EQ(qenDbPipeBaseObjectFactory::createObjectFromRecId(AcDbObjectId::kNull, 1.0, 0, at,
                                                                AcGeVector3d::kXAxis, AcGeVector3d::kZAxis),
              nullptr);
}

TEST_F(PipePartsSetCommonTest, ATeeAnswersItsInsulationByTheOtherSidesNumbering)
{
    enterStandardSet();
    auto* tee = new qenDbTStueck();
    ASSERT_EQ(tee->setDataWithStartPoint(teeRecordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                         AcGeVector3d::kYAxis, 0.0),
              1);
    // Given as 10, 20, 30 and answered as 20, 10, 30: index 0 reads the second value, index 1 the
    // first and index 2 the third.
    tee->setIsostaerken(10.0, 20.0, 30.0);
    tee->setIsoText(L"Mineralwolle");
    // The queries below work from the id, so the tee has to be in the database and closed before
    // they can open it.
    const AcDbObjectId id = append(tee);
    tee->close();
    const double expected[] = {20.0, 10.0, 30.0};
    for (int index = 0; index < 3; ++index) {
        AcDbObjectId iso;
        // Starts at -1, which no row expects, so a call that returns true without writing a
        // thickness is noticed.
        double thickness = -1.0;
        CString text;
        EXPECT_TRUE(IsoData::getIsoData(iso, thickness, text, id, index));
        EXPECT_DOUBLE_EQ(thickness, expected[index]) << index;
        EXPECT_EQ(text, L"Mineralwolle");
    }
    AcDbObjectId iso;
    double thickness = 0.0;
    CString text;
    // The tee answers for 0 to 2, so 3 is the first index out of range.
    EXPECT_FALSE(IsoData::getIsoData(iso, thickness, text, id, 3));
    // The cast selects the overload that takes a part pointer, which must answer false for null.
    EXPECT_FALSE(IsoData::getIsoData(iso, thickness, text, static_cast<const qenDbPipeBaseObject*>(nullptr), 0));
    qenDbFlansch flange;
    EXPECT_FALSE(IsoData::getIsoData(iso, thickness, text, &flange, 0));
}

class PipeIsoLookThroughTest : public PipePartsSetCommonTest {
protected:
    // A valve with two ends and no insulation of its own, in model space.
    AcDbObjectId valve()
    {
        auto* component = new qenDbNetComponent();
        component->appendNewAnschluss(new QenAnschluss(), true);
        component->appendNewAnschluss(new QenAnschluss(), true);
        const AcDbObjectId id = append(component);
        component->close();
        return id;
    }

    static void join(AcDbObjectId a, int i, AcDbObjectId b, int j)
    {
        // A joint is stored on both parts, each holding the other's id and index, so both are
        // written here. a and b must be different parts that nobody else holds open, since both
        // are open for write at once.
        AcDbObjectPointer<qenDbConnectedObject> first(a, AcDb::kForWrite);
        AcDbObjectPointer<qenDbConnectedObject> second(b, AcDb::kForWrite);
        first->getAnschluss(i)->setConnection(b, j);
        second->getAnschluss(j)->setConnection(a, i);
    }
};

TEST_F(PipeIsoLookThroughTest, AValveShowsTheInsulationOfThePartBehindIt)
{
    enterStandardSet();
    auto* pipe = new qenDbRohr();
    pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    pipe->setDimensions(pipeRecordId);
    pipe->changeIsostaerke(40.0);
    pipe->setIsoText(L"Kautschuk");
    const AcDbObjectId pipeId = append(pipe);
    pipe->close();
    const AcDbObjectId v = valve();
    // The valve's connection 1 meets the start of the pipe, while its connection 0 stays free.
    join(v, 1, pipeId, 0);

    double thickness = 0.0;
    AcDbObjectId iso;
    CString text = L"stale";
    // Asked at connection 0, the answer comes from the other side: the valve has no insulation, so
    // the search leaves through connection 1 and finds the pipe's 40.
    EXPECT_EQ(qenDbPipeBaseObject::findIsoDataAmAnschluss(v, 0, thickness, iso, text), 1);
    EXPECT_DOUBLE_EQ(thickness, 40.0);
    EXPECT_EQ(text, L"Kautschuk");
    // Filled again because the call above left the pipe's text in it. That it is empty afterwards
    // shows that a search without a result clears the text.
    text = L"stale";
    EXPECT_EQ(qenDbPipeBaseObject::findIsoDataAmAnschluss(v, 1, thickness, iso, text), 0) << "nothing at connection 0";
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(qenDbPipeBaseObject::findIsoDataAmAnschluss(v, 2, thickness, iso, text), 0);
}

TEST_F(PipeIsoLookThroughTest, ARingOfValvesAnswersNothing)
{
    const AcDbObjectId a = valve();
    const AcDbObjectId b = valve();
    // Connection 1 of a leads to b, and connection 1 of b leads back to a, so the search returns
    // to its start without meeting insulation. It has to stop there, or the calls below would not
    // come back.
    join(a, 1, b, 0);
    join(b, 1, a, 0);
    double thickness = 0.0;
    AcDbObjectId iso;
    CString text;
    EXPECT_EQ(qenDbPipeBaseObject::findIsoDataAmAnschluss(a, 0, thickness, iso, text), 0);
    EXPECT_EQ(qenDbPipeBaseObject::findIsoDataAmAnschluss(b, 1, thickness, iso, text), 0);
}

TEST_F(PipePartsSetCommonTest, AxisDimensionsNeedTheirConnection)
{
    enterStandardSet();
    auto* tee = new qenDbTStueck();
    ASSERT_EQ(tee->setDataWithStartPoint(teeRecordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                         AcGeVector3d::kYAxis, 0.0),
              1);
    const qenDbPipeBaseObject* part = tee;
    CQenAlignedDim* dim = nullptr;
    ASSERT_TRUE(part->getFirstAxisDimension(dim, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 0, false, false));
    ASSERT_NE(dim, nullptr);
    // Half the diameter at A, turned into drawing units by objZeinh, is how far the dimension
    // stands off the axis. The absolute value below leaves open on which side.
    const double offset = tee->durchmesserA() / 2.0 * tee->objZeinh();
    EXPECT_NEAR(dim->firstPoint.distanceTo(dim->secondPoint),
                part->nextAxisPointToAnschluss(0).distanceTo(part->achsenZentrum()), 1e-9);
    EXPECT_NEAR(std::fabs(dim->firstPoint.y), offset, 1e-9);
    // The dimension belongs to the caller. The pointer is cleared after the delete so that the
    // next call does not start with a dangling one.
    delete dim;
    dim = nullptr;
    EXPECT_TRUE(part->getThirdAxisDimension(dim, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 0, false, false));
    delete dim;
    dim = nullptr;
    qenDbFlansch flange;
    const qenDbPipeBaseObject* two = &flange;
    EXPECT_FALSE(two->getThirdAxisDimension(dim, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 0, false, false));
    // The tee was not added to a database, so it is deleted here and not closed.
    delete tee;
}
