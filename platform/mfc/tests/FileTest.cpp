/*
 * Tests of text and binary files against real files in the test directory. Text is written through
 * CStdioFile and compared as raw bytes, then read back, while CFile is tried with Windows paths
 * and with a file that does not exist.
 */
#include <mfc/CStdioFile.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

CString testFile(const char* name)
{
    return CString(qentest::testPath(name).string().c_str());
}

TEST(CStdioFile, WritesAndReadsLinesInUtf8AndCp1252)
{
    struct Case {
        UINT codePage;
        const char* bytes;
    };
    // The literals are split before the "e" because a hex escape would otherwise take it in as a
    // further digit. The written "\n" is expected as "\r\n" on disk.
    const Case cases[] = {
        {CP_UTF8, "Gr\xC3\xB6\xC3\x9F" "e\r\nzwei\r\n"},
        {1252, "Gr\xF6\xDF" "e\r\nzwei\r\n"},
    };
    for (const Case& c : cases) {
        const CString path = testFile("lines.txt");
        {
            CStdioFile out;
            ASSERT_TRUE(out.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
            // The code page has to be set before the first write, and to the same value for
            // reading, since it decides how "ö" and "ß" are encoded.
            out.SetCodePage(c.codePage);
            out.WriteString(L"Größe\n");
            out.WriteString(L"zwei\n");
            out.Close();
        }
        EXPECT_EQ(qentest::readFile(qentest::testPath("lines.txt")), c.bytes);

        CStdioFile in(path, CFile::modeRead);
        in.SetCodePage(c.codePage);
        std::vector<CString> lines;
        CString line;
        while (in.ReadString(line))
            lines.push_back(line);
        EXPECT_EQ(lines, (std::vector<CString>{L"Größe", L"zwei"}));
    }
}

TEST(CStdioFile, ReadStringSkipsTheByteOrderMarkAndSplitsLongLines)
{
    qentest::writeFile("bom.txt", "\xEF\xBB\xBF" "abcdef\nlast");
    CStdioFile in;
    ASSERT_TRUE(in.Open(testFile("bom.txt"), CFile::modeRead));
    // Room for three characters and the terminator, so "abcdef" and its line end come back as
    // "abc", "def" and "\n".
    wchar_t buffer[4];
    std::vector<std::wstring> parts;
    while (in.ReadString(buffer, 4))
        parts.push_back(buffer);
    EXPECT_EQ(parts, (std::vector<std::wstring>{L"abc", L"def", L"\n", L"las", L"t"}));
}

TEST(CFile, WindowsPathsAndErrors)
{
    // "C:\..." lands below the test's drive root.
    std::filesystem::create_directories(qentest::testPath("drive/Data"));
    {
        CFile f(L"C:\\Data\\bin.dat", CFile::modeCreate | CFile::modeReadWrite);
        const char data[] = {1, 2, 3, 4};
        f.Write(data, 4);
        EXPECT_EQ(f.GetLength(), 4u);
        f.SeekToBegin();
        char back[8] = {};
        // Eight bytes are requested but only four exist; the short count is the result, not an
        // error.
        EXPECT_EQ(f.Read(back, 8), 4u);
        EXPECT_EQ(back[3], 4);
        EXPECT_STREQ(f.GetFileName(), L"bin.dat");
    }
    // The file object was closed at the end of its scope, so its data is on disk by now.
    EXPECT_EQ(qentest::readFile(qentest::testPath("drive/Data/bin.dat")).size(), 4u);

    CFile missing;
    CFileException error;
    EXPECT_FALSE(missing.Open(L"C:\\Data\\none.dat", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_STREQ(error.m_strFileName, L"C:\\Data\\none.dat");
    try {
        CFile thrown(L"C:\\Data\\none.dat", CFile::modeRead);
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

}  // namespace
