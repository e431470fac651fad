// The layer key: composing layer names and patterns from part texts and records, decomposing
// names back into parts and records, and the properties of the layers made on the way.
#include "LayerPartTestSupport.h"

#include "corvex/project/qenFrameworkManager.h"

#include <acad/AcDbLinetypeLoad.h>

#include <fstream>

namespace {

using LayerKeyTest = LayerPartTest;

// The fields stand in the order that reads best in the table; composeLayername() takes the plan
// type before the component.
struct ComposeCase {
    const wchar_t* mask;
    const wchar_t* trade;
    const wchar_t* component;
    const wchar_t* medium;
    const wchar_t* planType;
    bool wildcard;
    const wchar_t* expected;
};

// The parts are compared even where fits is false: a name without component is refused but still
// gives its trade and medium.
struct DecomposeCase {
    const wchar_t* mask;
    const wchar_t* name;
    bool fits;
    const wchar_t* trade;
    const wchar_t* component;
    const wchar_t* medium;
    const wchar_t* planType;
};

}  // namespace

TEST_F(LayerKeyTest, ComposingFillsCutsAndTrimsThePartsOfTheLayerKey)
{
    // Must be on, otherwise every name below would come out as the current layer.
    setLayerManagement(true);
    // Widths 3, 4 and 2. "H", "RO" and "V" are filled to "H__", "RO__" and "V_" and joined with
    // "_"; with the last "_" cut off this gives "H___RO___V".
    const wchar_t* gkm = L"<<GGG>>_<<KKKK>>_<<MM>>";
    const wchar_t* gkmp = L"<<GG>>_<<KKKKKK>>_<<MM>>_<<PP>>";
    // A part that begins with "@" replaces the whole name by the text after it, whatever the other
    // parts are. In the case with literals the unknown <<Q>> gives nothing, so the two "-" around
    // it meet.
    const ComposeCase cases[] = {
        {gkm, L"HZG", L"ROHR", L"VL", L"", false, L"HZG_ROHR_VL"},
        {gkm, L"H", L"RO", L"V", L"", false, L"H___RO___V"},            // filled with "_"
        {gkm, L"HZGX", L"ROHRLEIT", L"VLX", L"", false, L"HZG_ROHR_VL"},  // cut to the width
        {gkm, L"HZG", L"", L"", L"", false, L"HZG"},                     // trailing fill removed
        {gkm, L" H", L"RO", L"VL", L"", false, L"_H__RO___VL"},          // leading blanks
        {gkm, L"HZG", L"@SONDER", L"VL", L"", false, L"SONDER"},          // a special layer
        {gkm, L"HZG", L"ROHR", L"@MED", L"", false, L"MED"},
        {gkm, L"§", L"ROHR", L"VL", L"", false, L"0"},                    // the current layer
        {gkm, L"HZG", L"", L"", L"", true, L"HZG_????_??"},               // "?" per empty position
        {gkm, L"HZG", L"ROHR", L"$OHNE$", L"", true, L"HZG_ROHR"},       // "*" and trailing "*" removed
        {L"X-<<GG>>-<<Q>>-<<KK>>.", L"S", L"RO", L"", L"", false, L"X-S_--RO."},  // literals, unknown letter
        // The plan type closing the key, with no medium.
        {gkmp, L"S", L"ROHR", L"$OHNE$", L"", true, L"S__ROHR"},
        {gkmp, L"S", L"VWÄNDE", L"$OHNE$", L"", true, L"S__VWÄNDE_??_??"},
        {gkmp, L"S", L"BEFEST", L"$OHNE$", L"", true, L"S__BEFEST_??_??"},
        {gkmp, L"S", L"BTZUB", L"$OHNE$", L"PL", true, L"S__BTZUB__??_PL"},
        {gkmp, L"H", L"BEFEST", L"$OHNE$", L"", true, L"H__BEFEST"},
        {gkmp, L"S", L"ROHR", L"", L"", true, L"S__ROHR___??_??"},       // "?" at the end stay
    };
    for (const ComposeCase& c : cases) {
        // The layer key is read from the drawing when a name is composed, so it has to be set
        // before each case.
        setLayerMask(c.mask);
        EXPECT_EQ(qenLayerKey::composeLayername(L"", L"", c.trade, c.planType, c.component, c.medium, c.wildcard, db),
                  c.expected)
            << CString(c.mask).GetString() << " / " << CString(c.component).GetString();
    }

    // With layer management off the working drawing's current layer is the name.
    setLayerManagement(false);
    // The parts are ignored altogether; "0" is the current layer of the drawing.
    EXPECT_EQ(qenLayerKey::composeLayername(L"", L"", L"HZG", L"", L"ROHR", L"VL", false, db), L"0");
}

TEST_F(LayerKeyTest, DecomposingSplitsANameByTheLayerKey)
{
    // Special layers are recognised by records whose layer key is "@" and the name. These rows
    // must exist before the cases run; "NIX" has none and is refused.
    addRow(qenKomponentenManager::instance(), L"SONDER", L"@SONDER");
    addRow(qenMedienManager::instance(), L"MED", L"@MED");
    // This name has the length of the layer key but "-" where the key has "_". The record then
    // supplies the component, while trade and medium are still cut from their positions.
    addRow(qenKomponentenManager::instance(), L"SPEZ", L"@HZG-ROHR_VL");
    const wchar_t* gkm = L"<<GGG>>_<<KKKK>>_<<MM>>";
    const DecomposeCase cases[] = {
        {gkm, L"HZG_ROHR_VL", true, L"HZG", L"ROHR", L"VL", L""},
        {gkm, L"XREF|HZG_ROHR_VL", true, L"HZG", L"ROHR", L"VL", L""},  // external-reference prefix
        {gkm, L"H___RO___V", true, L"H", L"RO", L"V", L""},             // fill removed
        {gkm, L"HZG_RO", true, L"HZG", L"RO", L"", L""},                 // shorter: later parts empty
        {gkm, L"HZG_ROHR_VLXYZ", true, L"HZG", L"ROHR", L"VL", L""},     // longer: the rest ignored
        {gkm, L"HZG______VL", false, L"HZG", L"", L"VL", L""},           // no component
        {gkm, L"0", false, L"", L"", L"", L""},
        {gkm, L"X|0", false, L"", L"", L"", L""},
        {gkm, L"SONDER", true, L"", L"@SONDER", L"", L""},                // special layers
        {gkm, L"MED", true, L"", L"", L"@MED", L""},
        {gkm, L"NIX", false, L"", L"", L"", L""},
        {gkm, L"HZG-ROHR_VL", true, L"HZG", L"@HZG-ROHR_VL", L"VL", L""}, // a literal misfit: special
        {L"<<PPP>>_<<KK>>", L"__A_RO", true, L"", L"RO", L"", L"__A"},   // at most two leading "_"
        {L"<<PPP>>_<<KK>>", L"A___RO", true, L"", L"RO", L"", L"A"},
    };
    for (const DecomposeCase& c : cases) {
        setLayerMask(c.mask);
        // New strings for every case, so that a part left from the case before can't pass for a
        // result.
        CString e, a, g, p, k, m;
        EXPECT_EQ(qenLayerKey::deComposeLayername(c.name, e, a, g, p, k, m, db), c.fits) << CString(c.name).GetString();
        EXPECT_EQ(g, c.trade) << CString(c.name).GetString();
        EXPECT_EQ(k, c.component) << CString(c.name).GetString();
        EXPECT_EQ(m, c.medium) << CString(c.name).GetString();
        EXPECT_EQ(p, c.planType) << CString(c.name).GetString();
        // None of the layer keys in the table has a storey or a plant, so both must stay empty.
        EXPECT_TRUE(e.IsEmpty());
        EXPECT_TRUE(a.IsEmpty());
    }

    // The plant keeps the underscores that belong to a plant's layer key.
    addRow(qenAnlagenManager::instance(), L"A1", L"A_");
    setLayerMask(L"<<AAA>>_<<KK>>");
    CString e, a, g, p, k, m;
    // The first three characters are "A__". The plant "A_" exists, so one "_" is kept; "B__" below
    // has no such record and loses both.
    EXPECT_TRUE(qenLayerKey::deComposeLayername(L"A___RO", e, a, g, p, k, m, db));
    EXPECT_EQ(a, L"A_");
    EXPECT_TRUE(qenLayerKey::deComposeLayername(L"B___RO", e, a, g, p, k, m, db));
    EXPECT_EQ(a, L"B");
}

TEST_F(LayerKeyTest, TheIgnoreStoreyFlagRemovesTheStoreyPlaceholderWithOneSeparator)
{
    // One separator goes together with the placeholder so that none is doubled or left at the
    // start. In the third case, where none stands before the storey, the one after it is taken.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<<EE>>_<<GGG>>_<<KK>>", L"<<GGG>>_<<KK>>"},
        {L"<<GGG>>_<<EE>>_<<KK>>", L"<<GGG>>_<<KK>>"},
        {L"<<GGG>><<EE>>_<<KK>>", L"<<GGG>><<KK>>"},
        {L"<<GGG>>_<<KK>>", L"<<GGG>>_<<KK>>"},
    };
    for (const auto& [mask, withoutStorey] : cases) {
        setLayerMask(mask);
        // The round before left the flag on, so it is switched off first to see the key unchanged.
        qenLayerKey::setIgnoreStoreyInLayerName(false);
        EXPECT_EQ(FrameworkHelpers::GetLayerMask(db), mask);
        qenLayerKey::setIgnoreStoreyInLayerName(true);
        EXPECT_EQ(FrameworkHelpers::GetLayerMask(db), withoutStorey);
        CString raw;
        // The last argument turns the storey rule off for this call, so the stored key comes back
        // although the flag is still on.
        ASSERT_TRUE(qenLayerKey::getLayermask(raw, eVarSaveDwg, db, false));
        EXPECT_EQ(raw, mask) << "without the storey rule";
    }
}

TEST_F(LayerKeyTest, PartLettersAndManagers)
{
    // Walks through all parts: number to letter and back must give the same number, and each part
    // must have a manager.
    for (int part = 0; part < FrameworkHelpers::kLayerPartCount; ++part) {
        const wchar_t letter = FrameworkHelpers::LayerPartEnumToChar(part);
        EXPECT_EQ(FrameworkHelpers::LayerPartCharToEnum(letter), part);
        EXPECT_NE(FrameworkHelpers::GetLayerPartMgr(part), nullptr);
    }
    EXPECT_EQ(FrameworkHelpers::LayerPartCharToEnum(L'X'), -1);
    // Letters count in upper case only.
    EXPECT_EQ(FrameworkHelpers::LayerPartCharToEnum(L'e'), -1);
    // Numbers out of range give the null character or a null manager, and unknown letters give -1.
    EXPECT_EQ(FrameworkHelpers::LayerPartEnumToChar(6), L'\0');
    EXPECT_EQ(FrameworkHelpers::GetLayerPartMgr(-1), nullptr);
    EXPECT_EQ(FrameworkHelpers::GetLayerPartMgr(FrameworkHelpers::eKomponente), qenKomponentenManager::instance());
}

// Records with different properties for colour, line weight and linetype, so that a test can see
// whether a layer took them from the component or the medium.
class LayerKeyRecordsTest : public LayerPartTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the rows and settings below need its drawing.
        LayerPartTest::SetUp();
        const std::filesystem::path lin = qentest::testPath("media.lin");
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a linetype is loaded from it. The pattern is a dash of 12.7 and a gap of
        // 6.35.
        std::ofstream(lin) << "*DASHED,Dashed __ __ __\nA,12.7,-6.35\n";
        qenLayerKey::setLinetypeFile(CString(lin.wstring()));
        setLayerManagement(true);
        setLayerMask(L"<<EE>>_<<GGG>>_<<KKKK>>_<<MM>>");
        // The first text is the dictionary key, the second the layer key, which is the one that
        // appears in layer names.
        storey = addRow(qenGeschossManager::instance(), L"00", L"EG");
        trade = addRow(qenGewerkeManager::instance(), L"H", L"HZG");
        // Colour by layer leaves the colour to the medium, while the line weight of 0.35 is the
        // component's own.
        component = addRow<qenKomponenteRecord>(qenKomponentenManager::instance(), L"ROHR", L"RO", [](auto& r) {
            r.setColor(byLayer());
            r.setLineWeight(AcDb::kLnWt035);
        });
        // The other way round: a colour of its own, and the weight by block, which leaves it to
        // the medium.
        texts = addRow<qenKomponenteRecord>(qenKomponentenManager::instance(), L"TEXTE", L"TX", [](auto& r) {
            r.setColor(indexColor(1));
            r.setLineWeight(AcDb::kLnWtByBlock);
        });
        // Has all three properties; its weight of 0.50 differs from the component's 0.35 so that
        // the two can't be confused.
        flow = addRow<qenMediumRecord>(qenMedienManager::instance(), L"VL", L"VL", [](auto& r) {
            r.setColor(indexColor(3));
            r.setLineWeight(AcDb::kLnWt050);
            r.setLinetypeName(L"DASHED");
        });
        back = addRow(qenMedienManager::instance(), L"RL", L"RL");
        // Stands for "no medium" and has an empty layer key, so a name that ends before the medium
        // leads to this record.
        noMedium = addRow(qenMedienManager::instance(), L"$OHNE$", L"");
    }

    static AcCmColor byLayer()
    {
        AcCmColor color;
        color.setByLayer();
        return color;
    }

    // The trade is fixed, and plant and plan type are null pointers; the layer key has no place
    // for those two. For the other parts a null pointer means the active record, and a pointer to
    // a null id means no part.
    CString name(const AcDbObjectId* s, const AcDbObjectId* k, const AcDbObjectId* m, bool create, bool wildcard)
    {
        return qenFrameworkManager::getLayername(s, nullptr, &trade, nullptr, k, m, create, wildcard, db);
    }

    AcDbObjectId storey, trade, component, texts, flow, back, noMedium;
    // The null id whose address is passed to leave a part out.
    const AcDbObjectId none{};
};

TEST_F(LayerKeyRecordsTest, GetLayernameComposesTheRecordsLayerKeysAndCreatesTheLayer)
{
    // "EG", "HZG", "RO" filled to "RO__" and "VL", joined with "_".
    EXPECT_EQ(name(&storey, &component, &flow, false, false), L"EG_HZG_RO___VL");
    EXPECT_TRUE(layerId(L"EG_HZG_RO___VL").isNull()) << "nothing is created without the flag";

    // A pointer to the null id leaves the part out; a null pointer takes the active record.
    EXPECT_EQ(name(&none, &component, &flow, false, false), L"___HZG_RO___VL");
    EXPECT_EQ(name(nullptr, &component, &flow, false, false), L"EG_HZG_RO___VL");
    // Makes the return medium active, so that the null pointer below visibly takes it and not the
    // flow.
    ASSERT_TRUE(qenMedienManager::instance()->setActSelection(back, db));
    EXPECT_EQ(name(&storey, &component, nullptr, false, false), L"EG_HZG_RO___RL");
    EXPECT_EQ(name(&storey, &component, &none, false, false), L"EG_HZG_RO");

    // The pattern: the no-medium record is "$OHNE$", an absent part "?".
    EXPECT_EQ(name(&storey, &component, &noMedium, false, true), L"EG_HZG_RO");
    EXPECT_EQ(name(&storey, &component, &none, false, true), L"EG_HZG_RO___??");

    // Created with the component's line weight, the medium's colour and linetype.
    EXPECT_EQ(name(&storey, &component, &flow, true, false), L"EG_HZG_RO___VL");
    const AcDbObjectId layer = layerId(L"EG_HZG_RO___VL");
    ASSERT_FALSE(layer.isNull());
    {
        AcDbLayerTableRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, layer, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(record->color(), indexColor(3));
        // The component's 0.35 wins over the medium's 0.50, since the component has a weight of
        // its own.
        EXPECT_EQ(record->lineWeight(), AcDb::kLnWt035);
        AcDbLinetypeTableRecord* linetype = nullptr;
        // The linetype is now a record in the drawing; DASHED came from the file written in
        // SetUp().
        ASSERT_EQ(acdbOpenObject(linetype, record->linetypeObjectId(), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(linetype->name(), L"DASHED");
        linetype->close();
        record->close();
    }
    // Asked again, the layer is found, not made twice.
    EXPECT_EQ(name(&storey, &component, &flow, true, false), L"EG_HZG_RO___VL");
    // The same id proves that the existing layer was used again.
    EXPECT_EQ(layerId(L"EG_HZG_RO___VL"), layer);

    // With layer management off: the current layer, nothing created.
    setLayerManagement(false);
    EXPECT_EQ(name(&storey, &component, &back, true, false), L"0");
    // The create flag is ignored while layer management is off, so the layer of the return medium
    // doesn't appear.
    EXPECT_TRUE(layerId(L"EG_HZG_RO___RL").isNull());
}

TEST_F(LayerKeyRecordsTest, GetObjectIdsDecomposesTheNameBackIntoRecords)
{
    const CString layer = name(&storey, &component, &flow, true, false);
    AcDbObjectId e, a, g, p, k, m;
    // Each part of the name is looked up by its layer key, so "RO" leads back to the component
    // "ROHR".
    ASSERT_TRUE(qenFrameworkManager::getObjectIds(layer, e, a, g, p, k, m, db));
    EXPECT_EQ(e, storey);
    EXPECT_EQ(g, trade);
    EXPECT_EQ(k, component);
    EXPECT_EQ(m, flow);
    EXPECT_TRUE(a.isNull()) << "the layer key has no plant";
    EXPECT_TRUE(p.isNull());

    // A name without medium gives the no-medium record; a part without record the null id.
    ASSERT_TRUE(qenFrameworkManager::getObjectIds(L"OG_HZG_RO", e, a, g, p, k, m, db));
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(k, component);
    EXPECT_EQ(m, noMedium);

    // A name that does not fit gives false and six null ids.
    EXPECT_FALSE(qenFrameworkManager::getObjectIds(L"EG_HZG", e, a, g, p, k, m, db));
    for (const AcDbObjectId& id : {e, a, g, p, k, m})
        EXPECT_TRUE(id.isNull());
    EXPECT_FALSE(qenFrameworkManager::getObjectIds(L"0", e, a, g, p, k, m, db));
}

TEST_F(LayerKeyRecordsTest, APatternOfGetLayernameFindsTheLayersOfTheMissingPart)
{
    const CString flowLayer = name(&storey, &component, &flow, true, false);
    const CString backLayer = name(&storey, &component, &back, true, false);
    // A layer of the same storey and trade with another component, "EG_HZG_TX___RL", which the
    // pattern must pass over.
    name(&storey, &texts, &back, true, false);
    const CString pattern = name(&storey, &component, &none, false, true);
    AcDbObjectIdArray ids;
    qenFrameworkManager::getAllMatchingLayers(ids, pattern, db);
    ASSERT_EQ(ids.length(), 2);
    // The layers come in the order they were made, the flow before the return.
    EXPECT_EQ(ids[0], layerId(flowLayer));
    EXPECT_EQ(ids[1], layerId(backLayer));
}

TEST_F(LayerKeyRecordsTest, DeterminePropsTakesTheMediumWhereTheComponentInherits)
{
    AcCmColor color;
    // Starts with a value that none of the calls below gives, so an unset weight would be noticed.
    AcDb::LineWeight weight = AcDb::kLnWtByLwDefault;
    AcDbObjectId linetype;

    // The component's colour is by layer, so the medium's 3 is taken; its weight of 0.35 is its
    // own and stays.
    qenLayerKey::determineProps(component, flow, color, weight, linetype);
    EXPECT_EQ(color, indexColor(3));
    EXPECT_EQ(weight, AcDb::kLnWt035);
    EXPECT_FALSE(linetype.isNull());

    // The texts draw continuous on any medium; their by-block weight is the medium's.
    qenLayerKey::determineProps(texts, flow, color, weight, linetype);
    EXPECT_EQ(color, indexColor(1));
    EXPECT_EQ(weight, AcDb::kLnWt050);
    AcDbLinetypeTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, linetype, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(record->name(), L"Continuous");
    record->close();

    // Without records: by layer, weight by layer, linetype left alone.
    const AcDbObjectId before = linetype;
    // Colour and weight are set even without records, but the linetype keeps what the caller
    // passed in, so a caller has to give it a sensible value first.
    qenLayerKey::determineProps(AcDbObjectId::kNull, AcDbObjectId::kNull, color, weight, linetype);
    EXPECT_TRUE(color.isByLayer());
    EXPECT_EQ(weight, AcDb::kLnWtByLayer);
    EXPECT_EQ(linetype, before);
}

TEST_F(LayerKeyTest, AnotherDrawingIsComposedByItsOwnLayerKey)
{
    // Off for the working drawing, which makes the two calls below differ though their parts are
    // the same.
    setLayerManagement(false);
    setLayerMask(L"<<GGG>>_<<KK>>");
    AcDbDatabase other(true, true);
    QENTARVARS otherVars(&other);
    // The layer key is stored in the other drawing's own variables, with its parts in reverse
    // order and the trade one letter shorter.
    ASSERT_GT(otherVars.make_set(L"CRVX_LAYERMASKE", CString(L"<<KK>>-<<GG>>"), eVarSaveDwg), 0);
    // Layer management applies to the working drawing only.
    EXPECT_EQ(qenLayerKey::composeLayername(L"", L"", L"HZG", L"", L"RO", L"", false, &other), L"RO-HZ");
    EXPECT_EQ(qenLayerKey::composeLayername(L"", L"", L"HZG", L"", L"RO", L"", false, db), L"0");
    CString e, a, g, p, k, m;
    EXPECT_TRUE(qenLayerKey::deComposeLayername(L"RO-HZ", e, a, g, p, k, m, &other));
    EXPECT_EQ(k, L"RO");
    // What was cut off when composing can't come back, so the trade is "HZ" and not "HZG".
    EXPECT_EQ(g, L"HZ");
}
