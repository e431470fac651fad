// The line list of the IFC and STEP files against the list writer it replaces: the same bytes
// on disk for every kind of line, the lines read back as added; and the vertex keys of the
// shared-item table, by point and by text alike.
#include "corvex/ifcexport/ifcLineList.h"
#include "corvex/ifcexport/ifcSharedItemTable.h"
#include "corvex/threejs/ThreeJsModel.h"

#include <halcore/qenStrUtil.h>
#include <mfc/CStringList.h>
#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps line ends as they are on disk, which a byte comparison needs. A file that does
// not open gives an empty string.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Goes through the wide form of the path, so characters outside ASCII are not lost on the way.
CString pathOf(const std::filesystem::path& p) { return CString(p.wstring().c_str()); }

// What the list writer makes of the lines.
std::string listWriterBytes(const std::vector<std::wstring>& lines)
{
    // The result is the reference for the other tests. The file has a fixed name and is written
    // anew by each call. The check below is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    CStringList list;
    for (const std::wstring& line : lines)
        list.AddTail(CString(line));
    const std::filesystem::path path = qentest::testDir() / "list-writer.txt";
    EXPECT_TRUE(qenStrUtil::writeStringlistToFile(pathOf(path), list, qenStrUtil::ExchangeFileMode));
    return fileBytes(path);
}

}  // namespace

// Sends each case through both writers and compares three things: the file on disk, the bytes held
// in memory and the lines read back. The reference comes from the list writer at run time, so no
// expected bytes are spelled out here.
TEST(ExchangeLineList, WritesWhatTheListWriterWritesAndGivesTheLinesBack)
{
    // The cases cover no line at all, a single line, a head with breaks inside it, an empty line,
    // text outside ASCII, and breaks at the start, in the middle and at the end of a line.
    const std::vector<std::vector<std::wstring>> cases = {
        {},
        {L"ISO-10303-21;"},
        {L"ISO-10303-21;\nHEADER;\r\nFILE_NAME('x');\n", L"#100 = IFCCARTESIANPOINT((0.000000,1.000000,-2.500000));",
         L"", L"END-ISO-10303-21;"},
        {L"head", L"#1 = IFCLABEL('Gr\u00FC\u00DFe \u20AC');", L"plain", L"\u6F22\u5B57 \U0001F600"},
        {L"head", L"a\nb", L"\nlead", L"trail\n", L"c\r\nd", L"\r", L"x\n\ny", L"ok"},
    };
    const std::filesystem::path path = qentest::testDir() / "line-list.txt";
    for (const auto& lines : cases) {
        ifcLineList list;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Plain lines also as bytes, as the writers of the geometry add them.
            const bool plain = i > 0 && lines[i].find_first_of(L"\n") == std::wstring::npos &&
                               std::all_of(lines[i].begin(), lines[i].end(), [](wchar_t c) { return c < 0x80; });
            if (plain && i % 2 == 1)
                list.AddTail(std::string_view(std::string(lines[i].begin(), lines[i].end())));
            else
                list.AddTail(CString(lines[i]));
        }
        // A line with breaks inside it still counts as one line.
        ASSERT_EQ(list.GetCount(), static_cast<INT_PTR>(lines.size()));
        ASSERT_TRUE(list.writeToFile(pathOf(path)));
        EXPECT_EQ(fileBytes(path), listWriterBytes(lines)) << lines.size() << " lines";
        EXPECT_EQ(list.bytes(), fileBytes(path));
        std::vector<std::wstring> back;
        // GetNext sets the position to null after the last line; an empty list starts with null,
        // so the loop body does not run.
        for (POSITION pos = list.GetHeadPosition(); pos;)
            back.push_back(list.GetNext(pos).str());
        EXPECT_EQ(back, lines);
    }
}

TEST(ExchangeLineList, HeadAndTailChangeAsTheWriterUndoesAFailedWrite)
{
    ifcLineList list;
    list.AddTail(CString(L"head 'VAR_FILENAME'"));
    list.AddTail(std::string_view("#100 = A;"));
    list.AddTail(CString(L"#101 = B('\u00E4\nx');"));
    // Kept so that the undoing below can be checked byte for byte.
    const std::string before = list.bytes();
    // The new name is three characters shorter than the old one, so replacing the head must not
    // disturb the lines behind it.
    list.SetHead(CString(L"head 'named.ifc'"));
    list.AddTail(std::string_view("ENDSEC;"));
    list.AddTail(std::string_view("END-ISO-10303-21;"));
    EXPECT_EQ(list.GetHead(), L"head 'named.ifc'");
    EXPECT_EQ(list.GetTail(), L"END-ISO-10303-21;");
    EXPECT_EQ(list.bytes(), listWriterBytes({L"head 'named.ifc'", L"#100 = A;", L"#101 = B('\u00E4\nx');", L"ENDSEC;",
                                             L"END-ISO-10303-21;"}));
    // The two closing lines go in the reverse order of their adding; with the old head restored
    // the list must be as it was before.
    list.RemoveTail();
    list.RemoveTail();
    list.SetHead(CString(L"head 'VAR_FILENAME'"));
    EXPECT_EQ(list.bytes(), before);
    EXPECT_EQ(list.GetTail(), L"#101 = B('\u00E4\nx');");
    // The line removed here contains a break, so the whole of it has to go, not just the part
    // after the break; the tail is then the line #100.
    list.RemoveTail();
    EXPECT_EQ(list.GetTail(), L"#100 = A;");
    // A file that cannot be written leaves no file and says so.
    EXPECT_FALSE(list.writeToFile(pathOf(qentest::testDir() / "no" / "such" / "x.ifc")));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(ExchangeLineList, PointsAreKeyedAsTheirTextIs)
{
    // The values lie around the rounding of the last printed decimal, carry signed zeros, or reach
    // the limits of double, where the text is very long or shows zeros only.
    const AcGePoint3d points[] = {
        {0, 0, 0},          {-0.0, 0, -0.0},          {1e-7, -1e-7, 4e-7},       {0.0000005, 0.0000015, -0.0000025},
        {1.5, 2.25, -3.75}, {123456.7890125, 1, 2},   {1e12, -1e15, 3.3e-300},   {DBL_MAX, -DBL_MAX, DBL_MIN},
        {0.1 + 0.2, 0.3, 1}, {1000.0000004, 1000, 0}, {-123.4564999, 9.99999949, 1},
    };
    ifcSharedItemTable byText, byPoint;
    int number = 100;
    for (const AcGePoint3d& p : points) {
        // Counts on for points already known too, so a number may be left out, but both tables
        // store the same number for the same point. The first one is 101; 0 has to stay unused
        // because the lookups answer it for an unknown point.
        ++number;
        if (byText.find(ifcSharedItemTable::pointKey(p)) == 0)
            byText.set(ifcSharedItemTable::pointKey(p), number);
        if (byPoint.findPoint(p) == 0)
            byPoint.setPoint(p, number);
    }
    ASSERT_EQ(byText.size(), byPoint.size());
    for (const AcGePoint3d& p : points) {
        EXPECT_EQ(byPoint.findPoint(p), byText.find(ifcSharedItemTable::pointKey(p)));
        // A point entered by its text is found by the point, and the other way round.
        EXPECT_EQ(byText.findPoint(p), byText.find(ifcSharedItemTable::pointKey(p)));
        EXPECT_EQ(byPoint.find(ifcSharedItemTable::pointKey(p)), byPoint.findPoint(p));
    }
    // Points whose texts agree are one entry; the 0 and the -0 are not.
    EXPECT_EQ(byPoint.findPoint({1e-7, -1e-7, 4e-7}), byPoint.findPoint({0, -0.0, 0}));
    EXPECT_NE(byPoint.findPoint({0, 0, 0}), byPoint.findPoint({-0.0, 0, -0.0}));
    EXPECT_EQ(byPoint.findPoint({7, 7, 7}), 0);
}

TEST(ExchangeLineList, ThreeJsBytesAreTheTextAsTheExchangeWriterConvertsIt)
{
    ThreeJsModel model;
    // The umlaut, the quotes and the line break in the name put both the escaping and the encoding
    // to the test.
    model.addConnectionPoint(AcGePoint3d(1, 2, 3), L"St\u00FCtze \"A\"\n", AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    const AcGePoint3d quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0.25}};
    model.useColourMaterial(0x336699);
    model.addQuad(quad, AcGeVector3d::kZAxis);
    const AcGePoint3d ribbon[3] = {{0, 0, 0}, {10, 0, 0}, {10, 5, -1e-7}};
    model.addCrossedRibbons(3, ribbon, 0.5);
    const AcGeVector3d normals[3] = {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis};
    model.addTriangleWithVertexNormals(quad, normals);
    // A model without content must agree with the reference as well.
    const ThreeJsModel empty;
    const ThreeJsModel* subjects[] = {&model, &empty};
    for (const ThreeJsModel* subjectOf : subjects) {
        const ThreeJsModel& subject = *subjectOf;
        const std::filesystem::path path = qentest::testDir() / "model.json";
        // The text written by the general buffer writer is the reference for jsonBytes. writeJson
        // then overwrites the same path, so the second comparison checks the file it made itself.
        ASSERT_TRUE(qenStrUtil::writeStringBufferToFile(pathOf(path), subject.jsonText(L"Pl\u00E4n.dwg"), true,
                                                        qenStrUtil::ExchangeFileMode, false));
        EXPECT_EQ(subject.jsonBytes(L"Pl\u00E4n.dwg"), fileBytes(path));
        ASSERT_TRUE(subject.writeJson(pathOf(path), L"Pl\u00E4n.dwg"));
        EXPECT_EQ(subject.jsonBytes(L"Pl\u00E4n.dwg"), fileBytes(path));
    }
}
