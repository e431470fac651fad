/*
 * Checks how translation tables found by scanning a folder are picked by language. The tests write
 * small table files, load them into a local CTranslationModule and ask it for texts or for the
 * languages on offer. The current language is set at the shared CTranslationManager and applies to
 * the local module too.
 */
#include <halcore/CTranslationManager.h>
#include <halcore/CTranslationModule.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

TEST(TranslationLanguage, TablesServeTheLanguageTheyName)
{
    qentest::writeFile("tr/Product.EN", "Translation {\n    Language=EN\n    Text=Gerät:Device\n}\n");
    qentest::writeFile("tr/Product.FR", "Translation {\n    Language=fr\n    Text=Gerät:Appareil\n}\n");
    // A table without a Language line serves whichever language is set: Rohr gives Pipe even under
    // DE.
    qentest::writeFile("tr/Product.any", "Translation {\n    Text=Rohr:Pipe\n}\n");
    qentest::writeFile("tr/Other.EN", "Translation {\n    Language=EN\n    Text=Rohr:Tube\n}\n");
    CTranslationModule module;
    const CString folder(qentest::testPath("tr").wstring().c_str());
    // The mask ignores case, so product.* finds three files and leaves out Other.EN.
    EXPECT_EQ(module.ScanDirectory(folder, L"product.*"), 3);
    EXPECT_EQ(module.ScanDirectory(folder, L"Product.*"), 0);  // scanned once

    CTranslationManager* manager = CTranslationManager::GetInstance();
    manager->SetLanguage(L"DE");
    // No table names DE, so the source text itself comes back.
    EXPECT_EQ(module.TranslateText(L"Gerät"), CString(L"Gerät"));
    EXPECT_EQ(module.TranslateText(L"Rohr"), CString(L"Pipe"));
    manager->SetLanguage(L"EN");
    EXPECT_EQ(module.TranslateText(L"@Ctx@Gerät"), CString(L"Device"));
    manager->SetLanguage(L"FR");
    EXPECT_EQ(module.TranslateText(L"Gerät"), CString(L"Appareil"));
    // The manager outlives this test; without the reset FR would stay set for the tests after it.
    manager->ResetLanguage();
}

TEST(TranslationLanguage, OfferedLanguagesAndBestMatch)
{
    CTranslationModule module;
    // Without tables there is nothing to offer, and the answer is empty.
    EXPECT_EQ(module.GetBestLanguage(L"DE"), CString());
    qentest::writeFile("tr/T.FR", "Translation {\n    Language=fr\n}\n");
    qentest::writeFile("tr/T.EN", "Translation {\n    Language=EN\n    Text=Gerät:Device\n}\n");
    qentest::writeFile("tr/T.any", "Translation {\n    Text=Rohr:Pipe\n}\n");
    ASSERT_EQ(module.ScanDirectory(CString(qentest::testPath("tr").wstring().c_str()), L"T.*"), 3);
    CStringArray languages;
    // Three tables give two languages, as T.any names none. The fr of the file is reported in
    // capitals.
    ASSERT_EQ(module.GetLanguages(languages), 2);
    EXPECT_EQ(languages[0], CString(L"EN"));
    EXPECT_EQ(languages[1], CString(L"FR"));
    struct Case {
        const wchar_t* wish;
        const wchar_t* best;
    };
    // The user's language (QEN_LANGUAGE unset) is DE, not offered: EN follows.
    const Case cases[] = {{L"fr", L"FR"}, {L"EN", L"EN"}, {L"", L"EN"}, {L"IT", L"EN"}};
    for (const Case& c : cases)
        EXPECT_EQ(module.GetBestLanguage(c.wish), CString(c.best)) << c.wish;
}
