// The piping-component text of every pipe part, compared byte for byte: the two point-line
// families with their blanks, weld seams, branch welds, open ends, angles and whole bores.
#include "FlexPipeTestSupport.h"

#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbUebergang.h"

#include <string>

namespace {

// Copies the characters out, so the result doesn't depend on the CString the part hands back and
// can be compared with the concatenated constants below.
std::wstring text(qenDbMediumObject& part) { return part.getPcfComponentText().GetString(); }

// Every piece opens with its own line break, so expected texts are built by plain concatenation.
// Coordinates and this bore carry two decimals.
const std::wstring kStart = L"\n    END-POINT          0.00 0.00 0.00 100.00";
const std::wstring kEnd = L"\n    END-POINT          1000.00 0.00 0.00 100.00";
// The leading double break leaves a blank line before the seam. The umlaut and sharp s compare
// equal only if the compiler reads this source in its real encoding.
const std::wstring kWeld = L"\n\nSCHWEISSNAHT#Schweißnaht DN 100.00, Stärke nicht bekannt";

}  // namespace

class PcfTextTest : public FlexPipeTest {
protected:
    // An ASSERT that fails in the base SetUp returns from that function only, so the fatal state
    // has to be checked before the set and the partner are built on it.
    void SetUp() override
    {
        FlexPipeTest::SetUp();
        if (HasFatalFailure())
            return;
        enterStandardSet();
        // A partner every joined end points at.
        partner = pipe(500.0);
    }

    // The two ends typed and joined (or free) as asked.
    void setEnds(qenDbPipeBaseObject& part, int startType, int endType, bool joined)
    {
        // Both ends get type and connection anew each time, because the cases reuse the same two
        // parts and would otherwise inherit the previous case's joints. A free end is the null id
        // with number -1.
        const int types[2] = {startType, endType};
        for (int i = 0; i < 2; ++i) {
            QenAnschluss* end = part.getAnschluss(i);
            end->setVerbindungsTyp(static_cast<eVerbindungsTyp>(types[i]));
            end->setConnection(joined ? partner : AcDbObjectId::kNull, joined ? 0 : -1);
        }
    }

    AcDbObjectId partner;
};

TEST_F(PcfTextTest, StraightAndFlexiblePipesWriteTheirEnds)
{
    // One expected text serves the straight and the flexible pipe alike, since both run from the
    // origin to x = 1000.
    struct Case {
        const char* what;
        int startType, endType;
        bool joined;
        std::wstring expected;
    };
    // A seam brings two point lines of its own, both at the welded end: before the pipe's points
    // for the start, after them for the end. Type 5 at either end gives the same branch text, with
    // BRANCH1 at x = 1000 and CENTRE at 0.
    const Case cases[] = {
        {"joined, type 2", 2, 2, true, kStart + kEnd},
        {"welded start", 1, 2, true, kWeld + kStart + kStart + kStart + kEnd},
        {"welded end", 2, 1, true, kStart + kEnd + kWeld + kEnd + kEnd},
        {"free ends", 2, 2, false,
         kStart + kEnd + L"\n\nEND-POSITION-NULL    0.00 0.00 0.00" + L"\n\nEND-POSITION-NULL    1000.00 0.00 0.00"},
        {"welded into a pipe at the end", 2, 5, true,
         L"\n    BRANCH1-POINT          1000.00 0.00 0.00 100.00\n    CENTRE-POINT          0.00 0.00 0.00 100.00"},
        {"welded into a pipe at the start", 5, 2, true,
         L"\n    BRANCH1-POINT          1000.00 0.00 0.00 100.00\n    CENTRE-POINT          0.00 0.00 0.00 100.00"},
    };
    const AcDbObjectId hoseRecordId = hoseRecord();
    // The hose bulges away from the straight line: its path does not appear.
    const AcDbObjectId flexId =
        hose(pelmortest::pointsOf({{0, 0, 0}, {300, 400, 0}, {700, 400, 0}, {1000, 0, 0}}), {-1, 0, 0}, {1, 0, 0},
             hoseRecordId);
    const AcDbObjectId straightId = pipe(1000.0);
    for (const Case& c : cases) {
        // The smart pointer closes the part at the end of each pass, so the next case can open it
        // for write again.
        for (const AcDbObjectId& id : {straightId, flexId}) {
            AcDbObjectPointer<qenDbPipeBaseObject> part(id, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            setEnds(*part, c.startType, c.endType, c.joined);
            EXPECT_EQ(text(*part), c.expected) << c.what << " " << (id == flexId ? "flexible" : "straight");
        }
    }
}

TEST_F(PcfTextTest, FittingsWriteTheirFamilies)
{
    // append leaves the part open for write, so it is used through the raw pointer until its
    // close.
    auto* bend = new qenDbBogen();
    append(bend);
    ASSERT_EQ(bend->setDataWithStartPoint(bendRecordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                          AcGeVector3d::kYAxis, pelmortest::kPi / 2.0),
              1);
    const std::wstring bendText = text(*bend);
    // A find result of 0 means the text begins with these lines. The second point is left open
    // here, as only its line's head is compared.
    EXPECT_EQ(bendText.find(L"\n    END-POINT          0.00 0.00 0.00 100.00\n    END-POINT          "), 0u);
    EXPECT_NE(bendText.find(L"\n    CENTRE-POINT       "), std::wstring::npos);
    // The angle is written in hundredths of a degree: a quarter turn is 90 * 100 = 9000. Neither
    // end was joined, so two null positions follow.
    EXPECT_NE(bendText.find(L"\n    ANGLE              9000\n\nEND-POSITION-NULL    0.00 0.00 0.00\n\nEND-POSITION-NULL    "),
              std::wstring::npos);
    bend->close();

    std::vector<AcDbObjectId> ids;
    // These records have bore 80, which the texts below show as "80", while bore 100 appears as
    // "100.00".
    const std::wstring tee80 =
        L"  R1=T80::3:80:88.9:100:3.2:0:0:0:0:0:80:88.9:100:3.2:0:0:0:0:0:80:88.9:100:3.2:0:0:0:0:0:0:A:T:E\n";
    const std::wstring reducer80 = L"  R1=RED80::2:80:80:94:3:0:0:0:0:80:94:2.5:0:0:0:0:0:A:E\n";
    enterSet(db, L"DN80",
             {{L"TStueck rawData V1", pelmortest::catalogue(L"", tee80, L"Tees80")},
              {L"Reduzierung rawData V1", pelmortest::catalogue(L"", reducer80, L"Reducers80")}},
             &ids);
    // enterSet skips a dictionary it can't create, which would shift the later ids. The count
    // check keeps ids[0] the tees and ids[1] the reducers.
    ASSERT_EQ(ids.size(), 2u);
    auto* tee = new qenDbTStueck();
    append(tee);
    ASSERT_EQ(tee->setDataWithStartPoint(recordAt(ids[0], 0), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                         AcGeVector3d::kYAxis, 0.0),
              1);
    // With both run ends joined, the single null position expected below can only come from the
    // branch.
    tee->getAnschluss(0)->setConnection(partner, 0);
    tee->getAnschluss(1)->setConnection(partner, 0);
    const std::wstring teeText = text(*tee);
    EXPECT_EQ(teeText.find(L"\n    END-POINT          0.00 0.00 0.00 80\n    END-POINT          "), 0u);
    EXPECT_NE(teeText.find(L"\n    BRANCH1-POINT      "), std::wstring::npos);
    // This also proves that at least one null position exists, without which the comparison of
    // find and rfind below would hold for two npos results.
    EXPECT_NE(teeText.find(L" 80\n    ANGLE              9000\n\nEND-POSITION-NULL    "), std::wstring::npos);
    // Only the branch is free.
    EXPECT_EQ(teeText.find(L"END-POSITION-NULL"), teeText.rfind(L"END-POSITION-NULL"));
    tee->close();

    auto* reducer = new qenDbUebergang();
    append(reducer);
    ASSERT_EQ(reducer->setDataWithStartPoint(recordAt(ids[1], 0), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                             AcGeVector3d::kYAxis, 0.0),
              1);
    reducer->getAnschluss(0)->setConnection(partner, 0);
    reducer->getAnschluss(1)->setConnection(partner, 0);
    // The far end depends on the record, so it is taken from the reducer itself. With both ends
    // joined, no null position may follow, and the whole text is compared.
    CString expected;
    expected.Format(L"\n    END-POINT          0.00 0.00 0.00 80\n    END-POINT          %.2f %.2f %.2f 80",
                    reducer->endpoint().x, reducer->endpoint().y, reducer->endpoint().z);
    EXPECT_EQ(text(*reducer), std::wstring(expected.GetString()));
    reducer->close();

    // Both parts stay outside the drawing and get no record, and their text is empty.
    qenDbEndbauteil cap;
    qenDbFlansch flange;
    EXPECT_EQ(text(cap), L"");
    EXPECT_EQ(text(flange), L"");
}
