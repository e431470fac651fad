// Loading linetypes from a linetype file.
#include <acad/AcDbLinetypeLoad.h>

#include "EntTestSupport.h"

#include <cstdlib>

using enttest::EntityTest;

namespace {

// The text mixes CRLF and LF line ends and holds six headers, of which four have a usable pattern.
// LONG goes on to a second line after its trailing comma. NOPATTERN is followed at once by another
// header, so the reader must not take the pattern of DOT#1 for it.
constexpr const char* kLinetypes =
    ";; test linetypes\r\n"
    "*DASHED,Dashed __ __ __\r\n"
    "A,12.7,-6.35\r\n"
    "*GAS_LINE,Gas line ----GAS----\n"
    "A,12.7,-5.08,[\"GAS\",STANDARD,S=2.54,U=0.0,X=-2.54,Y=-1.27],-6.35\n"
    "*LONG,Long pattern over two lines\n"
    "A,10,-2,\n"
    "3,-1\n"
    "*BROKEN,Pattern that is no number\n"
    "A,12.7,abc\n"
    "*NOPATTERN,Header without a pattern\n"
    "*DOT#1,Dot with a digit mark\n"
    "A,0,-6.35\n";

class LinetypeFile : public EntityTest {
protected:
  void SetUp() override {
    EntityTest::SetUp();
    // The file goes into the folder "lines", which the support path test names as a search folder.
    file = qentest::writeFile("lines/test.lin", kLinetypes).wstring();
  }

  // Answers null when the table has no such name. The table is closed here, but a record that is
  // found stays open for reading, and the caller has to close it.
  AcDbLinetypeTableRecord* open(const wchar_t* name) {
    AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(db->getLinetypeTable(table, AcDb::kForRead), Acad::eOk);
    AcDbLinetypeTableRecord* record = nullptr;
    if (table->getAt(name, record, AcDb::kForRead) != Acad::eOk) record = nullptr;
    table->close();
    return record;
  }
  // The pointer is compared with null after closing but not followed, so the record is left closed
  // for later loads.
  bool has(const wchar_t* name) {
    AcDbLinetypeTableRecord* record = open(name);
    if (record != nullptr) record->close();
    return record != nullptr;
  }

  std::wstring file;
};

}  // namespace

TEST_F(LinetypeFile, ReadsDefinitionsAndSkipsThoseWithoutAValidPattern) {
  std::vector<AcDbLinetypeDefinition> definitions;
  ASSERT_EQ(acdbReadLinetypeFile(file.c_str(), definitions), Acad::eOk);
  ASSERT_EQ(definitions.size(), 4u);
  EXPECT_EQ(definitions[0].name, L"DASHED");
  EXPECT_EQ(definitions[0].description, L"Dashed __ __ __");
  // Gaps count with their absolute value: 12.7 + 6.35 = 19.05.
  EXPECT_NEAR(definitions[0].patternLength(), 19.05, 1e-9);
  EXPECT_EQ(definitions[1].name, L"GAS_LINE");
  // The bracketed text element leaves no entry of its own, and the -6.35 behind it is still read.
  EXPECT_EQ(definitions[1].dashes, (std::vector<double>{12.7, -5.08, -6.35}));
  EXPECT_EQ(definitions[2].name, L"LONG");
  EXPECT_EQ(definitions[2].dashes, (std::vector<double>{10, -2, 3, -1}));
  EXPECT_EQ(definitions[3].name, L"DOT#1");

  EXPECT_EQ(acdbReadLinetypeFile(qentest::testPath("missing.lin").wstring().c_str(), definitions),
            Acad::eFileNotFound);
  // The vector still held the four definitions of the first read, so this shows that a failed read
  // empties it.
  EXPECT_TRUE(definitions.empty());
}

TEST_F(LinetypeFile, LoadsMatchingLinetypesAndKeepsThosePresent) {
  // The lower-case name matches the header DASHED, and the record takes its name from the file.
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"dashed", file.c_str()), Acad::eOk);
  AcDbLinetypeTableRecord* dashed = open(L"DASHED");
  ASSERT_NE(dashed, nullptr);
  EXPECT_STREQ(dashed->comments(), L"Dashed __ __ __");
  EXPECT_NEAR(dashed->patternLength(), 19.05, 1e-9);
  dashed->close();
  EXPECT_FALSE(has(L"GAS_LINE"));

  // Present ones stay; the rest of the file comes in with "*".
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"DASHED", file.c_str()), Acad::eOk);
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"*", file.c_str()), Acad::eOk);
  EXPECT_TRUE(has(L"GAS_LINE"));
  EXPECT_TRUE(has(L"LONG"));
  EXPECT_TRUE(has(L"DOT#1"));
  // Definitions without a valid pattern are left out without turning the whole load into an error.
  EXPECT_FALSE(has(L"BROKEN"));
  EXPECT_FALSE(has(L"NOPATTERN"));
}

TEST_F(LinetypeFile, AnswersWhyNothingWasLoaded) {
  const std::int64_t before = db->approxNumObjects();
  // The header is in the file, but without a pattern it counts as not found.
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"NOPATTERN", file.c_str()), Acad::eKeyNotFound);
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"DASHED", L"missing.lin"), Acad::eFileNotFound);
  EXPECT_EQ(acdbLoadLineTypeFile(nullptr, L"DASHED", file.c_str()), Acad::eNoDatabase);
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"", file.c_str()), Acad::eInvalidInput);
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"DASHED", nullptr), Acad::eInvalidInput);
  // None of the refused loads may leave an object behind in the database.
  EXPECT_EQ(db->approxNumObjects(), before);
}

TEST_F(LinetypeFile, FindsABareFileNameOnTheSupportPathIgnoringCase) {
  const std::string folder = qentest::testPath("lines").string();
  ::setenv("QEN_SUPPORT_PATH", (qentest::testPath("nowhere").string() + ";" + folder).c_str(), 1);
  // The search goes on past the first folder, and the answer has the spelling on disk: TEST.LIN
  // gives test.lin.
  EXPECT_EQ(acdbFindLinetypeFile(L"TEST.LIN"), folder + "/test.lin");
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"LONG", L"Test.lin"), Acad::eOk);
  EXPECT_TRUE(has(L"LONG"));
  ::unsetenv("QEN_SUPPORT_PATH");
  // With the variable gone a bare name no longer leads to the folder, and "not found" is an empty
  // string rather than a status.
  EXPECT_EQ(acdbFindLinetypeFile(L"test.lin"), "");
}

TEST_F(LinetypeFile, LoadedLinetypesKeepTheirDashes) {
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"*", file.c_str()), Acad::eOk);
  struct Case {
    const wchar_t* name;
    std::vector<double> dashes;
  } cases[] = {
      {L"DASHED", {12.7, -6.35}},
      {L"GAS_LINE", {12.7, -5.08, -6.35}},  // the text element is no dash
      {L"LONG", {10, -2, 3, -1}},             // over two lines
      {L"DOT#1", {0, -6.35}},
  };
  for (const Case& c : cases) {
    AcDbLinetypeTableRecord* record = open(c.name);
    ASSERT_NE(record, nullptr);
    std::vector<double> dashes;
    for (int i = 0; i < record->numDashes(); ++i) dashes.push_back(record->dashLengthAt(i));
    record->close();
    // Compared without a tolerance, so the numbers must arrive in the record unscaled and in file
    // order.
    EXPECT_EQ(dashes, c.dashes);
  }
}

TEST_F(LinetypeFile, FindsTheHostsLinetypeFileBesideTheHostLibrary) {
  ::unsetenv("QEN_SUPPORT_PATH");
  const std::string path = acdbFindLinetypeFile(L"acadiso.lin");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "support");
  EXPECT_EQ(acdbLoadLineTypeFile(db.get(), L"HIDDEN", L"acadiso.lin"), Acad::eOk);
  AcDbLinetypeTableRecord* hidden = open(L"HIDDEN");
  ASSERT_NE(hidden, nullptr);
  // Gaps count as dashes here, as with DASHED, whose 12.7 and -6.35 make two.
  EXPECT_EQ(hidden->numDashes(), 2);
  hidden->close();
}
