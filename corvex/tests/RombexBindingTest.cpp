// The analysis library as Corvex binds it: a room in six components analysed from the drawing,
// copies and JSON that answer alike, the JSON kept in the drawing read by Python, and a missing
// library whose every call answers 0.
#include "SpaceBoundaryFixture.h"

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/UiService.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// POSIX leaves the declaration of this variable to the program. The missing-library test copies it
// to build the child's environment.
extern char** environ;

namespace {

// Its presence in the environment, whatever its value, tells the test that it runs as the child.
constexpr const char* kChildFlag = "QEN_ROMBEX_MISSING_CHILD";

class RombexBindingTest : public SpaceBoundaryTest {
protected:
    // A 4000 x 5000 x 3000 room enclosed by two slabs and four walls; its label names it
    // roomName.
    void roomInSixComponents(const wchar_t* guid, const wchar_t* roomName)
    {
        // The components touch the room without a gap: the slabs end at z = 0 and begin at z =
        // 3000, and the walls stand outside the room's four sides. Moving one box means moving its
        // neighbours, or the six single segments expected below are lost.
        space(guid, {0, 0, 0}, {4000, 5000, 3000}, roomName);
        ifcBox(L"IFCSLAB()", L"Slab_below", {0, 0, -300}, {4000, 5000, 0});
        ifcBox(L"IFCSLAB()", L"Slab_above", {0, 0, 3000}, {4000, 5000, 3300});
        struct Wall {
            const wchar_t* guid;
            AcGePoint3d lo, hi;
            const wchar_t* normal;
        };
        // Opposite walls share one normal, the axis of their 240 thickness, so it does not say
        // which side the room is on.
        const Wall walls[] = {{L"Wall_S", {0, -240, 0}, {4000, 0, 3000}, L"0;1;0;"},
                              {L"Wall_N", {0, 5000, 0}, {4000, 5240, 3000}, L"0;1;0;"},
                              {L"Wall_W", {-240, 0, 0}, {0, 5000, 3000}, L"1;0;0;"},
                              {L"Wall_E", {4000, 0, 0}, {4240, 5000, 3000}, L"1;0;0;"}};
        for (const Wall& w : walls)
            setVar(ifcBox(L"IFCWALL()", w.guid, w.lo, w.hi), L"normal", w.normal);
    }

    // Exports the drawing, analyses it and hands the analysis to the result.
    static bool analyse(BoundaryExporterImpl& exporter, RombexAnalyseResult& result)
    {
        // The order counts: the exporter knows the result before the export, the boundary
        // properties follow the export, and the analysis reads what both have put into the
        // exporter's objects.
        exporter.setAnalyseResult(&result);
        if (!exporter.exportAllObjects())
            return false;
        exporter.addBoundaryProperties();
        // The input holds plain handles from the exporter's wrappers, so the exporter has to live
        // until the analysis returns.
        RombexAnalysisInput input{exporter.settings().data(), exporter.rooms().get(), exporter.components().get(),
                                  exporter.container().get(), nullptr};
        const RombexAnalysisResult out = RBX::lib::rombex_analyzeRoomsAndComponents(&input);
        RBX::RoomsPartitionWrapper geometry(out.geometry), partition(out.properties);
        if (!geometry || !partition)
            return false;
        // The GUID and space maps have to come from the same exporter as the analysed objects,
        // since the partition refers to components and spaces by the indices given there.
        result.setAnalysisResult(geometry, partition, exporter.componentGuids(), exporter.roomIndices());
        return true;
    }

    // Walks from the space through its boundaries to their faces and lists one category per face.
    // An unknown GUID makes at() throw, which fails the test.
    static std::vector<int> categories(const RombexAnalyseResult& result, const CString& guid)
    {
        std::vector<int> out;
        const int s = result.spaceIndexByGuid().at(guid);
        for (int b : list(RBX::lib::rombex_getRombexIndices(result.partition().get(), s)))
            for (int f : list(RBX::lib::rombex_getBoundaryFacesIndices(result.partition().get(), b)))
                out.push_back(RBX::lib::rombex_getFacePropertyRoomSegmentCategory(result.partition().get(), f).value);
        return out;
    }
};

TEST_F(RombexBindingTest, ARoomInSixComponentsGivesSixOneComponentSegmentsItsFloorAreaAndVolume)
{
    roomInSixComponents(L"Raum_1", L"Wohnen");
    BoundaryExporterImpl exporter(1.0);
    RombexAnalyseResult result;
    ASSERT_TRUE(analyse(exporter, result));
    // Each component is counted as a space of the components object: two slabs and four walls.
    EXPECT_EQ(spaces(exporter.components()), 6);
    // The round brackets make a vector of six tens; braces would make the two values 6 and 10.
    EXPECT_EQ(categories(result, L"Raum_1"), std::vector<int>(6, 10));

    std::vector<BoundaryExporterData::Boundary> boundaries;
    ASSERT_TRUE(result.collectGeometryOfSpaceObject(L"Raum_1", {}, boundaries));
    ASSERT_EQ(boundaries.size(), 6u);
    // A set makes the check independent of the boundaries' order. Six boundaries and six different
    // names together mean that each component lies behind exactly one of them.
    std::set<CString> behind;
    for (const auto& b : boundaries) {
        ASSERT_EQ(b.size(), 1u);
        behind.insert(b[0].componentGuid);
        ASSERT_EQ(b[0].geometryFaces.size(), 1u);
        EXPECT_EQ(b[0].geometryFaces[0].outline.length(), 4);
    }
    EXPECT_EQ(behind, (std::set<CString>{L"Slab_below", L"Slab_above", L"Wall_S", L"Wall_N", L"Wall_W", L"Wall_E"}));

    const int s = result.spaceIndexByGuid().at(L"Raum_1");
    const RombexAreaVariants floor = RBX::lib::rombex_getSpacePropertyFloorAreaVariants(result.partition().get(), s);
    ASSERT_TRUE(floor.valid);
    // 4000 x 5000 gives 2e7; with the height of 3000 the volume below is 6e10.
    EXPECT_NEAR(floor.variants[0].area, 2e7, 1e-3);
    const RombexDoubleList volume = RBX::lib::rombex_getSpacePropertyVolumeVariants(result.partition().get(), s);
    ASSERT_TRUE(volume.valid);
    EXPECT_NEAR(volume.values[0], 6e10, 1.0);
}

TEST_F(RombexBindingTest, CopiesAndTheJsonKeptInTheDrawingAnswerAlikeAndPythonReadsIt)
{
    // The umlaut in the GUID and the name takes the text through every conversion between wide
    // characters and the library's bytes.
    roomInSixComponents(L"Raum_ä", L"Küche");
    BoundaryExporterImpl exporter(1.0);
    RombexAnalyseResult result;
    ASSERT_TRUE(analyse(exporter, result));
    ASSERT_TRUE(result.serialiseAnalyseResult());

    RombexAnalyseResult read;
    ASSERT_TRUE(read.deserialiseAnalyseResult());
    const RBX::RoomsPartitionWrapper copy = result.getRoomsPartition();
    const RBX::RombexWrapper* readBack = &read.partition();
    const RBX::RombexWrapper* copied = &copy;
    for (const RBX::RombexWrapper* other : {readBack, copied}) {
        EXPECT_EQ(json(*other), json(result.partition()));
        // These two bytes are the UTF-8 form of the umlaut, written out so that the check does not
        // depend on the source file's encoding.
        EXPECT_EQ(guidOf(*other, 0), "Raum_\xc3\xa4");
    }
    EXPECT_EQ(categories(read, L"Raum_ä"), categories(result, L"Raum_ä"));
    std::vector<BoundaryExporterData::Boundary> a, b;
    ASSERT_TRUE(result.collectGeometryOfSpaceObject(L"Raum_ä", {}, a));
    ASSERT_TRUE(read.collectGeometryOfSpaceObject(L"Raum_ä", {}, b));
    // Equal sizes are asserted first because the loop indexes both lists together. Taking segment
    // 0 and geometry face 0 relies on this room having one of each per boundary.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i][0].componentGuid, b[i][0].componentGuid);
        const AcGePoint3dArray& pa = a[i][0].geometryFaces[0].outline;
        const AcGePoint3dArray& pb = b[i][0].geometryFaces[0].outline;
        ASSERT_EQ(pa.length(), pb.length());
        for (int k = 0; k < pa.length(); ++k)
            EXPECT_TRUE(pa[k].isEqualTo(pb[k]));
    }

    // The system's Python reads the stored text as JSON and finds the GUID.
    CString stored;
    ASSERT_TRUE(GetQeNtarVarsPtr()->get(L"RBX_AnalyseResultProperties", stored, eVarSaveDwg));
    const std::filesystem::path file = qentest::testPath("properties.json");
    {
        // Binary mode keeps the bytes as converted, and the end of the block closes the file
        // before Python opens it.
        std::ofstream out(file, std::ios::binary);
        const CStringA utf8(stored);
        out.write(utf8.GetString(), utf8.GetLength());
    }
    // Python prints the GUID with escapes, so the pipe carries plain ASCII and the result does not
    // hang on the locale: the umlaut arrives as the four characters \xe4.
    const std::string command = "/usr/bin/python3 -c \"import json,sys; d=json.load(open(sys.argv[1], encoding='utf-8')); "
                                "print(d['spaces'][0]['Guid'].encode('unicode_escape').decode())\" '" +
                                file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    // pclose waits for the command and returns its status; anything but 0 means that Python could
    // not read or print the text.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(std::string(buffer, n), "Raum_\\xe4\n");
}

// Run in a child process whose module folder lacks the library (see below).
TEST_F(RombexBindingTest, AMissingLibraryAnswersZeroForEveryCall)
{
    // The parent half builds a folder without the library and starts this same test there. A
    // process of its own is needed because a library already loaded here would go on answering.
    if (std::getenv(kChildFlag) == nullptr) {
        // The library folder again, without the analysis library: the child finds Corvex there.
        const std::filesystem::path lib = std::filesystem::path(QEN_BINARY_DIR) / "lib";
        const std::filesystem::path farm = qentest::testPath("lib");
        std::filesystem::create_directories(farm);
        for (const auto& file : std::filesystem::directory_iterator(lib))
            if (file.path().filename() != RBX::lib::kFileName)
                std::filesystem::create_symlink(file.path(), farm / file.path().filename());
        // The program runs from beside that folder too: a sanitizer's run-time opens libraries on
        // the program's behalf, by the program's own search path ($ORIGIN/../lib).
        const std::filesystem::path program = qentest::testPath("bin") / "corvex_tests";
        std::filesystem::create_directories(program.parent_path());
        // The link leads to the real file of the running program, wherever it was started from.
        const std::filesystem::path built = std::filesystem::read_symlink("/proc/self/exe");
        std::error_code linked;
        // A hard link makes the program's own folder the new one, which $ORIGIN then stands for; a
        // symbolic link would lead back to the built folder and its full lib. Across file systems
        // hard links fail, hence the copy.
        std::filesystem::create_hard_link(built, program, linked);
        if (linked)
            std::filesystem::copy_file(built, program);
        const std::string self = program.string();
        std::vector<std::string> env;
        // The old search path is left out, not just followed by a second entry, since which of two
        // entries of one name wins is not defined.
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("LD_LIBRARY_PATH=", 0) != 0)
                env.emplace_back(*e);
        env.push_back("LD_LIBRARY_PATH=" + farm.string());
        env.push_back(std::string(kChildFlag) + "=1");
        // The pointers refer into the strings of env, so they are collected after its last
        // push_back; a later one could move the strings. The list has to end with a null pointer.
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // The filter limits the child to this one test, and the flag in its environment then sends
        // it past this half.
        std::string filter = "--gtest_filter=RombexBindingTest.AMissingLibraryAnswersZeroForEveryCall";
        char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child ended by a signal has no exit code, so a normal exit is checked before the code
        // is read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed";
        return;
    }

    // Cleared so that the count below covers just the messages caused by the calls that follow.
    qenwin::UiService::instance().clear();
    EXPECT_EQ(RBX::lib::rombex_create(), nullptr);
    EXPECT_EQ(RBX::lib::rombex_getVersion(), 0);
    EXPECT_EQ(RBX::lib::rombex_addVertex(nullptr, 1, 2, 3), 0);
    EXPECT_EQ(RBX::lib::rombex_getSpacesIndices(nullptr).count, 0);
    EXPECT_EQ(RBX::lib::rombex_getFacePropertyNormal(nullptr, 0).valid, 0);
    EXPECT_EQ(RBX::lib::rombex_serialiseJSONFileFormat(nullptr).text, nullptr);
    const auto shown = qenwin::UiService::instance().messages();
    // Six different calls have gone to the library by now, so the single message shows that the
    // failed load is reported once and not per call.
    ASSERT_EQ(shown.size(), 1u) << "one report per missing library";
    EXPECT_NE(shown[0].text.find(L"Required program part Rombex_140x64.so cannot be found."), std::wstring::npos);

    roomInSixComponents(L"Raum_1", L"Wohnen");
    BoundaryExporterImpl exporter(1.0);
    // The layers above have to pass the failure on: the export reports false, and a result without
    // data writes no maps variable, so there is nothing to read back either.
    EXPECT_FALSE(exporter.exportAllObjects());
    RombexAnalyseResult result;
    EXPECT_FALSE(result.serialiseAnalyseResult());
    CString stored;
    EXPECT_FALSE(GetQeNtarVarsPtr()->get(L"RBX_AnalyseResultMaps", stored, eVarSaveDwg));
    EXPECT_FALSE(result.deserialiseAnalyseResult());
}

}  // namespace
