// The duct part's audit: the messages and answers about its catalogue record, the repairs when
// fixing, the recovery of a lost record by the nearest whole DN, the guard against a second
// recovery, and the totals of a whole drawing's audit.
#include "DuctPartsSetTestSupport.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbObjectReactor.h>

#include <cmath>
#include <numbers>

namespace {

std::wstring text(const CString& s) { return s.GetString(); }

}  // namespace

class DuctAuditTest : public DuctPartsSetTest {
protected:
    // Audits the part (added to model space first) opened for write when fixing; the status.
    Acad::ErrorStatus auditOf(std::unique_ptr<qenDbDuct> made, AcDbAuditInfo& info, AcDbObjectId* idOut = nullptr)
    {
        // The drawing takes over the part here, so the unique_ptr is empty afterwards and a test
        // can reach the part only through its id.
        const AcDbObjectId id = addToModelSpace(made.release());
        if (idOut != nullptr)
            *idOut = id;
        // Repairs change the part, so fixing needs it open for write; a plain check gets by with
        // read. The pointer closes the part when the helper returns, which lets a test open it
        // again by id and look at what was stored.
        AcDbObjectPointer<qenDbDuct> duct(id, info.fixErrors() ? AcDb::kForWrite : AcDb::kForRead);
        EXPECT_EQ(duct.openStatus(), Acad::eOk);
        // EXPECT_EQ does not stop the helper, so the status is tested again before the part is
        // dereferenced.
        return duct.openStatus() == Acad::eOk ? duct->audit(&info) : Acad::eNotOpenForRead;
    }

    // A round bend of the angle (degrees) from the origin along X, its outlet turned about Z.
    static std::unique_ptr<qenDbDuct> roundBend(double degrees)
    {
        auto bend = bareDuct(103, 2, KanalflanschRund, 200.0);
        const double a = degrees * std::numbers::pi / 180.0;
        place(bend->getKanalAnschluss(0), AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        // Only the outlet's direction follows the angle; its position stays at 400,400. At 0
        // degrees the axis is (0,1,0), the opposite of the inlet's, and at 90 degrees it is
        // (-1,0,0).
        place(bend->getKanalAnschluss(1), AcGePoint3d(400.0, 400.0, 0.0), AcGeVector3d(-std::sin(a), std::cos(a), 0.0),
              AcGeVector3d::kZAxis);
        // The parameter gets the same number in degrees that turned the outlet, so the two agree
        // until a test changes one of them.
        bend->setParameterDouble(15, degrees);
        bend->updateGeometry();
        return bend;
    }

    // The first line the part's audit should print, with its type name and base point.
    static std::wstring at(const qenDbDuct& duct, const wchar_t* rest)
    {
        // Reads the part's type and base point, so it has to be called before the part is moved
        // into auditOf. The numbers are printed without decimals, and the rest is appended after
        // formatting, so a percent sign in it would not be interpreted.
        CString line;
        const AcGePoint3d p = duct.basePoint();
        line.Format(L"%s at position %.f,%.f,%.f: ", qenDbDuct::bauteilTypString(duct.getBauteilTyp()).GetString(), p.x,
                    p.y, p.z);
        return text(line) + rest;
    }
};

TEST_F(DuctAuditTest, AMissingRecordIsReportedAndRecoveredWhenFixing)
{
    enterSet(db, L"LUEFTUNGROHR_A", {roundDucts(L"WF", {160, 200})});
    struct Case {
        bool fix;
        const wchar_t* setName;
        const wchar_t* key;
        const wchar_t* message;
        Acad::ErrorStatus status;
        int found, fixed;
    };
    // The rows walk through what the stored names allow. Set and key appear in brackets only when
    // both are stored; with the key empty the text falls back to the short form and nothing can be
    // recovered, while a named set that the drawing lacks gives "NOT loadable". The spaces at the
    // end of a message and the double space before the arrow count, because the whole line is
    // compared.
    for (const Case& c :
         {Case{false, L"", L"", L"material is missing ", Acad::eLeftErrorsUnfixed, 1, 0},
          Case{false, L"LUEFTUNGROHR_A", L"WF", L"material (LUEFTUNGROHR_A/WF) is missing ", Acad::eLeftErrorsUnfixed, 1, 0},
          Case{true, L"LUEFTUNGROHR_A", L"WF", L"missing material recovered", Acad::eFixedAllErrors, 1, 1},
          Case{true, L"LUEFTUNGROHR_A", L"", L"material is missing  -> NOT recoverable", Acad::eLeftErrorsUnfixed, 1, 0},
          Case{true, L"LUEFTUNGROHR_X", L"WF", L"material (LUEFTUNGROHR_X/WF) is missing -> NOT loadable",
               Acad::eLeftErrorsUnfixed, 1, 0}}) {
        auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
        duct->setStoredNames(c.setName, c.key);
        // Built while the test still owns the part; the move into auditOf below leaves the pointer
        // empty.
        const std::wstring expected = at(*duct, c.message);
        AcDbAuditInfo info(c.fix, db);
        AcDbObjectId id;
        EXPECT_EQ(auditOf(std::move(duct), info, &id), c.status) << c.message;
        // Stops the test here when the count differs, since message 0 is read next.
        ASSERT_EQ(info.numMessages(), 1) << c.message;
        EXPECT_EQ(std::wstring(info.message(0)), expected);
        EXPECT_EQ(info.numErrors(), c.found) << c.message;
        EXPECT_EQ(info.numFixes(), c.fixed) << c.message;
        AcDbObjectPointer<qenDbDuct> read(id, AcDb::kForRead);
        // Only the row that ends with eFixedAllErrors may have a record afterwards; a failed
        // recovery has to leave the id null.
        EXPECT_EQ(read->getPartRecId().isNull(), c.status != Acad::eFixedAllErrors) << c.message;
    }

    // With its record and nothing wrong: 0 and nothing printed.
    std::vector<AcDbObjectId> dicts;
    enterSet(db, L"LUEFTUNGROHR_B", {roundDucts(L"WF", {200})}, &dicts);
    // Both modes must give the same answer for a sound part: fixing does not turn eOk into
    // eFixedAllErrors when there was nothing to fix.
    for (bool fix : {false, true}) {
        AcDbAuditInfo info(fix, db);
        auto sound = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
        sound->setMaterialId(recordAt(dicts[0], 0));
        EXPECT_EQ(auditOf(std::move(sound), info), Acad::eOk);
        EXPECT_EQ(info.numErrors(), 0);
        EXPECT_EQ(info.numMessages(), 0);
    }
}

TEST_F(DuctAuditTest, EveryCountedErrorIsReportedAndTheAnswerFollowsTheTotals)
{
    // Not fixing: the other error is reported beside the missing record.
    auto bend = roundBend(90.0);
    // Set after roundBend has updated the geometry, so the audit meets the value as it stands. It
    // counts as one error and the missing record as the second, which gives the 2 below.
    bend->setParameterDouble(0, 5.0);
    AcDbAuditInfo check(false, db);
    EXPECT_EQ(auditOf(std::move(bend), check), Acad::eLeftErrorsUnfixed);
    EXPECT_EQ(check.numErrors(), 2);
    EXPECT_EQ(check.numFixes(), 0);

    // Fixing: the other error is fixed, the record is not found: errors are left.
    bend = roundBend(90.0);
    bend->setParameterDouble(0, 5.0);
    AcDbAuditInfo fix(true, db);
    AcDbObjectId id;
    EXPECT_EQ(auditOf(std::move(bend), fix, &id), Acad::eLeftErrorsUnfixed);
    EXPECT_EQ(fix.numErrors(), 2);
    EXPECT_EQ(fix.numFixes(), 1);
    AcDbObjectPointer<qenDbDuct> fixed(id, AcDb::kForRead);
    // The repair of the parameter is kept although the audit as a whole reports errors left.
    EXPECT_EQ(fixed->getParameterDouble(0), 0.0);
}

TEST_F(DuctAuditTest, RepairsWhenFixing)
{
    std::vector<AcDbObjectId> round;
    enterSet(db, L"LUEFTUNGROHR_A", {roundDucts(L"WF", {200})}, &round);
    std::vector<AcDbObjectId> rect;
    enterSet(db, L"LUEFTUNGKANAL_A", {rectDucts(L"RK", {{200, 400}})}, &rect);
    // Every part in this test is given one of these records, so the missing record adds nothing
    // and the counts show just the damage made in each block.
    const AcDbObjectId roundRecord = recordAt(round[0], 0);
    const AcDbObjectId rectRecord = recordAt(rect[0], 0);

    // An angle that reads as radians.
    {
        // The bend is built with 1.2 degrees and parameter 15 holds 1.2. The audit takes so small
        // a value for radians: 1.2 * 180 / pi = 68.75493541569878.
        auto bend = roundBend(1.2);
        bend->setMaterialId(roundRecord);
        AcDbAuditInfo info(true, db);
        AcDbObjectId id;
        EXPECT_EQ(auditOf(std::move(bend), info, &id), Acad::eFixedAllErrors);
        EXPECT_EQ(info.numErrors(), 1);
        AcDbObjectPointer<qenDbDuct> read(id, AcDb::kForRead);
        EXPECT_NEAR(read->getParameterDouble(15), 68.75493541569878, 1e-9);
    }
    // Cut-outs at NaN positions and the second of two closer than twice the unit are erased.
    {
        auto duct = straightDuct(1, 1000.0);
        duct->setMaterialId(rectRecord);
        // The first two cut-outs lie 1 apart and form the close pair; those at 600 and 800 are far
        // from their neighbours.
        ASSERT_NE(duct->addAusschnitt(100.0, 300.0, 0.0, 0.0, 0.0, false), nullptr);
        ASSERT_NE(duct->addAusschnitt(100.0, 301.0, 0.0, 0.0, 0.0, false), nullptr);
        ASSERT_NE(duct->addAusschnitt(100.0, 600.0, 0.0, 0.0, 0.0, false), nullptr);
        ASSERT_NE(duct->addAusschnitt(100.0, 800.0, 0.0, 0.0, 0.0, false), nullptr);
        ASSERT_EQ(duct->getAusschnittCount(), 4);
        // The positions of cut-outs 0 and 3 are noted before the audit. Once 1 (too close to 0)
        // and 2 (NaN) are erased, the former 3 moves up to index 1, where it is compared below.
        const AcGePoint3d kept = duct->getKanalAusschnitt(0)->getPosition();
        const AcGePoint3d third = duct->getKanalAusschnitt(3)->getPosition();
        duct->getKanalAusschnitt(2)->setPosition(AcGePoint3d(std::nan(""), 0.0, 0.0));
        AcDbAuditInfo check(false, db);
        // auditOf gives its part away to the drawing, so the check without fixing runs on a copy
        // and the original stays free for the fixing run. The copy has the same two faults and
        // must report the same two errors.
        auto copy = std::make_unique<qenDbDuct>();
        copy->copyFrom(duct.get());
        copy->setMaterialId(rectRecord);
        EXPECT_EQ(auditOf(std::move(copy), check), Acad::eLeftErrorsUnfixed);
        EXPECT_EQ(check.numErrors(), 2);
        AcDbAuditInfo info(true, db);
        AcDbObjectId id;
        EXPECT_EQ(auditOf(std::move(duct), info, &id), Acad::eFixedAllErrors);
        EXPECT_EQ(info.numErrors(), 2);
        EXPECT_EQ(info.numFixes(), 2);
        AcDbObjectPointer<qenDbDuct> read(id, AcDb::kForRead);
        ASSERT_EQ(read->getAusschnittCount(), 2);
        EXPECT_EQ(read->getKanalAusschnitt(0)->getPosition(), kept);
        EXPECT_EQ(read->getKanalAusschnitt(1)->getPosition(), third);
    }
    // Parameters and types that no longer fit the ends.
    struct Case {
        const char* what;
        int typ;
        std::vector<std::pair<int, double>> params;
        int expectedTyp;
        int parameter;
        double expected;
    };
    // The first row changes the type from 16 to 15 and keeps parameter 2. The other two keep their
    // type and gain a parameter that the list does not set: 17 becomes 50, and 8 becomes 300, the
    // width given to the third end below.
    for (const Case& c : {Case{"an offset of equal widths", 16, {{0, 500.0}, {1, 200.0}, {2, 400.0}, {4, 400.0}}, 15, 2, 400.0},
                          Case{"a transition without extension", 9,
                               {{0, 500.0}, {1, 200.0}, {2, 400.0}, {3, 200.0}, {4, 400.0}}, 9, 17, 50.0},
                          Case{"a branch without its outlet width", 17,
                               {{0, 1000.0}, {1, 200.0}, {2, 400.0}, {4, 400.0}}, 17, 8, 300.0}}) {
        // Only type 17 has a third end, the outlet that the branch row needs.
        auto part = bareDuct(c.typ, c.typ == 17 ? 3 : 2);
        place(part->getKanalAnschluss(0), AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        place(part->getKanalAnschluss(1), AcGePoint3d(500.0, 0.0, 0.0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        if (c.typ == 17) {
            place(part->getKanalAnschluss(2), AcGePoint3d(250.0, 300.0, 0.0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
            part->getKanalAnschluss(2)->setBreite(300.0);
        }
        for (auto [p, v] : c.params)
            part->setParameterDouble(p, v);
        part->updateGeometry();
        part->setMaterialId(rectRecord);
        AcDbAuditInfo info(true, db);
        AcDbObjectId id;
        EXPECT_EQ(auditOf(std::move(part), info, &id), Acad::eFixedAllErrors) << c.what;
        // One error per row: a repair that changes the type or fills in a parameter must not set
        // off a second finding.
        EXPECT_EQ(info.numErrors(), 1) << c.what;
        AcDbObjectPointer<qenDbDuct> read(id, AcDb::kForRead);
        EXPECT_EQ(read->getBauteilTyp(), c.expectedTyp) << c.what;
        EXPECT_EQ(read->getParameterDouble(c.parameter), c.expected) << c.what;
    }
    // An end whose axis is not of unit length: the part is erased.
    {
        auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
        duct->setMaterialId(roundRecord);
        qenDbDuctAnschluss* end = duct->getKanalAnschluss(0);
        // Stretches the X axis by a thousandth and leaves the Y axis alone, so the length is the
        // only thing wrong with this end.
        end->setCoords(end->getXVec() * 1.001, end->getYVec());
        AcDbAuditInfo check(false, db);
        AcDbObjectId id;
        EXPECT_EQ(auditOf(std::move(duct), check, &id), Acad::eLeftErrorsUnfixed);
        AcDbObjectPointer<qenDbDuct> kept(id, AcDb::kForRead);
        EXPECT_FALSE(kept->isErased()) << "nothing is erased without fixing";
        // The part must be closed before it is opened for write; an object still open for read
        // refuses that.
        kept.close();
        AcDbObjectPointer<qenDbDuct> again(id, AcDb::kForWrite);
        AcDbAuditInfo info(true, db);
        // The part already lies in model space, so it is audited directly and not through auditOf,
        // which would add it again.
        EXPECT_EQ(again->audit(&info), Acad::eFixedAllErrors);
        // Asked while the part is still open, because opening an erased object by its id fails by
        // default.
        EXPECT_TRUE(again->isErased());
        EXPECT_EQ(info.numErrors(), 1);
        EXPECT_EQ(info.numMessages(), 0) << "an erased part needs no record";
    }
}

TEST_F(DuctAuditTest, ALostRoundRecordIsFoundByTheNearestWholeDnWithinTen)
{
    struct Case {
        std::vector<int> catalogue;
        double found;  // 0: nothing
    };
    int n = 0;
    // The part has DN 198. Of 190 and 200 the second wins, being 2 away and not 8. The limit
    // itself is excluded on both sides: 207 and 189 are 9 away and are found, 208 and 188 are 10
    // away and are not.
    for (const Case& c : {Case{{198}, 198.0}, Case{{190, 200}, 200.0}, Case{{207}, 207.0}, Case{{208}, 0.0},
                          Case{{189}, 189.0}, Case{{188}, 0.0}}) {
        // Each row gets a set of its own name, since the sets of earlier rows stay in the same
        // drawing.
        const std::wstring name = L"LUEFTUNGROHR_" + std::to_wstring(++n);
        enterSet(db, name.c_str(), {roundDucts(L"WF", c.catalogue)});
        auto duct = straightDuct(100, 1000.0, KanalflanschRund, 198.0);
        duct->setStoredNames(name.c_str(), L"WF");
        AcDbAuditInfo info(true, db);
        AcDbObjectId id;
        auditOf(std::move(duct), info, &id);
        AcDbObjectPointer<qenDbDuct> read(id, AcDb::kForRead);
        EXPECT_EQ(read->getPartRecId().isNull(), c.found == 0.0) << n;
        // Both ends take over the DN of the record found; without one they keep 198.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(read->getAnschlussDn(i), c.found == 0.0 ? 198.0 : c.found) << n;
    }
}

namespace {

// Runs a second recovery when the parts set is closed during the first.
class SecondRecovery : public AcDbObjectReactor {
public:
    // The part is borrowed, not owned, and has to outlive every notification that comes while the
    // reactor is armed.
    explicit SecondRecovery(qenDbDuct* other) : m_other(other) {}
    void objectClosed(const AcDbObjectId) override
    {
        if (!m_armed)
            return;
        // Disarmed before the call, because the second recovery could close the set itself and
        // bring the notification back in here.
        m_armed = false;
        m_answer = m_other->recoverPartRecord() ? 1 : 0;
    }
    void arm() { m_armed = true; }
    int answer() const { return m_answer; }

private:
    qenDbDuct* m_other;
    bool m_armed = false;
    // -1 means the second recovery was never asked, 0 that it answered false, 1 that it succeeded.
    // The test can thus tell a refusal from a notification that did not come.
    int m_answer = -1;
};

}  // namespace

TEST_F(DuctAuditTest, ASecondRecoveryWhileOneRunsAnswersFalse)
{
    const AcDbObjectId setId = enterSet(db, L"LUEFTUNGROHR_A", {roundDucts(L"WF", {200})});
    auto other = straightDuct(100, 500.0, KanalflanschRund, 200.0);
    other->setStoredNames(L"LUEFTUNGROHR_A", L"WF");
    SecondRecovery reactor(other.get());
    {
        AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForRead);
        // Closing the set at the end of this block can already notify the reactor, which ignores
        // it because it is not armed yet.
        set->addReactor(&reactor);
    }
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
    duct->setStoredNames(L"LUEFTUNGROHR_A", L"WF");
    const AcDbObjectId id = addToModelSpace(duct.release());
    {
        AcDbObjectPointer<qenDbDuct> part(id, AcDb::kForWrite);
        reactor.arm();
        EXPECT_TRUE(part->recoverPartRecord());
    }
    EXPECT_EQ(reactor.answer(), 0) << "asked while the first ran";
    {
        AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForRead);
        // The set keeps a plain pointer to the reactor, which lives on this test's stack, so it
        // has to be taken off before the test returns.
        set->removeReactor(&reactor);
    }
    EXPECT_TRUE(other->getPartRecId().isNull());
    // The same part with the same names now succeeds, so the earlier refusal came from the running
    // recovery and not from its data, and the guard is released at the end.
    EXPECT_TRUE(other->recoverPartRecord()) << "once the first has ended";
    EXPECT_FALSE(other->getPartRecId().isNull());
}

TEST_F(DuctAuditTest, TheRecoveryLooksInThePartsOwnDrawing)
{
    // The part lies in a drawing that is not the working one; the set is only there.
    AcDbDatabase side(true, true);
    enterSet(&side, L"LUEFTUNGROHR_S", {roundDucts(L"WF", {200})});
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
    // Only the key is stored, so the set has to be found by searching the side drawing.
    duct->setStoredNames(L"", L"WF");
    AcDbObjectId id;
    {
        AcDbBlockTableRecordPointer space(modelSpaceOf(&side), AcDb::kForWrite);
        ASSERT_EQ(space->appendAcDbEntity(id, duct.get()), Acad::eOk);
        // Ownership is given up only after the append has succeeded; if the assertion above ends
        // the test, the unique_ptr still deletes the part.
        duct.release()->close();
    }
    AcDbAuditInfo info(true, &side);
    ASSERT_EQ(acdbAuditDatabase(&side, &info), Acad::eOk);
    EXPECT_EQ(info.numErrors(), 1);
    EXPECT_EQ(info.numFixes(), 1);
    AcDbObjectPointer<qenDbDuct> read(id, AcDb::kForRead);
    ASSERT_FALSE(read->getPartRecId().isNull());
    // The id must belong to the side drawing; a record taken from the working one would be a
    // reference across databases.
    EXPECT_EQ(read->getPartRecId().database(), &side);
}

TEST_F(DuctAuditTest, TheDrawingsAuditAddsUpWhatItsPartsReport)
{
    std::vector<AcDbObjectId> dicts;
    enterSet(db, L"LUEFTUNGROHR_A", {roundDucts(L"WF", {200})}, &dicts);
    // Part 0 has its record, part 1 has set name and key, part 2 has the key alone. Two of the
    // three are therefore errors, and both can be recovered.
    for (int i = 0; i < 3; ++i) {
        auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
        if (i == 0)
            duct->setMaterialId(recordAt(dicts[0], 0));
        else
            duct->setStoredNames(i == 1 ? L"LUEFTUNGROHR_A" : L"", L"WF");
        addToModelSpace(duct.release());
    }
    AcDbAuditInfo check(false, db);
    ASSERT_EQ(acdbAuditDatabase(db, &check), Acad::eOk);
    EXPECT_EQ(check.numErrors(), 2);
    EXPECT_EQ(check.numMessages(), 2);
    AcDbAuditInfo fix(true, db);
    ASSERT_EQ(acdbAuditDatabase(db, &fix), Acad::eOk);
    EXPECT_EQ(fix.numErrors(), 2);
    EXPECT_EQ(fix.numFixes(), 2) << "the set is found by the key when no name is stored";
    // A fresh info starts counting at zero, so this third pass shows that the repairs were stored
    // in the drawing and are not reported again.
    AcDbAuditInfo after(false, db);
    acdbAuditDatabase(db, &after);
    EXPECT_EQ(after.numErrors(), 0);
}
