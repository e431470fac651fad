// VDI 3805 data sets: the file read and refused, records and their fields, paths, TGA numbers
// and functions.
#include <vorimo/CMatManager.h>
#include <vorimo/Cvdi3805Man.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

namespace {

// The number after REC is the depth in the tree: 100-1 holds 110-2, which holds 700-1, which holds
// 720-1, and 970-3 then starts a second branch at the top. FUNC belongs to the record before it,
// here 110-2, and the VAR and ARR lines are that function's outputs. A definition such as '#2'
// refers to an element of the product key.
const char* const dataSet =
    "QENVDI\t1\r\n"
    "# a radiator\r\n"
    "SET\tAB\tHeizkoerper\r\n"
    "REC\t0\t100-1\tTyp 10\r\n"
    "REC\t1\t110-2\tKompakt\r\n"
    "FUNC\tGEOMETRIE\r\n"
    "VAR\tB\t1\t#2\r\n"
    "ARR\tH\t2\t1\t300;#3\r\n"
    "VAR\tNAME\t6\tFlach\r\n"
    "REC\t2\t700-1\r\n"
    "REC\t3\t720-1\t3;;;22\r\n"
    "REC\t0\t970-3\tGeometrie\r\n"
    "REC\t1\t970_01-4\ta;b;c\r\n";

class VdiDataSetTest : public ::testing::Test {
protected:
    // Data sets are unloaded through CMatManager too, as they are found by the same table lookup
    // as material databases.
    void TearDown() override { CMatManager::UnloadAll(); }
    // A successful load answers the code and set name joined by a backslash, which is also the key
    // for finding the set; a refused file answers an empty string.
    static CString load(const std::string& name, const std::string& text)
    {
        qentest::writeFile("drive/Mmd/" + name, text);
        return Cvdi3805Man::loadFile(CString(L"C:\\MMD\\") + CString(name.c_str()));
    }
};

TEST_F(VdiDataSetTest, RecordsPathsAndSubStrings)
{
    ASSERT_EQ(load("ab.vdi", dataSet), L"AB\\Heizkoerper");
    CMatTable* set = nullptr;
    ASSERT_EQ(CMatManager::FindTable(set, nullptr, L"AB\\Heizkoerper"), 0);
    CMatTable* product = nullptr;
    // The path is relative to the table given, with one record key per level separated by dots.
    ASSERT_EQ(CMatManager::FindTable(product, set, L"100-1.110-2"), 0);
    EXPECT_EQ(CMatManager::HdlToKey(product), L"110-2");
    EXPECT_EQ(CMatManager::HdlToKey(CMatManager::GetOwner(product)), L"100-1");
    CMatTable* missing = nullptr;
    EXPECT_EQ(CMatManager::FindTable(missing, set, L"100-1.110-9"), 1);
    // A trailing dot asks for one more, nameless level and is not ignored.
    EXPECT_EQ(CMatManager::FindTable(missing, set, L"100-1."), 1);
    EXPECT_EQ(missing, nullptr);

    CMatTable* record = nullptr;
    ASSERT_EQ(CMatManager::FindTable(record, set, L"970-3.970_01-4"), 0);
    CString text;
    EXPECT_EQ(CMatManager::GetStringValue(text, record, 0, 0, 0), 0);
    EXPECT_EQ(text, L"a;b;c") << "a record's value string is answered whole";
    // Parts count from 1. Position 0 and the one past the last answer status 1 and empty the text,
    // which the row for 4 proves because 'c' was read just before it.
    const struct {
        int k;
        int status;
        const wchar_t* part;
    } parts[] = {{1, 0, L"a"}, {3, 0, L"c"}, {4, 1, L""}, {0, 1, L""}};
    for (const auto& p : parts) {
        EXPECT_EQ(CMatManager::GetSubString(text, record, 0, 0, p.k, L';'), p.status) << p.k;
        EXPECT_EQ(text, p.part) << p.k;
    }
    CMatTable* row = nullptr;
    ASSERT_EQ(CMatManager::FindTable(row, product, L"700-1.720-1"), 0);
    int number = -1;
    EXPECT_EQ(CMatManager::GetSubString(number, row, 0, 0, 4, L';'), 0);
    EXPECT_EQ(number, 22);
    // The second part of '3;;;22' is empty. It reads as 0 with status 0, so an empty number is not
    // an error, unlike a position that does not exist.
    EXPECT_EQ(CMatManager::GetSubString(number, row, 0, 0, 2, L';'), 0);
    EXPECT_EQ(number, 0);

    // Children in order; the position ends null after the last.
    POSITION pos = CMatManager::GetHeadTab(set);
    ASSERT_NE(pos, nullptr);
    // Each call returns the table at the position and then advances it, so after two children the
    // position is null while the second is still returned.
    EXPECT_EQ(CMatManager::GetNextTab(pos, set)->GetKey(), L"100-1");
    EXPECT_EQ(CMatManager::GetNextTab(pos, set)->GetKey(), L"970-3");
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(CMatManager::GetNextTab(pos, set), nullptr);
    EXPECT_EQ(CMatManager::GetHeadTab(record), nullptr);
}

TEST_F(VdiDataSetTest, DamagedFilesAreRefusedWhole)
{
    // Each text breaks one rule of the format. Some concern outputs: type 3 is not known, '#32'
    // lies past the last key element, 1.5 is no whole number for type 1, and a type 6 text may not
    // be a reference here, although runFunction would copy it unchanged.
    const char* const damaged[] = {
        "",
        "QENVDI\t2\nSET\tAB\tX\n",
        "QENVDI\t1\n",                                  // no set
        "QENVDI\t1\nREC\t0\t100-1\tx\n",                // record before the set
        "QENVDI\t1\nSET\tAB\tX\nREC\t1\t100-1\n",       // level out of order
        "QENVDI\t1\nSET\tAB\tX\nREC\tz\t100-1\n",
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100\n",         // key without index
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t-1\n",
        "QENVDI\t1\nSET\tAB\tX\nSET\tAB\tY\n",
        "QENVDI\t1\nSET\tAB\tX\nFUNC\tGEOMETRIE\n",     // function without record
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100-1\nVAR\tB\t1\t1\n",  // output without function
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100-1\nFUNC\tG\nVAR\tB\t3\t1\n",
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100-1\nFUNC\tG\nVAR\tB\t1\t#32\n",
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100-1\nFUNC\tG\nVAR\tB\t1\t1.5\n",
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100-1\nFUNC\tG\nVAR\tB\t6\t#1\n",
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100-1\nFUNC\tG\nARR\tB\t1\t-1\t1\n",
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100-1\nFUNC\tG\nARR\tB\t1\t0\n",
        "QENVDI\t1\nSET\tAB\tX\nREC\t0\t100-1\nFUNC\tG\nARR\tB\t1\t2000000000\t1\n",  // leading count past the bound
        "QENVDI\t1\nSET\tAB\tX\nJUNK\n",
        "QENVDI\t1\nSET\tAB\n",
        "\xFF\xFE\x00\x01garbage",
    };
    // A good set is loaded first so that the end of the test can check that the refused files did
    // not disturb it.
    ASSERT_EQ(load("ok.vdi", dataSet), L"AB\\Heizkoerper");
    int index = 0;
    for (const char* text : damaged) {
        EXPECT_EQ(load("bad" + std::to_string(index) + ".vdi", text), L"") << index;
        ++index;
    }
    // The same path read again with a damaged file keeps the set loaded before.
    EXPECT_EQ(load("ok.vdi", damaged[4]), L"");
    // damaged[4], whose record skips level 0, was read under the path of the good file; the set
    // must still be found afterwards.
    CMatTable* set = nullptr;
    EXPECT_EQ(CMatManager::FindTable(set, nullptr, L"AB\\Heizkoerper"), 0);
    EXPECT_EQ(Cvdi3805Man::loadFile(L"C:\\MMD\\none.vdi"), L"");
}

TEST_F(VdiDataSetTest, TgaNumbersAndTheirCompletion)
{
    int key[Cvdi3805Man::TgaElements];
    // Dot, dash, blank and semicolon all separate elements. The result is the number of elements
    // read, and the rest of the key is set to zero.
    EXPECT_EQ(Cvdi3805Man::ExpandTGA(L"1.2.3-4 5;6", key), 6);
    EXPECT_EQ(key[0], 1);
    EXPECT_EQ(key[5], 6);
    EXPECT_EQ(key[6], 0);
    std::wstring many;
    for (int i = 1; i <= 40; ++i)
        many += std::to_wstring(i) + L".";
    // Forty numbers are given but the key holds 32; the surplus is dropped without an error.
    EXPECT_EQ(Cvdi3805Man::ExpandTGA(many.c_str(), key), 32);
    EXPECT_EQ(key[31], 32);
    EXPECT_EQ(Cvdi3805Man::ExpandTGA(L"1.x", key), -1);
    // The first element was valid and the key was full from the call before, so a failed expansion
    // has to clear the key.
    EXPECT_EQ(key[0], 0);

    ASSERT_EQ(load("ab.vdi", dataSet), L"AB\\Heizkoerper");
    CMatTable* set = nullptr;
    ASSERT_EQ(CMatManager::FindTable(set, nullptr, L"AB\\Heizkoerper"), 0);
    // An empty number leaves all elements zero, which is how missing ones are marked for the
    // completion below.
    Cvdi3805Man::ExpandTGA(L"", key);
    // The result counts the elements filled in, here the three checked next. The first two values
    // are the indexes of 100-1 and 110-2.
    EXPECT_EQ(Cvdi3805Man::fillMissingTGAtags(set, key), 3);
    EXPECT_EQ(key[0], 1);
    EXPECT_EQ(key[1], 2);
    EXPECT_EQ(key[15], 1);
    // The set has 110-2 but no 110-5, so the given 5 matches no product and nothing is filled in.
    Cvdi3805Man::ExpandTGA(L"1.5", key);
    EXPECT_EQ(Cvdi3805Man::fillMissingTGAtags(set, key), 0) << "a product the set does not have";
    EXPECT_EQ(key[15], 0);
}

TEST_F(VdiDataSetTest, FunctionsRunOverTheKey)
{
    ASSERT_EQ(load("ab.vdi", dataSet), L"AB\\Heizkoerper");
    CMatTable* set = nullptr;
    CMatTable* product = nullptr;
    ASSERT_EQ(CMatManager::FindTable(set, nullptr, L"AB\\Heizkoerper"), 0);
    ASSERT_EQ(CMatManager::FindTable(product, set, L"100-1.110-2"), 0);
    // Function names are compared with case.
    EXPECT_EQ(Cvdi3805Man::findFunction(product, L"geometrie"), nullptr);
    // The function hangs on the product record; asking its set does not search the records below.
    EXPECT_EQ(Cvdi3805Man::findFunction(set, L"GEOMETRIE"), nullptr);
    CvdiFunction* function = Cvdi3805Man::findFunction(product, L"GEOMETRIE");
    ASSERT_NE(function, nullptr);
    // Elements not listed are zero. '#2' picks 450 and '#3' picks 600, counting from 0.
    int key[Cvdi3805Man::TgaElements] = {1, 2, 450, 600};
    ASSERT_TRUE(CvdiFortran::runFunction(function, key));
    ASSERT_EQ(function->GetOutputCount(), 3);
    EXPECT_EQ(function->GetOutput(0).intValues, std::vector<int>{450});
    // The leading count comes from the ARR line, not from the number of values: it is 1 here
    // although two values follow, the literal 300 and the key's 600.
    EXPECT_EQ(function->GetOutput(1).leadingCount, 1);
    EXPECT_EQ(function->GetOutput(1).realValues, (std::vector<float>{300.0f, 600.0f}));
    EXPECT_EQ(function->GetOutput(2).textValues.at(0), L"Flach");
    // A missing key or function is refused before any output is touched.
    EXPECT_FALSE(CvdiFortran::runFunction(function, nullptr));
    EXPECT_FALSE(CvdiFortran::runFunction(nullptr, key));
}

}  // namespace
