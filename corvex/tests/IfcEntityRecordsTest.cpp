/*
 * Writes elements, storeys, systems, relations and properties through their record objects and
 * compares the resulting lines, instance numbers and GlobalIds. A record's write returns its own
 * instance number, which later records take to refer to it. The output file is the shared state:
 * it hands out the numbers and remembers the GlobalIds in use, so a result depends on the writes
 * before it. The template has to be read before the first record is written. The last tests also
 * set the drawing's IFCGUIDS variable, from which objects and key texts get imported GlobalIds.
 */
#include "IfcExportFixture.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/attributes/qenCadAttTables.h"
#include "corvex/ifcexport/ifcDefinitionRecords.h"
#include "corvex/ifcexport/ifcElementRecords.h"
#include "corvex/ifcexport/ifcPropertyValueRecords.h"
#include "corvex/ifcexport/ifcRelationRecords.h"

#include "halvik/qenDbIdUtil.h"

#include <halcore/CHashing.h>

#include <acad/AcDbLine.h>

#include <cfloat>
#include <regex>
#include <set>

namespace {

// The quoted GlobalId of a rooted line (its first attribute).
std::wstring guidOf(const std::wstring& line)
{
    // The 24 characters are the 22 of the GlobalId and its two quotes. The line must contain "('":
    // without it the search fails, open + 1 wraps to 0 and the start of the line is returned.
    // Loops over all lines test for it first.
    const std::size_t open = line.find(L"('");
    return line.substr(open + 1, 24);
}

// Fixture for the record tests: every test starts with the template already read, so the first
// number handed out is 100.
class IfcRecordsTest : public IfcExportTest {
protected:
    void SetUp() override
    {
        IfcExportTest::SetUp();
        ASSERT_TRUE(file->readTemplate(templatePath()));
    }

    // An element with a one-item shape representation number given by the caller.
    int element(const CString& type, const AcGeMatrix3d& at = AcGeMatrix3d(), const AcDbObjectId& id = AcDbObjectId())
    {
        // The name is given plain and gets its quotes when written, and the empty text becomes $.
        // The last two texts are written as they stand, so they bring their own $ and quotes. The
        // number 99 only goes into the list of the product definition shape.
        ifcElementObject e(type, id, L"Rohr", L"", L"$", L"'T1'");
        return e.write(*file, 99, at);
    }
};

}  // namespace

TEST_F(IfcRecordsTest, ElementWritesPlacementAndShapeFirstWithHigherNumbers)
{
    const int n = element(L"IfcFlowSegment", AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3)));
    EXPECT_EQ(n, 100);
    // Numbers and line order differ. The element takes 100 before anything is written, the
    // placement 101, its axis system 102, point and directions 103 to 105, the shape 106. The
    // lines appear as 103 to 105, 102, 101, 106 and last 100, so each instance stands after those
    // it refers to.
    const std::vector<std::wstring> expected = {L"IFCCARTESIANPOINT", L"IFCDIRECTION", L"IFCDIRECTION",
                                                L"IFCAXIS2PLACEMENT3D", L"IFCLOCALPLACEMENT",
                                                L"IFCPRODUCTDEFINITIONSHAPE", L"IFCFLOWSEGMENT"};
    EXPECT_EQ(entities(), expected);
    EXPECT_EQ(lineOf(101), L"#101 = IFCLOCALPLACEMENT(#30,#102);");
    EXPECT_EQ(lineOf(103), L"#103 = IFCCARTESIANPOINT((1.000000,2.000000,3.000000));");
    EXPECT_EQ(lineOf(106), L"#106 = IFCPRODUCTDEFINITIONSHAPE($, $, (#99));");
    const std::wstring line = lineOf(100);
    // A GlobalId packs 128 bits into 22 characters of 6 bits each, which would hold 132. The first
    // character therefore carries only 2 bits and lies between 0 and 3.
    EXPECT_TRUE(std::regex_match(line, std::wregex(L"#100 = IFCFLOWSEGMENT\\('[0-3][0-9A-Za-z_$]{21}', #2, 'Rohr', "
                                                   L"\\$, \\$, #101, #106, 'T1'\\);")))
        << ifcNarrow(line);
    EXPECT_EQ(body().back(), line);
    ASSERT_NE(file->findGuid(100), nullptr);
    // The file keeps the GlobalId with its quotes, just as it stands in the line.
    EXPECT_EQ(*file->findGuid(100), CString(guidOf(line)));
}

TEST_F(IfcRecordsTest, TypeNamesThatAreNoEntityNamesBecomeProxies)
{
    element(L"IfcFlowFitting");
    EXPECT_NE(body().back().find(L"= IFCFLOWFITTING('"), std::wstring::npos);
    // Written as it is, this text would close the instance and begin another one. It is no entity
    // name, so the whole of it is replaced by the proxy's name.
    element(L"IfcWall); #1 = IFCWALL(");
    const std::wstring line = body().back();
    EXPECT_NE(line.find(L"= IFCBUILDINGELEMENTPROXY('"), std::wstring::npos) << ifcNarrow(line);
    // The proxy has one attribute more than a flow segment, hence the $ after the tag.
    EXPECT_TRUE(endsWith(line, L"'T1', $);")) << ifcNarrow(line);

    // A single blank is enough to make the type name unusable.
    ifcTypeObject bad(L"IfcPipe Type", L"PIPE", L"", L"", L"");
    bad.write(*file);
    EXPECT_NE(body().back().find(L"= IFCBUILDINGELEMENTPROXYTYPE('"), std::wstring::npos);
    // The given PIPE is not kept: a proxy type written in place of the named one gets .NOTDEFINED.
    // as its predefined type.
    EXPECT_TRUE(endsWith(body().back(), L"$, .NOTDEFINED.);")) << ifcNarrow(body().back());
}

TEST_F(IfcRecordsTest, StoreysPlaceThemselvesAtTheirElevation)
{
    // DBL_MAX stands for "no elevation". Such a storey is placed at height 0 and its elevation
    // attribute is written as $.
    const double unset = DBL_MAX;
    const double three = 3.0;
    const int s1 = ifcBuildingStorey(L"EG", L"S1", L"", &unset).write(*file);
    // A storey numbers its parts after itself: placement s1 + 1, axis system s1 + 2, point s1 + 3.
    EXPECT_EQ(lineOf(s1 + 3), L"#" + std::to_wstring(s1 + 3) + L" = IFCCARTESIANPOINT((0.000000,0.000000,0.000000));");
    EXPECT_NE(lineOf(s1).find(L", 'EG', $, $, #" + std::to_wstring(s1 + 1) + L", $, $, .ELEMENT., $);"),
              std::wstring::npos)
        << ifcNarrow(lineOf(s1));
    EXPECT_EQ(lineOf(s1 + 1), L"#" + std::to_wstring(s1 + 1) + L" = IFCLOCALPLACEMENT(#30,#" + std::to_wstring(s1 + 2) + L");");

    const int s2 = ifcBuildingStorey(L"OG", L"S2", L"", &three).write(*file);
    // The elevation of 3 appears twice: as the height of the placement's point and as the last
    // attribute of the storey.
    EXPECT_EQ(lineOf(s2 + 3), L"#" + std::to_wstring(s2 + 3) + L" = IFCCARTESIANPOINT((0.000000,0.000000,3.000000));");
    EXPECT_NE(lineOf(s2).find(L", .ELEMENT., 3.000000);"), std::wstring::npos);
    // The two storeys were given different keys, S1 and S2, and their GlobalIds have to differ
    // too.
    EXPECT_NE(guidOf(lineOf(s1)), guidOf(lineOf(s2)));
}

TEST_F(IfcRecordsTest, SystemWritesItsGroupAssignmentFirst)
{
    const int a = element(L"IfcFlowSegment");
    const int b = element(L"IfcFlowSegment");
    // The two elements have written lines already, so the size is noted to look only at those the
    // system adds.
    const std::size_t before = body().size();
    ifcSystem system(L"SYS1", L"Heizung", L"");
    const int n = system.write(*file, {a, b}, L".PRODUCT.");
    const std::vector<std::wstring> all = body();
    const std::vector<std::wstring> lines(all.begin() + static_cast<long>(before), all.end());
    ASSERT_EQ(lines.size(), 2u);
    // The system takes its number n first and the relation gets n + 1, but the relation's line
    // comes out before the system's.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(L'(')), L"#" + std::to_wstring(n + 1) + L" = IFCRELASSIGNSTOGROUP");
    EXPECT_NE(lines[0].find(L", $, $, (#" + std::to_wstring(a) + L", #" + std::to_wstring(b) + L"), .PRODUCT., #" +
                            std::to_wstring(n) + L");"),
              std::wstring::npos)
        << ifcNarrow(lines[0]);
    EXPECT_NE(lines[1].find(L"#" + std::to_wstring(n) + L" = IFCSYSTEM('"), std::wstring::npos);
    EXPECT_TRUE(endsWith(lines[1], L", #2, 'Heizung', $, $);")) << ifcNarrow(lines[1]);
}

TEST_F(IfcRecordsTest, PortConnectionWritesPortRelationPortRelationThenTheConnection)
{
    const int a = element(L"IfcFlowSegment");
    const int b = element(L"IfcFlowFitting");
    const std::size_t before = body().size();
    const int n = ifcRelConnectsPorts(L"x", L"y", L"", L"").write(*file, a, b);
    const std::vector<std::wstring> allNames = entities();
    const std::vector<std::wstring> names(allNames.begin() + static_cast<long>(before), allNames.end());
    const std::vector<std::wstring> expected = {L"IFCDISTRIBUTIONPORT", L"IFCRELCONNECTSPORTTOELEMENT",
                                                L"IFCDISTRIBUTIONPORT", L"IFCRELCONNECTSPORTTOELEMENT",
                                                L"IFCRELCONNECTSPORTS"};
    EXPECT_EQ(names, expected);
    // Numbers: connection n, relation n+1 with port n+2, relation n+3 with port n+4.
    EXPECT_NE(lineOf(n + 1).find(L", $, $, #" + std::to_wstring(n + 2) + L", #" + std::to_wstring(a) + L");"),
              std::wstring::npos);
    EXPECT_NE(lineOf(n + 3).find(L"#" + std::to_wstring(n + 4) + L", #" + std::to_wstring(b) + L");"),
              std::wstring::npos);
    EXPECT_NE(lineOf(n).find(L", $, $, #" + std::to_wstring(n + 2) + L", #" + std::to_wstring(n + 4) + L", $);"),
              std::wstring::npos)
        << ifcNarrow(lineOf(n));
    // The port was given no texts, so each attribute after its owner is a $.
    EXPECT_NE(lineOf(n + 2).find(L", $, $, $, $, $, $);"), std::wstring::npos) << ifcNarrow(lineOf(n + 2));
    // The same connection again: every GlobalId still unique.
    ifcRelConnectsPorts(L"x", L"y", L"", L"").write(*file, a, b);
    // The second connection is built from the same texts and joins the same elements, so GlobalIds
    // made from those alone would repeat. insert answers false for a text that is already in the
    // set.
    std::set<std::wstring> guids;
    for (const std::wstring& line : body())
        if (line.find(L"('") != std::wstring::npos) {
            EXPECT_TRUE(guids.insert(guidOf(line)).second) << ifcNarrow(line);
        }
}

// No two instances share a GlobalId: relations without a known relating instance, equal keys
// and GlobalIds that are no GlobalIds give way to generated ones.
TEST_F(IfcRecordsTest, GlobalIdsAreUniqueAndStable)
{
    const int a = element(L"IfcFlowSegment");
    // Each pass repeats the same two relations, so from the second pass on their first choice of
    // GlobalId is already in use.
    for (int i = 0; i < 3; ++i) {
        ifcRelContainedInSpatialStructure().write(*file, {a}, 5000);   // 5000 has no GlobalId
        ifcRelDefinesByType().write(*file, {a}, 29);                    // equal keys
    }
    ifcDistributionPort(L"", L"p", L"", L"", L".SOURCE.").write(*file);
    ifcDistributionPort(L"", L"p", L"", L"", L".SOURCE.").write(*file);
    std::set<std::wstring> guids;
    for (const std::wstring& line : body()) {
        if (line.find(L"('") == std::wstring::npos)
            continue;
        const std::wstring g = guidOf(line);
        EXPECT_TRUE(std::regex_match(g, std::wregex(L"'[0-3][0-9A-Za-z_$]{21}'"))) << ifcNarrow(line);
        EXPECT_TRUE(guids.insert(g).second) << ifcNarrow(line);
    }
    // One element, three containment relations, three type relations and two ports make nine.
    // Points, directions and placements have no GlobalId and are skipped above.
    EXPECT_EQ(guids.size(), 9u);
    EXPECT_EQ(guids.count(L"'3aEQuURoj8JwCcWGBBhETA'"), 0u) << "the template's building keeps its own";

    // The same records in a new file give the same GlobalIds.
    std::vector<std::wstring> first = body();
    file = std::make_unique<ifcOutputFile>(L"Haus", L"", L"{FINGERPRINT}");
    ASSERT_TRUE(file->readTemplate(templatePath()));
    element(L"IfcFlowSegment");
    // An element's first six lines are its placement parts and its shape, so index 6 is the
    // element itself. Comparing the whole line covers the number as well as the GlobalId.
    EXPECT_EQ(body()[6], first[6]);

    // A GlobalId candidate that is taken, or no GlobalId at all, gives way.
    const CString taken = *file->findGuid(100);
    // claimGuid takes a candidate, a key and the instance number. The candidate already belongs to
    // element 100, so a new one is made from the key followed by the file's fingerprint.
    const CString other = file->claimGuid(taken, L"key", 7);
    EXPECT_NE(other, taken);
    EXPECT_EQ(other, L"'" + CreateIFCGuidStringFromString(L"key{FINGERPRINT}") + L"'");
    // The candidate holds characters that no GlobalId may have, and the key is empty, so the
    // instance number 8 takes the place of the key.
    EXPECT_EQ(file->claimGuid(L"'bad' guid'", CString(), 8), L"'" + CreateIFCGuidStringFromString(L"8{FINGERPRINT}") + L"'");
    // An empty candidate is replaced as well. Only the length is checked here: 22 characters and
    // two quotes.
    EXPECT_EQ(file->claimGuid(L"", CString(), 8).GetLength(), 24);
}

TEST_F(IfcRecordsTest, EqualPropertySetsAreSharedOnlyWithEqualNames)
{
    // Writes a property named "Druck" with code 3, a pressure, and returns its instance number.
    auto property = [this](const wchar_t* value) {
        return ifcPropertySingleValueArgs(L"Druck", L"").write(*file, value, 3);
    };
    const int p1 = property(L"2.5");
    const int p2 = property(L"2.5");
    EXPECT_NE(p1, p2) << "property lines are always written";
    const int s1 = ifcPropertySet(L"Pset_A", L"").write(*file, {p1});
    const std::size_t count = body().size();
    const int s2 = ifcPropertySet(L"Pset_A", L"").write(*file, {p2});
    // The sets list different numbers, p1 and p2, yet count as equal: what the properties say is
    // compared and not their numbers.
    EXPECT_EQ(s2, s1);
    EXPECT_EQ(body().size(), count) << "nothing written for the shared set";
    const int s3 = ifcPropertySet(L"Pset_B", L"").write(*file, {p2});
    EXPECT_NE(s3, s1);
    // A different description alone is enough for a set of its own, as a different name is above
    // and a different property value is below.
    const int s4 = ifcPropertySet(L"Pset_A", L"other").write(*file, {p2});
    EXPECT_NE(s4, s1);
    EXPECT_NE(s4, s3);
    const int s5 = ifcPropertySet(L"Pset_A", L"").write(*file, {property(L"3")});
    EXPECT_NE(s5, s1);
    // The shared set still lists p1, the property it was first written with; p2 was not added to
    // it.
    EXPECT_TRUE(endsWith(lineOf(s1), L", 'Pset_A', $, (#" + std::to_wstring(p1) + L"));")) << ifcNarrow(lineOf(s1));
}

TEST_F(IfcRecordsTest, TypeObjectsAndTheirPredefinedTypes)
{
    // A bare name gets its dots and a name with both dots is kept. An empty text, a name with a
    // blank and a name with only one dot all become .NOTDEFINED.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"PIPE", L".PIPE."}, {L"", L".NOTDEFINED."}, {L".USERDEFINED.", L".USERDEFINED."},
        {L"A B", L".NOTDEFINED."}, {L".X", L".NOTDEFINED."},
    };
    for (const auto& [given, written] : cases) {
        ifcTypeObject type(L"IfcPipeSegmentType", given, L"DN 20", L"", L"");
        // The key uses the predefined type as it was given. Types made with "" and "A B" are both
        // written as .NOTDEFINED. but still have different keys.
        EXPECT_EQ(type.guidKey, CString(L"IfcPipeSegmentType") + given + L"DN 20");
        type.write(*file);
        const std::wstring line = body().back();
        // Skipping 3 characters passes over " = ", and 20 is the length of the entity name with
        // its bracket and quote.
        EXPECT_EQ(line.substr(line.find(L" = ") + 3, 20), L"IFCPIPESEGMENTTYPE('");
        EXPECT_TRUE(endsWith(line, std::wstring(L"$, ") + written + L");")) << ifcNarrow(line);
    }
}

TEST_F(IfcRecordsTest, RelationListsAndTheirSeparators)
{
    const int a = element(L"IfcFlowSegment");
    const int b = element(L"IfcFlowSegment");
    // Two spellings of the same list are needed: aggregation and containment separate the numbers
    // by a bare comma, while the property and type relations put a blank after it.
    const std::wstring ab = L"#" + std::to_wstring(a) + L",#" + std::to_wstring(b);
    const std::wstring abSpaced = L"#" + std::to_wstring(a) + L", #" + std::to_wstring(b);
    int n = ifcRelAggregates().write(*file, {a, b});
    EXPECT_NE(lineOf(n).find(L", #2, $, $, #29,(" + ab + L"));"), std::wstring::npos) << ifcNarrow(lineOf(n));
    n = ifcRelContainedInSpatialStructure(L"Geschoss", L"").write(*file, {a, b}, 29);
    EXPECT_NE(lineOf(n).find(L", 'Geschoss', $, (" + ab + L"), #29);"), std::wstring::npos);
    n = ifcRelDefinesByProperties().write(*file, {a, b}, 7);
    EXPECT_NE(lineOf(n).find(L"(" + abSpaced + L"), #7);"), std::wstring::npos);
    // An empty list of related objects still writes the relation, with () in its place.
    n = ifcRelDefinesByType().write(*file, {}, 7);
    EXPECT_NE(lineOf(n).find(L", (), #7);"), std::wstring::npos);
    // A relation whose relating instance has a GlobalId keys on it.
    ifcRelDefinesByType byType;
    byType.write(*file, {a, b, 5000}, a);
    // The key is the relating instance's GlobalId followed by those of the related ones. Since a
    // is both, it appears twice; 5000 has no GlobalId and adds nothing.
    EXPECT_EQ(byType.guidKey, *file->findGuid(a) + *file->findGuid(a) + *file->findGuid(b));
}

TEST_F(IfcRecordsTest, TypedValuesAndConstrainedTexts)
{
    // Text that is no finite number becomes 0.000000 under a measure code, as "abc", "nan" and
    // "1e999" show. Integers and booleans are strict: "1.5" under code 7 and "TRUE" under code 10
    // give an empty result. Codes 27 and -1 are not known and are empty too. An apostrophe is
    // written by its character code, 0027.
    const struct {
        const wchar_t* value;
        int code;
        const wchar_t* written;
    } cases[] = {
        {L".T.", 10, L"IFCBOOLEAN(.T.)"},
        {L"abc", 1, L"IFCLENGTHMEASURE(0.000000)"},
        {L"2.5", 26, L"'2.500000'"},
        {L"12", 7, L"IFCINTEGER(12)"},
        {L"-3", 7, L"IFCINTEGER(-3)"},
        {L"1.5", 7, L""},
        {L"12); #1 = X(", 7, L""},
        {L"TRUE", 10, L""},
        {L".U.", 10, L"IFCBOOLEAN(.U.)"},
        {L"it's", 4, L"IFCTEXT('it\\X2\\0027\\X0\\s')"},
        {L"x", 6, L"IFCIDENTIFIER('x')"},
        {L"x", 9, L"IFCLABEL('x')"},
        {L"x", 12, L"IFCLABEL('x')"},
        {L"Stahl", 15, L"'Stahl'"},
        {L"20", 11, L"IFCTHERMODYNAMICTEMPERATUREMEASURE(20.000000)"},
        {L"nan", 0, L"IFCMASSMEASURE(0.000000)"},
        {L"1e999", 25, L"IFCLINEARVELOCITYMEASURE(0.000000)"},
        {L"1", 27, L""},
        {L"1", -1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ifcTypedValue::make(c.value, c.code), CString(c.written)) << ifcNarrow(c.value) << " " << c.code;
    // The position in this table is the code, so the order must not change. A nullptr marks a code
    // that gives no measure, such as text, label, integer or boolean; those are covered by the
    // rows above.
    const wchar_t* measures[] = {L"IFCMASSMEASURE", L"IFCLENGTHMEASURE", L"IFCPLANEANGLEMEASURE", L"IFCPRESSUREMEASURE",
                                 nullptr, L"IFCREAL", nullptr, nullptr, L"IFCPOSITIVELENGTHMEASURE", nullptr, nullptr,
                                 L"IFCTHERMODYNAMICTEMPERATUREMEASURE", nullptr, L"IFCVOLUMETRICFLOWRATEMEASURE",
                                 L"IFCPOSITIVERATIOMEASURE", nullptr, L"IFCAREAMEASURE", L"IFCVOLUMEMEASURE",
                                 L"IFCPOWERMEASURE", L"IFCHEATFLUXDENSITYMEASURE", L"IFCTHERMALCONDUCTIVITYMEASURE",
                                 L"IFCTHERMALRESISTANCEMEASURE", L"IFCTIMEMEASURE", L"IFCSPECIFICHEATCAPACITYMEASURE",
                                 L"IFCMASSFLOWRATEMEASURE", L"IFCLINEARVELOCITYMEASURE"};
    for (int code = 0; code <= 25; ++code)
        if (measures[code]) {
            EXPECT_EQ(ifcTypedValue::make(L"1.25", code), CString(measures[code]) + L"(1.250000)") << code;
        }
}

TEST_F(IfcRecordsTest, PropertyValueLines)
{
    const int n = ifcPropertySingleValueArgs(L"Nennweite", L"DN").write(*file, L"20", 1);
    EXPECT_EQ(lineOf(n), L"#" + std::to_wstring(n) + L" = IFCPROPERTYSINGLEVALUE('Nennweite', 'DN', "
                                                      L"IFCLENGTHMEASURE(20.000000), $);");
    ASSERT_NE(file->findGuid(n), nullptr);
    // The value kept for a property is a hash of its line without the instance number, so equal
    // properties have the same value whatever their numbers are.
    EXPECT_EQ(*file->findGuid(n), CHashing::md5(CString(L"= IFCPROPERTYSINGLEVALUE('Nennweite', 'DN', "
                                                        L"IFCLENGTHMEASURE(20.000000), $);")));
    const int e = ifcPropertyEnumeratedValueArgs(L"Art", L"").write(*file, L"Bogen", 12);
    EXPECT_EQ(lineOf(e), L"#" + std::to_wstring(e) + L" = IFCPROPERTYENUMERATEDVALUE('Art', $, (IFCLABEL('Bogen')), $);");
    // Of the three values "x" is no integer. It is left out of the list, and the other two are
    // still written.
    CStringArray values;
    values.Add(CString(L"1"));
    values.Add(CString(L"x"));
    values.Add(CString(L"3"));
    const int l = ifcPropertyListValueArgs(L"Anschl\u00FCsse", L"").write(*file, values, 7);
    EXPECT_EQ(lineOf(l), L"#" + std::to_wstring(l) + L" = IFCPROPERTYLISTVALUE('Anschl\\X2\\00FC\\X0\\sse', $, "
                                                      L"(IFCINTEGER(1), IFCINTEGER(3)), $);");
    // The upper bound is given and written first: 20, then 10.
    const int b = ifcPropertyBoundedValueArgs(L"Druck", L"").write(*file, L"20", L"10", 3);
    EXPECT_EQ(lineOf(b), L"#" + std::to_wstring(b) + L" = IFCPROPERTYBOUNDEDVALUE('Druck', $, "
                                                      L"IFCPRESSUREMEASURE(20.000000), IFCPRESSUREMEASURE(10.000000), $);");
    // Code 15 makes the property refer to a material instance of its own. The property has number
    // r and the material r + 1, and the backslash in the name is doubled in the file.
    const int r = ifcPropertyReferenceValueArgs(L"Material", L"").write(*file, L"Stahl\\verzinkt", 15);
    EXPECT_EQ(lineOf(r - 0 + 1), L"#" + std::to_wstring(r + 1) + L" = IFCMATERIAL('Stahl\\\\verzinkt');");
    EXPECT_EQ(lineOf(r), L"#" + std::to_wstring(r) + L" = IFCPROPERTYREFERENCEVALUE('Material', $, $, #" +
                             std::to_wstring(r + 1) + L");");
    // A value that its type does not allow leaves the property out; no number is taken.
    const int next = file->nextInstance;
    EXPECT_EQ(ifcPropertySingleValueArgs(L"Anzahl", L"").write(*file, L"zwei", 7), -1);
    EXPECT_EQ(ifcPropertySingleValueArgs(L"Offen", L"").write(*file, L"ja", 10), -1);
    values.RemoveAll();
    values.Add(CString(L"x"));
    // The mixed list above lost only its unusable entry. Here no entry is left, so the whole
    // property is dropped.
    EXPECT_EQ(ifcPropertyListValueArgs(L"L", L"").write(*file, values, 7), -1);
    // The three refused writes must leave the counter alone, or the file's numbering would have
    // gaps.
    EXPECT_EQ(file->nextInstance, next);
}

// An element made for an object takes the object's IFC_GUID attribute (here the GlobalId the
// model import left in IFCGUIDS); a second object holding the same GlobalId gets one of its own.
TEST_F(IfcRecordsTest, ObjectsWriteTheirIfcGuidAttributeUnlessAnotherHasIt)
{
    const AcDbObjectId a = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const AcDbObjectId b = addToModelSpace(new AcDbLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)));
    const AcDbObjectId c = addToModelSpace(new AcDbLine(AcGePoint3d(0, 2, 0), AcGePoint3d(1, 2, 0)));
    const CString imported = L"1xS3BCk291UvhgP2dvNsgp";
    // The variable's text is a row of pairs, handle and GlobalId, all separated by colons. Both a
    // and b are given the same GlobalId on purpose.
    const CString text =
        handleStringFromObjId(a, false) + L":" + imported + L":" + handleStringFromObjId(b, false) + L":" + imported;
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"IFCGUIDS", text, eVarSaveDwg), 0);

    // The order decides who keeps the shared GlobalId: a is written first and gets it, so b finds
    // it taken.
    const int ea = element(L"IfcFlowSegment", AcGeMatrix3d(), a);
    const int eb = element(L"IfcFlowSegment", AcGeMatrix3d(), b);
    const int ec = element(L"IfcFlowSegment", AcGeMatrix3d(), c);
    EXPECT_EQ(*file->findGuid(ea), L"'" + imported + L"'") << CStringA(*file->findGuid(ea)).GetString();
    // The replacement for b is made from its handle and the fingerprint given to the output file.
    // That of c, below, comes from the attribute, which uses the drawing's own fingerprint.
    EXPECT_EQ(*file->findGuid(eb), L"'" + CreateIFCGuidStringFromString(handleStringFromObjId(b, false) + L"{FINGERPRINT}") + L"'");
    // Without an imported one the attribute is made from the handle and the drawing's fingerprint.
    EXPECT_EQ(*file->findGuid(ec), L"'" + qenCadAttMan::getStrValue(c, L"IFC_GUID", true, true) + L"'");
    EXPECT_EQ(*file->findGuid(ec),
              L"'" + CreateIFCGuidStringFromString(handleStringFromObjId(c, false) + CString(db->fingerprintGuid())) + L"'");
}

// A record made from a key text (a storey record's handle) takes the GlobalId the model import
// stored for that key; the map is read once the variable holds entries and follows it.
TEST_F(IfcRecordsTest, KeyRecordsTakeTheImportedGlobalIdOfTheirKey)
{
    EXPECT_TRUE(getIfcGuidsMap().empty());
    const CString imported = L"0Yk2VPt6z0jgGd9ud3tSXl";
    // The text holds two pairs, and the second has a key but an empty GlobalId. It still counts as
    // an entry, so the map has size 2.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"IFCGUIDS", CString(L"5A:") + imported + L":5B:", eVarSaveDwg), 0);
    ASSERT_EQ(getIfcGuidsMap().size(), 2u);
    EXPECT_EQ(getIfcGuidsMap().at(L"5A"), imported);

    const double level = 0.0;
    // The second argument is the storey's key. It is looked up in the map, which here gives the
    // imported GlobalId for 5A.
    const int stored = ifcBuildingStorey(L"EG", L"5A", L"", &level).write(*file);
    EXPECT_EQ(*file->findGuid(stored), L"'" + imported + L"'");
    // An empty stored GlobalId, and a key the map lacks, give the one made from key and fingerprint.
    const int empty = ifcBuildingStorey(L"OG", L"5B", L"", &level).write(*file);
    EXPECT_EQ(*file->findGuid(empty), L"'" + CreateIFCGuidStringFromString(L"5B{FINGERPRINT}") + L"'");
    const int other = ifcBuildingStorey(L"DG", L"5C", L"", &level).write(*file);
    EXPECT_EQ(*file->findGuid(other), L"'" + CreateIFCGuidStringFromString(L"5C{FINGERPRINT}") + L"'");

    // The new text replaces the old one as a whole, so 5A has to disappear from the map and 5C has
    // to be found in it.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"IFCGUIDS", CString(L"5C:") + imported, eVarSaveDwg), 0);
    EXPECT_EQ(getIfcGuidsMap().count(L"5A"), 0u) << "read again after the change";
    EXPECT_EQ(getIfcGuidsMap().at(L"5C"), imported);
}
