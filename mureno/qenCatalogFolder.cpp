/*
 * Loads a grouping level of the catalogue and keeps its long text. The text comes from the item's
 * node; loading from a folder is left to the base class.
 */
#include "mureno/qenCatalogFolder.h"

#include "mureno/CatalogTexts.h"

#include <halcore/CNode.h>

IMPLEMENT_DYNCREATE(qenCatalogFolder, qenCatalogItem)

struct qenCatalogFolder::Data {
    CString longText;
};

qenCatalogFolder::qenCatalogFolder() : m_f(std::make_unique<Data>()) {}

qenCatalogFolder::~qenCatalogFolder() = default;

int qenCatalogFolder::setFromNode(CNode* node, const CString& rootDir)
{
    qenCatalogItem::setFromNode(node, rootDir);
    if (!node)
        return 1;
    // A second "LTEXT" leaf replaces the text of the first.
    for (POSITION pos = node->GetFirstLeafPos(); pos;) {
        CLeaf* leaf = node->GetNextLeaf(pos);
        if (leaf->GetName() == L"LTEXT")
            m_f->longText = mureno::detail::joinedValues(*leaf);
    }
    // Runs after the loop, whose assignment would otherwise overwrite text taken from the child
    // node.
    mureno::detail::consumeLongTextNode(*node, m_f->longText);
    return 1;
}

int qenCatalogFolder::setFromDir(const CString& dir)
{
    return qenCatalogItem::setFromDir(dir);
}

// Answers 0 without calling the base class: a folder takes nothing from a single file.
int qenCatalogFolder::setFromFile(const CString&)
{
    return 0;
}

CString qenCatalogFolder::getLtext() const { return m_f->longText; }
