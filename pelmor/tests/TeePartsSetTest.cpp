// The tee and the catalogue: nominal widths taken at a connection, insulation taken at a
// connection, attributes, selectable widths, parts-list texts and sort keys.
#include "PelmorTestFixture.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"

#include <memory>

namespace {

std::wstring n(double v) { return std::to_wstring(v); }

// A tee of the three DNs (A, E, T), outer diameters DN + 10, walls 3.6 / 3.7 / 3.8, 3 kg.
std::wstring tee(double a, double e, double t)
{
    // The leaf text lists A, T, E although the parameters run A, E, T; the texts DA, DT, DE stand
    // in the leaf's order too. The differing walls let a test tell which leg a value was read
    // from.
    const std::wstring name = L"T" + std::to_wstring(static_cast<int>(a)) + L"x" + std::to_wstring(static_cast<int>(e)) +
                              L"x" + std::to_wstring(static_cast<int>(t));
    return L"  " + name + L"=" + name + L"::3:" + n(a) + L":" + n(a + 10) + L":100:3.6:0:0:0:0:0:" + n(t) + L":" +
           n(t + 10) + L":100:3.8:0:0:0:0:0:" + n(e) + L":" + n(e + 10) + L":100:3.7:0:0:0:0:0:0:DA:DT:DE\n";
}

std::wstring welded()
{
    // Asking the program for the type's name keeps the catalogue text in step with the name the
    // reader of the header has to recognise.
    const std::wstring name(QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(Schweissverbindung).GetString());
    return L" VERBINDUNG_A=" + name + L"\n VERBINDUNG_E=" + name + L"\n";
}

}  // namespace

class TeePartsSetTest : public PelmorTest {
protected:
    void SetUp() override
    {
        PelmorTest::SetUp();
        QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    }

    // A set of one tee dictionary; the dictionary's id.
    AcDbObjectId enterTees(const wchar_t* setName, const std::wstring& leaves, const std::wstring& header = L"")
    {
        // The extra header lines go behind the two text formats, so a test can add ANGLE_T without
        // repeating them. The selection text AB set at the end enters the sort key, where its
        // character codes are added up.
        std::vector<AcDbObjectId> dicts;
        const AcDbObjectId set = enterSet(
            db, setName,
            {{L"TStueck rawData V1",
              pelmortest::catalogue(welded() + L" LtextFormat=<1-DN>|<2-DN>|<3-DN>|<ANG>|<1-DESC><2-DESC><3-DESC>|"
                                               L"<1-T>|<2-T>|<1-D>\n KtextFormat=ohne Platzhalter\n" +
                                        header,
                                    leaves)}},
            &dicts);
        AcDbObjectPointer<qenPartsSet> open(set, AcDb::kForWrite);
        open->setComboSelText(L"AB");
        return dicts[0];
    }

    // The record of the three DNs.
    static AcDbObjectId recordOf(const AcDbObjectId& dictId, double a, double e, double t)
    {
        AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
        return dict->getAt(a, e, t);
    }

    // The tee is closed again before its id is returned, so each test can open it in the mode it
    // needs; left open here, it would block a later opening for write.
    AcDbObjectId place(const AcDbObjectId& record)
    {
        auto* part = new qenDbTStueck();
        EXPECT_EQ(part->setDataWithStartPoint(record, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                              AcGeVector3d::kYAxis, 0.0),
                  1);
        const AcDbObjectId id = append(part);
        part->close();
        return id;
    }
};

TEST_F(TeePartsSetTest, TakingADnKeepsTheRunOfASimpleTeeTogether)
{
    // Each case names the tee, the connection, the DN offered there and the widths expected. When
    // inlet and outlet are equal, a new DN at either one changes both: 100/100/50 offered 80 at
    // the outlet looks for 80/80/50 and fails, although 100/80/50 exists. On an unequal run only
    // the connection concerned changes, as 100/80/50 becomes 100/100/50. A DN at the branch leaves
    // the run alone.
    const AcDbObjectId dict = enterTees(L"TEES", tee(100, 100, 100) + tee(80, 80, 100) + tee(100, 100, 80) +
                                                     tee(100, 100, 50) + tee(100, 80, 50));
    const struct {
        double a, e, t;
        int at;
        double dn;
        bool found;
        double ra, re, rt;
    } cases[] = {{100, 100, 100, 0, 80, true, 80, 80, 100}, {100, 100, 100, 2, 80, true, 100, 100, 80},
                 {100, 100, 50, 1, 80, false, 80, 80, 50},  {100, 80, 50, 1, 100, true, 100, 100, 50},
                 {100, 80, 50, 0, 80, false, 80, 80, 50}};
    for (const auto& c : cases) {
        const AcDbObjectId record = recordOf(dict, c.a, c.e, c.t);
        ASSERT_FALSE(record.isNull());
        const AcDbObjectId id = place(record);
        AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForWrite);
        QenAnschluss theirs;
        theirs.setVerbindungsTyp(Schweissverbindung);
        theirs.setDn(c.dn);
        // The loose connection points back at the tee, and its index tells which of the tee's own
        // connections has to take the DN.
        theirs.setConnection(id, c.at);
        qenPartsSetChangeOptions options;
        options.matchDimensions = 1;
        CString message;
        // The tee is passed as its own reference part, because only the connection's DN matters
        // for this option.
        EXPECT_EQ(part->changePartsSetFrom(options, part.object(), &theirs, message), c.found ? 1 : 0) << c.at;
        if (c.found) {
            EXPECT_DOUBLE_EQ(part->dnA(), c.ra);
            EXPECT_DOUBLE_EQ(part->dnE(), c.re);
            EXPECT_DOUBLE_EQ(part->dnT(), c.rt);
        } else {
            CString expected;
            // The message names the widths that were looked for, not those the tee has, and the
            // refused change leaves the old record in place.
            expected.Format(L"Kein T-Stück mit passender Dimension (%.0f/%.0f/%.0f) vorhanden.", c.ra, c.re, c.rt);
            EXPECT_EQ(message, expected);
            EXPECT_EQ(part->getPartRecId(), record);
        }
    }
}

TEST_F(TeePartsSetTest, InsulationTakenAtTheOutletSpreadsOverAnEqualRun)
{
    const AcDbObjectId dict = enterTees(L"TEES", tee(100, 80, 50) + tee(100, 100, 50));
    std::vector<AcDbObjectId> pipes;
    enterSet(db, L"WELDED", {{L"Rohre rawData V2", pelmortest::catalogue(welded(), pelmortest::pipeLeaf(L"R1"))}}, &pipes);
    const AcDbObjectId pipeRecord = recordAt(pipes[0], 0);
    // The outlet DN decides the case: 100/80 is a reducing run, 100/100 an equal one.
    for (const double e : {80.0, 100.0}) {
        const AcDbObjectId id = place(recordOf(dict, 100, e, 50));
        {
            AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForWrite);
            // The three starting values differ, so a thickness that was not taken over can be
            // traced to its own leg.
            part->setIsostaerken(20, 25, 15);
        }
        auto* pipe = new qenDbRohr();
        {
            AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForRead);
            const AcGePoint3d at = part->endpoint();
            pipe->setGeometry(at, at + AcGeVector3d(1000, 0, 0), AcGeVector3d::kZAxis);
        }
        pipe->setDimensions(pipeRecord);
        pipe->changeIsostaerke(30.0);
        pipe->setIsoText(L"Mineralwolle 30");
        const AcDbObjectId pipeId = append(pipe);
        pipe->close();
        {
            // Both sides are linked, tee connection 1 to the pipe's start and back. The scope then
            // closes both objects, so that they can be opened again below in other modes.
            AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForWrite);
            AcDbObjectPointer<qenDbRohr> other(pipeId, AcDb::kForWrite);
            part->getAnschluss(1)->setConnection(pipeId, 0);
            other->startAnschluss().setConnection(id, 1);
        }
        AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForWrite);
        AcDbObjectPointer<qenDbRohr> other(pipeId, AcDb::kForRead);
        qenPartsSetChangeOptions options;
        options.copyInsulationThickness = 1;
        CString message;
        ASSERT_EQ(part->changePartsSetFrom(options, other.object(), &other->startAnschluss(), message), 1)
            << std::wstring(message.GetString());
        // The outlet takes the pipe's 30 in both cases. The inlet follows only on the equal run
        // and otherwise keeps its 20; the branch keeps 15 throughout. The insulation text is taken
        // over in either case.
        EXPECT_DOUBLE_EQ(part->isostaerkeA(), e == 80.0 ? 20.0 : 30.0) << e;
        EXPECT_DOUBLE_EQ(part->isostaerkeE(), 30.0);
        EXPECT_DOUBLE_EQ(part->isostaerkeT(), 15.0);
        EXPECT_EQ(part->getIsoText(), L"Mineralwolle 30");
    }
}

TEST_F(TeePartsSetTest, ABranchAngleOtherThanARightAngleIsAnAttribute)
{
    for (const double degrees : {45.0, 90.0}) {
        // Both sets live in the same database, so each angle gets a set name of its own.
        const AcDbObjectId dict = enterTees(degrees == 45.0 ? L"T45" : L"T90", tee(100, 80, 50),
                                            L" ANGLE_T=" + std::to_wstring(degrees) + L"\n");
        const AcDbObjectId id = place(recordOf(dict, 100, 80, 50));
        AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForRead);
        std::vector<qenCadAttDef> list;
        EXPECT_EQ(part->getCadAttDefs(list), 1);
        const qenCadAttDef& last = list.back();
        if (degrees == 45.0) {
            EXPECT_EQ(last.m_key, L"QEN_3D_ANGLE:DN");
            // The value is text and is compared as a number, so the count of decimals does not
            // matter.
            EXPECT_NEAR(std::wcstod(last.m_value.GetString(), nullptr), 45.0, 1e-9);
            EXPECT_EQ(last.m_unit, 23001);
        } else {
            EXPECT_EQ(last.m_key, L"QEN_3D_NOMINAL_DIAMETER3:3-DN");
        }
        // The angle attribute, when present, comes last and moves the others one place from the
        // end: the second diameter is then third from last, otherwise second from last. For the
        // tee 100/80/50 its value is 50, the branch, not the outlet's 80.
        const qenCadAttDef& second = list[list.size() - (degrees == 45.0 ? 3 : 2)];
        EXPECT_EQ(second.m_key, L"QEN_3D_NOMINAL_DIAMETER2:2-DN");
        EXPECT_NEAR(std::wcstod(second.m_value.GetString(), nullptr), 50.0, 1e-9) << "the branch's DN";
    }
}

TEST_F(TeePartsSetTest, TextsAndSortKeyFollowTheDictionaryLevels)
{
    const AcDbObjectId dict = enterTees(L"TEES", tee(100, 80, 50) + tee(100, 100, 50) + tee(80, 80, 50), L" ANGLE_T=45\n");
    const AcDbObjectId id = place(recordOf(dict, 100, 80, 50));
    AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForRead);
    const std::unique_ptr<qenBauteildaten> data(part->getBauteilDaten(eBtDataAll));
    // The key is T + 10 E + 100 A plus 1000 times the sum of the character codes of AB: 50 + 800 +
    // 10000 + 131000 = 141850.
    EXPECT_EQ(data->getBtSort(), 50 + 800 + 10000 + 1000 * (65 + 66));
    // The DN placeholders count A, E, T, so <2-DN> is the outlet's 80, while the description
    // placeholders follow the leaf's order A, T, E. The second wall is the outlet's 3.7, printed
    // with two decimals where the first has one.
    EXPECT_EQ(data->getLangText(), L"100|80|50|45.0°|DADTDE|3.6|3.70|110.0");
    EXPECT_EQ(data->getKurzText(), L"ohne Platzhalter");
    EXPECT_EQ(data->getBt(), 1030);
    EXPECT_EQ(data->getStlEinheit(), L"St.");
    EXPECT_DOUBLE_EQ(data->getGewicht(), 3.0);

    // The records with inlet 100 offer the outlets 80 and 100. Find answers -1 for a missing text,
    // so 0 already counts as found.
    const CString outlets = part->getPossibleAttributeValues(L"QEN_3D_NOMINAL_DIAMETER2", id);
    EXPECT_GE(outlets.Find(L"80||"), 0);
    EXPECT_GE(outlets.Find(L"100||"), 0) << "the outlets that exist for inlet DN 100";
    const CString inlets = part->getPossibleAttributeValues(L"QEN_3D_NOMINAL_DIAMETER1", id);
    EXPECT_GE(inlets.Find(L"80||"), 0);
    // The key without a number selects none of the tee's widths and yields an empty text.
    EXPECT_TRUE(part->getPossibleAttributeValues(L"QEN_3D_NOMINAL_DIAMETER", id).IsEmpty());
}

TEST_F(TeePartsSetTest, AFreeReferenceConnectionSwitchesTheRecordOnly)
{
    // Both sets hold the same widths, so the record's id alone shows whether the switch took
    // place.
    const AcDbObjectId own = enterTees(L"TEES", tee(100, 100, 100));
    const AcDbObjectId other = enterTees(L"OTHER", tee(100, 100, 100));
    const AcDbObjectId id = place(recordOf(own, 100, 100, 100));
    const AcDbObjectId refId = place(recordOf(other, 100, 100, 100));
    AcDbObjectPointer<qenDbTStueck> part(id, AcDb::kForWrite);
    AcDbObjectPointer<qenDbTStueck> reference(refId, AcDb::kForRead);
    part->setIsostaerken(5, 5, 5);
    const AcGePoint3d start = part->startpoint();
    // This connection is never linked to a part. Its position and its DN 80 must therefore have no
    // effect: the tee stays where it is, keeps its widths and its insulation of 5, and takes only
    // the other set's 100/100/100 record, even though joining and copying the insulation are
    // switched on.
    QenAnschluss theirs;
    theirs.setPosition(AcGePoint3d(500, 500, 500));
    theirs.setDn(80.0);
    qenPartsSetChangeOptions options;
    options.changePartsSet = 1;
    options.copyInsulationThickness = 1;
    options.joinToConnection = 1;
    CString message;
    EXPECT_EQ(part->changePartsSetFrom(options, reference.object(), &theirs, message), 1);
    EXPECT_EQ(part->getPartRecId(), recordOf(other, 100, 100, 100));
    EXPECT_TRUE(part->startpoint().isEqualTo(start)) << "not moved";
    EXPECT_DOUBLE_EQ(part->isostaerkeE(), 5.0);
}
