// Classification of duct parts, inline equipment and duct-trade net components, the trade's keys
// and the IFC names against the IFC schemas.
#include "DravikTestFixture.h"

#include "dravik/duct/DuctClassification.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"

#include <acad/AcDbLine.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <qentest/RunPath.h>

// Checks which trade, group, kind and IFC names come back for duct parts, inline equipment and net
// components. The tests for objects mostly set a type number on a fresh object and send it through
// classify, which gathers the callback's out-parameters into an Answer whose text fields start as
// "-". The equipment table, the type groups and the trade keys are also queried directly. The last
// test collects the names from the table and from classified ducts into a text file and lets a
// node script look them up in the schemas.
extern char** environ;

namespace {

// The "-" defaults are markers: a field that still reads "-" after the call was not given a name,
// which an empty string could not show as clearly.
struct Answer {
    bool known = false;
    CString trade = L"-";
    CString group = L"-";
    CString kind = L"-";
    CString sub = L"-";
    CString entity = L"-";
    CString type = L"-";
    CString predefined = L"-";
};

Answer classify(const AcDbEntity* entity)
{
    Answer a;
    // The return value tells only whether the object was recognised. It can be true while the text
    // fields stay "-", as with equipment of type 1709.
    a.known = dravikTypeInfoFromEnt(entity, &a.trade, &a.group, &a.kind, &a.sub, &a.entity, &a.type, &a.predefined);
    return a;
}

}  // namespace

using DuctClassification = DravikTest;

TEST_F(DuctClassification, DuctPartsAreSegmentsOrFittingsByTheirType)
{
    struct Case {
        int typ;
        const wchar_t* entity;
        const wchar_t* type;
        const wchar_t* predefined;
    };
    // The type number is the only thing set on the duct, so it alone must decide the row. Types 1
    // and 100 are rigid segments and 51 and 101 flexible ones, while 15, 19 and 25 are fittings
    // without a closer predefined type.
    const Case cases[] = {
        {100, L"ifcFlowSegment", L"ifcDuctSegmentType", L".RIGIDSEGMENT."},
        {101, L"ifcFlowSegment", L"ifcDuctSegmentType", L".FLEXIBLESEGMENT."},
        {102, L"ifcFlowSegment", L"ifcDuctSegmentType", L".RIGIDSEGMENT."},
        {1, L"ifcFlowSegment", L"ifcDuctSegmentType", L".RIGIDSEGMENT."},
        {51, L"ifcFlowSegment", L"ifcDuctSegmentType", L".FLEXIBLESEGMENT."},
        {19, L"ifcFlowFitting", L"ifcDuctFittingType", L".NOTDEFINED."},
        {15, L"ifcFlowFitting", L"ifcDuctFittingType", L".NOTDEFINED."},
        {5, L"ifcFlowFitting", L"ifcDuctFittingType", L".BEND."},
        {17, L"ifcFlowFitting", L"ifcDuctFittingType", L".JUNCTION."},
        {112, L"ifcFlowFitting", L"ifcDuctFittingType", L".JUNCTION."},
        {11, L"ifcFlowFitting", L"ifcDuctFittingType", L".TRANSITION."},
        {25, L"ifcFlowFitting", L"ifcDuctFittingType", L".NOTDEFINED."},
    };
    for (const Case& c : cases) {
        qenDbDuct duct;
        duct.setBauteilTyp(c.typ);
        const Answer a = classify(&duct);
        EXPECT_TRUE(a.known);
        EXPECT_STREQ(a.entity.GetString(), c.entity) << c.typ;
        EXPECT_STREQ(a.type.GetString(), c.type) << c.typ;
        EXPECT_STREQ(a.predefined.GetString(), c.predefined) << c.typ;
        EXPECT_STREQ(a.trade.GetString(), L"Luftkanalkonstruktion");
        EXPECT_STREQ(a.group.GetString(), L"Luftkanal");
        EXPECT_STREQ(a.sub.GetString(), L"-") << "the subtype is never written";
    }
    // The kind word is checked for the round duct only, as the table above has no column for it.
    qenDbDuct round;
    round.setBauteilTyp(100);
    EXPECT_STREQ(classify(&round).kind.GetString(), L"Rohr");
    // Through the registry too.
    CString entity;
    // Passing null for the other seven results asks for the entity alone, so the callback must
    // skip each null target instead of writing to it.
    EXPECT_TRUE(qenBauteilKlassifizierung::getTypeInfoFromEnt(&round, nullptr, nullptr, nullptr, nullptr, &entity,
                                                              nullptr, nullptr));
    EXPECT_STREQ(entity.GetString(), L"ifcFlowSegment");
}

TEST_F(DuctClassification, EquipmentByItsGroup)
{
    struct Case {
        int typ;
        const wchar_t* entity;
        const wchar_t* type;
        const wchar_t* predefined;
        const wchar_t* kind;
    };
    // Types 1709 and 5 belong to no equipment group: the object is still recognised, but its names
    // stay "-". Type 1101 gets an entity and a type but no predefined type, because that one comes
    // from the profile of an end and this variant has none.
    const Case cases[] = {
        {1000, L"ifcFlowTerminal", L"ifcAirTerminalType", L".GRILLE.", L"Gitter"},
        {1004, L"ifcFlowTerminal", L"ifcAirTerminalType", L".GRILLE.", L"Gitter"},
        {1051, L"ifcFlowMovingDevice", L"ifcFanType", L".NOTDEFINED.", L"Ventilator"},
        {1101, L"ifcFlowTreatmentDevice", L"ifcDuctSilencerType", L"-", L"Schalldämpfer"},
        {1500, L"ifcEnergyConversionDevice", L"IfcHeatExchangerType", L".NOTDEFINED.", L"Wärmetauscher"},
        {1555, L"ifcFlowTerminal", L"ifcAirTerminalType", L".DIFFUSER.", L"Durchlass"},
        {1801, L"ifcFlowFitting", L"ifcDuctFittingType", L".EXIT.", L"Ausgang"},
        {1709, L"-", L"-", L"-", L"-"},
        {5, L"-", L"-", L"-", L"-"},
    };
    for (const Case& c : cases) {
        qenDbVariant variant;
        variant.setBauteilTyp(c.typ);
        const Answer a = classify(&variant);
        EXPECT_TRUE(a.known) << c.typ;
        EXPECT_STREQ(a.entity.GetString(), c.entity) << c.typ;
        EXPECT_STREQ(a.type.GetString(), c.type) << c.typ;
        EXPECT_STREQ(a.predefined.GetString(), c.predefined) << c.typ;
        EXPECT_STREQ(a.kind.GetString(), c.kind) << c.typ;
        // Equipment leaves the trade unwritten, whereas a duct part answers
        // "Luftkanalkonstruktion".
        EXPECT_STREQ(a.trade.GetString(), L"-");
    }
    // The table's Y-piece is a junction and its offset a transition, unlike the duct parts.
    EXPECT_STREQ(dravikIfcRowFor(6)->predefinedType, L".JUNCTION.");
    // The argument is the table's own key, so the same number means different things: row 5 is
    // .TRANSITION., but a duct of type 5 is answered as .BEND. in the test above. Both rows must
    // exist, since the result is dereferenced at once.
    EXPECT_STREQ(dravikIfcRowFor(5)->predefinedType, L".TRANSITION.");
}

TEST_F(DuctClassification, EquipmentGroupsOfTheirTypes)
{
    struct Case {
        int typ;
        int group;
    };
    // The values sit on the edges of the ranges: 999 has no group and 1000 has 100, 1212 has 105
    // and 1213 none. Groups 108 and 109 interleave, as 1350 and 1401 give 108 but 1400 and 1405
    // give 109, so one plain range per group would not do. The duct type 19 has no equipment
    // group.
    for (const Case& c : {Case{999, -1}, Case{1000, 100}, Case{1003, 101}, Case{1157, -1}, Case{1200, 105},
                          Case{1212, 105}, Case{1213, -1}, Case{1350, 108}, Case{1400, 109}, Case{1401, 108},
                          Case{1405, 109}, Case{1406, -1}, Case{1708, 113}, Case{1709, -1}, Case{1800, 200},
                          Case{1801, 201}, Case{1802, -1}, Case{19, -1}}) {
        EXPECT_EQ(qenDbVariant::fromTypeToGroup(c.typ), c.group) << c.typ;
    }
}

TEST_F(DuctClassification, NetComponentsOfTheDuctTradeOnly)
{
    qenDbNetComponent other;
    EXPECT_FALSE(classify(&other).known);

    qenDbNetComponent fan;
    // The three numbers are codes of the same family as in TradeKeysToCodes, where LKANAL gives 2
    // and GGERAET gives 100. Without the 2 the component is not recognised, as the untouched one
    // above shows.
    fan.setBauteilGruppenTyp(2);
    fan.setBauteilClass(100);
    fan.setBauteilTyp(102);
    Answer a = classify(&fan);
    EXPECT_TRUE(a.known);
    EXPECT_STREQ(a.group.GetString(), L"Großgerät");
    EXPECT_STREQ(a.type.GetString(), L"ifcFanType");
    EXPECT_STREQ(a.trade.GetString(), L"Luftkanalkonstruktion");

    qenDbNetComponent silencer;
    silencer.setBauteilGruppenTyp(2);
    // Class 100 gave "Großgerät"; 555 gives "Gerät", while the type 103 still picks the silencer
    // row by itself.
    silencer.setBauteilClass(555);
    silencer.setBauteilTyp(103);
    a = classify(&silencer);
    EXPECT_STREQ(a.group.GetString(), L"Gerät");
    EXPECT_STREQ(a.type.GetString(), L"ifcDuctSilencerType");
    EXPECT_STREQ(a.predefined.GetString(), L"-") << "no ends, no predefined type";

    AcDbLine line;
    EXPECT_FALSE(classify(&line).known) << "other objects are left to the next module";
    EXPECT_FALSE(classify(nullptr).known);
}

TEST_F(DuctClassification, TradeKeysToCodes)
{
    struct Case {
        const wchar_t* trade;
        const wchar_t* group;
        const wchar_t* kind;
        const wchar_t* sub;
        bool known;
        int codes[4];
    };
    // The trade is a gate: with "LROHR" or the lower-case "lkanal" the call fails and leaves the
    // four codes alone. Behind the gate each key is looked up separately and an unknown one
    // becomes -1, so "kanal" loses the group but still yields 201 and 1801. Matching is
    // case-sensitive.
    const Case cases[] = {
        {L"LROHR", L"KANAL", L"L_KANAL", L"L_RUND_R", false, {9, 9, 9, 9}},
        {L"lkanal", L"KANAL", L"L_KANAL", L"L_RUND_R", false, {9, 9, 9, 9}},
        {L"LKANAL", L"NIX", L"L_NIX", L"L_NIX", true, {2, -1, -1, -1}},
        {L"LKANAL", L"KANAL", L"L_ETAGE", L"L_RUND_DE", true, {2, 1000, 5, 115}},
        {L"LKANAL", L"BTSONST", L"L_SCHALLDAEMPFER", L"L_KULISSENSCHALLDAEMPFER", true, {2, 100000, 103, 1101}},
        {L"LKANAL", L"GGERAET", L"L_DECKEL", L"L_RECHTECK_DN", true, {2, 100, 12, 23}},
        {L"LKANAL", L"kanal", L"L_AUSGANG", L"L_STRANGAUSGANG", true, {2, -1, 201, 1801}},
    };
    for (const Case& c : cases) {
        // The 9 is no code of any expected result, so an untouched output differs from one set to
        // -1.
        int codes[4] = {9, 9, 9, 9};
        EXPECT_EQ(dravikTypeInfoFromTags(c.trade, c.group, c.kind, c.sub, codes[0], codes[1], codes[2], codes[3]),
                  c.known);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(codes[i], c.codes[i]) << c.trade << " " << c.sub << " " << i;
    }
}

// Every IFC entity, type and predefined type the callback writes exists in web-ifc's IFC2X3 and
// IFC4 schemas (names compared ignoring case). Needs node and web-ifc in build/node.
TEST_F(DuctClassification, IfcNamesExistInTheIfc2x3AndIfc4Schemas)
{
    namespace fs = std::filesystem;
    const fs::path modules = fs::path(QEN_BINARY_DIR) / "node" / "node_modules";
    if (!fs::exists(modules / "web-ifc" / "package.json"))
        GTEST_SKIP() << "web-ifc is not installed in " << modules << " (scripts/setup.sh installs it with npm)";
    const char* node = nullptr;
    // The loop does not stop at the first hit, so /usr/local/bin/node wins when both exist.
    for (const char* candidate : {"/usr/bin/node", "/usr/local/bin/node"}) {
        if (fs::exists(candidate))
            node = candidate;
    }
    if (node == nullptr)
        GTEST_SKIP() << "node is not installed";

    // The set drops duplicates, since many types share the same three names.
    std::set<std::string> lines;
    // Each wide character is cut down to one char, which suits the plain ASCII names of IFC but
    // not the German kind words.
    auto narrow = [](const wchar_t* text) { return std::string(text, text + std::char_traits<wchar_t>::length(text)); };
    int count = 0;
    const dravikIfcRow* rows = dravikIfcRows(count);
    for (int i = 0; i < count; ++i) {
        const std::string head = narrow(rows[i].ifcEntity) + " " + narrow(rows[i].ifcType) + " ";
        // A row without a predefined type takes it from the end's profile at run time, so one line
        // is written for each of the three profiles.
        if (rows[i].predefinedType != nullptr)
            lines.insert(head + narrow(rows[i].predefinedType));
        else
            for (const char* profile : {".ROUND.", ".FLATOVAL.", ".RECTANGULAR."})
                lines.insert(head + profile);
    }
    // Duct parts are asked through the callback, because their names can differ from the table's
    // rows.
    for (int typ : {1, 2, 5, 9, 15, 17, 19, 100, 101, 102}) {
        qenDbDuct duct;
        duct.setBauteilTyp(typ);
        const Answer a = classify(&duct);
        lines.insert(narrow(a.entity.GetString()) + " " + narrow(a.type.GetString()) + " " +
                     narrow(a.predefined.GetString()));
    }
    const fs::path list = qentest::testPath("ifc-names.txt");
    {
        // The inner block closes the stream, and so flushes it, before the child process opens the
        // file.
        std::ofstream out(list);
        for (const std::string& line : lines)
            out << line << "\n";
    }
    const std::string script = std::string(QEN_SOURCE_DIR) + "/dravik/tests/ifc/check-ifc-names.js";
    const std::string nodePath = "NODE_PATH=" + modules.string();
    std::vector<std::string> args = {node, script, list.string()};
    std::vector<char*> argv;
    // argv only points into the strings of args, so args must neither grow nor be destroyed before
    // the spawn.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // posix_spawn finds the end of both arrays by their null pointer.
    argv.push_back(nullptr);
    // The child gets these two variables and nothing of the test's own environment; NODE_PATH lets
    // node find web-ifc outside the script's folder.
    std::vector<std::string> env = {nodePath, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 is success, and it takes the path as it
    // stands without searching PATH.
    ASSERT_EQ(posix_spawn(&pid, node, nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only after a normal exit; a child ended by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "names missing from the schemas (see the output above)";
    // Keeps the test from passing on a list that is nearly empty.
    EXPECT_GE(lines.size(), 20u);
}
