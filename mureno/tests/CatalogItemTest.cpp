/*
 * Tests the items of a catalogue tree: reading them from nodes, changing the order of children,
 * walking and searching the tree, and the extension data attached to items. Most tests build a
 * small tree by hand or from a short text and check the items directly; only the last one loads a
 * catalogue through the manager. Reading has two visible results, the values in the item and the
 * leaves left in the node, and both are checked.
 */
#include "CatalogFixture.h"

#include "mureno/qenAppExtCatalogData.h"
#include "mureno/qenCatalogFolder.h"
#include "mureno/qenCatalogFunction.h"
#include "mureno/qenCatalogItem.h"
#include "mureno/qenCatalogProduct.h"
#include "mureno/qenCatalogRoot.h"

#include <vector>

namespace {

// Follows the sibling links from the first child, so a broken link shows up as a missing name.
std::vector<CString> childNames(const qenCatalogItem& item)
{
    std::vector<CString> names;
    for (const qenCatalogItem* c = item.getFirstChild(); c; c = c->getNextSiblingItem())
        names.push_back(c->getUntranslatedName());
    return names;
}

// The item belongs to the caller until addChild has accepted it.
qenCatalogItem* named(const wchar_t* name)
{
    auto* item = new qenCatalogFolder;
    item->setName(name);
    return item;
}

}  // namespace

TEST_F(CatalogTest, BaseReadingConsumesKnownLeavesOnly)
{
    // Of the six leaves the base reading takes five out and leaves XYZ, which it does not know.
    // PLLFLAGS is consumed too, although its value is no number and counts as 0.
    auto node = tree("PRODUKT {\n NAME=Pumpe\n PIN=12\n GRUPPE=3\n BMPNAME=pump\n XYZ=1\n PLLFLAGS=abc\n}\n");
    qenCatalogItem item;
    EXPECT_EQ(item.setFromNode(node.get(), L"R\\"), 1);
    EXPECT_EQ(item.getUntranslatedName(), L"Pumpe");
    EXPECT_EQ(item.getPIN(), 12);
    EXPECT_EQ(item.getGrpIndex(), 3);
    EXPECT_EQ(item.getPllFlags(), 0);  // no number
    EXPECT_EQ(item.getRawBmpPathName(), L"R\\BMP\\pump.bmp");
    ASSERT_EQ(node->NrOfLeaves(), 1);
    EXPECT_EQ(node->FindLeaf(L"XYZ")->GetName(), L"XYZ");
    // A fresh item: PIN 0, temp index -1, visible.
    const qenCatalogItem fresh;
    EXPECT_EQ(fresh.getPIN(), 0);
    EXPECT_EQ(fresh.getTmpIndex(), -1);
    EXPECT_EQ(fresh.userVisible(), 1);
}

TEST_F(CatalogTest, FlagsInvisibleAmongOtherFlags)
{
    // FLAGS is a row of name and value pairs parted by ':'. In "A:7:INVISIBLE:2:B:1" the value 2
    // hides the item, as it is not 0; the text "x" is no number and leaves the item visible.
    const struct {
        const char* flags;
        int visible;
    } cases[] = {{"INVISIBLE:1", 0}, {"INVISIBLE:0", 1}, {"A:7:INVISIBLE:2:B:1", 0}, {"A:1:B:0", 1}, {"INVISIBLE:x", 1}};
    for (const auto& c : cases) {
        auto node = tree((std::string("P {\n FLAGS=") + c.flags + "\n}\n").c_str());
        qenCatalogItem item;
        item.setFromNode(node.get(), L"R\\");
        EXPECT_EQ(item.userVisible(), c.visible) << c.flags;
        EXPECT_NE(node->FindLeaf(L"FLAGS"), nullptr) << "FLAGS stays in the node";
    }
}

TEST_F(CatalogTest, BitmapNamesThatLeaveTheCatalogueAreRefused)
{
    const struct {
        const char* value;
        const wchar_t* path;
    } cases[] = {{"sub/pump", L"R\\BMP\\sub\\pump.bmp"},
                 {"x.png", L"R\\BMP\\x.png"},
                 {"..\\\\..\\\\secret.bmp", L""},
                 {"C\\:\\\\Windows\\\\evil.bmp", L""},
                 {"x.bmp\\:stream", L""},
                 {"..\\\\3D\\\\a.bmp", L"R\\3D\\a.bmp"}};
    for (const auto& c : cases) {
        auto node = tree((std::string("P {\n BMPNAME=") + c.value + "\n}\n").c_str());
        qenCatalogItem item;
        item.setFromNode(node.get(), L"R\\");
        EXPECT_EQ(item.getRawBmpPathName(), c.path) << c.value;
    }
}

TEST_F(CatalogTest, AddChildPositionsAndMoves)
{
    qenCatalogItem parent;
    // Arriving as b, A, c they end up as A, b, c, so sorting ignores case.
    for (const wchar_t* n : {L"b", L"A", L"c"})
        EXPECT_EQ(parent.addChild(named(n), eInsertSorted), 1);
    EXPECT_EQ(childNames(parent), (std::vector<CString>{L"A", L"b", L"c"}));

    qenCatalogItem* a = parent.getFirstChild();
    qenCatalogItem* c = parent.getLastChild();
    // The first child cannot go up nor the last one down; both calls return 0 and leave the order
    // alone.
    EXPECT_EQ(a->moveUp(), 0);
    EXPECT_EQ(c->moveDown(), 0);
    EXPECT_EQ(childNames(parent), (std::vector<CString>{L"A", L"b", L"c"}));

    EXPECT_EQ(c->moveUp(), 1);
    EXPECT_EQ(childNames(parent), (std::vector<CString>{L"A", L"c", L"b"}));
    // a still points to the item "A", which changes places with "c": A, c, b becomes c, A, b.
    EXPECT_EQ(a->moveDown(), 1);
    EXPECT_EQ(childNames(parent), (std::vector<CString>{L"c", L"A", L"b"}));
    EXPECT_EQ(parent.getFirstChild(), c);

    EXPECT_EQ(parent.addChild(named(L"first"), eInsertFirst), 1);
    // The last child is "b" here and on the next line too, since "before-b" goes in ahead of it.
    EXPECT_EQ(parent.addChild(named(L"before-b"), eInsertBefore, parent.getLastChild()), 1);
    EXPECT_EQ(parent.addChild(named(L"last"), eInsertAfter, parent.getLastChild()), 1);
    EXPECT_EQ(childNames(parent), (std::vector<CString>{L"first", L"c", L"A", L"before-b", L"b", L"last"}));

    // Equal names keep their order of arrival.
    qenCatalogItem* second = named(L"a");
    EXPECT_EQ(parent.addChild(second, eInsertSorted), 1);

    std::unique_ptr<qenCatalogItem> stray(named(L"x"));
    // 7 is no known position. The item is not taken, so stray keeps owning it.
    EXPECT_EQ(parent.addChild(stray.get(), 7), 0);
    qenCatalogItem other;
    EXPECT_EQ(parent.addChild(stray.get(), eInsertBefore, &other), 0);  // not a child
    // Clears the parent link, so that stray is on its own when its unique_ptr deletes it.
    stray->setParentItem(nullptr);

    qenCatalogItem* b = parent.getLastChild()->getPrevSiblingItem();
    // removeMe only unlinks the item; from then on it belongs to the caller, who has to delete it.
    EXPECT_EQ(b->removeMe(), 1);
    delete b;
    EXPECT_EQ(parent.getLastChild()->getUntranslatedName(), L"last");
    // Both neighbours of the removed item must now point at each other.
    EXPECT_EQ(parent.getLastChild()->getPrevSiblingItem()->getUntranslatedName(), L"before-b");
}

TEST_F(CatalogTest, WalksInPreOrder)
{
    // root { f1 { p1 p2 } f2 { p3 } }
    auto* root = new qenCatalogRoot;
    root->setName(L"root");
    auto* f1 = named(L"f1");
    auto* f2 = named(L"f2");
    auto* p1 = new qenCatalogProduct;
    auto* p2 = new qenCatalogProduct;
    auto* p3 = new qenCatalogProduct;
    p1->setName(L"p1");
    p2->setName(L"p2");
    p3->setName(L"p3");
    root->addChild(f1, eInsertLast);
    root->addChild(f2, eInsertLast);
    f1->addChild(p1, eInsertLast);
    f1->addChild(p2, eInsertLast);
    f2->addChild(p3, eInsertLast);
    // From here on root is deleted even if a check ends the test early.
    std::unique_ptr<qenCatalogItem> owner(root);

    std::vector<qenCatalogItem*> order;
    for (qenCatalogItem* i = root; i; i = i->getNextItem(TRUE))
        order.push_back(i);
    EXPECT_EQ(order, (std::vector<qenCatalogItem*>{root, f1, p1, p2, f2, p3}));
    // FALSE skips the children, so the walk goes from f1 straight to its sibling. With TRUE, p2
    // has neither child nor next sibling and the walk climbs to f1 and on to f2.
    EXPECT_EQ(f1->getNextItem(FALSE), f2);
    EXPECT_EQ(p2->getNextItem(TRUE), f2);
    EXPECT_EQ(p3->getNextItem(TRUE), nullptr);

    // Backwards, TRUE goes down to the last item below the previous sibling, which is p2; FALSE
    // stops at the sibling f1. A first child such as p1 leads to its parent.
    EXPECT_EQ(f2->getPrevItem(TRUE), p2);
    EXPECT_EQ(f2->getPrevItem(FALSE), f1);
    EXPECT_EQ(p1->getPrevItem(TRUE), f1);
    EXPECT_EQ(root->getPrevItem(TRUE), nullptr);

    const CRuntimeClass* product = qenCatalogProduct::GetThisClass();
    EXPECT_EQ(root->getNextTypedItem(product, TRUE), p1);
    EXPECT_EQ(p2->getNextTypedItem(product, TRUE), p3);
    // FALSE keeps the search out of root's children, and root has no sibling.
    EXPECT_EQ(root->getNextTypedItem(product, FALSE), nullptr);
    // The way back from p3 passes f2, which is no product, and ends at p2.
    EXPECT_EQ(p3->getPrevTypedItem(product, TRUE), p2);
    EXPECT_EQ(p3->getFirstTypedItemToRoot(qenCatalogRoot::GetThisClass(), FALSE), root);
    // The last argument says whether the item itself may be the answer.
    EXPECT_EQ(root->getFirstTypedItemToRoot(qenCatalogRoot::GetThisClass(), FALSE), nullptr);
    EXPECT_EQ(root->getFirstTypedItemToRoot(qenCatalogRoot::GetThisClass(), TRUE), root);
    EXPECT_EQ(f1->getFirstTypedChild(product), p1);
    EXPECT_EQ(p3->getRootItem(), root);
    // A folder is a catalogue item; an item is no folder.
    EXPECT_EQ(root->getFirstTypedChild(qenCatalogItem::GetThisClass()), f1);
    // The sibling of p1 is p2, a product, which does not count as a folder.
    EXPECT_EQ(p1->getNextTypedSiblingItem(qenCatalogFolder::GetThisClass()), nullptr);

    // Wildcards go round the tree once from start.
    EXPECT_EQ(p3->findNextItemWithWcName(p3, L"P*", FALSE), p1);
    // FALSE leaves the start item out, so a full round finds nothing; with TRUE the start is
    // tested when the round comes back to it.
    EXPECT_EQ(p1->findNextItemWithWcName(p1, L"p1", FALSE), nullptr);
    EXPECT_EQ(p1->findNextItemWithWcName(p1, L"p1", TRUE), p1);
    // Without a start the search has no end point and gives null.
    EXPECT_EQ(p1->findNextItemWithWcName(nullptr, L"*", TRUE), nullptr);
    qenCatalogItem alone;
    alone.setName(L"solo");
    EXPECT_EQ(alone.findNextItemWithWcName(&alone, L"solo", FALSE), nullptr);
    EXPECT_EQ(alone.findNextItemWithWcName(&alone, L"solo", TRUE), &alone);
    // A start in another tree would never be met again.
    EXPECT_EQ(p1->findNextItemWithWcName(&alone, L"*", TRUE), nullptr);
    // Digit as second character: the bitmap path matches too.
    p2->setBmpPathName(L"R\\BMP\\4711.bmp");
    // The second character of the pattern is 4, so p2 is found by its path R\BMP\4711.bmp although
    // its name is p2.
    EXPECT_EQ(root->findNextItemWithWcName(root, L"*4711*", FALSE), p2);
    // This pattern would fit the same path, but its second character is '?', so only names are
    // compared.
    EXPECT_EQ(root->findNextItemWithWcName(root, L"R?BMP*4711*", FALSE), nullptr);
}

TEST_F(CatalogTest, BitmapFallsBackOnTheNearestAncestor)
{
    qenCatalogFolder folder;
    folder.setBmpPathName(L"R\\BMP\\group.bmp");
    auto* item = new qenCatalogItem;
    folder.addChild(item, eInsertLast);
    // The inherited path shows only in getBmpPathName; the raw path stays the item's own and is
    // empty.
    EXPECT_EQ(item->getBmpPathName(), L"R\\BMP\\group.bmp");
    EXPECT_TRUE(item->getRawBmpPathName().IsEmpty());
}

TEST_F(CatalogTest, RootFolderAndFunctionReadTheirLeaves)
{
    // TREE-HERSTELLERKUERZEL is absent, so the catalogue key takes AB from the other leaf.
    auto node = tree("HERSTELLER {\n MMD-HERSTELLERKUERZEL=AB\n NAME=Maker\n}\n");
    qenCatalogRoot root;
    root.setFromNode(node.get(), L"R\\");
    EXPECT_EQ(root.getMMDKzl(), L"AB");
    EXPECT_EQ(root.getCatKzl(), L"AB");
    EXPECT_EQ(root.getRootPath(), L"R\\");
    EXPECT_EQ(root.getHstName(), L"Maker");
    EXPECT_NE(node->FindLeaf(L"MMD-HERSTELLERKUERZEL"), nullptr);
    EXPECT_EQ(root.bgt(), -1);
    EXPECT_EQ(root.setFromFile(L"R\\x.dwg"), 0);

    auto folderNode = tree("GRUPPE {\n LTEXT=a:b\n LTEXT {\n  X=c\n  Y=d:ignored\n }\n}\n");
    qenCatalogFolder folder;
    folder.setFromNode(folderNode.get(), L"R\\");
    // The parts of the leaf, a and b, are joined by a line break. The text of the child node
    // follows with no break between b and c, and each of its leaves gives only its first value, so
    // "ignored" is dropped.
    EXPECT_EQ(folder.getLtext(), L"a\r\nbc\r\nd");
    // Once read, the LTEXT child node is removed from the node.
    EXPECT_EQ(folderNode->NrOfChildren(), 0);

    auto functionNode = tree("FUNCTION {\n FUNCTION=RUN_IT\n ICON=tool.ico\n}\n");
    qenCatalogFunction function;
    function.setFromNode(functionNode.get(), L"R\\");
    EXPECT_EQ(function.getFunctionName(), L"RUN_IT");
    // ICON is resolved in the BMP folder like a bitmap name and keeps its own extension.
    EXPECT_EQ(function.getIconBmpPathName(), L"R\\BMP\\tool.ico");

    qenCatalogRoot scanned;
    scanned.setFromDir(L"C:\\Lib\\Scan\\");
    // The name is the last part of the folder path. A folder brings no manufacturer code, so that
    // stays empty.
    EXPECT_EQ(scanned.getUntranslatedName(), L"Scan");
    EXPECT_EQ(scanned.getRootPath(), L"C:\\Lib\\Scan\\");
    EXPECT_TRUE(scanned.getMMDKzl().IsEmpty());
}

namespace {

// Records how many leaves the node has before and after the item reads it, and counts its living
// objects so that a test can tell when they are deleted.
class TestExtData : public qenAppExtCatalogData {
    DECLARE_DYNCREATE(TestExtData)
public:
    TestExtData() { ++alive; }
    ~TestExtData() override { --alive; }
    int preSetFromNode(CNode* node, const CString&) override
    {
        leavesBefore = node->NrOfLeaves();
        return 1;
    }
    int postSetFromNode(CNode* node, const CString&) override
    {
        leavesAfter = node->NrOfLeaves();
        return 1;
    }
    // -1 means that the hook has not been called, which a real count of leaves cannot be.
    int leavesBefore = -1;
    int leavesAfter = -1;
    static inline int alive = 0;
};

// Gives the class the runtime information through which objects can be created from a
// CRuntimeClass.
IMPLEMENT_DYNCREATE(TestExtData, qenAppExtCatalogData)

}  // namespace

TEST_F(CatalogTest, ExtensionDataSeesLeavesBeforeAndAfterAndGoesWithItsClass)
{
    write("Hersteller/A/X.qcat", info("X", "X", "PRD_3D", "    CatalogFile=tree.txt\n"));
    write("Hersteller/A/tree.txt",
          "HERSTELLER {\n NAME=Maker\n MMD-HERSTELLERKUERZEL=AB\n GRUPPE {\n  NAME=G\n  X=1\n  PRODUKT {\n   NAME=P\n   ARTNR=1\n  }\n }\n}\n");
    const CRuntimeClass* ext = RUNTIME_CLASS(TestExtData);
    // Appointed before the tree is loaded, so that the objects exist while the nodes are read and
    // their two hooks get called.
    qenCatalogItem::appointExtDataClass(ext, qenCatalogProduct::GetThisClass());
    qenCatalogManager* manager = discover();
    qenCatalogRoot* root = manager->findCatalog(L"X");
    ASSERT_NE(root, nullptr);
    // Appointed for products, attached to the root and folders too.
    EXPECT_EQ(TestExtData::alive, 3);
    auto* folderData = static_cast<TestExtData*>(root->getFirstChild()->getExtCatalogDataFor(ext));
    ASSERT_NE(folderData, nullptr);
    // The two leaves are NAME and X; PRODUKT is a child node and does not count.
    EXPECT_EQ(folderData->leavesBefore, 2);
    EXPECT_EQ(folderData->leavesAfter, 1);  // NAME consumed, X left
    EXPECT_EQ(folderData->getMyQenCatalogItem(), root->getFirstChild());
    qenCatalogItem* product = root->getFirstChild()->getFirstChild();
    auto* productData = product->getExtCatalogDataFor(ext);
    // The search upwards leaves out the object it starts from and meets the folder's data first.
    EXPECT_EQ(productData->getFirstTypedExtDataToRoot(ext), folderData);
    EXPECT_EQ(folderData->getNextTypedExtDataItem(ext, TRUE), productData);
    EXPECT_EQ(productData->getPrevTypedExtDataItem(ext, TRUE), folderData);
    // The lookup wants the class that was appointed: the base class does not find an object of a
    // derived one.
    EXPECT_EQ(product->getExtCatalogDataFor(qenAppExtCatalogData::GetThisClass()), nullptr);

    // Removing the class's last appointment leaves none of its objects in the loaded trees.
    qenCatalogItem::appointExtDataClass(ext, qenCatalogFolder::GetThisClass());
    qenCatalogItem::removeExtDataClass(ext, qenCatalogProduct::GetThisClass());
    EXPECT_EQ(TestExtData::alive, 3) << "still appointed for folders";
    qenCatalogItem::removeExtDataClass(ext, qenCatalogFolder::GetThisClass());
    // folderData and productData point to deleted objects from here on and must not be used again.
    // The items stay loaded, so root can still be asked.
    EXPECT_EQ(TestExtData::alive, 0);
    EXPECT_EQ(root->getExtCatalogDataFor(ext), nullptr);
}
