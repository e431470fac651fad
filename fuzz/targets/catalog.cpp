// Catalogue information files and product trees: the first byte chooses which one the input is
// (the other is a fixed sound file); discovery and loading accept or leave out what they read.
#include "fuzz/FuzzTarget.h"

#include "mureno/qenCatalogInfo.h"
#include "mureno/qenCatalogManager.h"
#include "mureno/qenCatalogRoot.h"

#include <cstdlib>

namespace {

// Feeds one half of a catalogue from the input and the other half from a fixed text, then runs
// discovery, listing and lookups over the result. The information file names tree.txt, which ties
// the two files together, so damage in either one reaches the same path through the manager.
const char kInfo[] = "Catalog {\n    CatalogInternalName=F\n    CatalogDisplayName=F\n    Content=PRD_3D\n"
                     "    CatalogFile=tree.txt\n}\n";
const char kTree[] = "HERSTELLER {\n    NAME=Maker\n    GRUPPE {\n        NAME=G\n        PRODUKT {\n"
                     "            NAME=P\n            ARTNR=1\n        }\n    }\n}\n";

const std::uint8_t* bytesOf(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

}  // namespace

QEN_FUZZ_TARGET(catalog)
{
    // The choice below reads data[0], so an empty input has to leave first. A single byte is
    // enough and gives an empty file.
    if (size == 0)
        return 0;
    qenfuzz::workDir();
    setenv("QEN_HERSTELLER_DIRS", "C:\\Hersteller\\", 1);
    const bool infoFromInput = data[0] % 2 == 0;
    // An even first byte makes the rest the information file, an odd one the tree. The sizeof - 1
    // keeps the closing null of the literal out of the file.
    qenfuzz::writeInput("drive/Hersteller/F.qcat", infoFromInput ? data + 1 : bytesOf(kInfo),
                        infoFromInput ? size - 1 : sizeof kInfo - 1);
    qenfuzz::writeInput("drive/Hersteller/tree.txt", infoFromInput ? bytesOf(kTree) : data + 1,
                        infoFromInput ? sizeof kTree - 1 : size - 1);
    qenCatalogManager* manager = qenCatalogManager::getInstance();
    const CStringArray all;
    manager->init(L".qcat", nullptr, all);
    qenCatalogInfoList list;
    manager->getCatalogList(list, reinterpret_cast<const CStringList*>(std::uintptr_t(1)), nullptr, nullptr, nullptr);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        qenCatalogInfo* info = list.GetNext(pos);
        const CString id = info->getStrID();
        info->hasOneOfTheseContents(L"PRD_3D:SCAN");
        if (manager->findCatalog(id)) {
            manager->getHighestTempIndexFor(id);
            manager->findProduct(id, L"1");
            manager->findItemByTmpIndex(id, 2);
        }
    }
    qenCatalogManager::release();
    return 0;
}
