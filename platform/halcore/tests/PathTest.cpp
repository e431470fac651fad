#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CLocalizer.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Paths, FileParts)
{
    const CFilePath p(L"C:\\Prog\\Data\\Block.Teil.dwg");
    EXPECT_EQ(p.GetFileName(), L"Block.Teil.dwg");
    EXPECT_EQ(p.GetShortFileName(), L"Block.Teil");
    EXPECT_EQ(p.GetFileExt(), L"dwg");
    EXPECT_EQ(p.GetDirPath().GetPath(), L"C:\\Prog\\Data\\");
    EXPECT_TRUE(p.IsFileExt(L"DWG"));
    EXPECT_TRUE(p.IsFileExt(L".dwg"));
    EXPECT_FALSE(p.IsFileExt(L"dwt"));

    CFilePath q(L"/a.b/readme");
    EXPECT_EQ(q.GetFileExt(), L"");
    EXPECT_EQ(q.GetShortFileName(), L"readme");
    q.SetFileExt(L"dwg");
    EXPECT_EQ(q.GetPath(), L"/a.b/readme.dwg");
    q.SetFileExt(L".dwt");
    EXPECT_EQ(q.GetPath(), L"/a.b/readme.dwt");
    q.SetFileExt(L"");
    EXPECT_EQ(q.GetPath(), L"/a.b/readme");
    EXPECT_EQ(CFilePath(L"C:x.dwg").GetFileName(), L"x.dwg");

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
    EXPECT_EQ(dir.AppendFile(L"\\f.dwg").GetPath(), L"C:\\Temp\\f.dwg");
    EXPECT_EQ(CDirPath(L"/tmp").AppendFile(L"x").GetPath(), L"/tmp/x");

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
    setenv("QEN_LANGUAGE", "en", 1);
    EXPECT_EQ(localizer->GetLocalizedFile(path), CString((qentest::testDir() / "data/Daemmstoffe_EN.tabelle").c_str()));
    setenv("QEN_LANGUAGE", "FR", 1);
    EXPECT_EQ(localizer->GetLocalizedFile(path), path);
    EXPECT_EQ(localizer->GetLocalizedFile(path + L"x", true), L"");
    unsetenv("QEN_LANGUAGE");

    setenv("QEN_HOST_EDITION", "Partner", 1);
    EXPECT_EQ(localizer->GetVersionName(), L"Partner");
    unsetenv("QEN_HOST_EDITION");
    EXPECT_EQ(localizer->GetVersionName(), L"");
}
