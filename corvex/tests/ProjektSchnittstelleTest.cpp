// The project link: the project folder of a drawing, the project data file copied into drawing
// variables, and the start of the project-management program.
#include "CorvexTestDocument.h"

#include "corvex/project/CProjektSchnittstelle.h"
#include "halvik/QENTARVARS.h"

#include <acad/acutPrint.h>
#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>
#include <win/Process.h>
#include <win/ShellApi.h>
#include <win/UiService.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Both values the tests write, the current project and the program path, lie under this key of the
// current user.
constexpr const wchar_t* kEnv = L"Software\\qeNtar GmbH\\Env";

class ProjektSchnittstelleTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        CorvexDocumentTest::SetUp();
        // Messages and command line text are collected for the whole process. Clearing them after
        // the base set-up lets every test count from zero.
        qenwin::UiService::instance().clear();
        qenacad::commandLine().clear();
    }
    // A failed assertion here leaves only this helper, and the calling test goes on.
    static void setCurrentProject(const wchar_t* value)
    {
        ASSERT_TRUE(RegistryUtils::WriteString(HKEY_CURRENT_USER, kEnv, L"AKT_PROJECT", value));
    }
    static CString var(const wchar_t* name) { return GetQeNtarVarsPtr()->getString(name, eVarSaveDwg, L"<none>"); }
    static std::size_t messageCount() { return qenwin::UiService::instance().messages().size(); }
};

TEST_F(ProjektSchnittstelleTest, CurrentProjectFromTheRegistry)
{
    // The argument true suppresses the message but does not change the result.
    EXPECT_EQ(CProjektSchnittstelle::getAktuellesProjektVerzeichnis(true), L"");
    EXPECT_EQ(messageCount(), 0u);
    EXPECT_EQ(CProjektSchnittstelle::getAktuellesProjektVerzeichnis(false), L"");
    ASSERT_EQ(messageCount(), 1u);
    EXPECT_NE(qenwin::UiService::instance().messages()[0].text.find(L"fehlt! "), std::wstring::npos);
    // The message spells ENV in capitals while the key is written as Env. The registry ignores
    // case, but this text search does not.
    EXPECT_NE(qenwin::UiService::instance().messages()[0].text.find(L"\"Software\\qeNtar GmbH\\ENV -> AKT_PROJECT\""),
              std::wstring::npos);

    setCurrentProject(L"");
    // An empty entry still gets its closing backslash, so the result is not empty as it is for a
    // missing entry. A test for an empty string would not notice it.
    EXPECT_EQ(CProjektSchnittstelle::getAktuellesProjektVerzeichnis(false), L"\\");
    ASSERT_EQ(messageCount(), 2u);
    EXPECT_NE(qenwin::UiService::instance().messages()[1].text.find(L"ist leer! "), std::wstring::npos);

    setCurrentProject(L"C:\\Projekte\\Neu");
    // The backslash is added only where it is missing, so both spellings give a path that a file
    // name can follow directly.
    EXPECT_EQ(CProjektSchnittstelle::getAktuellesProjektVerzeichnis(true), L"C:\\Projekte\\Neu\\");
    setCurrentProject(L"C:\\Projekte\\Alt\\");
    EXPECT_EQ(CProjektSchnittstelle::getAktuellesProjektVerzeichnis(true), L"C:\\Projekte\\Alt\\");
}

TEST_F(ProjektSchnittstelleTest, TheNearestFolderWithAProjectFileIsTheProjectFolder)
{
    setCurrentProject(L"C:\\Akt");
    qentest::testPath("drive/P/Sub");
    // Neither the drawing's folder nor those above it hold a project file, so the current project
    // from the registry is used.
    EXPECT_EQ(CProjektSchnittstelle::getProjektVerzeichnis(L"C:\\P\\Sub\\x.dwg", true), L"C:\\Akt\\");
    EXPECT_EQ(messageCount(), 0u);
    EXPECT_EQ(CProjektSchnittstelle::getProjektVerzeichnis(L"C:\\P\\Sub\\x.dwg", false), L"C:\\Akt\\");
    EXPECT_EQ(messageCount(), 1u);

    qentest::writeFile("drive/P/a.pri", "");
    std::filesystem::create_directories(qentest::testPath("drive/P/Sub/dir.pri"));  // a folder is no file
    // The search starts in Sub, finds only a folder with the right ending there and moves up to P.
    // The file there is empty, so its presence alone decides.
    EXPECT_EQ(CProjektSchnittstelle::getProjektVerzeichnis(L"C:\\P\\Sub\\x.dwg", true), L"C:\\P\\");
    // A name without a folder gives an empty result, whereas an empty name falls back to the
    // current project.
    EXPECT_EQ(CProjektSchnittstelle::getProjektVerzeichnis(L"x.dwg", true), L"");
    EXPECT_EQ(CProjektSchnittstelle::getProjektVerzeichnis(L"", true), L"C:\\Akt\\");
}

TEST_F(ProjektSchnittstelleTest, ProjectDataGoesIntoDrawingVariables)
{
    // Code page 1252; a long line is read whole; lines outside the sections are ignored.
    const std::string longValue(400, 'x');
    // The text mixes the cases that matter: an entry before the first section, a key and a section
    // name in lower case, and &n as a line break inside a value. The byte FC is ü in code page
    // 1252.
    qentest::writeFile("drive/P/b.pri",
                       "ORT|ausserhalb\r\n"
                       "[PROJEKTDATEN]\r\n"
                       "PR|Neubau&nB\xFCro\r\n"
                       "prnr|123\r\n"
                       "LANG|" + longValue + "\r\n"
                       "\r\n"
                       "[ENDE_PROJEKTDATEN]\r\n"
                       "[FIRMENADRESSE]\r\n"
                       "NAME|Firma&nGmbH\r\n"
                       "ORT|Berlin\r\n"
                       "[ENDE_FIRMENADRESSE]\r\n"
                       "[planeradresse]\r\n"
                       "NAME|Muster&nPlanung\r\n"
                       "[ENDE_PLANERADRESSE]\r\n");
    // Lies in the same folder as b.pri, so the number 123 expected below shows that one file is
    // read and its values are not overwritten.
    qentest::writeFile("drive/P/z.pri", "[PROJEKTDATEN]\r\nPRNR|999\r\n");  // not the first file
    qentest::testPath("drive/P/Sub");
    ASSERT_TRUE(CProjektSchnittstelle::readProjektdatenToDwgVars(L"C:\\P\\Sub\\x.dwg"));
    // A value with &n is spread over numbered variables: Neubau&nBüro becomes PR_1 and PR_2.
    EXPECT_EQ(var(L"PR_1"), L"Neubau");
    EXPECT_EQ(var(L"PR_2"), L"Büro");
    // Comes from the key prnr, so the case of keys does not matter.
    EXPECT_EQ(var(L"PR_NR"), L"123");
    EXPECT_EQ(var(L"PR_LANG"), CString(std::wstring(400, L'x').c_str()));
    // Each section has its own prefix, which keeps the two NAME entries apart as FI_ and PL_.
    EXPECT_EQ(var(L"FI_1"), L"Firma");
    EXPECT_EQ(var(L"FI_2"), L"GmbH");
    EXPECT_EQ(var(L"FI_ORT"), L"Berlin");
    EXPECT_EQ(var(L"PL_1"), L"Muster");
    EXPECT_EQ(var(L"PL_2"), L"Planung");
    EXPECT_EQ(var(L"BH_1"), L"<none>");  // a missing section leaves its variables
    EXPECT_EQ(var(L"PR_"), L"<none>");   // a blank line names no variable
    EXPECT_EQ(var(L"ORT"), L"<none>");
    EXPECT_TRUE(qenacad::commandLine().text().empty());
}

TEST_F(ProjektSchnittstelleTest, WithoutAProjectFileTheStoredValuesStay)
{
    // Stands for values kept from an earlier run; a result above zero means the variable was
    // stored.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"PR_1", CString(L"Altbau"), eVarSaveDwg), 0);
    qentest::testPath("drive/Q");
    // The function answers false but touches nothing, so the older value is still there
    // afterwards.
    EXPECT_FALSE(CProjektSchnittstelle::readProjektdatenToDwgVars(L"C:\\Q\\x.dwg"));
    EXPECT_EQ(var(L"PR_1"), L"Altbau");
    EXPECT_NE(qenacad::commandLine().text().find(
                  L"keine Projektangaben zu aktueller Dwg gefunden.\nVerwende zwischengespeicherte Werte"),
              std::wstring::npos);
    EXPECT_EQ(messageCount(), 0u);  // the copy runs silent
}

TEST_F(ProjektSchnittstelleTest, TheProgramGetsTheDrawingNameAsOneArgument)
{
    qenwin::clearShellRequests();
    CProjektSchnittstelle::startProjektverwaltung();  // no program known: nothing happens
    EXPECT_TRUE(qenwin::shellRequests().empty());

    const std::filesystem::path out = qentest::testPath("args.txt");
    const std::filesystem::path program = qentest::writeFile(
        "drive/Tools/projekt", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out.string() + "'\n");
    // The script can only be started once it has the right to execute.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_TRUE(RegistryUtils::WriteString(HKEY_CURRENT_USER, kEnv, L"PROJEKTVERWALTUNG", L"C:\\Tools\\projekt"));
    std::filesystem::create_directories(qentest::testPath("drive/P/Sub"));
    // The blank, the semicolon and the $( ) in the name would split or change the argument if it
    // were not passed on as one literal piece.
    ASSERT_EQ(db->saveAs(L"C:\\P\\Sub\\x y;$(rm).dwg"), Acad::eOk);

    CProjektSchnittstelle::startProjektverwaltung();
    const auto requests = qenwin::shellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, L"open");
    EXPECT_EQ(requests[0].file, L"C:\\Tools\\projekt");
    EXPECT_TRUE(requests[0].directory.empty());
    EXPECT_EQ(requests[0].showCommand, 1);
    ASSERT_TRUE(requests[0].started);
    // The x takes the place of the program name, so the drawing name is at index 1, and a size of
    // 2 means exactly one argument.
    const auto arguments = qenwin::splitCommandLine(L"x " + requests[0].parameters);
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[1], L"C:\\P\\Sub\\x y;$(rm).dwg");

    std::string seen;
    // The program runs on its own, so its output is awaited for up to 200 times 10 ms, about two
    // seconds. The name ends in .dwg, so once that is seen the output is complete.
    for (int i = 0; i < 200 && seen.find(".dwg") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = qentest::readFile(out);
    }
    EXPECT_EQ(seen, "1|C:\\P\\Sub\\x y;$(rm).dwg");
}

}  // namespace
