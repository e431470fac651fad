/*
 * Checks the tree of CNode and CLeaf: its text form, the reading of values by type and path,
 * searching, and the limits on nesting. Several tests write a tree, read it back and compare both
 * with expectSameTree, which walks them side by side. Others read a fixed text and ask for single
 * values. Trees from TreeItems come as raw pointers that the tests take over in a unique_ptr, and
 * a null pointer reports a text or file that is no tree.
 */
#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <qentest/TestEnv.h>

#include <win/CodePage.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares names, leaves and children in their order and calls itself for the children. The counts
// are asserted first, because the loops test just the position in a and move the one in b along
// with it. A failed ASSERT leaves this call alone; the callers go on. The depth of the tree is
// also the depth of the recursion, so it suits shallow trees.
void expectSameTree(const CNode& a, const CNode& b)
{
    ASSERT_EQ(a.GetName(), b.GetName());
    ASSERT_EQ(a.NrOfLeaves(), b.NrOfLeaves()) << a.GetName().GetString();
    ASSERT_EQ(a.NrOfChildren(), b.NrOfChildren()) << a.GetName().GetString();
    POSITION pa = a.GetFirstLeafPos();
    POSITION pb = b.GetFirstLeafPos();
    while (pa) {
        const CLeaf* la = a.GetNextLeaf(pa);
        const CLeaf* lb = b.GetNextLeaf(pb);
        EXPECT_EQ(la->GetName(), lb->GetName());
        EXPECT_EQ(la->HasValue(), lb->HasValue()) << la->GetName().GetString();
        // The raw data is the text with its escapes, so a value that was escaped differently is
        // noticed too.
        EXPECT_EQ(la->GetRawData(), lb->GetRawData()) << la->GetName().GetString();
    }
    pa = a.GetFirstChildPos();
    pb = b.GetFirstChildPos();
    while (pa)
        expectSameTree(*a.GetNextChild(pa), *b.GetNextChild(pb));
}

// Collects what is hard to write and read back: a colon and a line break in a value, blanks at
// both ends, names with =, braces and a backslash, a child whose name starts like a comment, and
// two children of the same name.
std::unique_ptr<CNode> sampleTree()
{
    auto root = std::make_unique<CNode>(L"Gebäude");
    root->AddLeaf(L"Name")->SetOnlyValue(L"Haus: Süd\nzweite Zeile");
    CLeaf* size = root->AddLeaf(L"Size");
    // SetFirstValue starts the list, SetNextValue adds to it, and ExitSetValues closes it. The
    // four values include one with a colon and an empty one at the end, both of which must
    // survive.
    size->SetFirstValue(10.5);
    size->SetNextValue(20);
    size->SetNextValue(L"a:b");
    size->SetNextValue(L"");
    size->ExitSetValues();
    // Flag has no value, while Empty below has one that is empty. The text form has to keep the
    // two apart.
    root->AddLeaf(L"Flag");
    root->AddLeaf(L"Empty")->SetOnlyValue(L"");
    root->AddLeaf(L" odd = name{} \\")->SetOnlyValue(L"  blanks kept  ");
    CNode* storey = root->AddChild(L"Geschoss");
    storey->AddLeaf(L"Höhe")->SetOnlyValue(L"2.8");
    CNode* room = storey->AddChild(new CNode(L"Raum"));
    room->AddLeaf(L"Fläche")->SetOnlyValue(L"12,5 m²");
    room->AddChild(L"#not a comment");
    root->AddChild(L"Geschoss")->AddLeaf(L"Höhe")->SetOnlyValue(L"3.1");
    return root;
}

}  // namespace

TEST(TreeFile, WrittenTreeReadsBackNodeByNode)
{
    const auto tree = sampleTree();
    const CFilePath path(CString(qentest::testPath("tree.prd").wstring().c_str()));
    ASSERT_TRUE(tree->WriteToFile(path));

    std::unique_ptr<CNode> back(TreeItems::ReadFromFile(path));
    ASSERT_TRUE(back);
    expectSameTree(*tree, *back);

    // The values themselves, decoded.
    CString text;
    // The leaf was written as Size: FindLeaf ignores case.
    CLeaf* size = back->FindLeaf(L"size");
    ASSERT_TRUE(size);
    double d = 0;
    int i = 0;
    EXPECT_TRUE(size->GetFirstValue(d));
    EXPECT_EQ(d, 10.5);
    EXPECT_TRUE(size->GetNextValue(i));
    EXPECT_EQ(i, 20);
    EXPECT_TRUE(size->GetNextValue(text));
    EXPECT_EQ(text, L"a:b");
    EXPECT_TRUE(size->GetNextValue(text));
    EXPECT_EQ(text, L"");
    // After four values the fifth read fails, so the empty fourth one was a value and not the end.
    EXPECT_FALSE(size->GetNextValue(text));
    EXPECT_EQ(back->FindLeaf(L"Name")->GetOnlyValue(), L"Haus: Süd\nzweite Zeile");
    EXPECT_EQ(back->FindLeaf(L" odd = name{} \\")->GetOnlyValue(), L"  blanks kept  ");
    EXPECT_FALSE(back->FindLeaf(L"Flag")->HasValue());
    // A leaf without a value fails on the first read already, whereas the empty value of the next
    // leaf is read with success.
    EXPECT_FALSE(back->FindLeaf(L"Flag")->GetFirstValue(text));
    EXPECT_TRUE(back->FindLeaf(L"Empty")->GetFirstValue(text));
    EXPECT_EQ(back->GetStrLeafValue(L"Geschoss\\Raum", L"Fläche"), L"12,5 m²");

    // The same text comes out of a second write.
    CString first;
    CString second;
    tree->WriteToString(first);
    back->WriteToString(second);
    EXPECT_EQ(first, second);
}

TEST(TreeFile, FixedTextReads)
{
    // CRLF, a byte-order mark, comments, indentation and escapes as a hand-written file has them.
    const CString text(L"\xFEFF# header\r\nRoot {\r\n\tA=1:2\\:3:x\r\n  # inside\r\n  Child {\r\n    B\r\n  }\r\n}\r\n");
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(text));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), L"Root");
    // The escaped colon does not part values, so 1:2\:3:x holds 1, 2:3 and x. The number of the
    // value counts from 1, and a fourth is not there, which gives the default.
    EXPECT_EQ(root->GetStrLeafValue(L"", L"A", 2), L"2:3");
    EXPECT_EQ(root->GetStrLeafValue(L"", L"A", 3), L"x");
    EXPECT_EQ(root->GetStrLeafValue(L"", L"A", 4, L':', L"none"), L"none");
    POSITION pos = nullptr;
    CNode* child = root->GetFirstChild(pos);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetName(), L"Child");
    // The position is null after the one child, which ends a walk.
    EXPECT_EQ(pos, nullptr);
    EXPECT_TRUE(child->FindLeaf(L"B"));
}

TEST(TreeFile, FileReadInItsCodePage)
{
    // "Größe" in Windows-1252 bytes: read as such with the code page, not as UTF-8.
    const auto path = qentest::writeFile("cp1252.prd", "Teil {\n  Name=Gr\xF6\xDF" "e\n}\n");
    const CFilePath file(CString(path.wstring().c_str()));
    std::unique_ptr<CNode> ansi(TreeItems::ReadFromFile(file, 1252));
    ASSERT_TRUE(ansi);
    EXPECT_EQ(ansi->GetStrLeafValue(L"", L"Name"), L"Gr\u00F6\u00DFe");
    std::unique_ptr<CNode> utf8(TreeItems::ReadFromFile(file, CP_UTF8));
    ASSERT_TRUE(utf8);
    // F6 DF is not valid UTF-8. The tree is still read, but the value cannot be the same.
    EXPECT_NE(utf8->GetStrLeafValue(L"", L"Name"), L"Gr\u00F6\u00DFe");
    EXPECT_EQ(TreeItems::ReadFromFile(file, 424242), nullptr);  // no such code page
}

TEST(TreeFile, DblLeafValue)
{
    // Both slashes part the path. Of the values 2.5, x and -1e3 the third is read as -1000. The
    // default 7 is none of them, so it shows that the default was used.
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(L"R {\n  S {\n    T {\n      H=2.5:x:-1e3\n    }\n  }\n}\n"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetDblLeafValue(L"S/T", L"H", 1, L':', 7), 2.5);
    EXPECT_EQ(root->GetDblLeafValue(L"S\\T", L"H", 3, L':', 7), -1000);
    EXPECT_EQ(root->GetDblLeafValue(L"S\\T", L"Missing", 1, L':', 7), 7);  // no such leaf
    EXPECT_EQ(root->GetDblLeafValue(L"S\\X", L"H", 1, L':', 7), 7);        // no such node
    EXPECT_EQ(root->GetDblLeafValue(L"S\\T", L"H", 2, L':', 7), 7);        // no number
    EXPECT_EQ(root->GetDblLeafValue(L"S\\T", L"H", 4, L':', 7), 7);        // no such value
}

TEST(TreeFile, BadTextGivesNull)
{
    const wchar_t* cases[] = {
        L"",                       // nothing
        L"# only a comment\n",     // no node
        L"A {\n  B=1\n",           // unclosed
        L"A {\n}\n}\n",            // too many closes
        L"A {\n}\nB {\n}\n",       // two roots
        L"X=1\nA {\n}\n",          // leaf outside
    };
    // The text goes into the message because the rows share one expectation.
    for (const wchar_t* text : cases)
        EXPECT_EQ(TreeItems::ReadFromString(text), nullptr) << CW2A(text).str();
    EXPECT_EQ(TreeItems::ReadFromFile(CFilePath(L"C:\\missing\\file.prd")), nullptr);
}

TEST(TreeFile, FindAfterAndWalks)
{
    CNode root(L"R");
    CLeaf* a1 = root.AddLeaf(L"A");
    root.AddLeaf(L"B");
    CLeaf* a2 = root.AddLeaf(L"a");
    EXPECT_EQ(root.FindLeaf(L"A"), a1);
    // With a second argument the search starts after that leaf. Case is ignored, so the leaf named
    // a is the next hit for A.
    EXPECT_EQ(root.FindLeaf(L"A", a1), a2);
    EXPECT_EQ(root.FindLeaf(L"A", a2), nullptr);
    CNode* c1 = root.AddChild(L"C");
    CNode* c2 = root.AddChild(L"C");
    EXPECT_EQ(root.FindChild(L"c", c1), c2);
    // The search goes by the current name, so the renamed child is found at once.
    c2->SetName(L"D");
    EXPECT_EQ(root.FindChild(L"D"), c2);

    int leaves = 0;
    // GetNextLeaf moves pos on and sets it to null after the last leaf; the loop therefore has no
    // step of its own.
    for (POSITION pos = root.GetFirstLeafPos(); pos;) {
        root.GetNextLeaf(pos);
        ++leaves;
    }
    EXPECT_EQ(leaves, 3);
}

TEST(TreeLeaf, TypedValuesAndStrictNumbers)
{
    CLeaf leaf(L"L", L" 12abc:3.5:x:1");
    int i = -1;
    double d = 0;
    bool b = false;
    EXPECT_TRUE(leaf.GetFirstValue(i));
    EXPECT_EQ(i, 12);  // read as the C runtime reads it
    // The strict read refuses 12abc, which the lenient read above took as 12.
    EXPECT_FALSE(leaf.GetFirstValue(i, L':', true));  // not a whole number
    // The refused read still counts as the first value, so this one gets 3.5.
    EXPECT_TRUE(leaf.GetNextValue(d, true));
    EXPECT_EQ(d, 3.5);
    // Without the strict flag x is read as 0 and reported as a success; just a missing value
    // fails.
    EXPECT_TRUE(leaf.GetNextValue(i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(leaf.GetNextValue(b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(leaf.GetNextValue(i));
    EXPECT_EQ(leaf.GetValueCount(), 4);

    CLeaf point(L"1011");
    point.SetFirstValue(1.0, L"%f");
    point.SetNextValue(2.5, L"%f");
    point.SetNextValue(-3.0, L"%f");
    point.ExitSetValues();
    EXPECT_EQ(point.GetRawData(), L"1.000000:2.500000:-3.000000");

    // Another separator: ':' then stays inside values.
    CLeaf semi(L"S");
    // The separator given with the first value holds for the following ones, in writing and in
    // reading. With ';' the colon of a:b needs no care, but the semicolon in c;d does.
    semi.SetFirstValue(L"a:b", L';');
    semi.SetNextValue(L"c;d");
    semi.ExitSetValues();
    CString v;
    EXPECT_TRUE(semi.GetFirstValue(v, L';'));
    EXPECT_EQ(v, L"a:b");
    EXPECT_TRUE(semi.GetNextValue(v));
    EXPECT_EQ(v, L"c;d");
}

namespace {

// A text of n nested nodes, each with one leaf.
std::wstring nestedText(int n)
{
    std::wstring text;
    // A node takes 8 characters to open with its leaf and 2 to close, so 12 for each is enough.
    text.reserve(static_cast<std::size_t>(n) * 12);
    for (int i = 0; i < n; ++i)
        text += L"N {\nL=1\n";
    for (int i = 0; i < n; ++i)
        text += L"}\n";
    return text;
}

}  // namespace

// Nesting is limited: a text deeper than the limit is no tree (also far deeper, without
// exhausting the stack), the limit itself reads.
TEST(TreeFile, NestingBeyondTheLimitIsRefused)
{
    // A depth of exactly MaxDepth is still read; one level more gives null.
    std::unique_ptr<CNode> atLimit(TreeItems::ReadFromString(CString(nestedText(TreeItems::MaxDepth)), false));
    ASSERT_NE(atLimit, nullptr);
    EXPECT_EQ(TreeItems::ReadFromString(CString(nestedText(TreeItems::MaxDepth + 1)), false), nullptr);
    EXPECT_EQ(TreeItems::ReadFromString(CString(nestedText(200000)), false), nullptr);
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "X {\n";
    // Reading from a file has to refuse such depth just as reading from a string does.
    const std::filesystem::path file = qentest::writeFile("deep.tree", deep);
    EXPECT_EQ(TreeItems::ReadFromFile(CFilePath(CString(file.wstring())), true), nullptr);
}

// A tree built deeper than any file may nest is destroyed and written without recursion; the text
// grows linearly with the depth (indentation stops growing).
TEST(TreeFile, DeepTreeIsWrittenAndDestroyed)
{
    // The tree is built by hand because no text of this depth could be read.
    constexpr int depth = 100000;
    auto root = std::make_unique<CNode>(CString(L"R"));
    CNode* node = root.get();
    for (int i = 0; i < depth; ++i)
        node = node->AddChild(CString(L"N"));
    node->AddLeaf(CString(L"L"))->SetRawData(CString(L"x"));
    CString text;
    root->WriteToString(text);
    // Two lines for each node with 140 characters on average make a bound of 28 million. With four
    // blanks more at every level, a line would hold about 200000 blanks on average and go far
    // beyond it.
    EXPECT_LT(text.GetLength(), depth * 2 * 140);
    EXPECT_NE(text.Find(L"L=x"), -1);
    // Destroys the deep tree here, within the test, rather than at the end of the block.
    root.reset();

    // Within the limit the text reads back the same tree.
    auto shallow = std::make_unique<CNode>(CString(L"R"));
    node = shallow.get();
    // The root and 99 children make 100 levels. The numbered names let the comparison notice a
    // level that was lost or swapped.
    for (int i = 1; i < 100; ++i)
        node = node->AddChild(CString(L"N") + CString(std::to_wstring(i).c_str()));
    node->AddLeaf(CString(L"L"))->SetRawData(CString(L"x"));
    shallow->WriteToString(text);
    std::unique_ptr<CNode> back(TreeItems::ReadFromString(text, false));
    ASSERT_NE(back, nullptr);
    expectSameTree(*shallow, *back);
}

TEST(TreeFile, IntLeafValuesAndCodePageText)
{
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(L"A {\n  Attr {\n    unit=1004:x: -3 \n    value=2.5\n  }\n}\n"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetIntLeafValue(L"Attr", L"unit"), 1004);
    // Blanks around the number do no harm: " -3 " is read as -3.
    EXPECT_EQ(root->GetIntLeafValue(L"Attr", L"unit", 3), -3);
    EXPECT_EQ(root->GetIntLeafValue(L"Attr", L"unit", 2, L':', 9), 9);   // no number
    // 2.5 is not cut to 2; a value that is no whole number gives the default.
    EXPECT_EQ(root->GetIntLeafValue(L"Attr", L"value", 1, L':', 9), 9);  // no whole number
    EXPECT_EQ(root->GetIntLeafValue(L"Nope", L"unit", 1, L':', 9), 9);
    // The leaf Id does not exist yet and is created, since its node does. A missing node is not
    // created, and the call below on Nope returns false.
    ASSERT_TRUE(root->SetIntLeafValue(L"Attr", L"Id", -1234567));
    // Replaces the second value and leaves the others; 1004 is still the first further down.
    ASSERT_TRUE(root->SetIntLeafValue(L"Attr", L"unit", 2001, 2));
    EXPECT_EQ(root->GetIntLeafValue(L"Attr", L"Id"), -1234567);
    EXPECT_EQ(root->GetStrLeafValue(L"Attr", L"unit", 2), L"2001");
    EXPECT_FALSE(root->SetIntLeafValue(L"Nope", L"Id", 1));
    const CNode* attr = root->FindNode(L"Attr");
    ASSERT_NE(attr, nullptr);
    // Asks the node itself, without a path, and gives the first value of the leaf.
    EXPECT_EQ(attr->GetStrValue(L"value"), L"2.5");
    EXPECT_EQ(attr->GetStrValue(L"unit"), L"1004");
    EXPECT_EQ(attr->GetStrValue(L"none", L"-"), L"-");

    // ö, ß and € are part of code page 1252, so writing with it must change nothing.
    root->AddChild(L"Gr\u00F6\u00DFe \u20AC");
    CString cp1252;
    root->WriteToString(cp1252, 1252);
    CString plain;
    root->WriteToString(plain);
    EXPECT_EQ(cp1252, plain) << "1252 holds these characters";
    std::unique_ptr<CNode> back(TreeItems::ReadFromString(cp1252));
    ASSERT_TRUE(back);
    expectSameTree(*root, *back);
    root->AddChild(L"\u0416");
    root->WriteToString(cp1252, 1252);
    EXPECT_NE(cp1252.Find(L"\n    ?"), -1) << "not in 1252";
}
