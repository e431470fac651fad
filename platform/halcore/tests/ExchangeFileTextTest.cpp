// Readers and writers of whole texts: code pages, the exchange-file mode, replacing a file only
// once the new text is written.
#include <halcore/qenStrUtil.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Keeps the host form of the path, without turning it into a Windows path.
CString pathOf(const std::filesystem::path& p)
{
    return CString(p.wstring().c_str());
}

}  // namespace

TEST(ExchangeFileText, ReadsCodePage1252AndUnicodeMarks)
{
    // The literal is split after \xDF because the e that follows is a hex digit and would be read
    // as part of the escape.
    const auto ansi = qentest::writeFile("ansi.txt", "Gr\xF6\xDF" "e\r\nzwei\n");
    CString text;
    ASSERT_TRUE(qenStrUtil::readStringBufferFromFile(text, pathOf(ansi), 1252, false));
    EXPECT_EQ(text, CString(L"Gr\u00F6\u00DFe\r\nzwei\n"));

    CStringArray lines;
    ASSERT_TRUE(qenStrUtil::readStringlistFromFile(lines, pathOf(ansi), 1252));
    // CR LF and a lone LF each end a line, and the line end after zwei opens no third, empty line.
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_EQ(lines[0], CString(L"Gr\u00F6\u00DFe"));
    EXPECT_EQ(lines[1], CString(L"zwei"));

    // A mark decides when asked to; without the flag every byte goes through the code page.
    const auto marked = qentest::writeFile("marked.txt", "\xEF\xBB\xBF\xC3\xA4");
    ASSERT_TRUE(qenStrUtil::readStringBufferFromFile(text, pathOf(marked), 1252, true));
    EXPECT_EQ(text, CString(L"\u00E4"));
    // Five bytes become five characters here, while above the three mark bytes were dropped and C3
    // A4 was decoded as the single U+00E4.
    ASSERT_TRUE(qenStrUtil::readStringBufferFromFile(text, pathOf(marked), 1252, false));
    EXPECT_EQ(text, CString(L"\u00EF\u00BB\u00BF\u00C3\u00A4"));

    // Filled beforehand to show that a failed read empties the text.
    text = L"old";
    EXPECT_FALSE(qenStrUtil::readStringBufferFromFile(text, pathOf(qentest::testDir() / "missing.txt"), 1252, false));
    EXPECT_TRUE(text.IsEmpty());
    CStringList list;
    EXPECT_FALSE(qenStrUtil::readStringlistFromFile(list, pathOf(qentest::testDir() / "missing.txt"), 1252));
}

TEST(ExchangeFileText, ExchangeModeWritesUtf8WithCrLf)
{
    const auto file = qentest::testPath("out.ifc");
    CStringList lines;
    lines.AddTail(CString(L"ISO-10303-21;"));
    lines.AddTail(CString(L"#1 = IFCLABEL('\u00E4');"));
    ASSERT_TRUE(qenStrUtil::writeStringlistToFile(pathOf(file), lines, qenStrUtil::ExchangeFileMode));
    EXPECT_EQ(qentest::readFile(file), "ISO-10303-21;\r\n#1 = IFCLABEL('\xC3\xA4');\r\n");

    const auto json = qentest::testPath("out.json");
    // The lone LF becomes CR LF, and the CR LF already there is not doubled.
    ASSERT_TRUE(qenStrUtil::writeStringBufferToFile(pathOf(json), L"{\n}\r\n", true, qenStrUtil::ExchangeFileMode, false));
    EXPECT_EQ(qentest::readFile(json), "{\r\n}\r\n");
    // Not overwriting refuses an existing file and leaves it.
    EXPECT_FALSE(qenStrUtil::writeStringBufferToFile(pathOf(json), L"x", false, qenStrUtil::ExchangeFileMode, false));
    EXPECT_EQ(qentest::readFile(json), "{\r\n}\r\n");
    // With the last argument set, the text goes behind the old content, and 1252 writes U+00E4 as
    // the single byte E4 where the exchange mode wrote two.
    ASSERT_TRUE(qenStrUtil::writeStringBufferToFile(pathOf(json), L"\u00E4", true, 1252, true));
    EXPECT_EQ(qentest::readFile(json), "{\r\n}\r\n\xE4");
}

TEST(ExchangeFileText, FailedWriteKeepsTheOldFile)
{
    const auto dir = qentest::testPath("ro");
    std::filesystem::create_directories(dir);
    // The file itself keeps its permissions; the folder loses write permission, so a writer that
    // first creates a new file beside the old one has to fail.
    const auto file = qentest::writeFile("ro/keep.txt", "old\n");
    ::chmod(dir.c_str(), 0555);
    CStringArray lines;
    lines.Add(CString(L"new"));
    const bool written = qenStrUtil::writeStringlistToFile(pathOf(file), lines, qenStrUtil::ExchangeFileMode);
    ::chmod(dir.c_str(), 0755);
    // Root ignores the permission bits, so the write may succeed for it, and failure is required
    // of other users only.
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
    }
    if (!written) {
        EXPECT_EQ(qentest::readFile(file), "old\n");
    }
    // A folder that does not exist cannot take a file.
    EXPECT_FALSE(qenStrUtil::writeStringlistToFile(pathOf(qentest::testDir() / "no" / "such.txt"), lines,
                                                   qenStrUtil::ExchangeFileMode));
}

TEST(ExchangeFileText, IsEmpty)
{
    EXPECT_TRUE(qenStrUtil::IsEmpty(static_cast<const wchar_t*>(nullptr)));
    EXPECT_TRUE(qenStrUtil::IsEmpty(L""));
    EXPECT_FALSE(qenStrUtil::IsEmpty(L"LoggingOutput"));
    EXPECT_TRUE(qenStrUtil::IsEmpty(CString()));
}
