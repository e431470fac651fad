#include <halcore/CTranslationManager.h>
#include <halcore/CTranslationModule.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

TEST(TranslationLanguage, TablesServeTheLanguageTheyName)
{
    qentest::writeFile("tr/Product.EN", "Translation {\n    Language=EN\n    Text=Gerät:Device\n}\n");
    qentest::writeFile("tr/Product.FR", "Translation {\n    Language=fr\n    Text=Gerät:Appareil\n}\n");
    qentest::writeFile("tr/Product.any", "Translation {\n    Text=Rohr:Pipe\n}\n");
    qentest::writeFile("tr/Other.EN", "Translation {\n    Language=EN\n    Text=Rohr:Tube\n}\n");
    CTranslationModule module;
    const CString folder(qentest::testPath("tr").wstring().c_str());
    EXPECT_EQ(module.ScanDirectory(folder, L"product.*"), 3);
    EXPECT_EQ(module.ScanDirectory(folder, L"Product.*"), 0);  // scanned once

    CTranslationManager* manager = CTranslationManager::GetInstance();
    manager->SetLanguage(L"DE");
    EXPECT_EQ(module.TranslateText(L"Gerät"), CString(L"Gerät"));
    EXPECT_EQ(module.TranslateText(L"Rohr"), CString(L"Pipe"));
    manager->SetLanguage(L"EN");
    EXPECT_EQ(module.TranslateText(L"@Ctx@Gerät"), CString(L"Device"));
    manager->SetLanguage(L"FR");
    EXPECT_EQ(module.TranslateText(L"Gerät"), CString(L"Appareil"));
    manager->ResetLanguage();
}
