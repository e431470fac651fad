// Services the catalogue library calls: node editing, manufacturer folders, file access,
// word books, regions and the current language.
#include <halcore/CCabinetHandling.h>
#include <halcore/CLocalizer.h>
#include <halcore/CNode.h>
#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/CTranslationModule.h>
#include <halcore/TreeItems.h>
#include <halcore/qenLibraryFilesManager.h>
#include <halcore/qenWaitCursor.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Copies the list into a vector, which can be compared with an expected order in one check.
// GetNext returns the element and moves pos on, to null after the last one.
std::vector<CString> items(const CStringList& list)
{
    std::vector<CString> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos));
    return out;
}

}  // namespace

TEST(CatalogServicesTest, NodeDeletesAndSetsLeaves)
{
    // ReadFromString returns a raw pointer, and the test takes over the tree.
    std::unique_ptr<CNode> root(TreeItems::ReadFromString(L"R {\n A=1\n B=x:y\n C {\n }\n}\n"));
    ASSERT_TRUE(root);
    CLeaf* a = root->FindLeaf(L"A");
    EXPECT_TRUE(root->DeleteLeaf(a));
    // Looked up again by name, because the pointer a is not to be used once its leaf is deleted.
    EXPECT_EQ(root->FindLeaf(L"A"), nullptr);
    EXPECT_FALSE(root->DeleteLeaf(root->FindLeaf(L"missing")));
    // This leaf lives on the stack and belongs to no tree. DeleteLeaf has to check membership
    // before it frees anything.
    CLeaf foreign(L"F");
    EXPECT_FALSE(root->DeleteLeaf(&foreign));
    EXPECT_TRUE(root->DeleteChild(root->FindChild(L"C")));
    EXPECT_EQ(root->NrOfChildren(), 0);

    // Value positions count from 1. In tree text a colon separates values, but a text set here
    // stays one value: a:b replaces x, and y remains second.
    EXPECT_TRUE(root->SetStrLeafValue(L"", L"B", L"a:b", 1));
    EXPECT_EQ(root->GetStrLeafValue(L"", L"B", 1), L"a:b");
    EXPECT_EQ(root->GetStrLeafValue(L"", L"B", 2), L"y");
    // A missing leaf is created and filled up to the requested position, so writing value 3 gives
    // a leaf of three values.
    EXPECT_TRUE(root->SetStrLeafValue(L"", L"NEW", L"v", 3));
    EXPECT_EQ(root->FindLeaf(L"NEW")->GetValueCount(), 3);
    EXPECT_EQ(root->GetStrLeafValue(L"", L"NEW", 3), L"v");
    // A missing node on the path is not created, and position 0 is refused.
    EXPECT_FALSE(root->SetStrLeafValue(L"Missing", L"X", L"v"));
    EXPECT_FALSE(root->SetStrLeafValue(L"", L"X", L"v", 0));
}

TEST(CatalogServicesTest, ManufacturerFoldersInPrecedenceOrder)
{
    // Puts a folder behind C:\H\A alone, which is why the call with true further down returns one
    // entry out of three.
    qentest::testPath("drive/H/A/x");
    // Untidy on purpose: a blank after a separator, entries with and without a closing backslash,
    // an empty entry and a path with forward slashes. Three folders remain, each ending in the
    // separator of its own style.
    setenv("QEN_HERSTELLER_DIRS", "C:\\H\\A; C:\\H\\B\\ ;;/opt/c", 1);
    CStringList dirs;
    // The Reversed variant yields the order of the variable; the plain one yields it back to
    // front.
    EXPECT_EQ(CRegUtil::getAllHerstellerDirsReversed(dirs), 3);
    EXPECT_EQ(items(dirs), (std::vector<CString>{L"C:\\H\\A\\", L"C:\\H\\B\\", L"/opt/c/"}));
    // The same list is passed again and still holds three entries, so a call replaces the content
    // instead of appending.
    EXPECT_EQ(CRegUtil::getAllHerstellerDirs(dirs), 3);
    EXPECT_EQ(items(dirs), (std::vector<CString>{L"/opt/c/", L"C:\\H\\B\\", L"C:\\H\\A\\"}));
    EXPECT_EQ(CRegUtil::getAllHerstellerDirs(dirs, true), 1);
    EXPECT_EQ(items(dirs), (std::vector<CString>{L"C:\\H\\A\\"}));
    unsetenv("QEN_HERSTELLER_DIRS");
    EXPECT_EQ(CRegUtil::getAllHerstellerDirs(dirs), 0);
    // Without the variable the list left by the previous call is emptied as well.
    EXPECT_TRUE(dirs.IsEmpty());
    const CString temp = CRegUtil::getWindowsTempPath();
    ASSERT_FALSE(temp.IsEmpty());
    EXPECT_EQ(temp[temp.GetLength() - 1], L'\\');
}

TEST(CatalogServicesTest, FileAccess)
{
    qentest::writeFile("drive/Lib/a.dwg", "x");
    qentest::testPath("drive/Lib/Folder/x");
    EXPECT_TRUE(CCabinetHandling::accessFile(L"C:\\Lib\\a.dwg", 1));
    // Windows paths are matched without regard to case, even where the file system below
    // distinguishes it.
    EXPECT_TRUE(CCabinetHandling::accessFile(L"C:\\LIB\\A.DWG", 4));
    EXPECT_TRUE(CCabinetHandling::accessFile(L"C:\\Lib\\Folder", 0));
    // Mode 0 asks for mere existence and accepts a folder; mode 1 wants a file.
    EXPECT_FALSE(CCabinetHandling::accessFile(L"C:\\Lib\\Folder", 1));
    EXPECT_FALSE(CCabinetHandling::accessFile(L"C:\\Lib\\b.dwg", 0));
    EXPECT_FALSE(CCabinetHandling::accessFile(L"", 0));

    EXPECT_TRUE(qenLibraryFilesManager::prepareLocalLibraries());
    // An existing file is answered with the path that was asked for, a missing one with an empty
    // text.
    EXPECT_EQ(qenLibraryFilesManager::getFile(L"C:\\Lib\\a.dwg"), L"C:\\Lib\\a.dwg");
    EXPECT_TRUE(qenLibraryFilesManager::getFile(L"C:\\Lib\\b.dwg").IsEmpty());
    EXPECT_TRUE(qenLibraryFilesManager::accessFile(L"C:\\Lib\\a.dwg"));
    EXPECT_FALSE(qenLibraryFilesManager::accessFile(L"C:\\Lib\\Folder"));

    EXPECT_FALSE(qenWaitCursor::IsShown());
    {
        // Needs a name: an unnamed temporary would be destroyed at the end of its own statement,
        // before the check.
        const qenWaitCursor wait;
        EXPECT_TRUE(qenWaitCursor::IsShown());
    }
    EXPECT_FALSE(qenWaitCursor::IsShown());
}

TEST(CatalogServicesTest, WordBooksOfAFolderAreLoadedOnce)
{
    qentest::writeFile("drive/H/A/words.trn", "Translation {\n    Text=Pumpe:Pump\n}\n");
    qentest::writeFile("drive/H/A/Mmd/more.TRN", "Translation {\n    Text=@Kat@Ventil:Valve\n}\n");
    qentest::writeFile("drive/H/A/tree.txt", "T {\n}\n");
    CTranslationModule module;
    // One of the three files counts: tree.txt is no word book, and the one in Mmd is not reached
    // because subfolders are not searched.
    EXPECT_EQ(module.ScanDirectory(L"C:\\H\\A\\"), 1);
    // Another letter case and a missing closing backslash still mean the same folder.
    EXPECT_EQ(module.ScanDirectory(L"C:\\h\\a"), 0) << "scanned already";
    // x.mmd was never written; the call uses the path only to find the folder whose word books it
    // loads. The extension TRN matches in capitals too.
    EXPECT_EQ(module.ScanWordbookFiles(L"C:\\H\\A\\Mmd\\x.mmd"), 1);
    EXPECT_EQ(module.ScanDirectory(L"C:\\H\\missing\\"), 0);
    EXPECT_EQ(module.TranslateText(L"Pumpe"), L"Pump");
    // The category prefix is part of the key but not of the translation.
    EXPECT_EQ(module.TranslateText(L"@Kat@Ventil"), L"Valve");
}

TEST(CatalogServicesTest, RegionAndLanguage)
{
    unsetenv("QEN_REGION");
    EXPECT_EQ(CLocalizer::instance()->GetMyRegionsToken(), L"DEU");
    setenv("QEN_REGION", "aut", 1);
    // The variable is read again at each call, although the object is a singleton, and its value
    // is put in capitals. An overlong value falls back to DEU.
    EXPECT_EQ(CLocalizer::instance()->GetMyRegionsToken(), L"AUT");
    setenv("QEN_REGION", "toolong", 1);
    EXPECT_EQ(CLocalizer::instance()->GetMyRegionsToken(), L"DEU");
    unsetenv("QEN_REGION");

    CTranslationManager* manager = CTranslationManager::GetInstance();
    // The manager is shared by the process, so the language is reset before the test relies on it
    // and again at the end.
    manager->ResetLanguage();
    EXPECT_EQ(manager->GetActualLanguage(), CLocalizer::instance()->GetLanguage());
    manager->SetLanguage(L"fr");
    EXPECT_EQ(manager->GetActualLanguage(), L"fr");
    EXPECT_EQ(manager->GetActualPrintLanguage(), L"fr");
    manager->ResetLanguage();
    EXPECT_EQ(manager->GetActualLanguage(), CLocalizer::instance()->GetLanguage());
}
