/*
 * Checks how trees are turned into bytes and back: which encoding wins on reading, what the
 * writing options do, and what happens to characters a code page lacks. A further test covers the
 * position at which InsertLeaf puts a leaf.
 */
#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

CFilePath fixture(const std::string& name, const std::string& bytes)
{
    return CFilePath(CString(qentest::writeFile(name, bytes).wstring().c_str()));
}

}  // namespace

TEST(TreeEncoding, UnicodeMarksWinOverTheCodePage)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool unicode;
        const wchar_t* text;
    };
    // The UTF-16 text contains zero bytes, so its length of 36 is given: 2 for the mark and 34 for
    // 17 characters. \x34 is written in hex because \0 followed by a 4 would be read as one octal
    // escape.
    const Case cases[] = {
        {"utf8.tree", "\xEF\xBB\xBFRoot {\n    Text=Ger\xC3\xA4t\n}\n", true, L"Gerät"},
        {"utf16.tree", std::string("\xFF\xFER\0o\0o\0t\0 \0{\0\n\0T\0e\0x\0t\0=\0\xE4\0\x34\x04\n\0}\0\n\0", 36), true,
         L"\u00e4\u0434"},
        {"cp1252.tree", "Root {\n    Text=Ger\xE4t\n}\n", false, L"Gerät"},
    };
    for (const Case& c : cases) {
        // Starts with the wrong answer, so ReadFromFile must really set it.
        bool unicode = !c.unicode;
        std::unique_ptr<CNode> root(TreeItems::ReadFromFile(fixture(c.name, c.bytes), 1252, unicode, true));
        ASSERT_TRUE(root) << c.name;
        EXPECT_EQ(unicode, c.unicode) << c.name;
        EXPECT_EQ(root->GetStrLeafValue(L"", L"Text"), CString(c.text)) << c.name;
    }
}

TEST(TreeEncoding, WritingOptionsAndCodePagesRoundTrip)
{
    CNode root(L"INSTALLATION");
    root.AddLeaf(new CLeaf(L"Text", L"Gerät \u0434"));
    root.AddChild(L"FEATURE")->AddLeaf(new CLeaf(L"Name", L"F1"));

    CString text;
    root.WriteToString(text, true, true, false, 1252);
    EXPECT_EQ(text, CString(L"INSTALLATION {\r\nText=Gerät ?\r\nFEATURE {\r\nName=F1\r\n}\r\n}\r\n"));
    root.WriteToString(text, false, false, true, 65001);
    EXPECT_EQ(text, CString(L"INSTALLATION {\n    Text=Gerät \u0434\n    FEATURE {\n        Name=F1\n    }\n}\n"));

    const CFilePath ansi(CString(qentest::testPath("ansi.tree").wstring().c_str()));
    ASSERT_TRUE(root.WriteToFile(ansi, false, true, false, 1252));
    // The first 34 bytes are the opening line with 16 and the leaf line with 18, where ä is the
    // single byte E4.
    EXPECT_EQ(qentest::readFile(qentest::testPath("ansi.tree")).substr(0, 34), "INSTALLATION {\r\n    Text=Ger\xE4t ?\r\n");
    const CFilePath wide(CString(qentest::testPath("wide.tree").wstring().c_str()));
    ASSERT_TRUE(root.WriteToFile(wide, true, false, true, 65001));
    bool unicode = false;
    std::unique_ptr<CNode> back(TreeItems::ReadFromFile(wide, 1252, unicode, true));
    ASSERT_TRUE(back);
    EXPECT_TRUE(unicode);
    EXPECT_EQ(back->GetStrLeafValue(L"", L"Text"), CString(L"Gerät \u0434"));
    EXPECT_FALSE(root.WriteToFile(ansi, false, false, false, 4711));
}

TEST(TreeEncoding, InsertLeafGoesBeforeItsReferenceOrFirst)
{
    CNode node(L"N");
    CLeaf* b = node.AddLeaf(L"B");
    node.InsertLeaf(new CLeaf(L"A"));
    node.InsertLeaf(new CLeaf(L"AB"), b);
    CLeaf stranger(L"X");
    // stranger is not a leaf of this node, so Z goes to the front as if no reference had been
    // given. The order grows from B to A,B, then A,AB,B, then Z,A,AB,B.
    node.InsertLeaf(new CLeaf(L"Z"), &stranger);
    CString order;
    POSITION pos = node.GetFirstLeafPos();
    while (pos)
        order += node.GetNextLeaf(pos)->GetName() + L",";
    EXPECT_EQ(order, CString(L"Z,A,AB,B,"));
    EXPECT_EQ(node.InsertLeaf(nullptr), nullptr);
}
