// The straight pipe and the catalogue: parts-list lengths, quantities, texts and sort keys, the
// attribute list, the selectable nominal widths and the parts-set switch.
#include "PelmorTestFixture.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"

#include "halvik/QENTARVARS.h"

#include <cmath>
#include <memory>

namespace {

// A pipe leaf with bars, a fixed length and the socket values of end A and E.
std::wstring leaf(const wchar_t* name, double dn, double barLength = 6000.0, double depthA = 0.0,
                  double socketA = 0.0, double depthE = 0.0, double fixed = 0.0)
{
    // std::to_wstring writes six decimals, so the first field of a DN 100 leaf reads P100.000000;
    // the long text in the weld gap test repeats it just so.
    auto n = [](double v) { return std::to_wstring(v); };
    // The outer diameter 114.3, the wall 3.6 and the weight of 10 kg/m stay the same whatever dn
    // is; the socket test relies on this when it gives DN 125 and DN 150 leaves.
    return std::wstring(L"  ") + name + L"=P" + n(dn) + L":" + n(dn) + L":114.3:0:3.6:10:" + n(fixed) + L":" +
           n(barLength) + L":0:0:" + n(depthA) + L":" + n(socketA) + L":0:0:" + n(depthE) + L":0:Anfang:Ende\n";
}

std::wstring header(int typeA, int typeE)
{
    // The catalogue text names a connection type by its internal word, so the enum number has to
    // be translated before it goes into the header.
    auto name = [](int type) {
        return std::wstring(
            QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(static_cast<eVerbindungsTyp>(type)).GetString());
    };
    // The short format holds no placeholder and must come back word for word, while the long one
    // mixes many, so a wrong substitution shows in one comparison.
    return L" VERBINDUNG_A=" + name(typeA) + L"\n VERBINDUNG_E=" + name(typeE) +
           L"\n HstName=Hersteller\n HstKzl=HK\n KtextFormat=Rohr ohne Platzhalter\n"
           L" LtextFormat=<MANU> <ARTNR> DN<DN> D<D> T<T> L<L> KG<KG> <1-DESC>/<2-DESC>\n"
           L" PlFormat=<L>\n DimtextFormat=DN <DN>\n";
}

// The pointer leads into the caller's list and dies with it; of equal keys the first wins, and an
// unknown key gives null.
const qenCadAttDef* find(const std::vector<qenCadAttDef>& list, const wchar_t* key)
{
    for (const qenCadAttDef& d : list)
        if (d.m_key == key)
            return &d;
    return nullptr;
}

}  // namespace

// Tests keep AcDbObjectIds rather than open objects. The helpers open what they need and close it
// before they return, because an object still open elsewhere could not be opened for write by the
// next helper.
class StraightPipePartsSetTest : public PelmorTest {
protected:
    // A set "LIST" of one pipe dictionary; the record ids in order.
    std::vector<AcDbObjectId> enterPipes(const std::wstring& leaves, int typeA = 1, int typeE = 1,
                                         const wchar_t* selection = L"AB")
    {
        std::vector<AcDbObjectId> dicts;
        listSetId = enterSet(db, L"LIST", {{L"Rohre rawData V2", pelmortest::catalogue(header(typeA, typeE), leaves)}},
                             &dicts);
        {
            // The inner block closes the set before the dictionary is read. The selection text
            // feeds the sort key: each letter counts with its character code.
            AcDbObjectPointer<qenPartsSet> set(listSetId, AcDb::kForWrite);
            set->setComboSelText(selection);
        }
        listDictId = dicts[0];
        std::vector<AcDbObjectId> records;
        AcDbObjectPointer<qenPartsDataDict> dict(listDictId, AcDb::kForRead);
        // Tests pair records[i] with the i-th leaf they passed, so this order matters.
        dict->getL1RecordIds(records);
        return records;
    }

    // A pipe in model space from start to end (closed).
    AcDbObjectId pipe(const AcDbObjectId& record, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        auto* part = new qenDbRohr();
        // The third argument must not run along the pipe: Z serves unless the pipe itself is
        // vertical, then X takes its place.
        EXPECT_EQ(part->setGeometry(start, end, AcGeVector3d::kZAxis.isParallelTo(end - start) ? AcGeVector3d::kXAxis
                                                                                               : AcGeVector3d::kZAxis),
                  1);
        part->setDimensions(record);
        // The id is taken while the pipe is still open; after close() the raw pointer must not be
        // used again, and callers reopen the pipe by its id.
        const AcDbObjectId id = append(part);
        part->close();
        return id;
    }

    // A valve with two ends of the connection type, in model space.
    AcDbObjectId valve(eVerbindungsTyp type)
    {
        auto* component = new qenDbNetComponent();
        // The ends get a type but no position, which is enough for the list length; referenceEnd()
        // places an end where a test needs one.
        for (int i = 0; i < 2; ++i) {
            auto* end = new QenAnschluss();
            end->setVerbindungsTyp(type);
            component->appendNewAnschluss(end, true);
        }
        const AcDbObjectId id = append(component);
        component->close();
        return id;
    }

    // Writes the link on both sides, so each object knows its partner. Both are open for write at
    // once: a and b must be different objects, and neither may be open elsewhere.
    static void join(AcDbObjectId a, int i, AcDbObjectId b, int j)
    {
        AcDbObjectPointer<qenDbConnectedObject> first(a, AcDb::kForWrite);
        AcDbObjectPointer<qenDbConnectedObject> second(b, AcDb::kForWrite);
        first->getAnschluss(i)->setConnection(b, j);
        second->getAnschluss(j)->setConnection(a, i);
    }

    // The caller owns the returned data, which outlives the opened pipe; parts picks by bits what
    // is filled in.
    static std::unique_ptr<qenBauteildaten> listOf(AcDbObjectId id, int parts = eBtDataAll)
    {
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
        return std::unique_ptr<qenBauteildaten>(part->getBauteilDaten(static_cast<enBtDataGetBits>(parts)));
    }

    // ASSERT_NE needs a void function, and its failure leaves only this helper: the calling test
    // runs on with the old gap.
    static void setGap(double gap) { ASSERT_NE(GetQeNtarVarsPtr()->make_set(CString(L"3DP_SCHWEISSSPALT"), gap, eVarSaveDwg), 0); }

    AcDbObjectId listSetId, listDictId;
};

TEST_F(StraightPipePartsSetTest, TheWeldGapShortensAPipeBetweenWeldedEnds)
{
    const std::vector<AcDbObjectId> records = enterPipes(leaf(L"R1", 100));
    const AcDbObjectId id = pipe(records[0], AcGePoint3d::kOrigin, AcGePoint3d(6000, 0, 0));
    // Has to be read before setGap(), since it checks the state in which the variable does not
    // exist yet.
    const auto before = listOf(id);
    EXPECT_EQ(before->getPosText(), L"6.000") << "no gap variable: nothing deducted";

    setGap(2.0);
    EXPECT_EQ(listOf(id)->getPosText(), L"6.000") << "free ends deduct nothing";
    join(id, 0, valve(Schweissverbindung), 0);
    join(id, 1, valve(Schweissverbindung), 1);
    const auto data = listOf(id);
    // Each welded joint takes one full gap: 6000 - 2 * 2 = 5996 mm, listed in metres with three
    // decimals.
    EXPECT_EQ(data->getPosText(), L"5.996");
    EXPECT_EQ(data->getLangText(),
              L"Hersteller P100.000000 DN100 D114.3 T3.60 L5.996 KG59.960 Anfang/Ende");
    EXPECT_EQ(data->getKurzText(), L"Rohr ohne Platzhalter");
    EXPECT_EQ(data->getDimText(), L"DN 100");
    EXPECT_DOUBLE_EQ(data->getStlMenge(), 5.996);
    // The weight follows the shortened length: 5.996 m * 10 kg/m = 59.96 kg, not the 60 kg of the
    // drawn pipe.
    EXPECT_NEAR(data->getGewicht(), 59.96, 1e-9);
    EXPECT_EQ(data->getBgt(), 3);
    EXPECT_EQ(data->getBt(), 1010);
    EXPECT_EQ(data->getHersteller(), L"Hersteller");
    EXPECT_EQ(data->getMMDKzl(), L"HK");
    // Worked out: 65 + 66 = 131 for the letters A and B, times 100 is 13100, plus DN 100 makes
    // 13200.
    EXPECT_EQ(data->getBtSort(), 100 + 100 * (65 + 66)) << "DN 100 in a set shown as AB";

    // Only the texts asked for.
    const auto head = listOf(id, eBtDataHead);
    EXPECT_EQ(head->getBt(), 1010);
    EXPECT_TRUE(head->getPosText().IsEmpty());
}

TEST_F(StraightPipePartsSetTest, AWeldedMaleThreadDeductsOnlyWhenJoinedToAWeldedEnd)
{
    const std::vector<AcDbObjectId> records = enterPipes(leaf(L"R1", 100), SchweissAussengewinde, SchweissAussengewinde);
    setGap(2.0);
    const struct {
        eVerbindungsTyp partner;
        double length;
    } cases[] = {{Schweissverbindung, 998.0}, {Flanschverbindung, 1000.0}, {SchweissAussengewinde, 1000.0}};
    for (const auto& c : cases) {
        const AcDbObjectId id = pipe(records[0], AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0));
        // Only connection 1 is joined, so at most one gap can go: 1000 - 2 = 998. The free thread
        // at the start deducts nothing in any case.
        join(id, 1, valve(c.partner), 0);
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
        // Here the gap is handed over as an argument, while listOf() below takes it from the
        // drawing variable; both ways must agree. The second opening works because both are for
        // read.
        EXPECT_DOUBLE_EQ(part->listLength(2.0), c.length) << c.partner;
        EXPECT_EQ(listOf(id)->getPosText(), c.length == 998.0 ? L"0.998" : L"1.000");
    }
}

TEST_F(StraightPipePartsSetTest, BarsAreCountedByPieceOnlyBetweenUnlikeEnds)
{
    // 12000 mm in bars of 5000 is 2.4, rounded up to 3 pieces; 3000 mm still needs 1. A fixed
    // length counts as one piece even between like ends. Without a bar length the result is 12 m,
    // with the 12000 mm as second quantity.
    const struct {
        double length, fixed, bar;
        bool differ;
        bool byPiece;
        double quantity, second;
    } cases[] = {{12000, 0, 5000, true, true, 3, 3},         {12000, 0, 5000, false, false, 12, 12000},
                 {3000, 0, 5000, true, true, 1, 1},          {12000, 6000, 0, false, true, 1, 1},
                 {12000, 0, 0, true, false, 12, 12000}};
    for (const auto& c : cases) {
        const qenRohrListQuantity q = qenDbRohr::listQuantity(c.length, c.fixed, c.bar, c.differ);
        EXPECT_EQ(q.byPiece, c.byPiece) << c.length << " " << c.differ;
        EXPECT_DOUBLE_EQ(q.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(q.secondQuantity, c.second);
    }

    // The 8 only has to be a type other than the welded one, so that the two ends differ.
    const std::vector<AcDbObjectId> unlike = enterPipes(leaf(L"R1", 100, 5000), Schweissverbindung, 8);
    const auto bars = listOf(pipe(unlike[0], AcGePoint3d::kOrigin, AcGePoint3d(12000, 0, 0)));
    EXPECT_DOUBLE_EQ(bars->getStlMenge(), 3.0);
    EXPECT_EQ(bars->getStlEinheit(), L"St.");
    // The weight is that of the laid 12 m, not of the 15 m that three whole bars would have.
    EXPECT_NEAR(bars->getGewicht(), 120.0, 1e-9) << "12 m of 10 kg/m";
}

TEST_F(StraightPipePartsSetTest, AlikeEndsListMetres)
{
    // The same 5000 mm bars as in the unlike case, but both ends keep the default type, so the bar
    // length has no say and metres are listed.
    const std::vector<AcDbObjectId> alike = enterPipes(leaf(L"R1", 100, 5000));
    const auto metres = listOf(pipe(alike[0], AcGePoint3d::kOrigin, AcGePoint3d(12000, 0, 0)));
    EXPECT_DOUBLE_EQ(metres->getStlMenge(), 12.0);
    EXPECT_EQ(metres->getStlEinheit(), L"m");
}

TEST_F(StraightPipePartsSetTest, SocketsOfTheOuterDiameterLengthenTheListedPipe)
{
    const std::vector<AcDbObjectId> records =
        enterPipes(leaf(L"R1", 100, 6000, 50, 114.3, 60) + leaf(L"R2", 125, 6000, 50, 120.0, 60) +
                   leaf(L"R3", 150, 6000, 50, 114.3, 0));
    // R1's socket equals the outer diameter 114.3, so both depths are added: 1000 + 50 + 60 =
    // 1110. R2's socket of 120 does not match. R3 lacks the depth at end E, and then the 50 of end
    // A is not added either.
    const double expected[] = {1110.0, 1000.0, 1000.0};
    for (std::size_t i = 0; i < 3; ++i) {
        const AcDbObjectId id = pipe(records[i], AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0));
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(part->listLength(0.0), expected[i]) << i;
    }
}

TEST_F(StraightPipePartsSetTest, StoreyTextsShowBothSidesOfAFallingPipe)
{
    const std::vector<AcDbObjectId> records = enterPipes(leaf(L"R1", 100));
    // A fall of 0.5 mm still counts as level and gives one height; 50 mm gives a pair, one for
    // each end.
    const struct {
        double fall;
        bool pair;
    } cases[] = {{0.5, false}, {50.0, true}};
    for (const auto& c : cases) {
        const AcDbObjectId id = pipe(records[0], AcGePoint3d(0, 0, 3000), AcGePoint3d(2000, 0, 3000 - c.fall));
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
        std::vector<qenCadAttDef> list;
        EXPECT_EQ(part->getCadAttDefs(list), 1);
        const qenCadAttDef* relative = find(list, L"QEN_3D_HEIGHT_AXIS_RELATIVE:MI_REL");
        const qenCadAttDef* absolute = find(list, L"QEN_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS");
        ASSERT_NE(relative, nullptr);
        ASSERT_NE(absolute, nullptr);
        EXPECT_EQ(relative->m_value.Find(L'/') >= 0, c.pair) << c.fall;
        EXPECT_EQ(relative->m_aliasCopy, true);
        if (c.pair) {
            // 3000 and 2950 mm in metres, the start first. With the slash the value is no longer a
            // number, hence the text unit.
            EXPECT_EQ(absolute->m_value, L"3.00/2.95");
            EXPECT_EQ(absolute->m_unit, qenCadAttDef::kUnitText);
        } else {
            EXPECT_EQ(absolute->m_unit, 1001);
            // The tolerance is tight enough to tell the start height 3.0 from the 2.9995 of the
            // lower end or a mean of the two.
            EXPECT_NEAR(std::wcstod(absolute->m_value.GetString(), nullptr), 3.0, 1e-9);
        }
        const qenCadAttDef* slope = find(list, L"QEN_3D_SLOPE_PERCENTAGE");
        ASSERT_NE(slope, nullptr);
        // The slope is taken over the horizontal run, not the pipe's own length: 50 / 2000 gives
        // 2.5 percent, 0.5 / 2000 gives 0.025.
        EXPECT_NEAR(std::wcstod(slope->m_value.GetString(), nullptr), 100.0 * c.fall / 2000.0, 1e-9);
        ASSERT_NE(find(list, L"QEN_3D_HEIGHT_LOWSIDE_BOTTOM_TO_CEILING"), nullptr);
        EXPECT_EQ(find(list, L"QEN_3D_INSULATION_MATERIAL:INS-DESCR")->m_value, L"");
        const qenCadAttDef* dn = find(list, L"QEN_3D_NOMINAL_DIAMETER:DN");
        ASSERT_NE(dn, nullptr);
        EXPECT_TRUE(dn->m_hasOptions);
    }
}

TEST_F(StraightPipePartsSetTest, TheNominalWidthsOfTheDictionaryAreOffered)
{
    const std::vector<AcDbObjectId> records = enterPipes(leaf(L"R1", 100) + leaf(L"R2", 80) + leaf(L"R3", 100));
    const AcDbObjectId id = pipe(records[0], AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0));
    AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
    const CString values = part->getPossibleAttributeValues(L"QEN_3D_NOMINAL_DIAMETER", id);
    // Equal positions mean that the first 100 is followed at once by the separator.
    EXPECT_EQ(values.Find(L"100||"), values.Find(L"100"));
    EXPECT_GE(values.Find(L"80||"), 0);
    EXPECT_LT(values.Find(L"100"), values.Find(L"80")) << "in record order, each once";
    // The search starts behind the 80, where the repeated DN 100 of the third leaf would show up.
    EXPECT_EQ(values.Find(L"100", values.Find(L"80")), -1);
    EXPECT_TRUE(part->getPossibleAttributeValues(L"QEN_3D_DIAMETER", id).IsEmpty());
}

// Keeps the reference valve open for write between referenceEnd() and change(), because the
// connection handed to the pipe lives inside it. Order of calls: pipe(), referenceEnd(), then
// change() with the pipe closed.
class StraightPipeSwitchTest : public StraightPipePartsSetTest {
protected:
    void TearDown() override
    {
        // Closes the valve before the base class tears down; left to the member's destructor, it
        // would close only after TearDown() had finished.
        refValve.reset();
        StraightPipePartsSetTest::TearDown();
    }

    // A reference connection of the type owned by a valve, joined to connection k of the pipe.
    QenAnschluss* referenceEnd(AcDbObjectId pipeId, int k, eVerbindungsTyp type, const AcGePoint3d& at)
    {
        valveId = valve(type);
        // Must come before the valve is opened below, as join() opens both objects for write
        // itself.
        join(valveId, 0, pipeId, k);
        // Closes the valve of an earlier call, so a connection pointer returned by that call must
        // no longer be used.
        refValve.reset(nullptr);
        refValve = std::make_unique<AcDbObjectPointer<qenDbNetComponent>>(valveId, AcDb::kForWrite);
        QenAnschluss* end = (*refValve)->getAnschluss(0);
        // Moves the valve's end only; the pipe stays put, so a test can place the reference away
        // from the end it is joined to.
        end->setPosition(at);
        return end;
    }

    int change(AcDbObjectId pipeId, const qenPartsSetChangeOptions& options, QenAnschluss* end, CString& message)
    {
        // Opens the pipe for write, so the caller must have closed its own pointer first; that is
        // why the tests call close() between two switches.
        AcDbObjectPointer<qenDbRohr> part(pipeId, AcDb::kForWrite);
        return part->changePartsSetFrom(options, refValve ? refValve->object() : nullptr, end, message);
    }

    AcDbObjectId valveId;
    std::unique_ptr<AcDbObjectPointer<qenDbNetComponent>> refValve;
};

TEST_F(StraightPipeSwitchTest, AnEndThatFitsOnlyTheOtherRecordEndInvertsTheSwitchedFlag)
{
    QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    // The premise of the test: if the square flange accepted a weld, the record would fit unturned
    // and the flag would stay 0.
    ASSERT_FALSE(QenAnschlussBauteilData::fitsVerbindungstyp(VierkantFlansch, Schweissverbindung));
    const std::vector<AcDbObjectId> records = enterPipes(leaf(L"R1", 100), Schweissverbindung, VierkantFlansch);
    const AcDbObjectId id = pipe(records[0], AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0));
    // Connection 1 would get the record's square flange, yet its partner is welded. Only the
    // record's end A fits there, so the record has to be used the other way round.
    QenAnschluss* end = referenceEnd(id, 1, Schweissverbindung, AcGePoint3d(1000, 0, 0));
    CString message;
    EXPECT_EQ(change(id, {}, end, message), 1) << std::wstring(message.GetString());
    AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
    EXPECT_EQ(part->getSwitchedRecordUsage(), 1);
    EXPECT_EQ(part->endAnschluss().getVerbindungsTyp(), Schweissverbindung);
    EXPECT_EQ(part->startAnschluss().getVerbindungsTyp(), VierkantFlansch);
    part.close();

    // Switched again it fits as it is and keeps the flag.
    EXPECT_EQ(change(id, {}, end, message), 1);
    AcDbObjectPointer<qenDbRohr> again(id, AcDb::kForRead);
    EXPECT_EQ(again->getSwitchedRecordUsage(), 1);
    again.close();

    // Neither record end fits: refused, unchanged.
    QenAnschluss* square = referenceEnd(id, 0, Schweissverbindung, AcGePoint3d::kOrigin);
    // The valve is still held open, so the type can be changed after the joining and the next
    // switch sees it.
    square->setVerbindungsTyp(static_cast<eVerbindungsTyp>(55));
    EXPECT_EQ(change(id, {}, square, message), 0);
    EXPECT_EQ(message, L"Verbindungstyp der Bauteile unpassend.");
}

TEST_F(StraightPipeSwitchTest, TakingAMissingNominalWidthIsRefused)
{
    const std::vector<AcDbObjectId> records = enterPipes(leaf(L"R1", 100));
    const AcDbObjectId id = pipe(records[0], AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0));
    QenAnschluss* end = referenceEnd(id, 0, Schweissverbindung, AcGePoint3d::kOrigin);
    // The catalogue holds DN 100 alone, so matching the reference's 80 must fail and leave the old
    // record in place.
    end->setDn(80.0);
    qenPartsSetChangeOptions options;
    options.matchDimensions = 1;
    CString message;
    EXPECT_EQ(change(id, options, end, message), 0);
    EXPECT_EQ(message, L"Keine Rohrleitung mit passender Dimension (DN 80) vorhanden.");
    AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
    EXPECT_EQ(part->getPartRecId(), records[0]);
    part.close();
    EXPECT_EQ(change(id, options, nullptr, message), 0) << "take DN needs the connection";
}

TEST_F(StraightPipeSwitchTest, PlacementBeyondTheStartLengthensThePipeUnlessItKeepsItsLength)
{
    QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    const std::vector<AcDbObjectId> records = enterPipes(leaf(L"R1", 100));
    // The loop counter doubles as the option value: 0 lets the length change, 1 keeps it.
    for (int keep = 0; keep < 2; ++keep) {
        const AcDbObjectId id = pipe(records[0], AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0));
        QenAnschluss* end = referenceEnd(id, 0, Schweissverbindung, AcGePoint3d(-500, 0, 0));
        qenPartsSetChangeOptions options;
        options.joinToConnection = 1;
        options.keepLength = keep;
        CString message;
        EXPECT_EQ(change(id, options, end, message), 1);
        AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
        EXPECT_TRUE(part->startpoint().isEqualTo(AcGePoint3d(-500, 0, 0))) << keep;
        // The start goes to -500 either way. Keeping 1000 mm pulls the end along to 500; otherwise
        // the end stays at 1000 and the pipe grows to 1500 mm.
        EXPECT_TRUE(part->endpoint().isEqualTo(keep ? AcGePoint3d(500, 0, 0) : AcGePoint3d(1000, 0, 0))) << keep;
    }

    // Mode 0 shifts the joined end sideways onto the reference axis.
    const AcDbObjectId id = pipe(records[0], AcGePoint3d::kOrigin, AcGePoint3d(1000, 0, 0));
    QenAnschluss* end = referenceEnd(id, 0, Schweissverbindung, AcGePoint3d(-200, 30, 0));
    // The normal is the cross product of the two axes given: Y x Z = X, the direction of the pipe.
    end->setCoords(AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);  // normal along X
    CString message;
    EXPECT_EQ(change(id, {}, end, message), 1);
    AcDbObjectPointer<qenDbRohr> part(id, AcDb::kForRead);
    // Only the offset square to the axis is taken over: y becomes 30, while the reference's -200
    // along X is ignored and x stays 0.
    EXPECT_TRUE(part->startpoint().isEqualTo(AcGePoint3d(0, 30, 0)));
}
