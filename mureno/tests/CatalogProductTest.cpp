/*
 * Checks the names, texts, block names, drawing paths and bitmaps that products and attachment
 * parts derive when their own node leaves them out. The values come from the article number, the
 * root, the parent folder and a material database. The ProductTest cases share one catalogue that
 * SetUp writes and loads, and they find products by article number and parts by walking the group.
 * The remaining tests build small trees by hand, where an item needs its parents in place before
 * it reads its data.
 */
#include "CatalogFixture.h"

#include "mureno/qenCatalogAnbauteil.h"
#include "mureno/qenCatalogFolder.h"
#include "mureno/qenCatalogProduct.h"
#include "mureno/qenCatalogRoot.h"

#include <vector>

namespace {

// No product has a NAME, so each name must be derived. Article 4711 has nothing but its number,
// 100 brings its own texts and drawing, and SET1 names a drawing outside the catalogue. Halter
// repeats number 4711 and thereby refers to that product.
const char* const pumpTree =
    "HERSTELLER {\n"
    "    NAME=Maker\n"
    "    MMD-HERSTELLERKUERZEL=ZZ\n"
    "    GRUPPE {\n"
    "        NAME=Pumpen\n"
    "        BMPNAME=group\n"
    "        PRODUKT {\n"
    "            ARTNR=4711\n"
    "        }\n"
    "        PRODUKT {\n"
    "            KTEXT=Zeile 1:Zeile 2\n"
    "            ARTNR=100\n"
    "            DWGNAME=abc.DWG\n"
    "            LTEXT=eins\n"
    "            LTEXT {\n"
    "                A=zwei\n"
    "                B=drei\n"
    "            }\n"
    "        }\n"
    "        PRODUKT {\n"
    "            ARTNR=SET1\n"
    "            DWGNAME=..\\\\..\\\\outside\n"
    "        }\n"
    "        ANBAUTEIL {\n"
    "            NAME=Halter\n"
    "            ARTNR=4711\n"
    "            GRUPPE=1\n"
    "        }\n"
    "        ANBAUTEIL {\n"
    "            NAME=Schelle\n"
    "            BLOCKNAME=SCH\n"
    "            GRUPPE=1\n"
    "        }\n"
    "        ANBAUTEIL {\n"
    "            NAME=Kappe\n"
    "            GRUPPE=2\n"
    "        }\n"
    "    }\n"
    "}\n";

// Fields are separated by tabs: number, short text, long text, bitmap, set contents. SET1 leaves
// its texts and bitmap empty and lists two of 4712 and one of 4711.
const char* const pumpMmd =
    "QENMMD\t1\n"
    "CODE\tAB\n"
    "BITMAPS\tBmp\n"
    "ART\t4711\tPumpe DN 25\tPumpe DN 25\\nmit Motor\tpump.bmp\n"
    "ART\t4712\tVentil\tVentil lang\n"
    "ART\tSET1\t\t\t\t4712*2;4711\n";

class ProductTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        write("Hersteller/A/Pumps.qcat",
              info("P", "Pumps", "PRD_3D", "    CatalogFile=tree.txt\n    MmdFile=MMD\\\\p.mmd\n    ModuleKey=LKANAL\n"));
        write("Hersteller/A/tree.txt", pumpTree);
        write("Hersteller/A/Mmd/p.mmd", pumpMmd);  // the file names "MMD\": either case is found
        // This lookup builds the tree, so all three files have to be written before it.
        root = discover()->findCatalog(L"P");
        ASSERT_NE(root, nullptr);
        group = root->getFirstChild();
        ASSERT_NE(group, nullptr);
    }

    qenCatalogProduct* product(const wchar_t* number) const
    {
        return qenCatalogManager::getInstance()->findProduct(L"P", number);
    }
    std::vector<qenCatalogAnbauteil*> parts() const
    {
        std::vector<qenCatalogAnbauteil*> out;
        const CRuntimeClass* cls = qenCatalogAnbauteil::GetThisClass();
        // The typed walk returns only items of the requested class, which is what makes the
        // static_cast valid. Parts come in file order: Halter, Schelle, Kappe.
        for (qenCatalogItem* i = group->getFirstTypedChild(cls); i; i = i->getNextTypedSiblingItem(cls))
            out.push_back(static_cast<qenCatalogAnbauteil*>(i));
        return out;
    }

    qenCatalogRoot* root = nullptr;
    qenCatalogItem* group = nullptr;
};

std::vector<CString> names(const CTypedPtrList<CPtrList, qenCatalogAnbauteil*>& list)
{
    std::vector<CString> out;
    // GetNext returns the current entry and moves pos on; pos is null at once for an empty list.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos)->getUntranslatedName());
    return out;
}

}  // namespace

TEST_F(ProductTest, ProductDefaultsFromArticleNumberAndRoot)
{
    EXPECT_EQ(root->getMMDKzl(), L"AB") << "the material database's code wins over the file's";
    EXPECT_EQ(root->getCatKzl(), L"P");
    // Follows from the module key LKANAL in the description file.
    EXPECT_EQ(root->bgt(), 2);
    EXPECT_EQ(root->isScanned(), 0);

    qenCatalogProduct* p = product(L"4711");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getDwgBaseName(true), L"4711.dwg");
    EXPECT_EQ(p->getDwgBaseName(false), L"4711");
    // Made of the database code, an underscore and the article number.
    EXPECT_EQ(p->getBlockname(), L"AB_4711");
    // The three views differ in folder and prefix: 3D has no prefix, Vorne uses V_ and Oben uses
    // O_.
    EXPECT_EQ(p->get3dDwgPathName(), L"C:\\Hersteller\\A\\3D\\4711.dwg");
    EXPECT_EQ(p->getVorneDwgPathName(), L"C:\\Hersteller\\A\\Vorne\\V_4711.dwg");
    EXPECT_EQ(p->getObenDwgPathName(), L"C:\\Hersteller\\A\\Oben\\O_4711.dwg");
    EXPECT_EQ(p->getMMDKzl(), L"AB");
    EXPECT_EQ(p->getHstName(), L"Maker");
    EXPECT_EQ(p->getKtext(), L"Pumpe DN 25");
    EXPECT_EQ(p->getLtext(), L"Pumpe DN 25\nmit Motor");
    // The disk is asked on each call, so the answer changes as soon as the drawing is written.
    EXPECT_EQ(p->has3dDwg(), 0);
    write("Hersteller/A/3D/4711.dwg", "drawing");
    EXPECT_EQ(p->has3dDwg(), 1);
    EXPECT_EQ(p->hasVorneDwg(), 0);

    qenCatalogProduct* lines = product(L"100");
    ASSERT_NE(lines, nullptr);
    // A colon in KTEXT separates lines: the name puts a blank there, the short text a line break.
    EXPECT_EQ(lines->getUntranslatedName(), L"Zeile 1 Zeile 2");
    // DWGNAME already ends in an extension, so none is added and its case is kept.
    EXPECT_EQ(lines->getDwgBaseName(true), L"abc.DWG");
    EXPECT_EQ(lines->getKtext(), L"Zeile 1\r\nZeile 2");
    EXPECT_EQ(lines->getLtext(), L"einszwei\r\ndrei") << "no break between leaf and node texts";

    // A set's short text comes from its first article; a drawing outside the catalogue is dropped.
    qenCatalogProduct* set = product(L"SET1");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getKtext(), L"Ventil");
    // A refused drawing name leaves the drawing empty; there is no fallback to the article number.
    EXPECT_TRUE(set->getDwgBaseName(true).IsEmpty());
    EXPECT_TRUE(set->get3dDwgPathName().IsEmpty());
    EXPECT_EQ(set->has3dDwg(), 0);
}

TEST_F(ProductTest, ProductBitmapChain)
{
    qenCatalogProduct* p = product(L"4711");
    // Nothing reachable: the folder's bitmap.
    EXPECT_EQ(p->getBmpPathName(), L"C:\\Hersteller\\A\\BMP\\group.bmp");
    // The material database's bitmap.
    write("Hersteller/A/Mmd/Bmp/pump.bmp", "bmp");
    // Found although the call before had ended at the folder's bitmap, so that fallback is not
    // remembered.
    EXPECT_EQ(p->getBmpPathName(), L"C:\\Hersteller\\A\\MMD\\Bmp\\pump.bmp");
    EXPECT_EQ(p->getRawBmpPathName(), L"C:\\Hersteller\\A\\MMD\\Bmp\\pump.bmp");

    qenCatalogProduct* lines = product(L"100");
    write("Hersteller/A/Bmp/abc.bmp", "bmp");
    // Found by the name of the drawing, abc, and not by the article number 100.
    EXPECT_EQ(lines->getBmpPathName(), L"C:\\Hersteller\\A\\Bmp\\abc.bmp");
    write("Hersteller/A/3D/abc.bmp", "bmp");
    EXPECT_EQ(product(L"SET1")->getBmpPathName(), L"C:\\Hersteller\\A\\BMP\\group.bmp");
    // Clearing the path makes the search start afresh. The database bitmap still exists, so the
    // next result shows that a bitmap in the 3D folder goes before it.
    p->setBmpPathName(CString());
    write("Hersteller/A/3D/4711.bmp", "bmp");
    EXPECT_EQ(p->getBmpPathName(), L"C:\\Hersteller\\A\\3D\\4711.bmp");
}

TEST_F(ProductTest, AttachmentPartTakesItsProductsData)
{
    const std::vector<qenCatalogAnbauteil*> all = parts();
    ASSERT_EQ(all.size(), 3u);
    qenCatalogAnbauteil* holder = all[0];
    EXPECT_EQ(holder->getReferenceProduct(), product(L"4711"));
    // The part's own name comes first, followed by the short text of the product it refers to.
    EXPECT_EQ(holder->getKtext(), L"Halter\r\nPumpe DN 25");
    EXPECT_EQ(holder->getLtext(), L"Pumpe DN 25\nmit Motor");
    EXPECT_EQ(holder->getBlockname(), L"AB_4711");
    EXPECT_EQ(holder->getDwgBaseName(), L"4711.dwg");
    EXPECT_EQ(holder->get3dDwgPathName(), L"C:\\Hersteller\\A\\3D\\4711.dwg");
    EXPECT_EQ(holder->getHstName(), L"Maker");
    write("Hersteller/A/Mmd/Bmp/pump.bmp", "bmp");
    EXPECT_EQ(holder->getBmpPathName(), L"C:\\Hersteller\\A\\MMD\\Bmp\\pump.bmp");

    // Without article number: its own name and block; the drawing is named by the block.
    qenCatalogAnbauteil* clamp = all[1];
    EXPECT_EQ(clamp->getKtext(), L"Schelle");
    EXPECT_EQ(clamp->getBlockname(), L"SCH");
    EXPECT_EQ(clamp->getDwgBaseName(), L"SCH");
    EXPECT_TRUE(clamp->getBmpPathName().IsEmpty()) << "no fallback on the parent";
}

TEST_F(ProductTest, AttachmentPartsComeGroupByGroup)
{
    qenCatalogProduct* p = product(L"4711");
    CTypedPtrList<CPtrList, qenCatalogAnbauteil*> list;
    // The group number goes in and out: each call looks for the lowest group above it, refills the
    // list and stores the group found. 0 leads to 1 and 1 to 2; after that the call returns 0 and
    // leaves 3, one past the last group.
    int group = 0;
    EXPECT_EQ(p->getAnbauteile(list, group), 1);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(names(list), (std::vector<CString>{L"Halter", L"Schelle"}));
    EXPECT_EQ(p->getAnbauteile(list, group), 1);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(names(list), (std::vector<CString>{L"Kappe"}));
    EXPECT_EQ(p->getAnbauteile(list, group), 0);
    EXPECT_EQ(group, 3);
    EXPECT_TRUE(list.IsEmpty());
    // An attachment part without children of its own.
    group = 0;
    EXPECT_EQ(parts()[0]->getAnbauteile(list, group), 0);
    EXPECT_EQ(group, 0);
}

TEST_F(CatalogTest, EveryHigherAttachmentGroupIsReached)
{
    qenCatalogFolder folder;
    auto* p = new qenCatalogProduct;
    folder.addChild(p, eInsertLast);
    // Group 7 is added before 5, so the order of the results must come from the numbers and not
    // from the position. The search goes from 0 to 5, skips the gap to 7 and ends at 8.
    for (const char* g : {"7", "5"}) {
        auto node = tree((std::string("ANBAUTEIL {\n NAME=G") + g + "\n GRUPPE=" + g + "\n}\n").c_str());
        auto* part = new qenCatalogAnbauteil;
        part->setFromNode(node.get(), L"R\\");
        p->addChild(part, eInsertLast);
    }
    CTypedPtrList<CPtrList, qenCatalogAnbauteil*> list;
    int group = 0;
    EXPECT_EQ(p->getAnbauteile(list, group), 1);
    EXPECT_EQ(group, 5);
    EXPECT_EQ(p->getAnbauteile(list, group), 1);
    EXPECT_EQ(group, 7);
    EXPECT_EQ(list.GetHead()->getUntranslatedName(), L"G7");
    EXPECT_EQ(p->getAnbauteile(list, group), 0);
    EXPECT_EQ(group, 8);
}

TEST_F(CatalogTest, ProductWithoutRootIsRefusedAndScannedDrawingIsRelative)
{
    qenCatalogFolder folder;
    auto node = tree("PRODUKT {\n ARTNR=1\n}\n");
    qenCatalogProduct orphan;
    orphan.setParentItem(&folder);
    // The folder has no root above it, and without one a product refuses to read its node.
    EXPECT_EQ(orphan.setFromNode(node.get(), L"R\\"), 0);
    // The parent was set directly, without addChild, so it is taken off again before both objects
    // are destroyed.
    orphan.setParentItem(nullptr);

    qenCatalogRoot scanRoot;
    scanRoot.setFromDir(L"C:\\Lib\\");
    auto* sub = new qenCatalogFolder;
    sub->setFromDir(L"C:\\Lib\\sub\\");
    // The folder has to hang below the root before the drawing is read, because the drawing's name
    // is made relative to the root's path.
    scanRoot.addChild(sub, eInsertLast);
    auto* drawing = new qenCatalogProduct;
    sub->addChild(drawing, eInsertLast);
    EXPECT_EQ(drawing->setFromFile(L"C:\\Lib\\sub\\pump.dwg"), 1);
    EXPECT_EQ(drawing->getArtNr(), L"pump");
    EXPECT_EQ(drawing->getBlockname(), L"pump");
    EXPECT_EQ(drawing->getUntranslatedName(), L"pump");
    EXPECT_EQ(drawing->getDwgBaseName(true), L"sub\\pump.dwg");
    EXPECT_EQ(drawing->get3dDwgPathName(), L"C:\\Lib\\3D\\sub\\pump.dwg");
    // A product stands for a single drawing, so it refuses to be set from a folder.
    EXPECT_EQ(drawing->setFromDir(L"C:\\Lib\\"), 0);
}
