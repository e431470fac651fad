// Listing, repair, init functions, reset and the dialog exchange of the drawing variables.
#include "QeNtarVarsFixture.h"

#include "halvik/QenVarsDDX.h"

#include <mfc/AfxMessageBox.h>
#include <mfc/CDataExchange.h>
#include <mfc/CDialog.h>
#include <win/UiService.h>

#include <filesystem>
#include <fstream>

namespace {

// Copies the list into a vector, which gtest can compare and print as a whole.
std::vector<std::wstring> linesOf(const CStringList& list)
{
    std::vector<std::wstring> lines;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        lines.emplace_back(list.GetNext(pos).GetString());
    return lines;
}

// Records the init functions in the order they run. It is shared by the tests, so each of them
// clears it before counting.
std::vector<std::string> gCalls;
void cfgInit(QENTARVARS*) { gCalls.push_back("cfg"); }
void memInit(QENTARVARS*) { gCalls.push_back("mem"); }
void dwgInit(QENTARVARS* store) {
    // Besides logging the call, this one leaves a variable behind, which shows whether the drawing
    // was cleared before or after the init functions ran.
    gCalls.push_back("dwg");
    store->make(L"FROM_INIT", 1, eVarSaveDwg);
}

}  // namespace

TEST_F(QeNtarVarsTest, ListVars)
{
    CStringList list;
    // An empty dictionary answers false. Further down, a dictionary with entries answers true even
    // when the pattern matches none of them.
    EXPECT_FALSE(vars->listVars(L"*", 1, list));  // empty dictionary
    EXPECT_EQ(CString(qenacad::commandLine().text().c_str()), CString());
    EXPECT_FALSE(vars->listVars(L"*", 0, CString()));
    EXPECT_TRUE(qenacad::commandLine().text().empty());

    // make answers 2 for each of these new variables.
    ASSERT_EQ(vars->make(L"Breite", 500, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"Faktor", 0.25, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"Titel", CString(L'x', 300), eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"Box", QeNtarTestContainer(1, 2, L"c"), eVarSaveDwg), 2);

    ASSERT_TRUE(vars->listVars(L"*", 1, list));
    // With 1 as second argument the values are listed too. Doubles get three decimals, the text of
    // 300 characters is cut to 127, and the container shows its version, 1, rather than its
    // number, 2.
    EXPECT_EQ(linesOf(list), (std::vector<std::wstring>{L"Box = 1", L"Breite = 500", L"Faktor = 0.250",
                                                        L"Titel = " + std::wstring(127, L'x')}));
    list.RemoveAll();
    // The pattern ignores case, and 0 as second argument lists the names alone.
    ASSERT_TRUE(vars->listVars(L"b*", 0, list));
    EXPECT_EQ(linesOf(list), (std::vector<std::wstring>{L"Box", L"Breite"}));
    list.RemoveAll();
    EXPECT_TRUE(vars->listVars(L"nothing", 0, list));  // not empty, nothing matches
    EXPECT_TRUE(list.IsEmpty());

    // With an empty path in place of a list, the lines go to the command line, each ended by a
    // line break.
    EXPECT_TRUE(vars->listVars(L"F*", 1, CString()));
    EXPECT_EQ(qenacad::commandLine().text(), L"Faktor = 0.250\n");
}

TEST_F(QeNtarVarsTest, ListVarsToFiles)
{
    ASSERT_EQ(vars->make(L"Breite", 500, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"Höhe", 2.5, eVarSaveDwg), 2);
    qenwin::UiService::instance().clear();

    // A relative path is refused with a message box, and no file is created.
    EXPECT_FALSE(vars->listVars(L"*", 1, CString(L"relative\\list.txt")));
    auto messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L"Invalid file path:\nrelative\\list.txt");
    // The type also carries the button flags, so the icon is picked out with a mask.
    EXPECT_EQ(messages[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(std::filesystem::exists("relative\\list.txt"));

    const std::filesystem::path file = qentest::testDir() / "list.txt";
    // Emptied so that the comparison below sees the output of this call alone. When a file is
    // written, the command line gets just the success message and not the list.
    qenacad::commandLine().clear();
    EXPECT_TRUE(vars->listVars(L"*", 1, CString(file.wstring().c_str())));
    EXPECT_EQ(qentest::readFile(file), "Breite = 500\nHöhe = 2.500\n");
    EXPECT_EQ(qenacad::commandLine().text(), L"File successfully created.\n");

    qenwin::UiService::instance().clear();
    // The folders do not exist and are not created for the caller, so opening the file fails and
    // the message names the full path.
    const std::filesystem::path bad = qentest::testDir() / "missing" / "folder" / "list.txt";
    EXPECT_FALSE(vars->listVars(L"*", 0, CString(bad.wstring().c_str())));
    messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L"Error creating file:\n" + bad.wstring());
}

TEST_F(QeNtarVarsTest, RepairVarsSplitsLongSingleSegments)
{
    // Reading a variable makes the dictionary if it is missing. addRaw needs it to be there, since
    // it opens the dictionary by its id.
    vars->getInt(L"any", eVarSaveDwg, 0);
    // Puts the whole text into a single entry of a record, bypassing make, which would split it.
    const auto addRaw = [&](const wchar_t* name, const std::wstring& text) {
        AcDbDictionary* dict = nullptr;
        ASSERT_EQ(acdbOpenObject(dict, varsDictId(), AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbXrecord;
        RESBUFCLASS chain(300, text.c_str());
        record->setFromRbChain(chain);
        AcDbObjectId id;
        ASSERT_EQ(dict->setAt(name, record, id), Acad::eOk);
        record->close();
        dict->close();
    };
    // The two lengths sit on either side of the limit: 256 characters may stay in one entry, 257
    // may not.
    addRaw(L"L256", std::wstring(256, L'a'));
    addRaw(L"L257", std::wstring(257, L'b'));
    ASSERT_EQ(vars->make(L"Segments", CString(L'c', 300), eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"Number", 5, eVarSaveDwg), 2);

    vars->repairVars();
    // Returns the length of each text entry in the chain, with 0 for an entry of another type.
    const auto segments = [&](const wchar_t* name) {
        RESBUFCLASS chain(chainOf(entryOf(varsDictId(), name)));
        std::vector<std::size_t> lengths;
        for (const resbuf* rb = chain; rb; rb = rb->rbnext)
            lengths.push_back(rb->restype == 300 ? std::wcslen(rb->resval.rstring) : 0);
        return lengths;
    };
    EXPECT_EQ(segments(L"L256"), (std::vector<std::size_t>{256}));
    // 257 characters become 127 + 127 + 3. The text of 300 was already split by make into 127 +
    // 127 + 46, and the repair leaves it that way.
    EXPECT_EQ(segments(L"L257"), (std::vector<std::size_t>{127, 127, 3}));
    EXPECT_EQ(segments(L"Segments"), (std::vector<std::size_t>{127, 127, 46}));
    // The split text reads back in one piece, and a variable that is not a text keeps its value.
    EXPECT_EQ(vars->getString(L"L257", eVarSaveDwg, nullptr), CString(L'b', 257));
    EXPECT_EQ(vars->getInt(L"Number", eVarSaveDwg, 0), 5);
}

TEST_F(QeNtarVarsTest, InitFunctions)
{
    gCalls.clear();
    vars->AddCfgInitFunc(cfgInit);
    // Adding the same function twice has no further effect: cfg appears once in the log.
    vars->AddCfgInitFunc(cfgInit);
    vars->AddMemInitFunc(memInit);
    vars->AddDwgInitFunc(dwgInit);
    vars->RemoveMemInitFunc(cfgInit);  // not registered there: nothing changes
    ASSERT_EQ(vars->make(L"OLD", 1, eVarSaveDwg), 2);

    EXPECT_TRUE(vars->reset(true));
    // The functions run in the order configuration, memory, drawing, which differs from no step
    // above but is what callers see. OLD is gone while FROM_INIT exists, so the drawing is cleared
    // before its init function runs.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"cfg", "mem", "dwg"}));
    EXPECT_EQ(drawingInt(L"OLD"), std::nullopt);
    EXPECT_EQ(drawingInt(L"FROM_INIT"), 1);

    gCalls.clear();
    EXPECT_TRUE(vars->initMem());
    EXPECT_TRUE(vars->initDwg());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"mem", "dwg"}));

    // The store outlives the test, so functions left registered would still run in later tests.
    // With all of them removed, newInit calls nothing.
    vars->RemoveCfgInitFunc(cfgInit);
    vars->RemoveMemInitFunc(memInit);
    vars->RemoveDwgInitFunc(dwgInit);
    gCalls.clear();
    QENTARVARS::newInit();
    EXPECT_TRUE(gCalls.empty());

    // A store made with a database runs its drawing init function at once.
    QENTARVARS bound(db, cfgInit, dwgInit, memInit);
    // The configuration and memory functions are passed as well but are not called by the
    // constructor.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"dwg"}));
}

TEST_F(QeNtarVarsTest, ConfigurationFileAndReset)
{
    const std::filesystem::path file = qentest::testDir() / "vars.cfg";
    gCalls.clear();
    vars->AddCfgInitFunc(cfgInit);
    // Sets the configuration file and runs the configuration init functions, and no others.
    EXPECT_TRUE(vars->initCfg(CString(file.wstring().c_str())));
    vars->RemoveCfgInitFunc(cfgInit);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"cfg"}));
    ASSERT_EQ(vars->make(L"C", 7, eVarSaveCfg), 2);
    // save writes the configuration to the file named in initCfg. The file has to exist here, or
    // the check after erase would prove nothing.
    EXPECT_TRUE(vars->save());
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(vars->make(L"D", 8, eVarSaveDwg), 2);

    // Removes the configuration file, the configuration values and the drawing variables in one
    // go.
    QENTARVARS::erase();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(cfgInt(L"C", CQeNtarVarsMgr::eCfgStore), std::nullopt);
    EXPECT_EQ(drawingInt(L"D"), std::nullopt);
    EXPECT_EQ(vars->make(L"D", 9, eVarSaveDwg), 2);  // the dictionary comes back
    EXPECT_EQ(drawingInt(L"D"), 9);
}

TEST_F(QeNtarVarsTest, BindingToAnotherDatabase)
{
    // The arguments ask for a default drawing without a document, so this database is not the
    // current one and is reached just by binding a store to it.
    AcDbDatabase other(true, true);
    vars->SetDatabase(&other);
    EXPECT_EQ(vars->GetDatabase(), &other);
    ASSERT_EQ(vars->make(L"ONLY_OTHER", 1, eVarSaveDwg), 2);
    // Unbinding returns the store to the database of the current document. It also has to happen
    // before other goes out of scope, since the store lives longer.
    vars->SetDatabase(nullptr);
    EXPECT_EQ(vars->GetDatabase(), db);
    EXPECT_EQ(vars->getInt(L"ONLY_OTHER", eVarSaveDwg, 0), 0);
    // The value belongs to the database and not to the store that wrote it, so a second store
    // bound to the same database finds it. Declared after other, it is also destroyed before it.
    QENTARVARS own(&other);
    EXPECT_EQ(own.getInt(L"ONLY_OTHER", eVarSaveDwg, 0), 1);
}

TEST(QenVarsChecks, CheckInt)
{
    struct Case {
        const wchar_t* text;
        int accepted;
        int value;
    };
    // Leading blanks are skipped and anything after the digits is ignored. Where the number comes
    // out as 0, the cases accept a blank text or one that starts with the digit 0: 0x passes,
    // while abc and -0 are refused.
    const Case cases[] = {{L"abc", 0, 0}, {L"0x", 1, 0},    {L"", 1, 0},     {L"12abc", 1, 12},
                          {L"-0", 0, 0},  {L"  \t7", 1, 7}, {L"-15", 1, -15}, {L"  ", 1, 0}};
    for (const Case& c : cases) {
        // The start value differs from every expected one, which shows that value is written even
        // when the text is refused: it becomes 0.
        int value = -99;
        EXPECT_EQ(CheckInt(c.text, value) != 0, c.accepted != 0) << CStringA(c.text).GetString();
        EXPECT_EQ(value, c.value) << CStringA(c.text).GetString();
    }
}

TEST(QenVarsChecks, CheckDouble)
{
    struct Case {
        const wchar_t* text;
        int accepted;
        double value;
    };
    // A comma ends the number, so 1,5 gives 1 here, while the dialog exchange further down reads
    // 2,5 as 2.5. Repeated signs and a blank after the sign are tolerated. A lone point and 0.
    // pass as 0, but 0.x is refused.
    const Case cases[] = {{L"abc", 0, 0},   {L".", 1, 0},       {L"", 1, 0},      {L"12abc", 1, 12},
                          {L"1,5", 1, 1},   {L"--2.5", 1, -2.5}, {L"+ 3", 1, 3},  {L"0.", 1, 0},
                          {L"0.x", 0, 0},   {L"2.5", 1, 2.5}};
    for (const Case& c : cases) {
        double value = -99;
        EXPECT_EQ(CheckDouble(c.text, value) != 0, c.accepted != 0) << CStringA(c.text).GetString();
        EXPECT_EQ(value, c.value) << CStringA(c.text).GetString();
    }
}

namespace {

constexpr UINT kVarsDialog = 4711;
// The ids of the three radio buttons follow one another because CheckRadioButton works on a range
// of ids.
enum : int { kInt = 10, kDouble = 11, kString = 12, kCheck = 13, kRadio = 14, kRadio2 = 15, kRadio3 = 16, kAfter = 17 };

class QeNtarVarsDialog : public CDialog {
public:
    QeNtarVarsDialog() : CDialog(kVarsDialog) {}

protected:
    // The same function serves both directions: pDX tells whether variables are loaded into the
    // controls or saved from them. The order counts, because a refused control ends the exchange
    // and the ones before it are already saved.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_QenVarsInt(pDX, kInt, L"DLG_INT");
        DDX_QenVarsDouble(pDX, kDouble, L"DLG_DOUBLE");
        DDX_QenVarsString(pDX, kString, L"DLG_STRING");
        DDX_QenVarsCheck(pDX, kCheck, L"DLG_CHECK");
        DDX_QenVarsRadio(pDX, kRadio, L"DLG_RADIO");
    }
};

class QeNtarVarsDialogTest : public QeNtarVarsTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as it supplies the document and the store that the exchange
        // works on.
        QeNtarVarsTest::SetUp();
        using qenmfc::ControlKind;
        qenmfc::DialogTemplate t;
        // The last value of each control starts a new group. kRadio2 and kRadio3 have it false and
        // so belong to kRadio; kAfter has it true and ends that group.
        t.controls = {{kInt, ControlKind::Edit, L"", true},         {kDouble, ControlKind::Edit, L"", true},
                      {kString, ControlKind::Edit, L"", true},      {kCheck, ControlKind::CheckBox, L"", true},
                      {kRadio, ControlKind::RadioButton, L"", true}, {kRadio2, ControlKind::RadioButton, L"", false},
                      {kRadio3, ControlKind::RadioButton, L"", false}, {kAfter, ControlKind::RadioButton, L"", true}};
        qenmfc::registerDialogTemplate(kVarsDialog, t);
        qenwin::UiService::instance().clear();
    }
    void TearDown() override
    {
        // The window goes first, while its template and the document are still there.
        dialog.DestroyWindow();
        qenmfc::unregisterDialogTemplate(kVarsDialog);
        QeNtarVarsTest::TearDown();
    }
    CString text(int id) const
    {
        CString t;
        dialog.GetDlgItemText(id, t);
        return t;
    }
    // Constructing the dialog makes no window, so a test can set its variables first and then call
    // Create, which loads them.
    QeNtarVarsDialog dialog;
};

}  // namespace

TEST_F(QeNtarVarsDialogTest, LoadsVariablesIntoControls)
{
    ASSERT_EQ(vars->make(L"DLG_INT", 42, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"DLG_DOUBLE", 2.5, eVarSaveCfg), 2);  // found through the configuration
    ASSERT_EQ(vars->make(L"DLG_STRING", CString(L's', 3000), eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"DLG_CHECK", 5, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"DLG_RADIO", 2, eVarSaveDwg), 2);
    ASSERT_TRUE(dialog.Create(kVarsDialog));
    EXPECT_EQ(text(kInt), CString(L"42"));
    EXPECT_EQ(text(kDouble), CString(L"2.5"));
    // The 3000 characters are cut to 2047 on the way into the control.
    EXPECT_EQ(text(kString).GetLength(), 2047);
    // The stored 5 is no check state, and the box is shown unchecked.
    EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadio), static_cast<UINT>(BST_UNCHECKED));
    // The variable holds the index within the group, counted from 0, so 2 checks the third button.
    // kAfter lies outside the group and stays untouched.
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadio3), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dialog.IsDlgButtonChecked(kAfter), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(QeNtarVarsDialogTest, MissingVariablesShowZero)
{
    ASSERT_TRUE(dialog.Create(kVarsDialog));
    EXPECT_EQ(text(kInt), CString(L"0"));
    EXPECT_EQ(text(kDouble), CString(L"0"));
    EXPECT_EQ(text(kString), CString());
    // A missing variable reads as 0, which for a radio group means that its first button is
    // checked.
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadio), static_cast<UINT>(BST_CHECKED));
}

TEST_F(QeNtarVarsDialogTest, SavesControlsIntoVariables)
{
    // Each variable starts with a value other than the one saved below, so every check proves a
    // write.
    ASSERT_EQ(vars->make(L"DLG_INT", 1, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"DLG_DOUBLE", 1.0, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"DLG_STRING", CString(L"old"), eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"DLG_CHECK", 0, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"DLG_RADIO", 0, eVarSaveDwg), 2);
    ASSERT_TRUE(dialog.Create(kVarsDialog));
    dialog.SetDlgItemText(kInt, L" 17");
    dialog.SetDlgItemText(kDouble, L"2,5");
    dialog.SetDlgItemText(kString, L"neu");
    // The indeterminate state has the value 2, and that is what ends up in the variable.
    dialog.CheckDlgButton(kCheck, BST_INDETERMINATE);
    dialog.CheckRadioButton(kRadio, kRadio3, kRadio2);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    // The control is rewritten too: the comma typed by the user has become a point.
    EXPECT_EQ(text(kDouble), CString(L"2.5"));
    EXPECT_EQ(vars->getInt(L"DLG_INT", eVarSaveDwg, 0), 17);
    EXPECT_EQ(vars->getDouble(L"DLG_DOUBLE", eVarSaveDwg, 0), 2.5);
    EXPECT_EQ(vars->getString(L"DLG_STRING", eVarSaveDwg, nullptr), CString(L"neu"));
    EXPECT_EQ(vars->getInt(L"DLG_CHECK", eVarSaveDwg, 0), 2);
    EXPECT_EQ(vars->getInt(L"DLG_RADIO", eVarSaveDwg, 0), 1);
    EXPECT_TRUE(qenwin::UiService::instance().messages().empty());
}

TEST_F(QeNtarVarsDialogTest, RefusedInputFailsTheExchange)
{
    ASSERT_EQ(vars->make(L"DLG_INT", 1, eVarSaveDwg), 2);
    ASSERT_EQ(vars->make(L"DLG_DOUBLE", 1.0, eVarSaveDwg), 2);
    ASSERT_TRUE(dialog.Create(kVarsDialog));
    dialog.SetDlgItemText(kInt, L"abc");
    // The refused text stops the exchange with one message, and the variable keeps its old value.
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(vars->getInt(L"DLG_INT", eVarSaveDwg, 0), 1);
    auto messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(CString(messages[0].text.c_str()), qenmfc::frameworkString(AFX_IDP_PARSE_INT));

    qenwin::UiService::instance().clear();
    dialog.SetDlgItemText(kInt, L"3");
    dialog.SetDlgItemText(kDouble, L"x1");
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(vars->getInt(L"DLG_INT", eVarSaveDwg, 0), 3);  // exchanged before the refused one
    // The refused control leaves its own variable unchanged.
    EXPECT_EQ(vars->getDouble(L"DLG_DOUBLE", eVarSaveDwg, 0), 1.0);
    messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].text.empty());
}

namespace {

constexpr UINT kLabelledRadioDialog = 4712;
// The label takes an id between the first and second button, so neither the ids nor the positions
// in the dialog equal the index of a button.
enum : int { kFirst = 20, kLabel = 21, kSecond = 22, kThird = 23, kEditAfter = 24 };

class LabelledRadioDialog : public CDialog {
public:
    LabelledRadioDialog() : CDialog(kLabelledRadioDialog) {}

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_QenVarsRadio(pDX, kFirst, L"DLG_RADIO"); }
};

}  // namespace

TEST_F(QeNtarVarsTest, RadioGroupPassesOverALabelInsideIt)
{
    using qenmfc::ControlKind;
    qenmfc::DialogTemplate t;
    // The label does not start a group, so all three buttons belong to the one that begins at
    // kFirst, and kEditAfter closes it.
    t.controls = {{kFirst, ControlKind::RadioButton, L"", true},  {kLabel, ControlKind::Static, L"", false},
                  {kSecond, ControlKind::RadioButton, L"", false}, {kThird, ControlKind::RadioButton, L"", false},
                  {kEditAfter, ControlKind::Edit, L"", true}};
    qenmfc::registerDialogTemplate(kLabelledRadioDialog, t);
    ASSERT_EQ(vars->make(L"DLG_RADIO", 2, eVarSaveDwg), 2);
    {
        // The block ends the life of the dialog before its template is unregistered.
        LabelledRadioDialog dialog;
        ASSERT_TRUE(dialog.Create(kLabelledRadioDialog));
        EXPECT_EQ(dialog.IsDlgButtonChecked(kFirst), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(dialog.IsDlgButtonChecked(kSecond), static_cast<UINT>(BST_UNCHECKED));
        // The stored 2 picks the third button. If the label were counted, it would pick kSecond.
        EXPECT_EQ(dialog.IsDlgButtonChecked(kThird), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(dialog.IsDlgButtonChecked(kLabel), static_cast<UINT>(BST_UNCHECKED));
        // Pressing one button clears the others in the group, also across the label.
        ASSERT_TRUE(dialog.PressButton(kSecond));
        EXPECT_EQ(dialog.IsDlgButtonChecked(kThird), static_cast<UINT>(BST_UNCHECKED));
        ASSERT_TRUE(dialog.UpdateData(TRUE));
        // The label is left out when saving as well: kSecond is the third control in the group but
        // is stored as 1.
        EXPECT_EQ(vars->getInt(L"DLG_RADIO", eVarSaveDwg, 0), 1);
        dialog.DestroyWindow();
    }
    qenmfc::unregisterDialogTemplate(kLabelledRadioDialog);
}
