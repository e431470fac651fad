// Damaged IFC texts: each reads as false or its instances as null, without crash or hang (each
// case runs against a generous time limit that only a hang exceeds).
#include "IfcReaderTestSupport.h"

#include "corvex/ifcimport/IfcParser.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"

#include <qentest/TestEnv.h>

#include <chrono>
#include <future>
#include <random>

namespace {

constexpr auto kHangLimit = std::chrono::seconds(60);

const std::wstring kHead = L"ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n";
const std::wstring kTail = L"ENDSEC;\nEND-ISO-10303-21;\n";

// Runs f against the time limit; its answer.
template <class F>
bool inTime(F&& f)
{
    auto done = std::async(std::launch::async, std::forward<F>(f));
    EXPECT_EQ(done.wait_for(kHangLimit), std::future_status::ready);
    return done.get();
}

// Reads the text and asks for every instance; the answer of readText.
bool readAndAskAll(const std::wstring& text, IfcFileModel& model)
{
    return inTime([&] {
        const bool ok = model.readText(text);
        for (const int id : model.instanceNumbers())
            model.getInstance(id);
        return ok;
    });
}

void askAll(IfcFileModel& model)
{
    inTime([&] {
        for (const int id : model.instanceNumbers())
            model.getInstance(id);
        return true;
    });
}

}  // namespace

TEST(IfcDamagedFilesTest, CutOrUnclosedTextsReadFalse)
{
    const std::wstring whole = kHead + L"#1=IFCMATERIAL('Beton');\n#2=IFCMATERIAL('Holz');\n" + kTail;
    struct Case {
        const char* what;
        std::wstring text;
        int statements;
    };
    const std::vector<Case> cases = {
        {"truncated", whole.substr(0, whole.find(L"#2=") + 10), 1},
        {"no ENDSEC", kHead + L"#1=IFCMATERIAL('Beton');\n#2=IFCMATERIAL('Holz');\nEND-ISO-10303-21;\n", 2},
        {"open string", kHead + L"#1=IFCMATERIAL('Beton);\n#2=IFCMATERIAL('Holz');\n" + kTail, 0},
        {"open comment", kHead + L"#1=IFCMATERIAL('Beton');\n/* #2=IFCMATERIAL('Holz');\n" + kTail, 1},
        {"no data section", L"ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n", 0},
        {"empty", L"", 0},
    };
    for (const Case& c : cases) {
        IfcFileModel model;
        EXPECT_FALSE(readAndAskAll(c.text, model)) << c.what;
        EXPECT_EQ(model.statementCount(), c.statements) << c.what;
    }
}

TEST(IfcDamagedFilesTest, BinaryNoiseReadsFalse)
{
    std::mt19937 random(7);
    std::wstring noise;
    for (int i = 0; i < 200000; ++i)
        noise += static_cast<wchar_t>(random() % 256);
    IfcFileModel model;
    EXPECT_FALSE(readAndAskAll(noise, model));
    IfcParser parser;
    EXPECT_EQ(parser.parseText(kHead + noise + kTail, {}), nullptr);

    // The same bytes as a file, NUL bytes and all.
    std::string bytes;
    for (const wchar_t c : noise)
        bytes += static_cast<char>(c);
    const auto path = qentest::writeFile("noise.ifc", bytes);
    IfcParser fromFile;
    EXPECT_TRUE(inTime([&] { return fromFile.parse(CString(path.wstring().c_str()), {}) == nullptr; }));
}

TEST(IfcDamagedFilesTest, ReferenceCyclesGiveNullAndALogLine)
{
    IfcWorkflowLogger::GetInstance().ClearEntries();
    IfcFileModel model;
    ASSERT_TRUE(model.readText(
        kHead +
            // A placement relative to itself, through a second one.
            L"#1=IFCLOCALPLACEMENT(#2,#5);\n#2=IFCLOCALPLACEMENT(#1,#5);\n#5=IFCAXIS2PLACEMENT3D(#6,$,$);\n"
            L"#6=IFCCARTESIANPOINT((0.,0.,0.));\n"
            // A representation map whose representation holds its own mapped item.
            L"#10=IFCREPRESENTATIONMAP(#5,#11);\n#11=IFCSHAPEREPRESENTATION(#99,'Body','MappedRepresentation',(#12));\n"
            L"#12=IFCMAPPEDITEM(#10,$);\n"
            // A wall whose placement is the cycle: no record for it either.
            L"#20=IFCWALL('w',$,$,$,$,#1,$,$);\n#21=IFCLOCALPLACEMENT($,#5);\n" +
            kTail));
    // The wall first: the cycle is met while it is parsed.
    EXPECT_EQ(model.getInstance(20), nullptr);
    EXPECT_EQ(model.getInstance(1), nullptr);
    EXPECT_EQ(model.getInstance(2), nullptr);
    EXPECT_EQ(model.getInstance(10), nullptr);
    EXPECT_EQ(model.getInstance(12), nullptr);
    EXPECT_NE(model.getInstance(21), nullptr);
    EXPECT_NE(model.getInstance(5), nullptr);
    EXPECT_GE(ifcLogCount(L"ERROR", L"Reference cycle"), 2);
    askAll(model);
}

TEST(IfcDamagedFilesTest, AVeryDeepChainGivesNullWithoutDeepRecursion)
{
    IfcWorkflowLogger::GetInstance().ClearEntries();
    std::wstring text = kHead + L"#1=IFCAXIS2PLACEMENT3D(#2,$,$);\n#2=IFCCARTESIANPOINT((0.,0.,0.));\n"
                                L"#10=IFCLOCALPLACEMENT($,#1);\n";
    const int depth = 100000;
    for (int i = 1; i < depth; ++i)
        text += L"#" + std::to_wstring(10 + i) + L"=IFCLOCALPLACEMENT(#" + std::to_wstring(9 + i) + L",#1);\n";
    text += L"#5=IFCBUILDINGSTOREY('s',$,$,$,$,#" + std::to_wstring(9 + depth) + L",$,$,.ELEMENT.,$);\n" + kTail;
    IfcFileModel model;
    ASSERT_TRUE(inTime([&] { return model.readText(text); }));
    // The storey on top of the chain first: too deep.
    EXPECT_EQ(model.getInstance(5), nullptr);
    EXPECT_EQ(model.getInstance(9 + depth), nullptr);
    EXPECT_GE(ifcLogCount(L"ERROR", L"Reference chain too deep"), 1);
    // A placement within the depth limit of the root reads.
    auto* near = dynamic_cast<IfcLocalPlacement*>(model.getInstance(10 + IfcFileModel::kMaxReferenceDepth / 2));
    EXPECT_NE(near, nullptr);
    askAll(model);
}

TEST(IfcDamagedFilesTest, ATenMegabyteStatementReadsWithoutHarm)
{
    std::wstring big = L"#1=IFCPROPERTYSINGLEVALUE('";
    big.append(10 * 1024 * 1024, L'x');
    big += L"',$,IFCLABEL(";
    big.append(100000, L'(');
    big += L"),$);\n";
    std::wstring list = L"#2=IFCUNITASSIGNMENT((";
    for (int i = 0; i < 200000; ++i)
        list += L"#3,";
    list += L"#3));\n#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n";
    IfcFileModel model;
    ASSERT_TRUE(readAndAskAll(kHead + big + list + kTail, model));
    EXPECT_EQ(model.statementCount(), 3);
    EXPECT_NE(model.getInstance(2), nullptr);
}
