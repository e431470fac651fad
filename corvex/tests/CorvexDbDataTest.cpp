// Per-database state: drawing unit, tolerance, insertion units, modified ids, command flags and
// the data a drag and the connection snap exchange.
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/qen3dBaseConstructData.h"

#include "ConnectionTestSupport.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>

#include <qentest/TestEnv.h>

#include <memory>
#include <new>
#include <vector>

namespace {

// Checks the state that CorvexDbData::instance hands out for a database, and the construction data
// that takes its drawing unit from there. Most tests fetch the state of db, change it and then
// look at what follows from it elsewhere: in the drawing variables, in db's insertion units and in
// the shared tolerance of QenAnschluss. Variables a test relies on are put in place before it
// fetches the state. The lifetime tests build databases in a fixed buffer, so that a new one gets
// the address of the one just destroyed.
class CorvexDbDataTest : public ConnectionDocumentTest {
protected:
    QENTARVARS* vars() { return GetQeNtarVarsPtr(); }

    // Looks only in the drawing's own storage and drops the value: what counts is whether get
    // finds the name there.
    bool drawingHas(const wchar_t* name)
    {
        double value = 0.0;
        return vars()->get(name, value, eVarSaveDwg);
    }
};

// Compares the whole matrix with a uniform scaling about the origin, so a stray translation or
// rotation fails as well as a wrong factor.
void expectScaling(const AcGeMatrix3d& m, double s)
{
    EXPECT_TRUE(m.isEqualTo(AcGeMatrix3d::scaling(s))) << "scaling " << s;
}

// Distinct ids with no object behind them, for code that stores and compares ids without opening
// them. The factor 16 keeps the values apart and non-null for n above 0: fakeId(1) holds 16,
// fakeId(2) holds 32.
AcDbObjectId fakeId(std::intptr_t n) { return AcDbObjectId().setFromOldId(n * 16); }

}  // namespace

TEST_F(CorvexDbDataTest, InstancePerDatabaseAndWorkingDatabaseForNull)
{
    // The null call comes first, so it has to find the working database by itself and cannot lean
    // on an earlier call with db.
    CorvexDbData* state = CorvexDbData::instance(nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state, CorvexDbData::instance(db));
    EXPECT_EQ(state->database(), db);
    // Alive together with db: asking for its state must neither return nor replace the one of db,
    // which is why both are asked for again.
    AcDbDatabase other;
    CorvexDbData* otherState = CorvexDbData::instance(&other);
    EXPECT_NE(otherState, state);
    EXPECT_EQ(CorvexDbData::instance(db), state);
    EXPECT_EQ(CorvexDbData::instance(&other), otherState);

    // The expected ids are read from the block table itself, so the check does not depend on how
    // the state looks them up.
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId model;
    AcDbObjectId paper;
    table->getAt(L"*Model_Space", model);
    table->getAt(L"*Paper_Space", paper);
    table->close();
    EXPECT_EQ(state->modelSpaceId(), model);
    EXPECT_EQ(state->paperSpaceId(), paper);
    EXPECT_NE(otherState->modelSpaceId(), model);
}

TEST_F(CorvexDbDataTest, UnitWithoutVariableIsOneAndCreatesNothing)
{
    ASSERT_FALSE(drawingHas(L"ZEICHNUNGSEINHEIT"));
    // Starts from inches, so that the millimeters expected below can only come from setting up the
    // unit.
    db->setInsunits(AcDb::kUnitsInches);
    // Cleared after the test's own preparation, so the last check sees just what fetching and
    // asking the state does to the flag.
    acdbSetDbmod(db, 0);
    CorvexDbData* state = CorvexDbData::instance(db);
    EXPECT_EQ(state->zeinh(), 1.0);
    EXPECT_FALSE(drawingHas(L"ZEICHNUNGSEINHEIT"));
    double cfg = 0.0;
    // The configuration is looked at too: the default of 1 must not be written to either place.
    EXPECT_FALSE(vars()->get(L"ZEICHNUNGSEINHEIT", cfg, eVarSaveCfg));
    EXPECT_EQ(db->insunits(), AcDb::kUnitsMillimeters);
    EXPECT_EQ(QenAnschluss::getTol().equalPoint(), 1.0);
    EXPECT_EQ(QenAnschluss::getTol().equalVector(), 0.14);
    expectScaling(state->fromBaseToRealScaleMat(), 1.0);
    EXPECT_EQ(acdbGetDbmod(db), 0) << "setting up the unit is no change of the drawing";
}

TEST_F(CorvexDbDataTest, UnitAndToleranceFromTheDrawingVariables)
{
    // Both variables have to exist before the state is fetched, because it takes its unit and
    // tolerance from them.
    ASSERT_EQ(vars()->make(L"ZEICHNUNGSEINHEIT", 0.01, eVarSaveDwg), 2);
    ASSERT_EQ(vars()->make(L"CRVX_ANSCHLUSS_TOLERANZ", 2.0, eVarSaveDwg), 2);
    CorvexDbData* state = CorvexDbData::instance(db);
    EXPECT_DOUBLE_EQ(state->zeinh(), 0.01);
    EXPECT_EQ(db->insunits(), AcDb::kUnitsDecimeters);
    // The point tolerance is the variable times the unit: 2.0 * 0.01 = 0.02 here, and 2.0 * 0.001
    // = 0.002 after the unit changes below.
    EXPECT_DOUBLE_EQ(QenAnschluss::getTol().equalPoint(), 0.02);

    // One call has to carry the new unit to everything that depends on it: the old unit moves to
    // lastZeinh, and both matrices, the insertion units, the tolerance and the drawing variable
    // follow.
    state->setZeinh(0.001);
    EXPECT_DOUBLE_EQ(state->zeinh(), 0.001);
    EXPECT_DOUBLE_EQ(state->lastZeinh(), 0.01);
    expectScaling(state->fromBaseToRealScaleMat(), 0.001);
    // The inverse of the matrix above: 1 / 0.001 = 1000.
    expectScaling(state->fromRealToBaseScaleMat(), 1000.0);
    EXPECT_EQ(db->insunits(), AcDb::kUnitsMeters);
    EXPECT_DOUBLE_EQ(QenAnschluss::getTol().equalPoint(), 0.002);
    EXPECT_DOUBLE_EQ(vars()->getDouble(L"ZEICHNUNGSEINHEIT", eVarSaveDwg, 0.0), 0.001);

    // The matrices follow any positive unit, here 0.5 and 1 / 0.5 = 2, while the insertion units
    // keep the meters of the step before.
    state->setZeinh(0.5);
    expectScaling(state->fromBaseToRealScaleMat(), 0.5);
    expectScaling(state->fromRealToBaseScaleMat(), 2.0);
    EXPECT_EQ(db->insunits(), AcDb::kUnitsMeters) << "0.5 names no insertion unit";

    // 0 or less counts as 1 everywhere: the variable, the tolerance and the insertion units.
    for (const double bad : {0.0, -2.0}) {
        state->setZeinh(bad);
        EXPECT_EQ(state->zeinh(), 1.0);
        EXPECT_DOUBLE_EQ(vars()->getDouble(L"ZEICHNUNGSEINHEIT", eVarSaveDwg, 0.0), 1.0);
        // The tolerance variable still holds 2.0, so a unit counted as 1 gives 2.0 * 1 = 2.0.
        EXPECT_DOUBLE_EQ(QenAnschluss::getTol().equalPoint(), 2.0);
        EXPECT_EQ(db->insunits(), AcDb::kUnitsMillimeters);
        expectScaling(state->fromRealToBaseScaleMat(), 1.0);
    }
}

TEST_F(CorvexDbDataTest, InsertionUnitsOfTheNamedUnits)
{
    CorvexDbData* state = CorvexDbData::instance(db);
    // Each zeinh says how many of the named units make one millimeter: 0.1 centimeters, 0.001
    // meters, 1 / 25.4 = 0.0393700787 inches. The value for feet is 1 / 304.8 rounded to
    // 0.0032808, so the rounded figure must be recognized as well.
    const struct {
        double zeinh;
        AcDb::UnitsValue units;
    } cases[] = {{1.0, AcDb::kUnitsMillimeters}, {0.1, AcDb::kUnitsCentimeters}, {0.01, AcDb::kUnitsDecimeters},
                 {0.001, AcDb::kUnitsMeters},    {0.0032808, AcDb::kUnitsFeet},  {0.0393700787, AcDb::kUnitsInches}};
    for (const auto& c : cases) {
        // One state runs through all cases, so each unit has to replace the insertion units left
        // by the case before.
        state->setZeinh(c.zeinh);
        EXPECT_EQ(db->insunits(), c.units) << c.zeinh;
    }
}

TEST_F(CorvexDbDataTest, DestroyedDatabaseTakesItsStateAlong)
{
    // Two databases one after the other at the same address.
    alignas(AcDbDatabase) unsigned char place[sizeof(AcDbDatabase)];
    // Building both databases in one buffer makes their addresses equal for certain, which new
    // after delete would not. A state kept by address and not dropped with its database would be
    // handed to the second one.
    auto* first = new (place) AcDbDatabase();
    CorvexDbData* state = CorvexDbData::instance(first);
    // Leaves a running command and a modified id behind; both must be gone for the second
    // database.
    state->setCommandStarted();
    state->setZeinh(0.001);
    state->appendModifiedObjectId(fakeId(1));
    // An object built in a buffer needs its destructor called by hand. The pointer in state must
    // not be used from here on.
    first->~AcDbDatabase();
    auto* second = new (place) AcDbDatabase();
    CorvexDbData* fresh = CorvexDbData::instance(second);
    EXPECT_FALSE(fresh->isACommandActive()) << "a new database gets a fresh state";
    EXPECT_EQ(fresh->lastZeinh(), 1.0);
    AcDbObjectIdArray* ids = nullptr;
    fresh->modifiedIds(ids);
    EXPECT_TRUE(ids->isEmpty());
    second->~AcDbDatabase();

    // A document's database goes when the document is closed.
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    AcApDocument* document = acDocManager->curDocument();
    CorvexDbData::instance(document->database())->setHlrCommandStarted();
    ASSERT_EQ(acDocManager->closeDocument(document), Acad::eOk);
    // Made only after the close, so it may get the address of the closed document's database; the
    // flag must be off either way.
    auto later = std::make_unique<AcDbDatabase>();
    EXPECT_FALSE(CorvexDbData::instance(later.get())->isHlrCommandActive());
}

TEST_F(CorvexDbDataTest, DatabaseWithoutBlockTableTakesItsStateAlongToo)
{
    // Gives the second round a file from which the empty database can be filled.
    const std::wstring drawing = qentest::testPath("state.dwg").wstring();
    ASSERT_EQ(db->saveAs(drawing.c_str()), Acad::eOk);
    // Asked while empty, then gone as it is or after reading a drawing.
    for (const bool readDrawing : {false, true}) {
        SCOPED_TRACE(readDrawing ? "read before going" : "never read");
        alignas(AcDbDatabase) unsigned char place[sizeof(AcDbDatabase)];
        // The first argument, false, leaves out the default contents, so there is no block table
        // yet when the state is asked for.
        auto* first = new (place) AcDbDatabase(false, true);
        CorvexDbData* state = CorvexDbData::instance(first);
        state->setCommandStarted();
        state->setHlrCommandStarted();
        // Reading brings the tables in after the state was made, so the state must go with the
        // database whether or not its contents have changed since.
        if (readDrawing) {
            ASSERT_EQ(first->readDwgFile(drawing.c_str()), Acad::eOk);
        }
        first->~AcDbDatabase();
        auto* second = new (place) AcDbDatabase(false, true);
        CorvexDbData* fresh = CorvexDbData::instance(second);
        EXPECT_FALSE(fresh->isACommandActive());
        EXPECT_FALSE(fresh->isHlrCommandActive());
        second->~AcDbDatabase();
    }
}

TEST_F(CorvexDbDataTest, ModifiedIdsAreListedOnce)
{
    CorvexDbData* state = CorvexDbData::instance(db);
    AcDbObjectIdArray* ids = nullptr;
    // Hands out the state's own list and not a copy: ids shows every later change without being
    // fetched again, and the whole test builds on that.
    state->modifiedIds(ids);
    ASSERT_NE(ids, nullptr);
    state->appendModifiedObjectId(fakeId(1));
    state->appendModifiedObjectId(fakeId(2));
    state->appendModifiedObjectId(fakeId(1));
    EXPECT_EQ(ids->length(), 2);

    // Callers may change the list itself: an id they append is not listed twice, an id they
    // remove can come back.
    ids->append(fakeId(3));
    state->appendModifiedObjectId(fakeId(3));
    EXPECT_EQ(ids->length(), 3);
    // Takes fakeId(1) out without telling the state, leaving 2, 3. A separate record of listed ids
    // would still refuse it; instead it comes back at the end, giving 2, 3, 1.
    ids->removeAt(0);
    state->appendModifiedObjectId(fakeId(1));
    ASSERT_EQ(ids->length(), 3);
    EXPECT_EQ((*ids)[0], fakeId(2));
    EXPECT_EQ((*ids)[1], fakeId(3));
    EXPECT_EQ((*ids)[2], fakeId(1));
    // Overwrites fakeId(2) in place, so the length stays 3 and only the contents show that it is
    // gone. Appending it again gives 9, 3, 1, 2.
    ids->setAt(0, fakeId(9));
    state->appendModifiedObjectId(fakeId(2));
    EXPECT_EQ(ids->length(), 4);
    EXPECT_EQ(ids->last(), fakeId(2));

    // Empties the same array that ids points to, and an id listed before may then be listed again.
    state->removeAllModifiedObjectIds();
    EXPECT_TRUE(ids->isEmpty());
    state->appendModifiedObjectId(fakeId(2));
    EXPECT_EQ(ids->length(), 1);
}

TEST_F(CorvexDbDataTest, CommandFlags)
{
    CorvexDbData* state = CorvexDbData::instance(db);
    EXPECT_FALSE(state->isACommandActive());
    // An end without a start must leave the depth at 0. If it went to -1, the two starts and one
    // end that follow would give 0 and not 1, and the command would no longer count as active.
    state->setCommandEnded();
    EXPECT_FALSE(state->isACommandActive());
    // Starts nest: the depth goes to 2, the first end brings it to 1 and only the second to 0.
    state->setCommandStarted();
    state->setCommandStarted();
    state->setCommandEnded();
    EXPECT_TRUE(state->isACommandActive());
    state->setCommandEnded();
    EXPECT_FALSE(state->isACommandActive());
    state->setCommandStarted();
    state->setCommandEnded();
    EXPECT_FALSE(state->isACommandActive()) << "the earlier end at depth 0 counted nothing";

    // Kept apart from the command depth: the starts and ends above have not touched this flag.
    EXPECT_FALSE(state->isHlrCommandActive());
    state->setHlrCommandStarted();
    EXPECT_TRUE(state->isHlrCommandActive());
    state->setHlrCommandEnded();
    EXPECT_FALSE(state->isHlrCommandActive());
}

TEST_F(CorvexDbDataTest, DraggingAndSnappingData)
{
    CorvexDbData* state = CorvexDbData::instance(db);
    QenAnschluss dragged;
    dragged.setPosition(AcGePoint3d(1, 2, 3));
    dragged.setDn(50);
    // Starts as true, so the false checked below proves that the call writes it even when it
    // answers false.
    bool active = true;
    bool checkTyp = false;
    bool checkDim = false;
    bool checkPn = false;
    QenAnschluss out;
    EXPECT_FALSE(state->getAnschlussDraggingData(active, &out, checkTyp, checkDim, checkPn));
    EXPECT_FALSE(active);
    // The mixed pattern true, false, true would reveal flags stored or returned in the wrong
    // order.
    state->setAnschlussDraggingData(true, &dragged, true, false, true);
    EXPECT_TRUE(state->getAnschlussDraggingData(active, &out, checkTyp, checkDim, checkPn));
    EXPECT_TRUE(out.getPosition().isEqualTo(AcGePoint3d(1, 2, 3)));
    EXPECT_EQ(out.getDn(), 50.0);
    EXPECT_TRUE(checkTyp);
    EXPECT_FALSE(checkDim);
    EXPECT_TRUE(checkPn);
    // Ending the drag takes a null connection. The next get leaves checkTyp at the true read
    // during the drag, although false is passed here.
    state->setAnschlussDraggingData(false, nullptr, false, false, false);
    EXPECT_FALSE(state->getAnschlussDraggingData(active, &out, checkTyp, checkDim, checkPn));
    EXPECT_TRUE(checkTyp) << "outputs stay when the drag is off";

    bool valid = true;
    AcDbObjectId snappedId;
    // 7 is not passed to the state anywhere, so finding it again shows that the refused get did
    // not write the index.
    int index = 7;
    // Storing the data does not make it valid: the reader is refused until the validity is set in
    // a separate call.
    state->setAnschlussSnappingData(&dragged, fakeId(4), 2);
    EXPECT_FALSE(state->getAnschlussSnappingData(valid, &out, snappedId, index));
    EXPECT_EQ(index, 7);
    state->setAnschlussSnappingValidity(true);
    EXPECT_TRUE(state->getAnschlussSnappingData(valid, &out, snappedId, index));
    EXPECT_EQ(snappedId, fakeId(4));
    EXPECT_EQ(index, 2);
    state->setAnschlussSnappingData(nullptr, fakeId(5), 3);
    // The connection may be left out when only the id and index are wanted.
    state->getAnschlussSnappingData(valid, nullptr, snappedId, index);
    EXPECT_EQ(snappedId, fakeId(4)) << "without a connection nothing is stored";
}

TEST_F(CorvexDbDataTest, ConstructionDataStartsFromAPointOrAConnection)
{
    // The static zeinh of the construction data answers with the unit set here on the state of db.
    CorvexDbData::instance(db)->setZeinh(0.001);
    qen3dBaseConstructData data;
    EXPECT_DOUBLE_EQ(qen3dBaseConstructData::zeinh(), 0.001);
    EXPECT_EQ(data.getItem(), eConstructItemStandard);
    EXPECT_TRUE(data.getStartVec().isZeroLength());

    AcDbObjectIdArray first;
    first.append(fakeId(1));
    AcDbObjectIdArray second;
    second.append(fakeId(2));
    // Called twice with the same item: the first list is replaced, ending with fakeId(3) alone,
    // while the second grows to two ids.
    data.setBasicData(static_cast<enConstructItem>(3), AcGePoint3d(1, 2, 3), first, second);
    AcDbObjectIdArray first2;
    first2.append(fakeId(3));
    AcDbObjectIdArray second2;
    second2.append(fakeId(4));
    data.setBasicData(static_cast<enConstructItem>(3), AcGePoint3d(1, 2, 3), first2, second2);
    EXPECT_EQ(data.getFirstObjectList(), first2);
    EXPECT_EQ(data.getSecondObjectList().length(), 2);
    EXPECT_EQ(data.getItem(), 3);

    data.setBasicData(eConstructItemStandard, AcGePoint3d(5, 5, 5), AcGeVector3d(0, 1, 0));
    EXPECT_TRUE(data.getStartPoint().isEqualTo(AcGePoint3d(5, 5, 5)));
    QenAnschluss start;
    start.setPosition(AcGePoint3d(9, 8, 7));
    // The axes given are Y and Z, and the start vector expected below is X = Y x Z. It equals
    // neither of them, nor the Y left by the call before, so it has to be derived from the
    // connection.
    start.setCoords(AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    data.setBasicData(eConstructItemStandard, start, fakeId(6), 1, true);
    EXPECT_TRUE(data.isFromConnection());
    EXPECT_TRUE(data.getStartPoint().isEqualTo(AcGePoint3d(9, 8, 7)));
    EXPECT_TRUE(data.getStartVec().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_EQ(data.getConnectedObjectId(), fakeId(6));
    EXPECT_EQ(data.getConnectionIndex(), 1);

    // In this form both lists grow: the first from one id to 2, the second from two to 3.
    // Duplicates are kept, as fakeId(2) was already in the second list.
    data.setBasicData(eConstructItemStandard, start, fakeId(6), 2, false, first, second, 11);
    EXPECT_EQ(data.getNumber(), 11);
    EXPECT_EQ(data.getFirstObjectList().length(), 2);
    EXPECT_EQ(data.getSecondObjectList().length(), 3);

    qen3dBaseConstructData copying;
    copying.setBasicData(eConstructItemStandard, AcGePoint3d(4, 4, 4), first, second);
    // Takes over the connection with the index 2 and the false flag that data got last.
    copying.setBasicData(static_cast<enConstructItem>(2), data);
    EXPECT_TRUE(copying.isFromConnection());
    EXPECT_EQ(copying.getConnectionIndex(), 2);
    EXPECT_FALSE(copying.getConnectionFlag());
    EXPECT_EQ(copying.getFirstObjectList(), first) << "its own lists stay";
    // A plain point after a connection: the start must be 4, 4, 4 and no longer the copied
    // connection's 9, 8, 7.
    copying.setBasicData(eConstructItemStandard, AcGePoint3d(4, 4, 4), AcGeVector3d());
    EXPECT_TRUE(copying.getStartPoint().isEqualTo(AcGePoint3d(4, 4, 4)));

    qen3dBaseConstructData::setZeinh(0.25);
    EXPECT_EQ(qen3dBaseConstructData::zeinh(), 0.25);
}
