/*
 * Drives the catalogue manager from files on disk to item trees and checks that the trees stay
 * consistent while they are edited, extended, reloaded or stripped of handlers. A test writes
 * description files and the tree files or folders they name, then calls discover(), which returns
 * the manager; trees are fetched from it by catalogue key. Description files have to be written
 * before discover(), while a tree is built only by a later lookup or by reInit. Product trees come
 * from nested text nodes, scanned catalogues from the drawings in a folder. Both are numbered in
 * pre-order, and most checks compare names or those numbers.
 */
#include "CatalogFixture.h"

#include "mureno/qenCatalogAnbauteil.h"
#include "mureno/qenCatalogFolder.h"
#include "mureno/qenCatalogFunction.h"
#include "mureno/qenCatalogInfo.h"
#include "mureno/qenCatalogProduct.h"
#include "mureno/qenCatalogRoot.h"

#include <mfc/AfxExtension.h>
#include <mfc/CWinApp.h>

#include <win/Module.h>
#include <win/UiService.h>

#include <vector>
#include <qentest/RunPath.h>

namespace {

// Starts at the given item itself and follows getNextItem until it returns null, so the root's
// name comes first and a null root gives an empty list.
std::vector<CString> preOrderNames(const qenCatalogItem* root)
{
    std::vector<CString> out;
    for (const qenCatalogItem* i = root; i; i = i->getNextItem(TRUE))
        out.push_back(i->getUntranslatedName());
    return out;
}

// Takes the same walk as preOrderNames, so a result of 1, 2, 3 and so on proves that numbering
// follows pre-order, with the root as 1.
std::vector<long> preOrderIndices(const qenCatalogItem* root)
{
    std::vector<long> out;
    for (const qenCatalogItem* i = root; i; i = i->getNextItem(TRUE))
        out.push_back(i->getTmpIndex());
    return out;
}

// Lists direct children only, without descending. Unlike the two walks above, it dereferences its
// argument at once, so the item must not be null.
std::vector<CString> childNames(const qenCatalogItem* item)
{
    std::vector<CString> out;
    for (const qenCatalogItem* c = item->getFirstChild(); c; c = c->getNextSiblingItem())
        out.push_back(c->getUntranslatedName());
    return out;
}

// Six nodes survive loading: Maker 1, G1 2, P1 3, P1 again 4, A1 5 and F 6. UNBEKANNT has no class
// to build it, so it is dropped with its whole subtree, including article 9. Two products share
// article number 1 on purpose, to show which one a lookup prefers.
const char* const groupTree =
    "HERSTELLER {\n"
    "    NAME=Maker\n"
    "    GRUPPE {\n"
    "        NAME=G1\n"
    "        UNBEKANNT {\n"
    "            NAME=lost\n"
    "            PRODUKT {\n"
    "                NAME=lost too\n"
    "                ARTNR=9\n"
    "            }\n"
    "        }\n"
    "        PRODUKT {\n"
    "            NAME=P1\n"
    "            ARTNR=1\n"
    "        }\n"
    "        PRODUKT {\n"
    "            NAME=P1 again\n"
    "            ARTNR=1\n"
    "        }\n"
    "        ANBAUTEIL {\n"
    "            NAME=A1\n"
    "        }\n"
    "    }\n"
    "    FUNCTION {\n"
    "        NAME=F\n"
    "        FUNCTION=RUN\n"
    "    }\n"
    "}\n";

// Adds no behaviour. Its separate runtime class lets IsKindOf tell which handler built a product,
// and the DYNCREATE macros allow it to be created from that class object.
class PipingProduct : public qenCatalogProduct {
    DECLARE_DYNCREATE(PipingProduct)
};

IMPLEMENT_DYNCREATE(PipingProduct, qenCatalogProduct)

}  // namespace

TEST_F(CatalogTest, ProductTreeLoadsInPreOrderWithoutUnknownNodes)
{
    write("Hersteller/A/T.qcat", info("T", "T", "PRD_3D", "    CatalogFile=tree.txt\n"));
    write("Hersteller/A/tree.txt", groupTree);
    qenCatalogManager* manager = discover();
    // Discovery only registers the catalogue; the findCatalog call below is what builds the tree.
    EXPECT_FALSE(manager->findCatalogInfo(L"T")->isPrdCatalogLoaded());
    qenCatalogRoot* root = manager->findCatalog(L"T");
    ASSERT_NE(root, nullptr);
    // A second lookup returns the same root, so the tree is kept and not built again.
    EXPECT_EQ(manager->findCatalog(L"T"), root);
    EXPECT_EQ(preOrderNames(root), (std::vector<CString>{L"Maker", L"G1", L"P1", L"P1 again", L"A1", L"F"}));
    EXPECT_EQ(preOrderIndices(root), (std::vector<long>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(manager->getHighestTempIndexFor(L"T"), 6);
    EXPECT_EQ(manager->findItemByTmpIndex(L"T", 1), nullptr) << "never the root";
    // Index 4 belongs to the second product with article number 1, so items that share an article
    // number can still be told apart by index.
    EXPECT_EQ(manager->findItemByTmpIndex(L"T", 4)->getUntranslatedName(), L"P1 again");
    // With a duplicate article number the first item in pre-order wins.
    EXPECT_EQ(manager->findProduct(L"T", L"1")->getUntranslatedName(), L"P1");
    EXPECT_EQ(manager->findProduct(L"T", L"9"), nullptr);
    EXPECT_EQ(manager->findProduct(L"missing", L"1"), nullptr);
    EXPECT_EQ(manager->getHighestTempIndexFor(L"missing"), -1);
    auto* function = dynamic_cast<qenCatalogFunction*>(root->getLastChild());
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->getFunctionName(), L"RUN");

    // The article index follows edits of the tree.
    auto* first = manager->findProduct(L"T", L"1");
    // Once the first product gives up number 1, the lookup moves on to the second holder of that
    // number, and the new number finds the first.
    first->setArtNr(L"1b");
    EXPECT_EQ(manager->findProduct(L"T", L"1")->getUntranslatedName(), L"P1 again");
    EXPECT_EQ(manager->findProduct(L"T", L"1b"), first);
    qenCatalogItem* again = manager->findProduct(L"T", L"1");
    // removeMe only takes the item out of the tree; the caller then owns it and has to delete it.
    again->removeMe();
    delete again;
    EXPECT_EQ(manager->findProduct(L"T", L"1"), nullptr);

    // Reloading builds new items.
    root->setName(L"edited");
    // The changed root name serves as a marker: reading Maker again shows that the tree was
    // rebuilt from its file. Work on with the returned pointer, not with the old root.
    qenCatalogRoot* reloaded = manager->reloadCatalog(L"T");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->getUntranslatedName(), L"Maker");
    EXPECT_EQ(manager->reloadCatalog(L"missing"), nullptr);
}

TEST_F(CatalogTest, HandlersPerModuleKey)
{
    // Both catalogues use the same tree file and differ in their module key, so a difference
    // between their products can only come from the handler.
    write("Hersteller/A/Pipe.qcat", info("PIPE", "Pipe", "PRD_3D", "    CatalogFile=tree.txt\n    ModuleKey=3D_PIPING\n"));
    write("Hersteller/A/Other.qcat", info("OTHER", "Other", "PRD_3D", "    CatalogFile=tree.txt\n"));
    write("Hersteller/A/tree.txt", groupTree);
    qenCatalogManager* manager = discover();
    // Registered before the first lookup, because that lookup builds the tree and chooses the
    // class of each item.
    manager->setHandlerClassForNode(L"3D_PIPING", L"PRODUKT", RUNTIME_CLASS(PipingProduct));
    EXPECT_TRUE(manager->findProduct(L"PIPE", L"1")->IsKindOf(RUNTIME_CLASS(PipingProduct)));
    EXPECT_FALSE(manager->findProduct(L"OTHER", L"1")->IsKindOf(RUNTIME_CLASS(PipingProduct)));
    // The value follows from the module key: 3D_PIPING gives 3, and a catalogue without a key
    // gives -1.
    EXPECT_EQ(manager->findCatalog(L"PIPE")->bgt(), 3);
    EXPECT_EQ(manager->findCatalog(L"OTHER")->bgt(), -1);

    // Removing the handler takes its items out of every loaded tree.
    manager->removeHandlerClassForNode(L"3D_PIPING", L"PRODUKT", RUNTIME_CLASS(PipingProduct));
    EXPECT_EQ(manager->findProduct(L"PIPE", L"1"), nullptr);
    // Both products of PIPE are gone, since the handler had built both; the remaining items keep
    // their order.
    EXPECT_EQ(preOrderNames(manager->findCatalog(L"PIPE")), (std::vector<CString>{L"Maker", L"G1", L"A1", L"F"}));
    EXPECT_NE(manager->findProduct(L"OTHER", L"1"), nullptr) << "a sub-class is matched, the base is not";
}

TEST_F(CatalogTest, RemovingAHandlerReachesCataloguesOfEveryRegion)
{
    write("Hersteller/A/R_AUT.qcat", info("AUT", "Austria", "PRD_3D", "    CatalogFile=tree.txt\n"));
    write("Hersteller/A/tree.txt", groupTree);
    qenCatalogManager* manager = discover();
    // Lookup by key ignores the region. It also loads the tree, so the removal below has something
    // to act on.
    ASSERT_NE(manager->findCatalog(L"AUT"), nullptr);
    qenCatalogInfoList list;
    manager->getCatalogList(list);
    EXPECT_TRUE(list.IsEmpty()) << "not the user's region";
    manager->removeHandlerClassForNode(L"", L"ANBAUTEIL", qenCatalogAnbauteil::GetThisClass());
    EXPECT_EQ(preOrderNames(manager->findCatalog(L"AUT")), (std::vector<CString>{L"Maker", L"G1", L"P1", L"P1 again", L"F"}));
    // A handler of the roots: the tree goes whole and cannot load again without one.
    manager->removeHandlerClassForNode(L"", L"HERSTELLER", qenCatalogRoot::GetThisClass());
    // Asked before findCatalog, because that call would itself try to load the tree.
    EXPECT_FALSE(manager->findCatalogInfo(L"AUT")->isPrdCatalogLoaded());
    EXPECT_EQ(manager->findCatalog(L"AUT"), nullptr);
}

TEST_F(CatalogTest, MissingAndUnreadableTreeFiles)
{
    // Two different failures: broken.txt exists but lacks its closing brace, and gone.txt is never
    // written.
    write("Hersteller/A/Broken.qcat", info("BROKEN", "B", "PRD_3D", "    CatalogFile=broken.txt\n"));
    write("Hersteller/A/broken.txt", "HERSTELLER {\n NAME=x\n");
    write("Hersteller/A/Gone.qcat", info("GONE", "G", "PRD_3D", "    CatalogFile=gone.txt\n"));
    qenCatalogManager* manager = discover();
    // Drops whatever was reported up to here, so that only messages from the lookups are counted.
    qenwin::UiService::instance().clear();
    EXPECT_EQ(manager->findCatalog(L"BROKEN"), nullptr);
    EXPECT_EQ(manager->findCatalog(L"GONE"), nullptr);
    EXPECT_TRUE(qenwin::UiService::instance().messages().empty()) << "silent without online usage";

    // Online usage: a catalogue file the library cannot provide is reported.
    setEnableCatalogManagerOnlineUsage();
    // The same lookup failed silently above. It reports now because a failed load is not
    // remembered and is tried again on each call.
    EXPECT_EQ(manager->findCatalog(L"GONE"), nullptr);
    const auto messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L"File is missing.\nC:\\Hersteller\\A\\gone.txt");
    EXPECT_EQ(manager->findCatalog(L"BROKEN"), nullptr);
    EXPECT_EQ(qenwin::UiService::instance().messages().size(), 1u) << "an unreadable file stays silent";
}

// Prepares a catalogue of type SCAN, whose CatalogFile names a folder instead of a tree file. The
// tree is already loaded when a test starts, so files written by the test are not in it yet.
class ScanTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        write("Hersteller/A/Scan.qcat", info("S", "Scan", "SCAN", "    CatalogFile=Scan\n"));
        // Only a.dwg and b.DWT count as drawings: the extension is compared without regard to
        // case, and dwgx shows that it has to match as a whole and not just at its start.
        for (const char* f : {"a.dwg", "b.DWT", "c.dxf", "d.dwgx"})
            write(std::string("Hersteller/A/Scan/") + f, "x");
        manager = discover();
        root = manager->findCatalog(L"S");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use root
        // without checking it.
        ASSERT_NE(root, nullptr);
    }
    qenCatalogManager* manager = nullptr;
    // Points into the loaded tree, so it has to be fetched again after reloadCatalog or another
    // discover().
    qenCatalogRoot* root = nullptr;
};

TEST_F(ScanTest, ScannedFolderListsDrawingsThenFunctions)
{
    EXPECT_EQ(root->isScanned(), 1);
    EXPECT_EQ(root->getUntranslatedName(), L"Scan");
    EXPECT_EQ(root->getRootPath(), L"C:\\Hersteller\\A\\Scan\\");
    // The last two entries have no file behind them; the loader appends them as functions for
    // extending the catalogue.
    EXPECT_EQ(childNames(root), (std::vector<CString>{L"a", L"b", L"Dateien hinzufügen", L"Zusammenstellung speichern"}));
    auto* insert = dynamic_cast<qenCatalogFunction*>(root->getLastChild()->getPrevSiblingItem());
    auto* save = dynamic_cast<qenCatalogFunction*>(root->getLastChild());
    ASSERT_NE(insert, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(insert->getFunctionName(), L"INSERT_TO_SCAN_CATALOG");
    EXPECT_EQ(save->getFunctionName(), L"CREATE_AND_ADD_TO_SCAN_CATALOG");
    // Root 1, two drawings 2 and 3, two functions 4 and 5. The tests that add files count on from
    // this 5.
    EXPECT_EQ(preOrderIndices(root), (std::vector<long>{1, 2, 3, 4, 5}));
    auto* a = dynamic_cast<qenCatalogProduct*>(root->getFirstChild());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getDwgBaseName(true), L"a.dwg");
    EXPECT_EQ(a->getArtNr(), L"a");
}

TEST_F(ScanTest, SubFoldersAreThoseWithoutExtension)
{
    // Rev.2 and .svn both contain a dot and are therefore skipped, although they are folders with
    // a drawing inside.
    for (const char* f : {"Sub/s.dwg", "Rev.2/r.dwg", ".svn/v.dwg"})
        write(std::string("Hersteller/A/Scan/") + f, "x");
    makeFolder("Hersteller/A/Scan/folder.dwg");
    // The folders were created after SetUp had loaded the tree, so they appear only after a
    // reload.
    root = manager->reloadCatalog(L"S");
    ASSERT_NE(root, nullptr);
    // Folders first (as the search lists them), then the drawings; a folder is no drawing.
    EXPECT_EQ(childNames(root), (std::vector<CString>{L"Sub", L"a", L"b", L"Dateien hinzufügen",
                                                      L"Zusammenstellung speichern"}));
    EXPECT_EQ(childNames(root->getFirstChild()), (std::vector<CString>{L"s"}));
}

TEST_F(ScanTest, AddCatalogFileLoadsMissingFoldersAndNumbersOn)
{
    ASSERT_EQ(manager->getHighestTempIndexFor(L"S"), 5);
    write("Hersteller/A/Scan/New/y.dwg", "x");
    write("Hersteller/A/Scan/New/x.dwg", "x");
    // Neither the folder New nor its drawings are in the tree yet. Adding y.dwg creates the folder
    // item and loads all of its drawings, which is why x turns up as well.
    qenCatalogItem* y = manager->addCatalogFile(L"S", L"C:\\Hersteller\\A\\Scan\\New\\y.dwg");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->getUntranslatedName(), L"y");
    qenCatalogItem* folder = y->getParent();
    EXPECT_EQ(folder->getUntranslatedName(), L"New");
    // The highest index was 5, so the folder gets 5 + 2 = 7.
    EXPECT_EQ(folder->getTmpIndex(), 7) << "highest index plus 2";
    EXPECT_EQ(childNames(folder), (std::vector<CString>{L"x", L"y"}));
    EXPECT_EQ(childNames(root).front(), L"a");
    // Adding a file that is already listed returns the existing item instead of a duplicate.
    EXPECT_EQ(manager->addCatalogFile(L"S", L"C:\\Hersteller\\A\\Scan\\New\\y.dwg"), y);
    // Doubled separators, a "." step and different case still lead to the same item, so the path
    // is normalised before it is compared.
    EXPECT_EQ(manager->addCatalogFile(L"S", L"C:\\Hersteller\\A\\Scan\\\\New\\.\\Y.dwg"), y);

    write("Hersteller/A/Scan/z.dwg", "x");
    qenCatalogItem* z = manager->addCatalogFile(L"S", L"C:\\Hersteller\\A\\Scan\\z.dwg");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->getTmpIndex(), manager->getHighestTempIndexFor(L"S"));
    // Added items are sorted in by name without regard to case, between the functions too: New
    // comes after Dateien, and z before Zusammenstellung. A fresh scan would list the folder
    // first.
    EXPECT_EQ(childNames(root), (std::vector<CString>{L"a", L"b", L"Dateien hinzufügen", L"New", L"z",
                                                      L"Zusammenstellung speichern"}));
}

TEST_F(ScanTest, AddCatalogFileRefusesFilesOutsideTheFolder)
{
    // These files really exist, so their refusal is due to where they lie and not to a missing
    // file.
    write("Other/Scan/q.dwg", "x");
    write("Hersteller/A/ScanX/q.dwg", "x");
    write("Hersteller/A/Secret/q.dwg", "x");
    // In turn: a folder of the same name elsewhere, a sibling whose name merely begins with Scan,
    // a path that leaves the folder through "..", the folder itself, and a file that is no
    // drawing.
    const wchar_t* outside[] = {L"C:\\Other\\Scan\\q.dwg", L"C:\\Hersteller\\A\\ScanX\\q.dwg",
                                L"C:\\Hersteller\\A\\Scan\\..\\Secret\\q.dwg", L"C:\\Hersteller\\A\\Scan\\",
                                L"C:\\Hersteller\\A\\Scan\\notes.txt"};
    for (const wchar_t* file : outside)
        EXPECT_EQ(manager->addCatalogFile(L"S", file), nullptr) << CStringA(file).GetString();
    EXPECT_EQ(manager->addCatalogFile(L"missing", L"C:\\Hersteller\\A\\Scan\\a.dwg"), nullptr);
    write("Hersteller/A/T.qcat", info("T", "T", "PRD_3D", "    CatalogFile=tree.txt\n"));
    write("Hersteller/A/tree.txt", groupTree);
    manager = discover();
    EXPECT_EQ(manager->addCatalogFile(L"T", L"C:\\Hersteller\\A\\q.dwg"), nullptr) << "a product tree does not grow";
    root = manager->findCatalog(L"S");
    // None of the refused calls left an item behind: root, two drawings and two functions still
    // make 5.
    EXPECT_EQ(manager->getHighestTempIndexFor(L"S"), 5);
}

TEST_F(CatalogTest, LibraryStartsAsExtensionLibraryWithItsTranslations)
{
    // GetModuleHandleW finds only modules already in the process and loads nothing, so a result
    // proves that the library is running.
    const HMODULE mureno = GetModuleHandleW(L"Mureno_140x64.so");
    ASSERT_NE(mureno, nullptr);
    bool chained = false;
    for (HMODULE module : qenmfc::extensionModules())
        chained = chained || module == mureno;
    EXPECT_TRUE(chained);
    EXPECT_NE(CTranslationManager::GetInstance()->GetModule(mureno), nullptr);
    EXPECT_NE(qenmfc::appOfModule(mureno), nullptr);
}

TEST_F(CatalogTest, MaterialDatabasesAreLoadedOnce)
{
    // The type field holds two types separated by a colon, and the databases can be requested
    // under either. The second MmdFile entry spells the folder in other case, and the third names
    // a file that cannot be read.
    write("Hersteller/A/M.qcat", info("M", "M", "PRD_3D:RS_HZ",
                                      "    CatalogFile=tree.txt\n    MmdFile=Mmd\\\\a.mmd\n    MmdFile=MMD\\\\b.mmd\n"
                                      "    MmdFile=Mmd\\\\broken.mmd\n"));
    write("Hersteller/A/tree.txt", "HERSTELLER {\n NAME=M\n}\n");
    write("Hersteller/A/Mmd/a.mmd", "QENMMD\t1\nCODE\tAA\n");
    write("Hersteller/A/Mmd/b.mmd", "QENMMD\t1\nCODE\tBB\n");
    write("Hersteller/A/Mmd/broken.mmd", "not a database\n");
    qenCatalogManager* manager = discover();
    CStringList codes;
    // The return value counts the usable databases, here two of three, while the list receives the
    // codes of those loaded by this very call. That is why the second call returns 2 again but
    // leaves its list empty.
    EXPECT_EQ(manager->ensureMMDsLoaded(codes, L"M", L"RS_HZ"), 2);
    ASSERT_EQ(codes.GetCount(), 2);
    EXPECT_EQ(codes.GetHead(), L"AA");
    EXPECT_EQ(codes.GetTail(), L"BB");
    CStringList again;
    EXPECT_EQ(manager->ensureMMDsLoaded(again, L"M", L"RS_HZ"), 2);
    EXPECT_TRUE(again.IsEmpty());
    // The single form returns the code of the first database; the root takes the same code below.
    EXPECT_EQ(manager->ensureMMDLoaded(L"M", L"PRD_3D"), L"AA");
    EXPECT_TRUE(manager->ensureMMDLoaded(L"missing", L"PRD_3D").IsEmpty());
    EXPECT_EQ(manager->ensureMMDsLoaded(codes, L"missing", L"PRD_3D"), 0);
    // The cast selects the overload that takes a catalogue info; a null one yields 0.
    EXPECT_EQ(manager->ensureMMDsLoaded(codes, static_cast<const qenCatalogInfo*>(nullptr), L"PRD_3D"), 0);
    EXPECT_EQ(manager->findCatalog(L"M")->getMMDKzl(), L"AA");
}

TEST_F(CatalogTest, ReInitRebuildsProductTreesAndNotifiesExtensionLibraries)
{
    write("Hersteller/A/T.qcat", info("T", "T", "PRD_3D", "    CatalogFile=tree.txt\n"));
    write("Hersteller/A/tree.txt", groupTree);
    write("Hersteller/A/Scan.qcat", info("S", "S", "SCAN", "    CatalogFile=Scan\n"));
    makeFolder("Hersteller/A/Scan");
    qenCatalogManager* manager = discover();
    ASSERT_NE(manager->findCatalog(L"S"), nullptr);
    // A marker: if reInit rebuilt the scanned tree, this name would be lost.
    manager->findCatalog(L"S")->setName(L"kept");

    HMODULE module = LoadLibraryW(CString(MURENO_NOTIFY_MODULE));
    ASSERT_NE(module, nullptr);
    const auto calls = reinterpret_cast<int (*)()>(GetProcAddress(module, "notifyModuleCalls"));
    ASSERT_NE(calls, nullptr);
    // The counter starts at 0, so the 1 further down belongs to reInit alone.
    EXPECT_EQ(calls(), 0);

    // Not loaded yet, so the loaded state below is the work of reInit and not of an earlier
    // lookup.
    EXPECT_FALSE(manager->findCatalogInfo(L"T")->isPrdCatalogLoaded());
    manager->reInit(L"PRD_3D");
    EXPECT_TRUE(manager->findCatalogInfo(L"T")->isPrdCatalogLoaded()) << "product trees are built at once";
    EXPECT_EQ(manager->findCatalog(L"S")->getUntranslatedName(), L"kept") << "scanned catalogues stay";
    EXPECT_EQ(calls(), 1);
    // Balances LoadLibraryW. The function pointer in calls must not be used after this.
    EXPECT_TRUE(FreeLibrary(module));
}

namespace {

// A product tree of groups nested levels deep (the manufacturer node being the first).
std::string nestedGroups(int levels)
{
    // The manufacturer node is level one and the loop opens the other levels - 1. For 3 levels
    // that is one HERSTELLER, two GRUPPE and three closing braces. levels must be at least 1, or
    // the first node stays open.
    std::string tree = "HERSTELLER {\n NAME=Maker\n";
    for (int i = 1; i < levels; ++i)
        tree += "GRUPPE {\n NAME=G\n";
    for (int i = 0; i < levels; ++i)
        tree += "}\n";
    return tree;
}

}  // namespace

// Catalogue trees nest as deep as tree files may, and no deeper.
TEST_F(CatalogTest, ProductTreesNestUpToTheTreeFileLimit)
{
    write("Hersteller/A/Deep.qcat", info("DEEP", "D", "PRD_3D", "    CatalogFile=deep.txt\n"));
    write("Hersteller/A/deep.txt", nestedGroups(TreeItems::MaxDepth));
    write("Hersteller/A/Deeper.qcat", info("DEEPER", "E", "PRD_3D", "    CatalogFile=deeper.txt\n"));
    write("Hersteller/A/deeper.txt", nestedGroups(TreeItems::MaxDepth + 1));
    qenCatalogManager* manager = discover();
    qenCatalogRoot* root = manager->findCatalog(L"DEEP");
    ASSERT_NE(root, nullptr);
    // Each level holds exactly one item, so the highest index equals the depth.
    EXPECT_EQ(manager->getHighestTempIndexFor(L"DEEP"), TreeItems::MaxDepth);
    // A tree one level too deep is refused as a whole, not cut off at the limit.
    EXPECT_EQ(manager->findCatalog(L"DEEPER"), nullptr);
}
