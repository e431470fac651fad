/*
 * Checks path handling in two layers. CFilePath and CDirPath take paths apart and join them as
 * text, so those cases need no files on disk. The localizer picks among files and folders that
 * exist, so its tests first write the variants. It follows QEN_LANGUAGE and QEN_HOST_EDITION at
 * each call; both belong to the process and are removed at the end of a test.
 */
#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CLocalizer.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

TEST(Paths, FileParts)
{
    const CFilePath p(L"C:\\Prog\\Data\\Block.Teil.dwg");
    EXPECT_EQ(p.GetFileName(), L"Block.Teil.dwg");
    // Only the last dot parts the extension, so "Block.Teil" stays whole.
    EXPECT_EQ(p.GetShortFileName(), L"Block.Teil");
    EXPECT_EQ(p.GetFileExt(), L"dwg");
    EXPECT_EQ(p.GetDirPath().GetPath(), L"C:\\Prog\\Data\\");
    EXPECT_TRUE(p.IsFileExt(L"DWG"));
    EXPECT_TRUE(p.IsFileExt(L".dwg"));
    EXPECT_FALSE(p.IsFileExt(L"dwt"));

    // The dot in the folder name must not be taken for the start of an extension.
    CFilePath q(L"/a.b/readme");
    EXPECT_EQ(q.GetFileExt(), L"");
    EXPECT_EQ(q.GetShortFileName(), L"readme");
    // Setting an extension adds one where none is, replaces one that is there and, when empty,
    // removes it with its dot.
    q.SetFileExt(L"dwg");
    EXPECT_EQ(q.GetPath(), L"/a.b/readme.dwg");
    q.SetFileExt(L".dwt");
    EXPECT_EQ(q.GetPath(), L"/a.b/readme.dwt");
    q.SetFileExt(L"");
    EXPECT_EQ(q.GetPath(), L"/a.b/readme");
    // A drive colon ends the folder part just as a separator does.
    EXPECT_EQ(CFilePath(L"C:x.dwg").GetFileName(), L"x.dwg");

    // A leading backslash is enough to be absolute, even without a drive. "C:b" is not, as it
    // depends on the current folder of that drive.
    const struct {
        const wchar_t* path;
        bool absolute;
    } cases[] = {{L"C:\\A\\b", true}, {L"c:/a", true}, {L"\\\\server\\share\\x", true}, {L"/tmp/x", true},
                 {L"\\A\\b", true},   {L"A\\b", false}, {L"C:b", false},                  {L"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CFilePath(c.path).IsAbsolute(), c.absolute) << CW2A(c.path).str();
}

TEST(Paths, Folders)
{
    const CDirPath dir(L"C:\\Temp");
    EXPECT_EQ(dir.GetPath(), L"C:\\Temp\\");
    EXPECT_EQ(dir.AppendFile(L"host\\dir\\f.dwg").GetPath(), L"C:\\Temp\\host\\dir\\f.dwg");
    // The leading separator of the file is dropped, so the joint has one and not two.
    EXPECT_EQ(dir.AppendFile(L"\\f.dwg").GetPath(), L"C:\\Temp\\f.dwg");
    // The separator added follows the style of the folder, here a slash.
    EXPECT_EQ(CDirPath(L"/tmp").AppendFile(L"x").GetPath(), L"/tmp/x");

    // Drive, share and file system roots are their own parents, and a single relative folder has
    // an empty one. A loop that climbs upwards must therefore stop when the path no longer changes
    // or becomes empty.
    const struct {
        const wchar_t* dir;
        const wchar_t* parent;
    } cases[] = {
        {L"C:\\A\\B\\", L"C:\\A\\"},
        {L"C:\\A\\B", L"C:\\A\\"},
        {L"C:\\A\\", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {L"\\\\srv\\share\\x\\", L"\\\\srv\\share\\"},
        {L"\\\\srv\\share\\", L"\\\\srv\\share\\"},
        {L"/a/b/", L"/a/"},
        {L"/", L"/"},
        {L"A\\B\\", L"A\\"},
        {L"A\\", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDirPath(c.dir).GetParentDirPath().GetPath(), c.parent) << CW2A(c.dir).str();
}

TEST(Paths, LocalizedFile)
{
    const auto base = qentest::writeFile("data/Daemmstoffe.tabelle", "de");
    qentest::writeFile("data/Daemmstoffe_EN.tabelle", "en");
    const CString path(base.c_str());
    CLocalizer* localizer = CLocalizer::instance();

    unsetenv("QEN_LANGUAGE");
    EXPECT_EQ(localizer->GetLocalizedFile(path), path);
    // The setting is in lower case, yet the file with "_EN" before its extension is found.
    setenv("QEN_LANGUAGE", "en", 1);
    EXPECT_EQ(localizer->GetLocalizedFile(path), CString((qentest::testDir() / "data/Daemmstoffe_EN.tabelle").c_str()));
    setenv("QEN_LANGUAGE", "FR", 1);
    // There is no "_FR" file, so the plain one is returned.
    EXPECT_EQ(localizer->GetLocalizedFile(path), path);
    // This file does not exist, and the second argument asks for an existing one, so the result is
    // empty instead of the name.
    EXPECT_EQ(localizer->GetLocalizedFile(path + L"x", true), L"");
    unsetenv("QEN_LANGUAGE");

    setenv("QEN_HOST_EDITION", "Partner", 1);
    EXPECT_EQ(localizer->GetVersionName(), L"Partner");
    unsetenv("QEN_HOST_EDITION");
    EXPECT_EQ(localizer->GetVersionName(), L"");
}

TEST(Paths, LocalizedFolderAndVersionVariants)
{
    namespace fs = std::filesystem;
    // Only the "_EN" folder is made; without a language the plain path comes back although nothing
    // exists there.
    fs::create_directories(qentest::testPath("data/Templates_EN"));
    const CString templates = CString((qentest::testDir() / "data/Templates").c_str()) + L"\\";
    const auto plain = qentest::writeFile("data/Default.dwt", "plain");
    qentest::writeFile("data/Default_EN.dwt", "en");
    qentest::writeFile("data/Default_Partner.dwt", "partner");
    qentest::writeFile("data/Default_Partner_EN.dwt", "partner en");
    const CString dir = CString((qentest::testDir() / "data").c_str()) + L"/";
    CLocalizer* localizer = CLocalizer::instance();

    unsetenv("QEN_LANGUAGE");
    unsetenv("QEN_HOST_EDITION");
    EXPECT_EQ(localizer->GetLocalizedDirPath(templates), templates);
    // The first flag lets the language take part, the second demands that the file exists; the
    // last two are the same in all calls here.
    EXPECT_EQ(localizer->GetLocalizedFileWithVersionName(dir + L"Default.dwt", true, false, true, true),
              CString(plain.c_str()));

    setenv("QEN_LANGUAGE", "en", 1);
    // The suffix goes before the closing separator: "Templates\" becomes "Templates_EN\".
    EXPECT_EQ(localizer->GetLocalizedDirPath(templates), templates.Left(templates.GetLength() - 1) + L"_EN\\");
    EXPECT_EQ(localizer->GetLocalizedDirPath(dir + L"Other\\"), dir + L"Other\\");
    EXPECT_EQ(localizer->GetLocalizedFileWithVersionName(dir + L"Default.dwt", true, false, true, true),
              dir + L"Default_EN.dwt");
    // Now all four files could match, and the one with both edition and language has to win.
    setenv("QEN_HOST_EDITION", "Partner", 1);
    EXPECT_EQ(localizer->GetLocalizedFileWithVersionName(dir + L"Default.dwt", true, false, true, true),
              dir + L"Default_Partner_EN.dwt");
    // The language is still set, but the flag leaves it out, so only the edition counts.
    EXPECT_EQ(localizer->GetLocalizedFileWithVersionName(dir + L"Default.dwt", false, false, true, true),
              dir + L"Default_Partner.dwt");
    // Nothing found: the file itself, or the empty text when it must exist.
    EXPECT_EQ(localizer->GetLocalizedFileWithVersionName(dir + L"None.dwt", true, false, true, true), dir + L"None.dwt");
    EXPECT_EQ(localizer->GetLocalizedFileWithVersionName(dir + L"None.dwt", true, true, true, true), L"");
    unsetenv("QEN_LANGUAGE");
    unsetenv("QEN_HOST_EDITION");
}

TEST(Paths, AppendSubDir)
{
    // Separators at either end of the sub folder are absorbed, and an empty sub folder leaves the
    // path as it is instead of doubling the last separator.
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Prog\\", L"Basis\\Support", L"C:\\Prog\\Basis\\Support\\"},
        {L"C:\\Prog", L"\\Basis\\", L"C:\\Prog\\Basis\\"},
        {L"/opt/q/", L"Templates", L"/opt/q/Templates/"},
        {L"C:\\Prog\\", L"", L"C:\\Prog\\"},
    };
    for (const auto& [dir, sub, joined] : cases)
        EXPECT_EQ(CDirPath(dir).AppendSubDir(sub).GetPath(), CString(joined)) << CW2A(joined).str();
}
