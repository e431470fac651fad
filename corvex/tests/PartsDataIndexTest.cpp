// The parts-data index over the manufacturers' "MMD\" folders and the direct search in one tree.
#include "corvex/project/qenPartsDataManager.h"

#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

// Readable failures.
inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << CStringA(text).GetString() << '"';
}

namespace {

// Each test writes its files below the two manufacturers' folders and then asks by ID through
// lookup(). The index is static state of the manager, so it is dropped before and after each test;
// otherwise a hit could be answered from another test's files.
class PartsDataIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are separated by semicolons, highest precedence first: H1 wins over H2.
        setenv("QEN_HERSTELLER_DIRS", "C:\\H1\\;C:\\H2\\", 1);
        qenPartsDataManager::resetIndex();
    }
    void TearDown() override { qenPartsDataManager::resetIndex(); }

    static void write(const std::string& relative, const std::string& text)
    {
        qentest::writeFile("drive/" + relative, text);
    }

    // A parts-data file with one dictionary node of that ID and name below the given nesting.
    static std::string file(const std::string& open, const std::string& close, const std::string& id,
                            const std::string& name)
    {
        // The dictionary node lies below Root, Bauteile and Top, inside whatever nodes the caller
        // opens. "close" has to end as many nodes as "open" begins, or the file is unreadable.
        return "Root {\n Bauteile {\n  Top {\n" + open + "   Dict {\n    ID=" + id + "\n    Name=" + name +
               "\n   }\n" + close + "  }\n }\n}\n";
    }

    static CString lookup(const CString& id, CString* type = nullptr, CString* path = nullptr)
    {
        CString t, p;
        // The caller owns the answered node, hence the unique_ptr; on a miss it is null.
        std::unique_ptr<CNode> node(qenPartsDataManager::findDictNodeById(t, p, id));
        if (type)
            *type = t;
        if (path)
            *path = p;
        return node ? node->GetStrLeafValue(L"", L"Name") : CString(L"<none>");
    }
};

TEST_F(PartsDataIndexTest, AnIdInTwoFilesResolvesToTheLaterScanned)
{
    // Folders are scanned lowest precedence first (H2, then H1), files by name.
    write("H2/MMD/a.partsData1", file("   RundBogenGlatt {\n", "   }\n", "X", "first"));
    // The extension is partsData with exactly one more character, so 1 and 2 both count. This file
    // replaces the entry from H2, and b.partsData1 then replaces this one.
    write("H1/MMD/a.partsData2", file("   RundBogenGlatt {\n", "   }\n", "X", "second"));
    write("H1/MMD/b.partsData1", file("   RundBogenGlatt {\n", "   }\n", "X", "third"));
    // This file and the next come after b by name and hold the same ID, so either would win over
    // "third" if it were read.
    write("H1/MMD/c.other", file("   RundBogenGlatt {\n", "   }\n", "X", "not a parts-data file"));
    write("H1/MMD/d.partsData12", file("   RundBogenGlatt {\n", "   }\n", "X", "one character too many"));
    CString type, path;
    EXPECT_EQ(lookup(L"X", &type, &path), CString(L"third"));
    EXPECT_EQ(type, CString(L"RundBogenGlatt"));
    EXPECT_EQ(path, CString(L"C:\\H1\\MMD\\b.partsData1"));
    EXPECT_EQ(lookup(L"x"), CString(L"<none>")) << "IDs compare exactly";
}

TEST_F(PartsDataIndexTest, FoldersNestAndOnlyTheExactNameIsAFolder)
{
    // Both nested Ordner nodes are stepped through, and the first node with another name, Deep, is
    // reported as the type.
    write("H1/MMD/a.partsData1",
          file("   Ordner {\n    Ordner {\n     Deep {\n", "     }\n    }\n   }\n", "DEEP", "deep") +
              "");
    write("H1/MMD/b.partsData1", file("   ordner {\n", "   }\n", "CASE", "case"));
    CString type;
    EXPECT_EQ(lookup(L"DEEP", &type), CString(L"deep"));
    EXPECT_EQ(type, CString(L"Deep"));
    EXPECT_EQ(lookup(L"CASE", &type), CString(L"case"));
    EXPECT_EQ(type, CString(L"ordner")) << "a type node, not a folder";
}

TEST_F(PartsDataIndexTest, NodesWithoutIdAndUnreadableFilesAreSkipped)
{
    write("H1/MMD/a.partsData1", "Root {\n Bauteile {\n  Top {\n   T {\n    NoId {\n     Name=n\n    }\n"
                                 "    Ok {\n     ID=OK\n     Name=ok\n    }\n   }\n  }\n }\n}\n");
    // The brace is not closed, so the file cannot be parsed; the entries of a.partsData1 must
    // survive that.
    write("H1/MMD/broken.partsData1", "Root {\n");
    EXPECT_EQ(lookup(L"OK"), CString(L"ok"));
    // NoId must not be indexed under an empty ID, or this look-up would find it.
    EXPECT_EQ(lookup(L""), CString(L"<none>"));
}

TEST_F(PartsDataIndexTest, AHitAnswersACopyAndResetIndexRereadsEdits)
{
    write("H1/MMD/a.partsData1", file("   T {\n", "   }\n", "X", "old"));
    EXPECT_EQ(lookup(L"X"), CString(L"old"));
    // The ID is still indexed, so the look-up below is a hit and does not notice the edit;
    // resetIndex() is needed to see it.
    write("H1/MMD/a.partsData1", file("   T {\n", "   }\n", "X", "new"));
    EXPECT_EQ(lookup(L"X"), CString(L"old")) << "a hit answers from the index";
    {
        CString t, p;
        std::unique_ptr<CNode> node(qenPartsDataManager::findDictNodeById(t, p, L"X"));
        ASSERT_TRUE(node);
        // Changes the caller's own copy. If the index handed out its own node, the child would
        // turn up in the next answer.
        node->AddChild(L"changed by the caller");
    }
    CString t, p;
    std::unique_ptr<CNode> again(qenPartsDataManager::findDictNodeById(t, p, L"X"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->NrOfChildren(), 0) << "each answer is a new copy";
    qenPartsDataManager::resetIndex();
    EXPECT_EQ(lookup(L"X"), CString(L"new"));
}

TEST_F(PartsDataIndexTest, AMissRereadsAChangedFileAndKeepsUnchangedOnes)
{
    write("H1/MMD/a.partsData1", file("   T {\n", "   }\n", "X", "x"));
    write("H1/MMD/b.partsData1", file("   T {\n", "   }\n", "B", "b"));
    EXPECT_EQ(lookup(L"X"), CString(L"x"));
    // The longer name also changes the file's size, so the edit can be told even where the time
    // stamp is too coarse. Y is not in the index yet, and that miss is what makes the changed file
    // be read again.
    write("H1/MMD/a.partsData1", file("   T {\n", "   }\n", "Y", "a longer name"));
    EXPECT_EQ(lookup(L"Y"), CString(L"a longer name")) << "a changed file is read again";
    EXPECT_EQ(lookup(L"B"), CString(L"b"));
    // The reset is needed here: B is still indexed, so without it the look-up would be a hit.
    std::filesystem::remove(qentest::testPath("drive/H1/MMD/b.partsData1"));
    qenPartsDataManager::resetIndex();
    EXPECT_EQ(lookup(L"B"), CString(L"<none>")) << "a removed file gives nothing after a reset";
}

TEST_F(PartsDataIndexTest, FindDictNodeFromRootSearchesInOrder)
{
    // G1 has its type node inside an Ordner, G2 directly below the group. ID B occurs twice in T2
    // to show which node wins.
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(
        L"Root {\n Bauteile {\n  G1 {\n   Ordner {\n    T1 {\n     D {\n      ID=A\n     }\n    }\n   }\n  }\n"
        L"  G2 {\n   T2 {\n    D {\n     ID=B\n    }\n    E {\n     ID=B\n     Second=1\n    }\n   }\n  }\n }\n}\n"));
    ASSERT_TRUE(root);
    CString group, type;
    // The answer is deleted apart from root, so it has to be a separate node and not a part of the
    // searched tree.
    std::unique_ptr<CNode> a(qenPartsDataManager::findDictNodeFromRoot(group, type, L"A", root.get()));
    ASSERT_TRUE(a);
    EXPECT_EQ(group, CString(L"G1"));
    EXPECT_EQ(type, CString(L"T1"));
    std::unique_ptr<CNode> b(qenPartsDataManager::findDictNodeFromRoot(group, type, L"B", root.get()));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetName(), CString(L"D")) << "the first match";
    EXPECT_EQ(group, CString(L"G2"));
    EXPECT_EQ(type, CString(L"T2"));
    EXPECT_EQ(qenPartsDataManager::findDictNodeFromRoot(group, type, L"C", root.get()), nullptr);
    // A miss still writes group and type, so callers have to go by the returned pointer and not by
    // the names.
    EXPECT_EQ(group, CString(L"G2")) << "the names visited last";
    EXPECT_EQ(type, CString(L"T2"));
    // The name Bauteile is compared with its case, so this tree has nothing to search. A null root
    // is accepted as well and gives null.
    std::unique_ptr<CNode> noParts(TreeItems::ReadFromString(L"Root {\n bauteile {\n }\n}\n"));
    EXPECT_EQ(qenPartsDataManager::findDictNodeFromRoot(group, type, L"A", noParts.get()), nullptr);
    EXPECT_EQ(qenPartsDataManager::findDictNodeFromRoot(group, type, L"A", nullptr), nullptr);
}

}  // namespace
