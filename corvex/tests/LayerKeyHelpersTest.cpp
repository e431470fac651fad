// Layer-key helpers: placeholder widths, conversions between dictionary and layer keys,
// patterns and selection filters, decomposing names into parts and records.
#include "LayerNamingFixture.h"

#include <acad/resbuf.h>

#include <vector>

namespace {

using LayerKeyHelpersTest = LayerNamingTest;
using namespace FrameworkHelpers;

// The (group, text) items of a result-buffer chain.
std::vector<std::pair<int, CString>> itemsOf(const resbuf* chain)
{
    // Reads every item as a string, so it suits only chains whose groups all carry text, such as
    // -4 and 8. A null chain gives an empty list.
    std::vector<std::pair<int, CString>> items;
    for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
        items.emplace_back(rb->restype, CString(rb->resval.rstring));
    return items;
}

}  // namespace

TEST_F(LayerKeyHelpersTest, PlaceholderWidthsAndPartsOfTheLayerKey)
{
    // The width is the number of letters in the placeholder, and 0 for a letter the key doesn't
    // have.
    EXPECT_EQ(GetMaxLayerKeyLength(L'K'), 4);
    EXPECT_EQ(GetMaxLayerKeyLength(L'G'), 2);
    EXPECT_EQ(GetMaxLayerKeyLength(L'E'), 0);
    EXPECT_EQ(GetMaxLayerKeyLength(L'\0'), 0);
    EXPECT_TRUE(IsLayerPartInLayerMask(eKomponente));
    EXPECT_FALSE(IsLayerPartInLayerMask(eGeschoss));
    // 6 lies past the last part and is answered with false.
    EXPECT_FALSE(IsLayerPartInLayerMask(6));

    // The part test reads the drawing's key only; the storey rule applies to both.
    setLayerMask(L"<<EEE>>_<<GG>>_<<K>>");
    EXPECT_EQ(GetMaxLayerKeyLength(L'K'), 1);
    EXPECT_TRUE(IsLayerPartInLayerMask(eGeschoss));
    // The storey placeholder is still in the drawing's key, but the rule hides it: the part test
    // says false and the width falls from 3 to 0.
    qenFrameworkManager::setIgnoreStoreyInLayerName(true);
    EXPECT_FALSE(IsLayerPartInLayerMask(eGeschoss));
    EXPECT_EQ(GetMaxLayerKeyLength(L'E'), 0);
}

TEST_F(LayerKeyHelpersTest, DictionaryAndLayerKeysConvert)
{
    EXPECT_EQ(DKeyToLKey(L"ROHR", eKomponente), L"RL");
    EXPECT_EQ(LKeyToDKey(L"RL", eKomponente), L"ROHR");
    // The key is looked up per part: "RL" is the pipe among the components, but a medium whose
    // dictionary key is also "RL".
    EXPECT_EQ(LKeyToDKey(L"RL", eMedium), L"RL");
    EXPECT_EQ(DKeyToLKey(L"KANAL", eKomponente), L"");
    EXPECT_EQ(LKeyToDKey(L"XX", eKomponente), L"");
    EXPECT_EQ(DKeyToLKey(L"ROHR", eGeschoss), L"") << "no storey of that key";
    EXPECT_EQ(DKeyToLKey(L"ROHR", 6), L"");
    EXPECT_EQ(LKeyToDKey(L"RL", -1), L"");
}

TEST_F(LayerKeyHelpersTest, PatternsOfOnePartAndOfTradeComponentAndMedium)
{
    EXPECT_EQ(ComposeWildcardString(L"RL", eKomponente, db), L"??_RL___??");
    EXPECT_EQ(ComposeWildcardString(L"L", eGewerk, db), L"L__????_??");
    EXPECT_EQ(ComposeWildcardString(L"RL", 6, db), L"");
    EXPECT_EQ(ComposeLayerMaskFor(L"L", L"ROHR", L"VL", db), L"L__RL___VL");
    EXPECT_EQ(ComposeLayerMaskFor(L"L", L"ROHR", L"", db), L"L__RL___??");
    EXPECT_EQ(ComposeLayerMaskFor(L"L", L"ROHR", nullptr, db), L"L__RL") << "any medium";
    EXPECT_EQ(ComposeLayerMaskFor(L"", L"ROHR", L"", db), L"??_RL___??");
    // A key without a record counts as not given, so the pattern widens to all trades and
    // components.
    EXPECT_EQ(ComposeLayerMaskFor(L"X", L"KANAL", L"", db), L"??_????_??") << "keys without record";
    EXPECT_EQ(ComposeLayerName(qenLayerParts(L"", L"", L"L", L"", L"RL", L"VL"), false, db), L"L__RL___VL");
}

TEST_F(LayerKeyHelpersTest, TheLayerFilterOrsTheMatchingLayerNames)
{
    makeLayer(L"L__RL___VL");
    makeLayer(L"L__RL___RL");
    makeLayer(L"H__RL___VL");
    resbuf* filter = ComposeLayerFilterAsResbuf(L"L", L"ROHR", L"", db);
    ASSERT_NE(filter, nullptr);
    // Group -4 holds the operators of a selection filter and group 8 a layer name.
    const std::vector<std::pair<int, CString>> expected = {
        {-4, L"<OR"}, {8, L"L__RL___VL"}, {8, L"L__RL___RL"}, {-4, L"OR>"}};
    EXPECT_EQ(itemsOf(filter), expected);
    // The chain belongs to the caller, who has to release it.
    acutRelRb(filter);

    // Without a matching layer there is no filter at all, so callers must test for null and not
    // expect an empty OR.
    EXPECT_EQ(ComposeLayerFilterAsResbuf(L"H", L"ROHR", L"RL", db), nullptr);
}

TEST_F(LayerKeyHelpersTest, DecomposingGivesPartsRecordsAndDictionaryKeys)
{
    const std::optional<qenLayerParts> parts = DecomposeLayerName(L"L__RL___VL", db);
    ASSERT_TRUE(parts.has_value());
    // The six parts stand in the order storey, plant, trade, plan type, component, medium.
    EXPECT_EQ(*parts, qenLayerParts(L"", L"", L"L", L"", L"RL", L"VL"));
    EXPECT_FALSE(DecomposeLayerName(L"0", db).has_value());
    EXPECT_FALSE(DecomposeLayerName(L"L______VL", db).has_value()) << "no component";

    EXPECT_EQ(DecomposeLayerPart(L"L__RL___VL", eKomponente, db), pipe);
    EXPECT_EQ(DecomposeLayerPart(L"L__RL___VL", eGewerk, db), lighting);
    EXPECT_TRUE(DecomposeLayerPart(L"L__XX___VL", eKomponente, db).isNull()) << "no record of that key";
    EXPECT_TRUE(DecomposeLayerPart(L"L__RL___VL", eGeschoss, db).isNull()) << "the key has no storey";
    EXPECT_TRUE(DecomposeLayerPart(L"L__RL___VL", 6, db).isNull());
    EXPECT_TRUE(DecomposeLayerPart(L"0", eKomponente, db).isNull());

    // An empty medium is looked up like any other key: the no-medium row has the empty key.
    EXPECT_TRUE(DecomposeLayerPart(L"L__RL", eMedium, db).isNull());
    const AcDbObjectId noMedium = addRow(qenMedienManager::instance(), L"$OHNE$", L"");
    // The same call that gave null above now finds the new row, because its layer key is empty.
    EXPECT_EQ(DecomposeLayerPart(L"L__RL", eMedium, db), noMedium);

    // Starts with a leftover text to show that the key is overwritten on success and emptied on
    // failure.
    CString key = L"stale";
    EXPECT_TRUE(DecomposeLayerPartDKey(L"L__RL___VL", eKomponente, key, db));
    EXPECT_EQ(key, L"ROHR");
    EXPECT_FALSE(DecomposeLayerPartDKey(L"L__XX___VL", eKomponente, key, db));
    EXPECT_EQ(key, L"");
}

TEST(LayerPartsTest, ToStringJoinsThePartsAndDropsUnknownOnes)
{
    // The plan type "?x" is dropped because of its "?", but its place stays: two colons in a row
    // mark an empty part. Six empty parts therefore give five colons.
    EXPECT_EQ(qenLayerParts(L"01", L"", L"L", L"?x", L"RL", L"VL").ToString(), L"01::L::RL:VL");
    EXPECT_EQ(qenLayerParts().ToString(), L":::::");
}

TEST_F(LayerKeyHelpersTest, TheMediumColourOfALayerName)
{
    AcCmColor color;
    // 1 is neither of the media's colours, so an untouched colour can be told from a set one.
    color.setColorIndex(1);
    ASSERT_TRUE(qenFrameworkManager::getMediumColor(L"L__RL___VL", color, db));
    EXPECT_EQ(color.colorIndex(), 3);
    ASSERT_TRUE(qenFrameworkManager::getMediumColor(L"L__RL___RL", color, db));
    EXPECT_EQ(color.colorIndex(), 5);
    const struct {
        const wchar_t* name;
        const char* why;
    } none[] = {{L"0", "does not fit the key"}, {L"L__RL___XX", "no medium of that key"}};
    for (const auto& c : none) {
        // Set anew for each name, so the check below proves that a failed call leaves the caller's
        // colour alone.
        color.setColorIndex(1);
        EXPECT_FALSE(qenFrameworkManager::getMediumColor(c.name, color, db)) << c.why;
        EXPECT_EQ(color.colorIndex(), 1) << c.why;
    }
}
