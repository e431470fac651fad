// Property sets of exported elements: which standard sets an element gets, per-connection
// values, units, bounded values and sets shared between elements.
#include "IfcMakerFixture.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/attributes/qenCadLOINMan.h"
#include "corvex/ifcexport/ifcPsetDefinition.h"

namespace {

// The settings of the levels of information need, filled by the test.
class LoinSettings : public qenCadLOINMan {
public:
    using qenCadLOINMan::clear;
    using qenCadLOINMan::setAvailableLOIs;
    using qenCadLOINMan::setLOIs;
    using qenCadLOINMan::setParamPset;
    // The reference is the object passed in, not a copy, so settings made through it stay in the
    // shared instance until clear() is called.
    static LoinSettings& of(qenCadLOINMan& man) { return static_cast<LoinSettings&>(man); }
};

// Each test here starts with an export file begun and the standard sets switched on; a test that
// needs other switches sets them itself.
class IfcPropertySetsTest : public IfcMakerTest {
protected:
    void SetUp() override
    {
        IfcMakerTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so without this check
        // the lines below would go on with a fixture that is not fully set up.
        if (HasFatalFailure())
            return;
        startFile();
        // While this is 0, chooseStandardPsets answers an empty map, which the end of the first
        // test checks.
        maker->exportStandardPsets = 1;
    }

    // The default unit suits the lengths and diameters of these tests; texts are passed with
    // 1000001. A failing ASSERT leaves only this helper and the calling test goes on, so the key
    // in the message tells which attribute was refused.
    static void attribute(const AcDbObjectId& id, const wchar_t* key, const CString& value, int unit = 1004)
    {
        ASSERT_TRUE(qenCadAttMan::setAttDef(
            id, qenCadAttDef(key, value, unit, false, false, eQenCadAttFmAttribs, 0, false, L"", false)))
            << CStringA(key).GetString();
    }

    // The names come out in the key order of the map, so a list compared with them has to be in
    // that order too.
    std::vector<CString> names(const ifcMaker::PsetMap& sets) const
    {
        std::vector<CString> out;
        for (const auto& [name, properties] : sets)
            out.push_back(name);
        return out;
    }

    // Writes one set of one property for element 500 and answers the lines added.
    std::wstring written(const CString& value, int valueType)
    {
        PropDescription property;
        property.name = L"P";
        property.value = value;
        property.valueType = valueType;
        ifcMaker::PsetMap sets;
        sets[L"S"].push_back(property);
        // The lines of the file add up over a test. Taking their number first keeps those of
        // earlier calls out of the answer, so an empty answer means that this call wrote nothing.
        const std::size_t before = lines().size();
        maker->writeElementPsets(500, AcDbObjectId(), sets, 0);
        std::wstring added;
        for (std::size_t i = before; i < lines().size(); ++i)
            added += lines()[i] + L"\n";
        return added;
    }
};

}  // namespace

TEST_F(IfcPropertySetsTest, StandardSetsByEntityTypeAndPredefinedType)
{
    struct Row {
        const wchar_t* entity;
        const wchar_t* type;
        const wchar_t* predefined;
        std::vector<CString> sets;
    };
    // maker2 is the name of a set and no second exporter; the fixture's member already uses the
    // name maker.
    const CString common = L"Pset_DistributionFlowElementCommon", maker2 = L"Pset_ManufacturerTypeInformation";
    // The predefined type is matched with its case: GUTTER brings no gutter set, Gutter does.
    // IfcDuctSegment, without the ending Type, loses Pset_DuctSegmentTypeCommon but keeps the
    // other three sets. A type without an entry, such as IfcValveType, gets nothing, not even the
    // common set of its flow elements.
    const Row rows[] = {
        {L"IfcFlowSegment", L"IfcDuctSegmentType", L"RIGIDSEGMENT",
         {common, L"Pset_DuctSegmentTypeCommon", L"Pset_FlowSegmentDuctSegment", maker2}},
        {L"IfcFlowSegment", L"IfcDuctSegment", L"", {common, L"Pset_FlowSegmentDuctSegment", maker2}},
        {L"IfcFlowSegment", L"IfcPipeSegmentType", L"GUTTER",
         {common, maker2, L"Pset_FlowSegmentPipeSegment", L"Pset_PipeSegmentTypeCommon"}},
        {L"IfcFlowSegment", L"IfcPipeSegmentType", L"Gutter",
         {common, maker2, L"Pset_FlowSegmentPipeSegment", L"Pset_PipeSegmentTypeCommon", L"Pset_PipeSegmentTypeGutter"}},
        {L"IfcFlowSegment", L"IfcCableSegmentType", L"", {}},
        {L"IfcFlowFitting", L"IfcPipeFittingType", L"BEND",
         {common, maker2, L"Pset_FlowFittingPipeFitting", L"Pset_PipeFittingTypeCommon"}},
        {L"IfcFlowController", L"IfcDamperType", L"FireSmokeDamper",
         {common, L"Pset_DamperTypeCommon", L"Pset_DamperTypeFireSmokeDamper", L"Pset_FlowControllerDamper", maker2}},
        {L"IfcFlowController", L"IfcFlowMeterType", L"WaterMeter",
         {common, L"Pset_FlowControllerFlowMeter", L"Pset_FlowMeterTypeCommon", L"Pset_FlowMeterTypeWaterMeter",
          maker2}},
        {L"IfcFlowController", L"IfcValveType", L"", {}},
        {L"IfcFlowTerminal", L"IfcAirTerminalType", L"", {}},
        {L"", L"", L"", {}},
    };
    for (const Row& r : rows) {
        std::vector<CString> expected = r.sets;
        // Sorting lets a row list its sets in any order. The damper row names the common set
        // first, but Pset_DamperTypeCommon sorts before Pset_DistributionFlowElementCommon.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(maker->chooseStandardPsets(r.entity, r.type, r.predefined, 2)), expected)
            << CStringA(r.entity).GetString() << " " << CStringA(r.type).GetString() << " "
            << CStringA(r.predefined).GetString();
    }
    // The switch alone decides here: the entity and type are a pair that got sets above.
    maker->exportStandardPsets = 0;
    EXPECT_TRUE(maker->chooseStandardPsets(L"IfcFlowSegment", L"IfcDuctSegmentType", L"", 2).empty());

    // The table's properties in order, with their keys, types and per-connection marks.
    const ifcPsetDefinition duct(L"Pset_DuctSegmentTypeCommon", 2);
    // The size is asserted because the lines below index into the list; with fewer than ten
    // properties, properties[9] would read past its end.
    ASSERT_EQ(duct.properties.size(), 14u);
    EXPECT_EQ(duct.properties[9].name, L"NominalDiameterOrWidth");
    // The property's name and the attribute it is read from differ: NominalDiameterOrWidth takes
    // its value from the nominal diameter attribute, the same one the per-connection test sets.
    EXPECT_EQ(duct.properties[9].attributeKey, L"QEN_3D_NOMINAL_DIAMETER");
    EXPECT_TRUE(duct.properties[9].perConnection);
    EXPECT_EQ(duct.properties[8].defaultKey, L"QEN_3D_LENGTH");
    EXPECT_EQ(ifcPsetDefinition(L"Pset_DamperTypeCommon", 0).properties.size(), 26u);
    // chooseStandardPsets does hand out this set for a water meter, but it has no properties. An
    // unknown name gives an empty definition in the same way, not an error.
    EXPECT_TRUE(ifcPsetDefinition(L"Pset_FlowMeterTypeWaterMeter", 0).properties.empty());
    EXPECT_TRUE(ifcPsetDefinition(L"pset_ductsegmenttypecommon", 0).properties.empty()) << "names are exact";
}

TEST_F(IfcPropertySetsTest, EmptySetsAreNotWrittenAndEqualSetsAreShared)
{
    // A water meter: the two type sets without properties are left out.
    const AcDbObjectId meter = box(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    attribute(meter, L"QEN_ARTICLE_NUMBER", L"4711", 1000001);
    attribute(meter, L"QEN_MANUFACTURER", L"Qentar", 1000001);
    // The five sets are the common one, three for flow meters and the manufacturer's. Choosing
    // them does not look at the element; its attributes come in with fillStandardPsetValues, which
    // therefore has to run before the sets are written.
    ifcMaker::PsetMap sets = maker->chooseStandardPsets(L"IfcFlowController", L"IfcFlowMeterType", L"WaterMeter", 2);
    ASSERT_EQ(sets.size(), 5u);
    maker->fillStandardPsetValues(meter, sets);
    maker->writeElementPsets(300, meter, sets, 2);
    // The same sets for a second element number: the contents are equal, so no second
    // IFCPROPERTYSET is written and 301 joins 300 in the table entry of the first.
    maker->writeElementPsets(301, meter, sets, 2);
    ASSERT_EQ(count(L"IFCPROPERTYSET"), 1u) << "only the manufacturer's set has values, shared by both";
    // Asserted because begin() is dereferenced next, which an empty table does not allow.
    ASSERT_EQ(maker->propertySetTable().size(), 1u);
    EXPECT_EQ(maker->propertySetTable().begin()->second, (std::vector<int>{300, 301}));
    // The relation names all elements of a set in one line, so it can be written only after the
    // last element has been added to the table.
    maker->writePsetRelations();
    const std::vector<std::wstring> relations = linesOf(L"IFCRELDEFINESBYPROPERTIES");
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_NE(relations[0].find(L"(#300, #301)"), std::wstring::npos);
    const std::vector<std::wstring> singles = linesOf(L"IFCPROPERTYSINGLEVALUE");
    // Two attributes with values for two elements give 2 x 2 = 4 lines. Sharing applies to the
    // set, not to the property lines, which are written before the match is of use.
    ASSERT_EQ(singles.size(), 4u) << "each element's property lines, one set";
    // The second field, the description in IFC, carries the key of the attribute the value came
    // from.
    EXPECT_NE(singles[0].find(L"'ArticleNumber', 'QEN_ARTICLE_NUMBER', IFCIDENTIFIER('4711')"), std::wstring::npos);
}

TEST_F(IfcPropertySetsTest, PerConnectionValuesFromTheEndsOrTheWhole)
{
    const AcDbObjectId part = box(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    // The part gains its attributes step by step in this test, so the order of the checks matters.
    // Here it has none, and the answer is empty rather than three empty values.
    EXPECT_EQ(maker->perConnectionValues(part, L"NominalDiameter", 3).size(), 0u);
    attribute(part, L"QEN_3D_NOMINAL_DIAMETER", L"25");
    EXPECT_EQ(maker->perConnectionValues(part, L"NominalDiameter", 3),
              (std::vector<CString>{L"25.000000", L"25.000000", L"25.000000"}))
        << "none of the four: the whole three times";
    attribute(part, L"QEN_3D_NOMINAL_DIAMETER1", L"20");
    attribute(part, L"QEN_3D_NOMINAL_DIAMETER2", L"15");
    // As soon as an end has its own value, the whole's 25 is no longer used. Two ends are set and
    // three are asked for, so two values come back and the third is not filled up.
    EXPECT_EQ(maker->perConnectionValues(part, L"NominalDiameter", 3),
              (std::vector<CString>{L"20.000000", L"15.000000"}));
    // The number of connections is an upper limit: with 1 the second end's 15 is dropped, and with
    // 0 nothing is left.
    EXPECT_EQ(maker->perConnectionValues(part, L"NominalDiameter", 1), (std::vector<CString>{L"20.000000"}));
    EXPECT_TRUE(maker->perConnectionValues(part, L"NominalDiameter", 0).empty());

    attribute(part, L"QEN_3D_WALL_THICKNESS", L"2");
    attribute(part, L"1-D", L"60.3");
    attribute(part, L"2-D", L"48.3");
    // Inner diameters are worked out from the outer ones less the wall on both sides: 60.3 - 2 x 2
    // = 56.3 and 48.3 - 2 x 2 = 44.3. The one wall thickness of the part serves both ends.
    EXPECT_EQ(maker->perConnectionValues(part, L"InnerDiameter", 3), (std::vector<CString>{L"56.300000", L"44.300000"}));
    EXPECT_EQ(maker->perConnectionValues(part, L"OuterDiameter", 3), (std::vector<CString>{L"60.300000", L"48.300000"}));
    EXPECT_TRUE(maker->perConnectionValues(part, L"EndStyleTreatment", 3).empty());
    EXPECT_TRUE(maker->perConnectionValues(AcDbObjectId(), L"NominalDiameter", 3).empty());
}

TEST_F(IfcPropertySetsTest, BoundedValuesOnlyForRangesOfMeasures)
{
    // IFC puts the upper bound before the lower one, so 10-20 is written with 20 first.
    EXPECT_NE(written(L"10-20", 3).find(L"IFCPROPERTYBOUNDEDVALUE('P', $, IFCPRESSUREMEASURE(20.000000), "
                                        L"IFCPRESSUREMEASURE(10.000000), $);"),
              std::wstring::npos);
    struct Row {
        const wchar_t* value;
        int type;
    };
    // A minus sign alone does not make a range. 10-20 stays a single value for types 4 and 6, as
    // do a negative number, an exponent, a size such as DN-100 and a date.
    for (const Row& r : {Row{L"10-20", 4}, Row{L"10-20", 6}, Row{L"-5", 3}, Row{L"1e-5", 3}, Row{L"DN-100", 1},
                         Row{L"2020-01-01", 9}, Row{L"2020-01-01", 1}})
        EXPECT_NE(written(r.value, r.type).find(L"IFCPROPERTYSINGLEVALUE("), std::wstring::npos)
            << CStringA(r.value).GetString() << " " << r.type;
    EXPECT_NE(written(L"Stahl", 15).find(L"IFCPROPERTYREFERENCEVALUE("), std::wstring::npos);
    EXPECT_NE(written(L"ROUND", 12).find(L"IFCPROPERTYENUMERATEDVALUE("), std::wstring::npos);
    EXPECT_TRUE(written(L"2.5", 26).empty()) << "type 26 is not written";
}

TEST_F(IfcPropertySetsTest, ValuesInTheFilesUnits)
{
    maker->drawingUnit = 0.001;
    // The result is the value times the drawing unit, 250 x 0.001 = 0.25, always with six decimals
    // once converted.
    EXPECT_EQ(maker->toExportUnits(L"250", 1004), L"0.250000");
    EXPECT_EQ(maker->toExportUnits(L"250", 81001), L"250") << "already in the file's unit";
    // A text that is no number comes back as it is. So does a number with unit 500: 7 gains no
    // decimals, which shows that it was not converted.
    EXPECT_EQ(maker->toExportUnits(L"abc", 1004), L"abc");
    EXPECT_EQ(maker->toExportUnits(L"7", 500), L"7");
    maker->drawingUnit = 1.0;
    // A value of unit 1001 counts a thousand times one of unit 1004: 2.5 x 1000 x 1.0 = 2500.
    EXPECT_EQ(maker->toExportUnits(L"2.5", 1001), L"2500.000000");
    maker->drawingUnit = 0.1;
    EXPECT_EQ(maker->toExportUnits(L"250", 1004), L"25.000000");

    // The label is filled by the callee; for these three codes it has to stay empty.
    CString label;
    EXPECT_EQ(ifcMaker::productValueType(1000001, label), 4);
    EXPECT_EQ(ifcMaker::productValueType(1000002, label), 7);
    EXPECT_EQ(ifcMaker::productValueType(1000003, label), 5);
    EXPECT_TRUE(label.IsEmpty());
    EXPECT_EQ(ifcMaker::productPsetName(L"BA_Wert"), L"QENTAR Building");
    EXPECT_EQ(ifcMaker::productPsetName(L"3D_Wert"), L"QENTAR 3D Geometry");
    // The prefix is compared with its case, so ba_ finds no set where BA_ does.
    EXPECT_EQ(ifcMaker::productPsetName(L"ba_Wert"), L"");
}

TEST_F(IfcPropertySetsTest, AttributeSetsByTheirSetAndTheLevelOfInformationNeed)
{
    LoinSettings& loin = LoinSettings::of(qenCadLOINMan::instance());
    // The settings belong to one shared instance, so entries left by other code would change the
    // result.
    loin.clear();
    // The order given here is what setLOIs refers to, counted from 0: index 1 below means Entwurf.
    loin.setAvailableLOIs({L"Vorentwurf", L"Entwurf"});
    for (const wchar_t* key : {L"QEN_T_A", L"QEN_T_B", L"QEN_T_E"})
        loin.setParamPset(key, L"Pset_Test");
    // Attributes of these two sets are left out even when all attributes are exported.
    loin.setParamPset(L"QEN_T_C", L"AutoCAD");
    loin.setParamPset(L"QEN_T_D", L"QENTAR internal");
    // Of the five attributes just this one is assigned to a level, so QEN_T_B drops out once the
    // level decides.
    loin.setLOIs(L"", L"QEN_T_A", {1});
    const AcDbObjectId part = box(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    attribute(part, L"QEN_T_A", L"eins", 1000001);
    attribute(part, L"QEN_T_B", L"250", 1004);
    attribute(part, L"QEN_T_C", L"drei", 1000001);
    attribute(part, L"QEN_T_D", L"vier", 1000001);
    attribute(part, L"QEN_T_E", L"", 1000001);

    // Each call starts with a fresh map, so results do not add up between the checks. The filter
    // keeps out attributes the test did not set. Values are cut to three characters, eins to ein,
    // and [] marks an attribute key ending in a bracket, as the length QEN_T_B has.
    auto keys = [&]() {
        ifcMaker::PsetMap sets;
        maker->addAttributePsets(part, L"Rohr", sets);
        std::vector<CString> out;
        for (const auto& [set, properties] : sets)
            for (const PropDescription& property : properties)
                if (set == L"Pset_Test" || property.name.Left(6) == L"QEN_T_")
                    out.push_back(set + L":" + property.name + L":" + property.value.Left(3) +
                                  (property.attributeKey.Right(1) == L"]" ? L"[]" : L""));
        return out;
    };
    EXPECT_TRUE(keys().empty()) << "attribute sets not asked for";
    maker->exportAttributePsets = 1;
    maker->exportAllAttributes = 1;
    EXPECT_EQ(keys(), (std::vector<CString>{L"Pset_Test:QEN_T_A:ein", L"Pset_Test:QEN_T_B:250[]"}))
        << "all but the excluded sets and the empty value";
    maker->exportAllAttributes = 0;
    maker->loiName = L"Entwurf";
    EXPECT_EQ(keys(), (std::vector<CString>{L"Pset_Test:QEN_T_A:ein"})) << "active in the level";
    maker->loiName = L"Vorentwurf";
    EXPECT_TRUE(keys().empty());
    maker->loiName = L"Ausf\u00FChrung";
    EXPECT_TRUE(keys().empty()) << "a level that does not exist";
    // Leaves the shared instance empty for the tests that run after this one.
    loin.clear();
}
