// Unit codes: labels, names, kinds, conversion, formatting and parsing.
#include <halcore/CTranslationManager.h>
#include <halcore/qenUnits.h>
#include <qentest/TestEnv.h>
#include <win/Module.h>

#include <gtest/gtest.h>

#include <cmath>

TEST(Units, LabelsAndNames)
{
    // The last two rows are the edge cases: eUnitNone and a number that is no known unit both give
    // empty strings instead of failing.
    const struct {
        enUnit unit;
        const wchar_t* label;
        const wchar_t* name;
    } cases[] = {
        {eUnitM, L"m", L"Meter"},         {eUnitDm, L"dm", L"Dezimeter"},       {eUnitCm, L"cm", L"Zentimeter"},
        {eUnitMm, L"mm", L"Millimeter"},  {eUnitFt, L"ft", L"Fuß"},             {eUnitIn, L"in", L"Zoll"},
        {eUnitM2, L"m²", L"Quadratmeter"}, {eUnitM3, L"m³", L"Kubikmeter"},     {eUnitKg, L"kg", L"Kilogramm"},
        {eUnitDegC, L"°C", L"Grad Celsius"}, {eUnitPercent, L"%", L"Prozent"}, {eUnitDegree, L"°", L"Grad"},
        {eUnitText, L"", L"Text"},        {eUnitInteger, L"", L"Ganzzahl"},     {eUnitNumber, L"", L"Zahl"},
        {eUnitNone, L"", L""},            {static_cast<enUnit>(4711), L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qenUnits::getUnitLabel(c.unit, false, false), c.label) << c.unit;
        EXPECT_EQ(qenUnits::getUnitLabel(c.unit, true, false), c.label) << c.unit;
        EXPECT_EQ(qenUnits::getUnitName(c.unit, false), c.name) << c.unit;
        EXPECT_EQ(qenUnits::getUnitName(c.unit, true), c.name) << c.unit;  // no translation table
    }
    // The third argument adds square brackets, but an empty label stays empty instead of becoming
    // "[]".
    EXPECT_EQ(qenUnits::getUnitLabel(eUnitMm, false, true), L"[mm]");
    EXPECT_EQ(qenUnits::getUnitLabel(eUnitText, false, true), L"");
}

TEST(Units, LocalizedFormsGoThroughTheLibrarysTranslations)
{
    const auto table = qentest::writeFile("units.trn",
                                          "Translation {\n"
                                          "    Text=@Einheit@Millimeter:millimetre\n"
                                          "    Text=@Einheit@°:deg\n"
                                          "}\n");
    CTranslationManager* manager = CTranslationManager::GetInstance();
    // Tables belong to a module, so the test needs the handle of the library holding qenUnits. The
    // address of one of its functions finds it.
    const HMODULE halcore = qenwin::moduleFromAddress(reinterpret_cast<const void*>(&qenUnits::isNumberUnit));
    CTranslationModule* module = manager->AddModule(halcore);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->LoadTableFile(CString(table.c_str())));
    EXPECT_EQ(qenUnits::getUnitName(eUnitMm, true), L"millimetre");
    EXPECT_EQ(qenUnits::getUnitName(eUnitMm, false), L"Millimeter");
    EXPECT_EQ(qenUnits::getUnitLabel(eUnitDegree, true, true), L"[deg]");
    EXPECT_EQ(qenUnits::getUnitLabel(eUnitDegree, false, false), L"°");
    // The reverse lookup knows the translated label too, here in other case than the table's
    // "deg".
    EXPECT_EQ(qenUnits::getEnumValueByUnitLabelCaseInsensitive(L"DEG"), eUnitDegree);
    // The manager is one shared instance. A table left in it would make the localised checks of
    // LabelsAndNames see "millimetre" if that test ran later in the same process.
    manager->RemoveModule(halcore);
}

TEST(Units, KindsAndStandardFormats)
{
    for (enUnit u : {eUnitM, eUnitMm, eUnitM2, eUnitM3, eUnitKg, eUnitDegC, eUnitPercent, eUnitDegree, eUnitDrawing,
                     eUnitInteger, eUnitNumber})
        EXPECT_TRUE(qenUnits::isNumberUnit(u)) << u;
    for (enUnit u : {eUnitNone, eUnitText, static_cast<enUnit>(1005), static_cast<enUnit>(4711)})
        EXPECT_FALSE(qenUnits::isNumberUnit(u)) << u;
    // Known and numeric are separate questions: eUnitNone is known yet no number unit, while 1005
    // is neither.
    EXPECT_TRUE(qenUnits::isKnownUnit(eUnitNone));
    EXPECT_FALSE(qenUnits::isKnownUnit(static_cast<enUnit>(1005)));
    EXPECT_EQ(qenUnits::getStdPrecision(eUnitM), ePrec3);
    EXPECT_EQ(qenUnits::getStdPrecision(eUnitMm), ePrec0);
    EXPECT_EQ(qenUnits::getStdFormat(eUnitMm), eFormatFixed);
    EXPECT_EQ(qenUnits::getStdPrecision(static_cast<enUnit>(4711)), ePrec0);
}

TEST(Units, ConvertsWithinAKindOnly)
{
    // The last row shows that equal units hand the value back even for an unknown code. Areas and
    // volumes scale by the squared or cubed length factor: 250 cm² is 250 / 10000 = 0.025 m².
    const struct {
        double value;
        enUnit from, to;
        double expected;
    } cases[] = {
        {1500, eUnitMm, eUnitM, 1.5},       {1.5, eUnitM, eUnitCm, 150},     {12, eUnitCm, eUnitDm, 1.2},
        {1, eUnitFt, eUnitMm, 304.8},       {1, eUnitIn, eUnitMm, 25.4},     {1, eUnitM2, eUnitMm2, 1e6},
        {250, eUnitCm2, eUnitM2, 0.025},    {3, eUnitDm2, eUnitCm2, 300},    {2.5, eUnitM3, eUnitDm3, 2500},
        {1e9, eUnitMm3, eUnitM3, 1},        {7, eUnitCm3, eUnitMm3, 7000},   {20, eUnitDegC, eUnitDegC, 20},
        {5, static_cast<enUnit>(4711), static_cast<enUnit>(4711), 5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(qenUnits::unitTrans(c.value, c.from, c.to), c.expected, 1e-9 * std::fabs(c.expected))
            << c.from << " -> " << c.to;
    // Units without a common kind give NaN, so a caller has to test with isnan; comparing with ==
    // never matches.
    for (auto [from, to] : {std::pair{eUnitMm, eUnitM2}, {eUnitM2, eUnitM3}, {eUnitDrawing, eUnitMm},
                            {eUnitKg, eUnitDegC}, {eUnitPercent, eUnitDegree}, {eUnitText, eUnitM},
                            {eUnitMm, static_cast<enUnit>(1005)}})
        EXPECT_TRUE(std::isnan(qenUnits::unitTrans(1, from, to))) << from << " -> " << to;
}

TEST(Units, FormatsValues)
{
    // Trimming removes zeros only behind the decimal point, so 100 stays "100". At two decimals
    // -0.0001 rounds to zero and must lose its sign as well.
    const struct {
        double value;
        enUnitFormat format;
        int precision;
        const wchar_t* text;
    } cases[] = {
        {2.5, eFormatFixed, 2, L"2.50"},     {2.5, eFormatTrimmed, 2, L"2.5"},  {3.0, eFormatTrimmed, 3, L"3"},
        {1234.5678, eFormatFixed, 0, L"1235"}, {-0.0001, eFormatTrimmed, 2, L"0"}, {0.125, eFormatFixed, 1, L"0.1"},
        {100, eFormatTrimmed, 0, L"100"},
    };
    for (const auto& c : cases) {
        CString text;
        ASSERT_TRUE(qenUnits::formatValue(c.value, c.format, c.precision, text)) << c.value;
        EXPECT_EQ(text, c.text) << c.value;
    }
    // Each refused call, whether for a non-finite value, an unknown format or a negative
    // precision, must leave the caller's text as it was.
    CString text = L"keep";
    EXPECT_FALSE(qenUnits::formatValue(NAN, eFormatFixed, 2, text));
    EXPECT_FALSE(qenUnits::formatValue(INFINITY, eFormatFixed, 2, text));
    EXPECT_FALSE(qenUnits::formatValue(1, static_cast<enUnitFormat>(7), 2, text));
    EXPECT_FALSE(qenUnits::formatValue(1, eFormatFixed, -1, text));
    EXPECT_EQ(text, L"keep");
}

TEST(Units, ParsesNumbersWithTheirOwnLabelOnly)
{
    // Comma and point both serve as the decimal sign, so "1,234.5" is refused rather than read
    // with a thousands separator. The label may be missing and its case does not count, but "12
    // cm" is not converted for a millimetre field. "1e999" exceeds the range of a double.
    const struct {
        const wchar_t* text;
        enUnit unit;
        bool ok;
        double value;
    } cases[] = {
        {L"12", eUnitMm, true, 12},        {L" 1,5 ", eUnitM, true, 1.5},    {L"-2.5", eUnitMm, true, -2.5},
        {L"12 mm", eUnitMm, true, 12},     {L"12MM", eUnitMm, true, 12},     {L"1e3", eUnitMm, true, 1000},
        {L"2.5E-2 m", eUnitM, true, 0.025}, {L".5", eUnitM, true, 0.5},      {L"20 °C", eUnitDegC, true, 20},
        {L"12 cm", eUnitMm, false, 0},     {L"abc", eUnitMm, false, 0},      {L"", eUnitMm, false, 0},
        {L"12abc", eUnitMm, false, 0},     {L"1.2.3", eUnitMm, false, 0},    {L"1,234.5", eUnitMm, false, 0},
        {L"1e", eUnitMm, false, 0},        {L"1e999", eUnitMm, false, 0},    {L"inf", eUnitMm, false, 0},
        {L"-", eUnitMm, false, 0},         {L"5 x", eUnitText, false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -77, so finding it afterwards proves that a failed parse did not write to
        // the output.
        double value = -77;
        EXPECT_EQ(qenUnits::parseValue(c.text, c.unit, value), c.ok) << CStringA(c.text).GetString();
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -77) << CStringA(c.text).GetString();
    }
    EXPECT_EQ(qenUnits::getEnumValueByUnitLabelCaseInsensitive(L"MM"), eUnitMm);
    EXPECT_EQ(qenUnits::getEnumValueByUnitLabelCaseInsensitive(L" m² "), eUnitM2);
    EXPECT_EQ(qenUnits::getEnumValueByUnitLabelCaseInsensitive(L"°"), eUnitDegree);
    EXPECT_EQ(qenUnits::getEnumValueByUnitLabelCaseInsensitive(L"xyz"), eUnitNone);
    // eUnitText, eUnitInteger and eUnitNumber have empty labels as well, but an empty text must
    // not pick one of them.
    EXPECT_EQ(qenUnits::getEnumValueByUnitLabelCaseInsensitive(L""), eUnitNone);
}

TEST(Units, SettingShowsAndReadsInItsUnit)
{
    // The first unit is the one values are kept in, the second the one shown: 1500 mm is 1.5 m,
    // and three fixed decimals make it "1.500". Parsing goes back, 2.25 m * 1000 = 2250 mm.
    const qenUnitSetting metres(eUnitMm, eUnitM, eFormatFixed, 3);
    CString text;
    ASSERT_TRUE(metres.format(1500, text));
    EXPECT_EQ(text, L"1.500");
    double base = 0;
    ASSERT_TRUE(metres.parse(L"2,25 m", base));
    EXPECT_DOUBLE_EQ(base, 2250);

    // Units of different kinds can be put into a setting; the mismatch shows only on use, as NaN
    // from convert and as false from format and parse, with their outputs untouched.
    const qenUnitSetting wrong(eUnitMm, eUnitKg, eFormatFixed, 2);
    EXPECT_TRUE(std::isnan(wrong.convert(1)));
    text = L"keep";
    EXPECT_FALSE(wrong.format(1, text));
    EXPECT_EQ(text, L"keep");
    base = 9;
    EXPECT_FALSE(wrong.parse(L"1", base));
    EXPECT_EQ(base, 9);

    // A whole-number unit does not truncate: 12.7 at zero decimals rounds to 13.
    const qenUnitSetting same(eUnitInteger, eUnitInteger, eFormatFixed, 0);
    ASSERT_TRUE(same.format(12.7, text));
    EXPECT_EQ(text, L"13");
}
