/*
 * Checks how texts are translated when they carry a context in the form @context@text. The first
 * test uses a module without a table, where just the context is removed, and follows the module
 * through adding and removing at the manager. The second loads a table file into a local module
 * and looks up texts and numbered strings.
 */
#include <halcore/CTranslationManager.h>

#include <qentest/TestEnv.h>

#include <win/Module.h>

#include <gtest/gtest.h>

namespace {

HMODULE thisModule()
{
    // Static, so that its address lies in the binary holding this test and not on the stack; the
    // module handle is found from that address.
    static int anchor = 0;
    return qenwin::moduleFromAddress(&anchor);
}

}  // namespace

TEST(Translation, ContextIsDropped)
{
    CTranslationManager* manager = CTranslationManager::GetInstance();
    CTranslationModule* module = manager->AddModule(thisModule());
    ASSERT_TRUE(module);
    // Adding the same instance again gives the same module but is counted, so two calls of
    // RemoveModule are needed below before GetModule returns null.
    EXPECT_EQ(manager->AddModule(thisModule()), module);  // one module per instance

    // A context starts with @ at the first character and ends at the next @; it may be empty, as
    // in "@@leer". Without the second @, or with the first one further inside, the text stays
    // whole.
    const struct {
        const wchar_t* source;
        const wchar_t* display;
    } cases[] = {
        {L"@Disp-Rep@Bauteil", L"Bauteil"},
        {L"Bauteil", L"Bauteil"},
        {L"@@leer", L"leer"},
        {L"@kein Ende", L"@kein Ende"},
        {L"a@b@c", L"a@b@c"},
        {L"@Rohr@%s\n%.0f auf %.0f", L"%s\n%.0f auf %.0f"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(module->TranslateText(c.source), c.display) << CW2A(c.source).str();
    EXPECT_EQ(module->TranslateText("@Anschluss-Tooltip@Größe=%s"), L"Größe=%s");
    EXPECT_EQ(manager->GetDataText(L"@Ctx@Wert", module), L"Wert");
    EXPECT_EQ(manager->GetDataText(L"@Ctx@Wert", nullptr), L"Wert");

    manager->RemoveModule(thisModule());
    EXPECT_EQ(manager->GetModule(thisModule()), module);  // still added once
    manager->RemoveModule(thisModule());
    EXPECT_EQ(manager->GetModule(thisModule()), nullptr);
}

TEST(Translation, TableFileAddsTranslations)
{
    // An unescaped colon parts source and translation; "\:" is a colon within either of them.
    const auto table = qentest::writeFile("module.trn",
                                          "Translation {\n"
                                          "    Text=@Disp-Rep@Bauteil:Component\n"
                                          "    Text=Rohr:Pipe\n"
                                          "    Text=Hinweis\\: Achtung:Note\\: caution\n"
                                          "    String=61713:Bitte eine Zahl eingeben.\n"
                                          "}\n");
    CTranslationModule module;
    ASSERT_TRUE(module.LoadTableFile(CString(table.c_str())));
    EXPECT_EQ(module.TranslateText(L"@Disp-Rep@Bauteil"), L"Component");
    // The entry was written for the context Disp-Rep, so under another context the source text
    // comes back. Rohr has no context in the table and is found under any.
    EXPECT_EQ(module.TranslateText(L"@Other@Bauteil"), L"Bauteil");
    EXPECT_EQ(module.TranslateText(L"@Ctx@Rohr"), L"Pipe");
    EXPECT_EQ(module.TranslateText(L"Hinweis: Achtung"), L"Note: caution");

    CTranslationManager* manager = CTranslationManager::GetInstance();
    EXPECT_EQ(manager->GetStringTableText(61713, &module), L"Bitte eine Zahl eingeben.");
    // Without the module its table has no say, and another text comes back for the same number.
    EXPECT_EQ(manager->GetStringTableText(61713, nullptr), L"Please enter a number.");
    EXPECT_EQ(manager->GetStringTableText(12345, &module), L"");
    EXPECT_FALSE(module.LoadTableFile(L"C:\\missing.trn"));
}
