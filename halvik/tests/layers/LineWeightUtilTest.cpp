// Line weights between host values and display texts.
#include "halvik/qenLineWeightUtil.h"

#include "LayerTestSupport.h"

#include <mfc/AfxControls.h>

#include <gtest/gtest.h>

namespace {

// One text and the weight it must give. The weight constants count hundredths of a millimetre, so
// 0.25 belongs to kLnWt025.
struct WeightCase {
    const wchar_t* text;
    AcDb::LineWeight weight;
};

}  // namespace

TEST(qenLineWeightUtil, GetWeightMapsTextsToTheNearestStandardWeight)
{
    // Between 25 and 30 the step up lies at 27: 0.26 stays at 25 and 0.27 goes to 30. Values past
    // either end are held at 0 and 211, and a text that is neither a number nor a known name gives
    // 0. The names are matched without regard to case.
    const WeightCase cases[] = {
        { L"0.07", AcDb::kLnWt009 }, // half-way between 5 and 9 goes up
        { L"0.06", AcDb::kLnWt005 },
        { L"0.25", AcDb::kLnWt025 },
        { L"0.27", AcDb::kLnWt030 },
        { L"0.26", AcDb::kLnWt025 },
        { L"2.11", AcDb::kLnWt211 },
        { L"3.00", AcDb::kLnWt211 },
        { L"0", AcDb::kLnWt000 },
        { L"-1", AcDb::kLnWt000 },
        { L"-0.01", AcDb::kLnWt000 }, // only calcWeight passes the special values through
        { L"abc", AcDb::kLnWt000 },
        { L"VonLayer", AcDb::kLnWtByLayer },
        { L"vONbLOCK", AcDb::kLnWtByBlock },
        { L"STANDARD", AcDb::kLnWtByLwDefault },
    };
    for (const WeightCase& c : cases)
        EXPECT_EQ(qenLineWeightUtil::getWeight(c.text), c.weight) << CStringA(c.text).GetString();
}

TEST(qenLineWeightUtil, CalcWeightPassesTheSpecialValuesThrough)
{
    // The value is multiplied by 100 and cut towards zero: -0.015 becomes -1, ByLayer, and -0.005
    // becomes 0. -0.04 becomes -4, which is no special value, and ends at 0. 1.5 becomes 150,
    // between 140 and 158, and goes up. 1e300 is far beyond an int and still ends at the largest
    // weight.
    const std::pair<double, AcDb::LineWeight> cases[] = {
        { -0.01, AcDb::kLnWtByLayer },
        { -0.02, AcDb::kLnWtByBlock },
        { -0.03, AcDb::kLnWtByLwDefault },
        { -0.04, AcDb::kLnWt000 },
        // The hundredths are truncated before the special values are told apart.
        { -0.015, AcDb::kLnWtByLayer },
        { -0.035, AcDb::kLnWtByLwDefault },
        { -0.005, AcDb::kLnWt000 },
        { 0.07, AcDb::kLnWt009 },
        { 1.5, AcDb::kLnWt158 },
        { 1e300, AcDb::kLnWt211 },
    };
    for (const auto& [millimetres, expected] : cases) {
        // None of the cases expects this start value, so a call that leaves weight unwritten fails
        // the check.
        AcDb::LineWeight weight = AcDb::kLnWt050;
        EXPECT_EQ(qenLineWeightUtil::calcWeight(millimetres, weight), 1);
        EXPECT_EQ(weight, expected) << millimetres;
    }
}

TEST(qenLineWeightUtil, NamesRoundTripThroughGetWeight)
{
    EXPECT_EQ(qenLineWeightUtil::getWeightName(AcDb::kLnWt025), CString(L"0.25"));
    EXPECT_EQ(qenLineWeightUtil::getWeightName(AcDb::kLnWt211), CString(L"2.11"));
    EXPECT_EQ(qenLineWeightUtil::getWeightName(AcDb::kLnWtByLwDefault), CString(L"Standard"));

    CStringArray names;
    // The entry must be gone afterwards: the list is replaced, not added to.
    names.Add(CString(L"left over"));
    qenLineWeightUtil::getAllWeightNames(names, true);
    // Three special names come first, then the 24 standard weights from 0.00 to 2.11.
    ASSERT_EQ(names.GetSize(), 27);
    EXPECT_EQ(names[0], CString(L"VonLayer"));
    EXPECT_EQ(names[1], CString(L"VonBlock"));
    EXPECT_EQ(names[2], CString(L"Standard"));
    EXPECT_EQ(names[3], CString(L"0.00"));
    EXPECT_EQ(names[26], CString(L"2.11"));
    // Every text reads back as the weight it names.
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const AcDb::LineWeight weight = qenLineWeightUtil::getWeight(names[i]);
        EXPECT_EQ(qenLineWeightUtil::getWeightName(weight), names[i]);
    }
    // Without the special names 24 entries remain. Had the call appended to the list, there would
    // be 51.
    qenLineWeightUtil::getAllWeightNames(names, false);
    ASSERT_EQ(names.GetSize(), 24);
    EXPECT_EQ(names[0], CString(L"0.00"));
}

TEST(qenLineWeightUtil, FillsComboBoxesWithTheWeightsAsItemData)
{
    layertest::DialogCombo dialog;
    CComboBox& combo = dialog.combo;
    qenLineWeightUtil::fillAllWeights(combo, true);
    ASSERT_EQ(combo.GetCount(), 27);
    // GetItemData returns an unsigned value, so it is cast back to see the negative special
    // weights. It also returns -1 for a bad index, which is why the item count is asserted first.
    EXPECT_EQ(static_cast<INT_PTR>(combo.GetItemData(0)), -1);
    EXPECT_EQ(static_cast<INT_PTR>(combo.GetItemData(2)), -3);
    EXPECT_EQ(static_cast<INT_PTR>(combo.GetItemData(3)), 0);
    EXPECT_EQ(static_cast<INT_PTR>(combo.GetItemData(26)), 211);
    CString text;
    // Item 10 is three special entries plus index 7 of the standard weights 0, 5, 9, 13, 15, 18,
    // 20, 25.
    combo.GetLBText(10, text);
    EXPECT_EQ(text, CString(L"0.25"));
}
