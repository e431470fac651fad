// The connection test drivers on test drawings made here: selection frames (dynamic block
// references), their cases copied per variant, the frame colours, the message texts in the
// drawing, "result.txt" and the debug texts.
#include "ConnectionTestFixture.h"
#include "ConnectionWalkSupport.h"
#include "DrainageConnectFixture.h"

#include "pelmor/connect/ConnectionTestDrivers.h"
#include "pelmor/connect/TConnectionTestFunctions.h"
#include "pelmor/connect/qenPipeUebergangsVerbindungenImp.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbDynBlockReference.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbText.h>
#include <win/UiService.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Opened in binary so that the line ends reach the comparisons unchanged. A file that cannot be
// opened also reads as "", so a test that cares about the difference has to ask for the file's
// existence as well.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Converts character by character without any encoding, so the result is exact for ASCII such as
// handles and the English debug lines. Texts with umlauts are therefore searched as wide strings
// and narrowed just for failure messages.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The handle in hexadecimal, as the drivers put it into the case names. A 64-bit handle needs at
// most 16 digits, so 20 characters hold it with its terminator.
std::wstring handleOf(const AcDbObjectId& id)
{
    wchar_t text[20] = {};
    id.handle().getIntoAsciiBuffer(text, 20);
    return text;
}

// The search resumes one character after the last hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Extends the drainage fixture with a tee record and with helpers for the two halves of a test:
// drawing frames and their contents before a driver runs, then reading back colours, texts, the
// result file and the debug output. Copies are told from their case by position, since the drivers
// hand back nothing but a bool.
class ConnectionTestDriversTest : public DrainageConnectTest {
protected:
    void SetUp() override
    {
        // An ASSERT in the base SetUp leaves just that function. Without the check below, this one
        // would go on with a database or parts set that may not exist.
        DrainageConnectTest::SetUp();
        if (HasFatalFailure())
            return;
        // The service is one instance for the whole process, so its output would otherwise still
        // hold what earlier tests logged and upset the counts.
        qenwin::UiService::instance().clearDebugOutput();
        // A tee with a 90° branch in the drainage set, so that its gaps are filled from there.
        const std::wstring welded = chaintest::types(L"Schweissverbindung", L"Schweissverbindung");
        // The dictionary is open from its creation until the close() below. It has to be in the
        // database before the parts set can refer to it by id, and filled before its group name is
        // asked for.
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"TStueck rawData V1");
        ASSERT_NE(dict, nullptr);
        AcDbObjectId dictId;
        ASSERT_EQ(db->addAcDbObject(dictId, dict), Acad::eOk);
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(
            pelmortest::catalogue(welded + L" VERBINDUNG_T=Schweissverbindung\n ANGLE_T=90\n", conntest::weldedTee(), L"Tees90")
                .c_str())));
        ASSERT_TRUE(node);
        dict->setFromNodes(nullptr, nullptr, node.get(), L"TStueck rawData V1", L"");
        {
            // The inner scope ends the write access to the set as soon as the dictionary is
            // entered, before the fixture goes on to the record.
            AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForWrite);
            ASSERT_EQ(set.openStatus(), Acad::eOk);
            set->appendDict(dict, dict->getSetGroupName());
        }
        dict->close();
        teeRecord = recordAt(dictId, 0);
        ASSERT_FALSE(teeRecord.isNull());
        // A driver is given the drawing's path and is expected to put "result.txt" into the same
        // folder, so both paths come from testPath.
        drawingPath = CString(qentest::testPath("cases.dwg").wstring().c_str());
        resultPath = qentest::testPath("result.txt");
    }

    // A frame block 2000 x 2000 whose start and end points lie at the given offsets.
    AcDbObjectId frameBlock(const AcGeVector2d& start, const AcGeVector2d& end)
    {
        auto* record = new AcDbBlockTableRecord();
        // The running number keeps block names distinct when a test draws several frames.
        // bodyConsumer takes its numbers from the same counter.
        record->setName((L"Auswahlrahmen" + std::to_wstring(++m_blocks)).c_str());
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        table->close();
        // A single diagonal is enough to give the block its extents of 2000 x 2000, from the
        // insertion point to the upper right.
        auto* outline = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(kSize, kSize, 0));
        record->appendAcDbEntity(outline);
        outline->close();
        record->close();
        AcDbDynBlockTableRecord dyn(id);
        // The first element is written out as std::pair so that the list's type can be deduced;
        // the braced ones after it convert to that type. The offsets count from the insertion
        // point: a start of (1000, 1500) in a frame at (0, -10000) means the point (1000, -8500).
        for (const auto& [name, value] : {std::pair{L"StartPos X", start.x}, {L"StartPos Y", start.y}, {L"EndPos X", end.x},
                                          {L"EndPos Y", end.y}, {L"Breite", kSize}, {L"Höhe", kSize}})
            EXPECT_EQ(dyn.addProperty(name, value), Acad::eOk);
        return id;
    }

    AcDbObjectId frameAt(const AcGePoint3d& at, const AcDbObjectId& block)
    {
        auto* ref = new AcDbBlockReference(at, block);
        const AcDbObjectId id = append(ref);
        // Closed at once so that the driver can open the frame itself; callers keep just the id.
        ref->close();
        return id;
    }

    // A consumer whose detailed body is a line around its ends (so that a frame finds it).
    AcDbObjectId bodyConsumer(std::initializer_list<drainagetest::End> ends, const wchar_t* layer = L"SW")
    {
        auto* record = new AcDbBlockTableRecord();
        record->setName((L"Body" + std::to_wstring(++m_blocks)).c_str());
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId body;
        EXPECT_EQ(table->add(body, record), Acad::eOk);
        table->close();
        // The list must hold at least one end, as the body is placed around the first. An end at
        // (1000, 1500, 0) gives a line from (950, 1500) to (1050, 1600).
        const AcGePoint3d at = ends.begin()->at;
        auto* outline = new AcDbLine(at - AcGeVector3d(50, 0, 0), at + AcGeVector3d(50, 100, 0));
        record->appendAcDbEntity(outline);
        outline->close();
        record->close();

        auto* component = new qenDbNetComponent();
        const AcDbObjectId id = append(component);
        component->setMainData(body, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull);
        // The ends are appended in list order, so the first one in the list is the connection that
        // the tests later read with getAnschluss(0).
        for (const drainagetest::End& e : ends) {
            auto* end = new QenAnschluss(chaintest::connection(e.dn, Schweissverbindung, e.at, e.normal));
            end->setBerechnungsTyp(e.type);
            component->appendNewAnschluss(end, true);
        }
        component->setLayer(layers.at(layer));
        component->close();
        return id;
    }

    // A template tee with free ends, its run along X through the point.
    AcDbObjectId templateTee(const AcGePoint3d& at)
    {
        auto* tee = new qenDbTStueck();
        const AcDbObjectId id = append(tee);
        EXPECT_EQ(tee->setDataWithAxisPoint(teeRecord, at, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0), 1);
        tee->close();
        return id;
    }

    // Model-space entities of the class, left to right.
    template <class T>
    std::vector<AcDbObjectId> byX(const std::function<AcGePoint3d(const T&)>& where)
    {
        // The x is taken while the object is open and kept beside the id, so sorting opens nothing
        // again. Objects with equal x come out in no particular order; tests with several rows
        // must separate them by y.
        std::vector<std::pair<double, AcDbObjectId>> found;
        for (const AcDbObjectId& id : partsOf<T>(db)) {
            AcDbObjectPointer<T> object(id, AcDb::kForRead);
            found.push_back({where(*object).x, id});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<AcDbObjectId> ids;
        for (const auto& f : found)
            ids.push_back(f.second);
        return ids;
    }
    // The frames (block references) left to right with their colours.
    std::vector<std::pair<AcDbObjectId, int>> frames()
    {
        std::vector<std::pair<AcDbObjectId, int>> out;
        for (const AcDbObjectId& id : byX<AcDbBlockReference>([](const AcDbBlockReference& r) { return r.position(); })) {
            AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
            // AutoCAD colour indices: 1 is red, for a failed variant, and 3 is green, for a passed
            // one.
            out.push_back({id, ref->colorIndex()});
        }
        return out;
    }
    std::vector<std::wstring> texts()
    {
        // In the order in which partsOf yields them, which says nothing about the place in the
        // drawing; the tests count or search these texts, or sort by position themselves.
        std::vector<std::wstring> out;
        for (const AcDbObjectId& id : partsOf<AcDbText>(db)) {
            AcDbObjectPointer<AcDbText> text(id, AcDb::kForRead);
            out.push_back(text->textStringConst());
        }
        return out;
    }
    std::string result() const { return readFile(resultPath); }
    // Everything logged since the last clearDebugOutput(), so a test that runs a driver twice has
    // to clear in between to count the second run alone.
    static std::string debug() { return narrow(qenwin::UiService::instance().debugOutput()); }

    // Width and height of every frame drawn here. The expected places of the copies follow from
    // it: variant v lies 1.2 * 2000 * v + 0.3 * 2000 to the right of its case, so 3000 for the
    // first and 5400 for the second.
    static constexpr double kSize = 2000.0;
    AcDbObjectId teeRecord;
    CString drawingPath;
    std::filesystem::path resultPath;

private:
    int m_blocks = 0;
};

}  // namespace

TEST_F(ConnectionTestDriversTest, WithoutFramesEveryDriverPassesAndTheFileIsReplacedByAnEmptyOne)
{
    // The old content makes the check meaningful: an untouched file would still show it, whereas
    // the driver is to leave an empty one even when there was no case to report.
    std::ofstream(resultPath) << "an earlier run\n";
    EXPECT_TRUE(testEntwaesserungAnbinden(drawingPath));
    EXPECT_EQ(result(), "");
    std::ofstream(resultPath) << "an earlier run\n";
    EXPECT_TRUE(testTStueckAnbinden(drawingPath));
    EXPECT_EQ(result(), "");
    // The tee driver has just left a file here. It must go first, or the existence check would
    // find that one.
    std::filesystem::remove(resultPath);
    EXPECT_TRUE(testUebergangsVerbindungen(drawingPath));
    EXPECT_FALSE(std::filesystem::exists(resultPath)) << "the transition driver writes no file";
    EXPECT_EQ(debug(), "");
}

TEST_F(ConnectionTestDriversTest, CasesRunInListOrderAndWithoutTemplateTeeEveryVariantFailsAtTheTopology)
{
    // Two cases at one height, the right one drawn first: the left is case 1.
    const AcDbObjectId block = frameBlock(AcGeVector2d(1000, 1500), AcGeVector2d(1000, 500));
    AcDbObjectId right, left;
    // Drawing order and expected case order are opposed on purpose, so numbering by creation would
    // fail the test. Both frames share y = 0, which leaves x to decide; with different heights the
    // higher frame comes first, as the drainage test shows.
    for (const double x : {30000.0, 0.0}) {
        (x > 0 ? right : left) = frameAt(AcGePoint3d(x, 0, 0), block);
        // The stub ends on the frame's start point, 1000 and 1500 from its corner, and the pipe
        // below passes through its end point at 1000 and 500. What the case lacks is a template
        // tee.
        pipeOn(L"SW", AcGePoint3d(x + 1000, 2000, 0), AcGePoint3d(x + 1000, 1500, 0));
        pipeOn(L"SW", AcGePoint3d(x + 200, 500, 0), AcGePoint3d(x + 1800, 500, 0));
    }
    EXPECT_FALSE(testTStueckAnbinden(drawingPath));

    const std::string leftCase = "Handle_" + narrow(handleOf(left)) + "_Case_1";
    const std::string rightCase = "Handle_" + narrow(handleOf(right)) + "_Case_2";
    const std::string log = debug();
    // The four positions must rise, which proves that the first case is finished before the second
    // starts and that their output is not interleaved.
    const std::size_t marks[] = {log.find("\n\n\nstart processing of " + leftCase + "\n\n\n"),
                                 log.find("\n\n\nfinished processing of " + leftCase + "\n\n\n"),
                                 log.find("\n\n\nstart processing of " + rightCase + "\n\n\n"),
                                 log.find("\n\n\nfinished processing of " + rightCase + "\n\n\n")};
    for (std::size_t i = 0; i < 4; ++i) {
        // Has to stop the test: npos is the largest value, so a mark that was not found would pass
        // the comparison with its predecessor.
        ASSERT_NE(marks[i], std::string::npos) << i << "\n" << log;
        if (i > 0) {
            EXPECT_LT(marks[i - 1], marks[i]) << i;
        }
    }
    EXPECT_EQ(count(log, "start processing of "), 2u);

    // Every variant of both cases: one block with the topology printout, in order.
    const std::string file = result();
    // Two cases with ten variants each give 20 blocks. The padding is part of the expected text,
    // so a change to the column width of the printout shows up here.
    EXPECT_EQ(count(file, " failed!\nTopology\nbSuccess                                          :               false\n"
                          "numberOfObjects                                   :                   1\n"),
              20u);
    EXPECT_EQ(count(file, "\n\n===\n\n"), 20u);
    EXPECT_EQ(file.find(leftCase + "_Variant_1 failed!\n"), 0u);
    // The search text begins with the end of the preceding separator, so it also proves that the
    // block starts directly after another one.
    const std::size_t third = file.find("\n===\n\n" + rightCase + "_Variant_3 failed!\nTopology\n");
    EXPECT_NE(third, std::string::npos);
    EXPECT_LT(file.find(leftCase + "_Variant_10 failed!"), third);
    const std::vector<std::wstring> messages = texts();
    EXPECT_EQ(messages.size(), 20u);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), L"Topologie fehlerhaft"), 20);
    // The two cases and their twenty red copies.
    const auto all = frames();
    // Ten copies for each of the two cases, plus the two cases themselves. The tenth copy of the
    // left case lies at 10 * 2400 + 600 = 24600, still left of the second case at 30000, so
    // entries 1 to 10 belong to the left case.
    ASSERT_EQ(all.size(), 22u);
    EXPECT_EQ(all.front().first, left);
    for (std::size_t i = 1; i < 11; ++i)
        EXPECT_EQ(all[i].second, 1) << i;
}

// The tee case: a pipe stub rising by about 5.7° towards its free end above a pipe of the run,
// and a template tee with free ends.
class ConnectionTestTeeCaseTest : public ConnectionTestDriversTest {
protected:
    void drawCase()
    {
        frame = frameAt(AcGePoint3d(0, 0, 0), frameBlock(AcGeVector2d(1000, 1500), AcGeVector2d(1000, 500)));
        // Over a length of 500 the stub climbs from -50 to 0, a slope of 0.1 or about 0.0997 rad.
        // The descent test relies on that angle when it looks for a message beginning with 0.0.
        pipeOn(L"SW", AcGePoint3d(1000, 2000, -50), AcGePoint3d(1000, 1500, 0));
        pipeOn(L"SW", AcGePoint3d(200, 500, 0), AcGePoint3d(1800, 500, 0));
        templateTee(AcGePoint3d(1500, 1100, 0));
    }
    // Contains the word "failed!", so finding it means that the variant failed and not finding it
    // that it passed. Needs drawCase() first, which sets the frame whose handle is part of the
    // name.
    std::string variant(int v) const { return "Handle_" + narrow(handleOf(frame)) + "_Case_1_Variant_" + std::to_string(v) + " failed!\n"; }
    AcDbObjectId frame;
};

TEST_F(ConnectionTestTeeCaseTest, WithoutSlopeTheBuiltTeesPassAndNoDescentIsChecked)
{
    setSlope(false, 0.0);
    drawCase();
    // The return value is left unchecked because it covers all ten variants, while this test makes
    // claims about the first four.
    testTStueckAnbinden(drawingPath);
    const std::string file = result();
    const auto all = frames();
    ASSERT_EQ(all.size(), 11u);
    // The perpendicular and along-axis variants build a proper tee into the run.
    for (int v = 1; v <= 4; ++v) {
        EXPECT_EQ(file.find(variant(v)), std::string::npos) << v;
        EXPECT_EQ(all[v].second, 3) << "green " << v;
    }
    // The rebuilt run replaced the end pipe of each of those copies.
    auto endPipeStays = [&](int v) {
        // Variant 0 stands for the case itself. For v = 1 the offset is 2400 + 600 = 3000, so the
        // copied pipe would run from x 3200 to 4800 if it were still whole.
        const double x = v == 0 ? 0.0 : v * 1.2 * kSize + 0.3 * kSize;
        for (const AcDbObjectId& id : partsOf<qenDbRohr>(db)) {
            AcDbObjectPointer<qenDbRohr> pipe(id, AcDb::kForRead);
            if (pipe->startpoint().isEqualTo(AcGePoint3d(x + 200, 500, 0)) &&
                pipe->endpoint().isEqualTo(AcGePoint3d(x + 1800, 500, 0)))
                return true;
        }
        return false;
    };
    // The counter-check for the loop below: it shows that the lookup does find an unchanged pipe,
    // so a false there means the pipe was replaced.
    EXPECT_TRUE(endPipeStays(0)) << "the case itself is untouched";
    for (int v = 1; v <= 4; ++v)
        EXPECT_FALSE(endPipeStays(v)) << v;
    EXPECT_EQ(file.find("MaximumDescentAngle"), std::string::npos);
    EXPECT_EQ(file.find("MaximumReductionDeviationAngle"), std::string::npos);
    for (const std::wstring& text : texts())
        EXPECT_EQ(text.find(L"Gefällewinkel"), std::wstring::npos) << narrow(text);
}

TEST_F(ConnectionTestTeeCaseTest, WithSlopeARisingSectionFailsWithTheDescentMessage)
{
    setSlope(true, 0.0);
    drawCase();
    EXPECT_FALSE(testTStueckAnbinden(drawingPath));
    const std::string file = result();
    const auto all = frames();
    ASSERT_EQ(all.size(), 11u);
    for (int v = 1; v <= 4; ++v) {
        // The reason has to follow directly on the variant's headline, which ties the descent
        // message to this variant and rules out a topology failure in its place.
        EXPECT_NE(file.find(variant(v) + "threshold: 0\nMaximumDescentAngle\nmaximumDescentAngle "), std::string::npos)
            << v << "\n" << file;
        EXPECT_EQ(all[v].second, 1) << "red " << v;
    }
    std::size_t descents = 0;
    // rfind with position 0 tests for a prefix, the compare for the ending " > 0", which names the
    // limit. The size check keeps size() - 4 from wrapping around on short texts.
    for (const std::wstring& text : texts())
        if (text.rfind(L"Grenzwert überschritten, Maximaler Gefällewinkel (in rad): 0.0", 0) == 0 &&
            text.size() > 4 && text.compare(text.size() - 4, 4, L" > 0") == 0)
            ++descents;
    // At least one message for each of the variants 1 to 4; the remaining variants may add more.
    EXPECT_GE(descents, 4u);
}

TEST_F(ConnectionTestDriversTest, ASecondRunAlsoProcessesTheCopiesOfTheFirst)
{
    // Nothing is drawn inside the frame, so each variant fails. The copies are block references of
    // the same kind as the case, and the second run therefore takes 1 + 10 frames as cases and
    // reports 11 * 10 = 110 failures.
    frameAt(AcGePoint3d(0, 0, 0), frameBlock(AcGeVector2d(1000, 1500), AcGeVector2d(1000, 500)));
    EXPECT_FALSE(testTStueckAnbinden(drawingPath));
    EXPECT_EQ(count(debug(), "start processing of "), 1u);
    EXPECT_EQ(count(result(), " failed!\n"), 10u);
    qenwin::UiService::instance().clearDebugOutput();
    EXPECT_FALSE(testTStueckAnbinden(drawingPath));
    EXPECT_EQ(count(debug(), "start processing of "), 11u);
    EXPECT_EQ(count(debug(), "finished processing of "), 11u);
    EXPECT_EQ(count(result(), " failed!\n"), 110u) << "replaced, not appended";
}

TEST_F(ConnectionTestDriversTest, DrainageFailuresGoToTheFileAndStackBelowTheFrame)
{
    // Case 1: a consumer with two drainage connections and no pipe to reach. Case 2, lower: one
    // connection of another calculation type and one of none.
    const AcDbObjectId block = frameBlock(AcGeVector2d(1000, 1500), AcGeVector2d(1000, 500));
    const AcDbObjectId first = frameAt(AcGePoint3d(0, 0, 0), block);
    // Both connections sit at the same point but differ in direction and calculation type, so each
    // variant has two connections to evaluate and fails twice.
    bodyConsumer({{50.0, AcGePoint3d(1000, 1500, 0), -AcGeVector3d::kYAxis, L"SW"},
                  {50.0, AcGePoint3d(1000, 1500, 0), AcGeVector3d::kXAxis, L"RW"}});
    frameAt(AcGePoint3d(0, -10000, 0), block);
    bodyConsumer({{50.0, AcGePoint3d(1000, -8500, 0), -AcGeVector3d::kYAxis, L"XX"},
                  {50.0, AcGePoint3d(1000, -8500, 0), AcGeVector3d::kXAxis, L""}});
    EXPECT_FALSE(testEntwaesserungAnbinden(drawingPath));

    // The consumer copies of case 1, variant 1 then 2.
    std::vector<AcDbObjectId> upper;
    // Sorted by x, the consumer of the case comes first and its copies follow in variant order.
    // The y test drops the lower case, whose consumers lie at -8500.
    for (const AcDbObjectId& id : byX<qenDbNetComponent>([](const qenDbNetComponent& c) { return c.getAnschluss(0)->getPosition(); })) {
        AcDbObjectPointer<qenDbNetComponent> component(id, AcDb::kForRead);
        if (component->getAnschluss(0)->getPosition().y > 0)
            upper.push_back(id);
    }
    // Guards upper[1] and upper[2] below: the consumer of the case and one copy for each of the
    // two variants.
    ASSERT_EQ(upper.size(), 3u);
    std::string golden;
    for (int v = 1; v <= 2; ++v) {
        std::wostringstream topology;
        TConnectionTestFunctions::Result::Topology t;
        t.numberOfObjects = 1;
        // Start and end are the same consumer: with no pipe to reach, the walk does not leave the
        // object it starts from. The handle differs per copy, so the expected text has to be built
        // from the drawing.
        t.startId = t.endId = upper[v];
        topology << t;
        const std::string block = "Handle_" + narrow(handleOf(first)) + "_Case_1_Variant_" + std::to_string(v) +
                                  " failed!\n" + narrow(topology.str()) + "\n===\n\n";
        // Written twice because the two drainage connections fail separately under the same
        // variant name.
        golden += block + block;
    }
    EXPECT_EQ(result(), golden);

    // Case 1's copies red, case 2's green (nothing evaluated).
    std::map<double, std::map<double, int>> colours;  // y, x -> colour
    // Keyed by y and then x, which yields the rows from bottom to top and, within a row, the case
    // first and then its copies. The row size of 3 also shows that the copies keep the exact
    // height of their case.
    for (const auto& [id, colour] : frames()) {
        AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
        colours[ref->position().y][ref->position().x] = colour;
    }
    ASSERT_EQ(colours.size(), 2u);
    for (const auto& [y, row] : colours) {
        ASSERT_EQ(row.size(), 3u);
        auto copy = std::next(row.begin());
        for (; copy != row.end(); ++copy)
            EXPECT_EQ(copy->second, y > -1 ? 1 : 3) << y << " " << copy->first;
    }

    // Two texts per copy of case 1, two and four heights below the template.
    std::vector<std::pair<double, AcGePoint3d>> placed;
    for (const AcDbObjectId& id : partsOf<AcDbText>(db)) {
        AcDbObjectPointer<AcDbText> text(id, AcDb::kForRead);
        EXPECT_STREQ(text->textStringConst(), L"Topologie fehlerhaft");
        EXPECT_EQ(text->colorIndex(), 1);
        EXPECT_DOUBLE_EQ(text->height(), 20.0);
        placed.push_back({text->position().x, text->position()});
    }
    ASSERT_EQ(placed.size(), 4u);
    // For each copy the upper text comes before the lower one, so entry 2 * v is the first message
    // and 2 * v + 1 the second.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.y > b.second.y;
    });
    // The texts are expected at a height equal to the frame's diagonal, about 2828.4. With a text
    // height of 20 they sit at y 1960 and 1920.
    const double z = AcGeVector3d(kSize, kSize, 0).length();
    for (int v = 0; v < 2; ++v) {
        const double x = (v + 1) * 1.2 * kSize + 0.3 * kSize;
        EXPECT_TRUE(placed[2 * v].second.isEqualTo(AcGePoint3d(x, kSize - 40.0, z))) << v;
        EXPECT_TRUE(placed[2 * v + 1].second.isEqualTo(AcGePoint3d(x, kSize - 80.0, z))) << v;
    }
}

TEST_F(ConnectionTestDriversTest, ATransitionVariantPassesWhenItsChainIsFoundAndPlaced)
{
    // Case 1 (higher): DN 100 and DN 70 in line 800 apart; case 2: nothing at its points.
    const AcDbObjectId block = frameBlock(AcGeVector2d(600, 1000), AcGeVector2d(1400, 1000));
    frameAt(AcGePoint3d(0, 0, 0), block);
    pipeOn(L"SW", AcGePoint3d(200, 1000, 0), AcGePoint3d(600, 1000, 0), 100);
    pipeOn(L"SW", AcGePoint3d(1400, 1000, 0), AcGePoint3d(1800, 1000, 0), 70);
    const std::size_t before = partsOf<qenDbPipeBaseObject>(db).size();
    EXPECT_TRUE(testUebergangsVerbindungen(drawingPath)) << "every chain found";
    const auto all = frames();
    ASSERT_EQ(all.size(), 25u);
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ(all[i].second, 3) << i;
    // Each of the 24 copies got its reducer at least.
    EXPECT_GE(partsOf<qenDbUebergang>(db).size(), 24u);
    // 24 copies of the two drawn pipes account for 48 new parts; anything beyond that was placed
    // by the driver.
    EXPECT_GT(partsOf<qenDbPipeBaseObject>(db).size(), before + 24 * 2);

    // The frames of the first run are still in the drawing. The red count below runs over all
    // frames, so it also shows that none of them turned red.
    frameAt(AcGePoint3d(0, -10000, 0), block);
    EXPECT_FALSE(testUebergangsVerbindungen(drawingPath)) << "a case without ends fails";
    int red = 0;
    for (const auto& f : frames())
        red += f.second == 1;
    EXPECT_EQ(red, 24) << "only the copies of the empty case";
}

TEST_F(ConnectionTestDriversTest, ADrainageVariantWhoseConnectionFallsIntoATeePasses)
{
    // A basin 100 above a level pipe, its connection aimed along a 45° branch and falling 5°.
    const AcDbObjectId frame = frameAt(AcGePoint3d(0, 0, 0), frameBlock(AcGeVector2d(1000, 1500), AcGeVector2d(1000, 500)));
    const AcDbObjectId pipe = pipeOn(L"SW", AcGePoint3d(100, 200, 0), AcGePoint3d(1900, 200, 0));
    const AcGeVector3d aim = aimAlongBranch(pipe, AcGePoint3d(1000, 1000, 0), 50);
    // For a horizontal unit vector, 0.09 downwards is a fall of about 5.1 degrees. normal() brings
    // the sum back to unit length.
    bodyConsumer({{50.0, AcGePoint3d(1000, 1000, 100), (aim + AcGeVector3d(0, 0, -0.09)).normal(), L"SW"}});
    EXPECT_FALSE(testEntwaesserungAnbinden(drawingPath)) << "the end-bend variant reaches no tee";
    const std::string file = result();
    const std::string name = "Handle_" + narrow(handleOf(frame)) + "_Case_1_Variant_";
    EXPECT_EQ(file.find(name + "1 failed!"), std::string::npos) << file;
    // Position 0 means that the file begins with variant 2, so nothing was written for variant 1
    // before it.
    EXPECT_EQ(file.find(name + "2 failed!\nTopology\n"), 0u) << file;
    const auto all = frames();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].second, 3);
    EXPECT_EQ(all[2].second, 1);
    const std::vector<AcDbObjectId> consumers =
        byX<qenDbNetComponent>([](const qenDbNetComponent& c) { return c.getAnschluss(0)->getPosition(); });
    ASSERT_EQ(consumers.size(), 3u);
    // A green frame alone does not tell how the connection ended. This follows the first variant's
    // copy from its connection 0 and demands a tee on the way.
    EXPECT_TRUE(pelmortest::walksJoinedTo(consumers[1], 0, [](const qenDbConnectedObject& o) {
        return qenDbTStueck::cast(&o) != nullptr;
    }));
}

TEST_F(ConnectionTestDriversTest, AResultFileThatCannotBeOpenedSkipsTheBlocksOnly)
{
    frameAt(AcGePoint3d(0, 0, 0), frameBlock(AcGeVector2d(1000, 1500), AcGeVector2d(1000, 500)));
    // Two folder levels are absent, so opening the file fails. The driver must not create them,
    // and the variants must still be copied, coloured and labelled in the drawing.
    const std::filesystem::path absent = qentest::testPath("cases.dwg").parent_path() / "absent";
    const CString nowhere((absent / "deeper" / "cases.dwg").wstring().c_str());
    EXPECT_FALSE(testTStueckAnbinden(nowhere));
    EXPECT_FALSE(std::filesystem::exists(absent));
    const std::vector<std::wstring> messages = texts();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), L"Topologie fehlerhaft"), 10);
    int red = 0;
    for (const auto& f : frames())
        red += f.second == 1;
    EXPECT_EQ(red, 10);
}

// Transition cases: a DN 100 pipe ending at x 600 facing +X, and a consumer connection of its own
// DN, place and normal, both at y + 1000 of a frame at height y.
class ConnectionTestTransitionTest : public ConnectionTestDriversTest {
protected:
    // What search() and colours() need to find a case again: the ids of its two objects and the
    // height of its frame.
    struct Case {
        AcDbObjectId pipe, consumer;
        double y = 0.0;
    };
    // The result of one search: the return value, the end that the chain leaves open and a copy of
    // the connection it was meant to reach.
    struct Answer {
        int found = 0;
        QenAnschluss open, second;
    };

    Case drawCase(double y, double dn, double x, const AcGeVector3d& normal)
    {
        Case c;
        c.y = y;
        // The offsets are relative to the frame, so the end point at (x, 1000) falls on the
        // consumer's connection at (x, y + 1000). Cases need different y, because colours() tells
        // them apart by it.
        frameAt(AcGePoint3d(0, y, 0), frameBlock(AcGeVector2d(600, 1000), AcGeVector2d(x, 1000)));
        c.pipe = pipeOn(L"SW", AcGePoint3d(200, y + 1000, 0), AcGePoint3d(600, y + 1000, 0), 100);
        c.consumer = bodyConsumer({{dn, AcGePoint3d(x, y + 1000, 0), normal, L""}});
        return c;
    }

    // The colours of the 24 copies of the case, variant 1 first.
    std::vector<int> colours(const Case& c)
    {
        std::vector<int> out;
        for (const auto& [id, colour] : frames()) {
            AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
            // The x condition leaves out the case itself at x 0. Since frames() is sorted by x,
            // element v of the result belongs to the variant with zero-based number v.
            if (std::fabs(ref->position().y - c.y) < 1.0 && ref->position().x > 1.0)
                out.push_back(colour);
        }
        return out;
    }

    // What the search answers on the case itself for variant v, taken as the driver does.
    static Answer search(const Case& c, int v)
    {
        Answer answer;
        AcDbObjectPointer<qenDbConnectedObject> pipe(c.pipe, AcDb::kForRead), consumer(c.consumer, AcDb::kForRead);
        const qenDbConnectedObject* first = pipe.object();
        const qenDbConnectedObject* second = consumer.object();
        // Connection 1 of the pipe is its end at x 600, connection 0 the consumer's sole one. Odd
        // variants search in the opposite direction, and the indices must be swapped together with
        // the objects.
        int i = 1, j = 0;
        if (v % 2 == 1) {
            std::swap(first, second);
            std::swap(i, j);
        }
        AcDbObjectId set1 = first->getPartsSetId(), set2 = second->getPartsSetId();
        AcArray<qenDbPipeBaseObject*> parts;
        int index = -1;
        CString message;
        qenPipeUebergangsVerbindungenImp imp;
        // The variant number packs three choices: v / 8 gives one of three length modes, (v % 8) /
        // 2 one of four end modes, and the lowest bit the direction, 3 * 4 * 2 = 24 in all. For v
        // = 13 that is length mode 1, end mode 2, direction swapped.
        answer.found = imp.find(parts, &answer.open, index, message, 1.0, first, i, first->getAnschluss(i), second, j,
                                second->getAnschluss(j), set1, set2, static_cast<enTLFitMode>(v / 8),
                                static_cast<enTeFitMode>((v % 8) / 2), 1);
        answer.second = *second->getAnschluss(j);
        // The found parts were not added to the database here, so they are deleted by hand. The
        // search thus leaves the drawing as it was and can run before the driver.
        for (int k = 0; k < parts.length(); ++k)
            delete parts[k];
        return answer;
    }

    // Red (1) for the listed variants, green (3) for the others.
    static std::vector<int> expected(std::initializer_list<int> failing)
    {
        // The numbers are zero-based like those of search(), whereas the names in the drivers'
        // output count from 1.
        std::vector<int> out(24, 3);
        for (const int v : failing)
            out[static_cast<std::size_t>(v)] = 1;
        return out;
    }
};

TEST_F(ConnectionTestTransitionTest, AVariantWhoseChainIsNotFoundFailsRedWhateverItsMode)
{
    // DN 80 has no part in the set: no chain either way. A DN 70 end 50 beyond the pipe's end:
    // a reducer reaches it in the free and at-least modes, unless the axis is asked for, and no
    // exact chain is 50 long.
    const Case none = drawCase(0, 80, 1400, -AcGeVector3d::kXAxis);
    const Case near = drawCase(-10000, 70, 650, -AcGeVector3d::kXAxis);
    for (int v = 0; v < 24; ++v) {
        EXPECT_EQ(search(none, v).found, 0) << v;
        EXPECT_EQ(search(near, v).found, (v % 8 < 4 && v < 16) ? 1 : 0) << v;
    }
    EXPECT_FALSE(testUebergangsVerbindungen(drawingPath));
    EXPECT_EQ(colours(none), std::vector<int>(24, 1));
    EXPECT_EQ(colours(near), expected({4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
}

TEST_F(ConnectionTestTransitionTest, AnExactChainMustEndOnTheSecondConnectionFacingIt)
{
    // A DN 70 end 800 ahead facing away: drawn as is, the exact chain is found and ends on it
    // with the same facing; the other modes pass where a chain was found.
    const Case away = drawCase(0, 70, 1400, AcGeVector3d::kXAxis);
    // The same end turned about 3 degrees off facing the pipe: within the search's tolerance.
    const Case tilted = drawCase(-10000, 70, 1400, AcGeVector3d(-std::cos(0.05), std::sin(0.05), 0.0));
    // These are the unswapped variants with v / 8 = 2. The chain is found and ends at the right
    // place, yet its open end points the same way as the connection instead of against it, so the
    // driver must still colour them red.
    for (const int v : {16, 18, 20, 22}) {
        const Answer answer = search(away, v);
        ASSERT_EQ(answer.found, 1) << v;
        EXPECT_TRUE(answer.open.getPosition().isEqualTo(answer.second.getPosition())) << v;
        EXPECT_TRUE(answer.open.getNormal().isCodirectionalTo(answer.second.getNormal())) << v;
    }
    for (const int v : {0, 2, 4, 6, 8, 10, 12, 14})
        EXPECT_EQ(search(away, v).found, 1) << v;
    for (const int v : {5, 7, 13, 15, 17, 19, 21, 23})
        EXPECT_EQ(search(away, v).found, 0) << v;
    for (int v = 16; v < 24; ++v)
        EXPECT_EQ(search(tilted, v).found, 1) << v;

    EXPECT_FALSE(testUebergangsVerbindungen(drawingPath));
    // Two reasons meet in this list: 5, 7, 13, 15 and the odd numbers from 17 on have no chain,
    // while 16, 18, 20 and 22 have one that fails the facing check.
    EXPECT_EQ(colours(away), expected({5, 7, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(colours(tilted), expected({13, 15}));
}
