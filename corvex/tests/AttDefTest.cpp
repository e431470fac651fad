/*
 * Pins down how a qenCadAttDef compares, changes, formats and describes its value. The unit
 * decides whether the value is treated as text or as a number. Changes go through setStrValue(),
 * which must keep the value, the saved value, the modified flag and the cached display text in
 * step, while getStrValue() fills that cache. Most tests work on definitions built in memory; the
 * last one stores attributes on a drawing line and reads them through qenCadAttMan. The questioner
 * is shared state that outlives a scope, so its test has to end on the default.
 */
#include "AttManTestFixture.h"

#include "corvex/attributes/qenAttManQuestionerScope.h"
#include "corvex/attributes/qenCadAttDef.h"

namespace {

// The key is the same for all, so comparing two of these depends on value and unit alone. The type
// decides whether a change keeps the earlier value: built-in does, eQenCadAttFmAttribs does not.
qenCadAttDef number(const wchar_t* value, int unit, enQenCadAttType type = eQenCadAttBuiltIn)
{
    return qenCadAttDef(L"K", CString(value), unit, false, false, type, 0, false, CString(), false);
}

}  // namespace

TEST(AttDefCompare, TextOrNumberByUnit)
{
    // In every row exactly one of the three flags is true. The metre rows show the tolerance: 1
    // and 1.0004 differ by 0.0004 and are equal, while 1.002 and 1 differ by 0.002 and are not.
    struct Case {
        const wchar_t* a;
        int unitA;
        const wchar_t* b;
        int unitB;
        bool equal, less, greater;
    } cases[] = {
        {L"1", 0, L"1.0004", 0, false, true, false},              // no unit: text order
        {L"1", eUnitM, L"1.0004", eUnitM, true, false, false},    // precision 3: within 0.001
        {L"1.002", eUnitM, L"1", eUnitM, false, false, true},
        {L"", eUnitM, L"0", eUnitM, true, false, false},          // empty counts as 0.0
        {L"", eUnitText, L"0", eUnitText, false, true, false},    // text: "" before "0"
        {L"5", eUnitM, L"5", eUnitText, true, false, false},      // other side text: compared as text
        {L"2", eUnitMm, L"2.0009", eUnitMm, true, false, false},  // precision 0 counts as 3
        {L"2", eUnitMm, L"2.01", eUnitMm, false, true, false},
    };
    for (const Case& c : cases) {
        const qenCadAttDef a = number(c.a, c.unitA), b = number(c.b, c.unitB);
        SCOPED_TRACE(std::wstring(c.a) + L" / " + c.b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a < b, c.less);
        EXPECT_EQ(a > b, c.greater);
        // The expected results of <= and >= follow from the flags, so values equal within the
        // tolerance must satisfy both operators.
        EXPECT_EQ(a <= b, c.less || c.equal);
        EXPECT_EQ(a >= b, c.greater || c.equal);
    }
    qenCadAttDef other = number(L"1", eUnitM);
    other.m_key = L"k";
    EXPECT_FALSE(number(L"1", eUnitM) == other);  // keys compare with case
    // Compared with a plain string, a definition matches by key and not by value: its value here
    // is "1".
    EXPECT_TRUE(number(L"1", eUnitM) == CString(L"K"));
}

TEST(AttDefSetValue, SavingAndRestoring)
{
    qenCadAttDef builtIn = number(L"a", eUnitText);
    // Planted by hand as a marker: it survives only if setStrValue() leaves the cache alone.
    builtIn.m_displayText = L"cached";
    builtIn.setStrValue(L"a", false);  // same value: nothing changes
    EXPECT_FALSE(builtIn.m_modified);
    EXPECT_EQ(w(builtIn.m_displayText), L"cached");

    builtIn.setStrValue(L"b", false);
    builtIn.setStrValue(L"c", false);
    EXPECT_TRUE(builtIn.m_modified);
    EXPECT_EQ(w(builtIn.m_value), L"c");
    EXPECT_EQ(w(builtIn.m_savedValue), L"a");  // the value before the first change
    EXPECT_TRUE(builtIn.m_displayText.IsEmpty());

    // On a modified built-in value, an empty string is therefore a command to undo and is not
    // stored as the new value.
    builtIn.setStrValue(L"", false);  // empty on a modified value restores it
    EXPECT_FALSE(builtIn.m_modified);
    EXPECT_EQ(w(builtIn.m_value), L"a");
    EXPECT_TRUE(builtIn.m_savedValue.IsEmpty());

    qenCadAttDef stored = number(L"a", eUnitText, eQenCadAttFmAttribs);
    stored.setStrValue(L"b", false);
    stored.setStrValue(L"c", false);
    EXPECT_FALSE(stored.m_modified);  // type 1 never saves
    EXPECT_TRUE(stored.m_savedValue.IsEmpty());
    EXPECT_EQ(w(stored.m_value), L"c");

    // The second argument true writes the value directly: nothing is saved or marked as modified,
    // and the known validity stays, where an ordinary change resets it to -1.
    qenCadAttDef raw = number(L"a", eUnitText);
    raw.m_valueValid = 1;
    raw.setStrValue(L"z", true);
    EXPECT_EQ(w(raw.m_value), L"z");
    EXPECT_FALSE(raw.m_modified);
    EXPECT_EQ(raw.m_valueValid, 1);
}

TEST(AttDefSetValue, NumbersParseInTheDisplayUnit)
{
    qenCadAttDef length = number(L"2.5", eUnitM);
    length.m_valueValid = 0;
    // A decimal comma and the unit's label are accepted on input, but the value is stored with a
    // point and without the label.
    length.setStrValue(L"3,25 m", false);
    EXPECT_EQ(w(length.m_value), L"3.25");
    EXPECT_EQ(length.m_valueValid, -1);

    qenCadAttDef bad = number(L"2.5", eUnitM);
    bad.m_displayText = L"2.500";
    bad.setStrValue(L"abc", false);  // does not parse: the value stays, now modified
    EXPECT_EQ(w(bad.m_value), L"2.5");
    EXPECT_TRUE(bad.m_displayText.IsEmpty());
    EXPECT_TRUE(bad.m_modified);
    EXPECT_EQ(w(bad.m_savedValue), L"2.5");

    // The same bad input on a type that saves nothing: the value stays as well, but there is no
    // modified mark.
    qenCadAttDef stored = number(L"2.5", eUnitM, eQenCadAttFmAttribs);
    stored.setStrValue(L"abc", false);
    EXPECT_FALSE(stored.m_modified);
    EXPECT_EQ(w(stored.m_value), L"2.5");

    qenCadAttDef mixed = number(L"2.5", eUnitM);
    // The marker is no number, yet it is stored as it is instead of being refused like "abc".
    mixed.setStrValue(qenCadAttDef::mixedValueMarker(), false);
    EXPECT_EQ(mixed.m_value, qenCadAttDef::mixedValueMarker());
}

TEST(AttDefDisplay, FormatsNumbersAndRemembersLabels)
{
    qenCadAttDef length = number(L"1.5", eUnitM);
    // The first argument asks for the display text: 1.5 in metres gets three decimals and is
    // remembered. With false the stored value comes back unformatted.
    EXPECT_EQ(w(length.getStrValue(true, false, AcDbObjectId::kNull)), L"1.500");
    EXPECT_EQ(w(length.m_displayText), L"1.500");
    EXPECT_EQ(w(length.getStrValue(false, false, AcDbObjectId::kNull)), L"1.5");
    EXPECT_EQ(w(length.getUnitLabel()), L"m");
    EXPECT_EQ(w(length.m_unitLabel), L"m");

    qenCadAttDef text = number(L"x", eUnitText);
    EXPECT_TRUE(text.getUnitLabel().IsEmpty());
    // The caller gets an empty label while the field remembers "none", so code reading m_unitLabel
    // directly must expect that word.
    EXPECT_EQ(w(text.m_unitLabel), L"none");
    EXPECT_EQ(w(text.getStrValue(true, false, AcDbObjectId::kNull)), L"x");

    // A raw change (a group's count) is shown, not the text cached for the old value.
    qenCadAttDef count = number(L"1", qenCadAttDef::kUnitWholeNumber);
    EXPECT_EQ(w(count.getStrValue(true, false, AcDbObjectId::kNull)), L"1");
    count.setStrValue(L"3", true);
    EXPECT_EQ(w(count.getStrValue(true, false, AcDbObjectId::kNull)), L"3");

    qenCadAttDef mixed = number(L"", eUnitM);
    mixed.m_value = qenCadAttDef::mixedValueMarker();
    // The marker goes out unformatted although the unit is metres, and it is not cached as display
    // text.
    EXPECT_EQ(mixed.getStrValue(true, true, AcDbObjectId::kNull), qenCadAttDef::mixedValueMarker());
    EXPECT_TRUE(mixed.m_displayText.IsEmpty());
}

TEST(AttDefDescriptions, AskedWhileEmpty)
{
    qenCadAttDef def = number(L"1", eUnitText);
    def.m_key = L"QEN_UNKNOWN_PARAMETER";
    EXPECT_EQ(w(def.getStrDesc(eDescShort)), L"QEN_UNKNOWN_PARAMETER");  // no description: the key
    EXPECT_EQ(w(def.m_descriptions[eDescShort]), L"QEN_UNKNOWN_PARAMETER");
    // This kind does not fall back to the key, and an index outside the known kinds gives an empty
    // text as well.
    EXPECT_TRUE(def.getStrDesc(eDescShortOnly).IsEmpty());
    EXPECT_TRUE(def.getStrDesc(static_cast<enDescType>(7)).IsEmpty());

    // Validity has three states: -1 not checked, 0 invalid, 1 valid. Once set, the stored answer
    // is returned even without an object.
    EXPECT_EQ(def.isValueValid(AcDbObjectId::kNull), -1);  // unchecked without an object
    def.setIsValueValid(false);
    EXPECT_EQ(def.isValueValid(AcDbObjectId::kNull), 0);
}

TEST(AttDefQuestioner, ScopesDoNotNest)
{
    EXPECT_EQ(qenAttManQuestionerScope::curQuestioner(), eQuestionerDefault);
    {
        // The scopes need names: an unnamed temporary would end at its own semicolon and restore
        // the questioner at once.
        const qenAttManQuestionerScope outer(eQuestionerNoAnalysis);
        EXPECT_EQ(qenAttManQuestionerScope::curQuestioner(), eQuestionerNoAnalysis);
        {
            // Entering here replaces the saved default with eQuestionerNoAnalysis, which is why
            // the outer scope can no longer return to the default.
            const qenAttManQuestionerScope inner(static_cast<enQuestioner>(5));
            EXPECT_EQ(qenAttManQuestionerScope::curQuestioner(), 5);
        }
        EXPECT_EQ(qenAttManQuestionerScope::curQuestioner(), eQuestionerNoAnalysis);
    }
    // Only one value is saved: the outer scope restores what the inner one replaced.
    EXPECT_EQ(qenAttManQuestionerScope::curQuestioner(), eQuestionerNoAnalysis);
    {
        // Two scopes in a row bring the default back for later tests: the first saves
        // eQuestionerNoAnalysis, the second overwrites that with the default, and both then
        // restore the default.
        const qenAttManQuestionerScope first(eQuestionerDefault);
        const qenAttManQuestionerScope second(eQuestionerDefault);
    }
    EXPECT_EQ(qenAttManQuestionerScope::curQuestioner(), eQuestionerDefault);
}

using AttDefPlaceholderTest = AttManTest;

TEST_F(AttDefPlaceholderTest, ResolvesAgainstTheObjectsMap)
{
    const AcDbObjectId line = lineOn(L"LU_ROHR_VL");
    // An entry starts with the key and then the value. The cases are a key that resolves, one that
    // is unknown, one that names itself, one with an empty value and a bracket that is never
    // closed.
    storeTree(line, L"FmAttribs",
              {L"QEN_ROOM_NUMBER:12:1000001:::0::::0", L"LABEL:<QEN_ROOM_NUMBER> Süd:1000001:::0::::0",
               L"OTHER:<NOPE> x:1000001:::0::::0", L"SELF:<SELF>:1000001:::0::::0", L"EMPTY::1000001:::0::::0",
               L"ALONE:<EMPTY>:1000001:::0::::0", L"OPEN:a <b:1000001:::0::::0"});
    // The last argument turns placeholder replacement on. Only a key with a non-empty value is
    // replaced, so "<QEN_ROOM_NUMBER> Süd" becomes "12 Süd"; the other texts come back unchanged.
    auto value = [&](const wchar_t* key) { return qenCadAttMan::getStrValue(line, key, true, true); };
    EXPECT_EQ(w(value(L"LABEL")), L"12 Süd");
    EXPECT_EQ(w(value(L"OTHER")), L"<NOPE> x");
    EXPECT_EQ(w(value(L"SELF")), L"<SELF>");
    EXPECT_EQ(w(value(L"ALONE")), L"<EMPTY>");
    EXPECT_EQ(w(value(L"OPEN")), L"a <b");
    EXPECT_EQ(w(qenCadAttMan::getStrValue(line, L"LABEL", true, false)), L"<QEN_ROOM_NUMBER> Süd");

    // The placeholder would resolve to 12 on this line, but a value that begins with the marker is
    // returned whole and untouched.
    qenCadAttDef mixed(L"M", qenCadAttDef::mixedValueMarker() + L" <QEN_ROOM_NUMBER>", eUnitText, false, false,
                       eQenCadAttFmAttribs, 0, false, CString(), false);
    EXPECT_EQ(mixed.getStrValue(true, true, line), mixed.m_value);
}
