/*
 * Keeps a catalogue's two manufacturer keys, root folder, scanned flag and trade code beside what
 * qenCatalogItem holds for a tree item. It is filled either from a node, which can bring the keys,
 * or from a folder, which leaves them as they are. Neither way touches the scanned flag or the
 * trade code, so these stay 0 and -1 until their setters are called.
 */
#include "mureno/qenCatalogRoot.h"

#include <halcore/CNode.h>

IMPLEMENT_DYNCREATE(qenCatalogRoot, qenCatalogItem)

struct qenCatalogRoot::Data {
    CString catKey;
    CString mmdCode;
    CString rootDir;
    int scanned = 0;
    int tradeCode = -1;
};

qenCatalogRoot::qenCatalogRoot() : m_r(std::make_unique<Data>()) {}

qenCatalogRoot::~qenCatalogRoot() = default;

int qenCatalogRoot::setFromNode(CNode* node, const CString& rootDir)
{
    qenCatalogItem::setFromNode(node, rootDir);
    if (node)
        for (POSITION pos = node->GetFirstLeafPos(); pos;) {
            // A leaf that occurs twice overwrites the earlier value, so the last one counts.
            const CLeaf* leaf = node->GetNextLeaf(pos);
            if (leaf->GetName() == L"TREE-HERSTELLERKUERZEL")
                m_r->catKey = leaf->GetOnlyValue(L':');
            else if (leaf->GetName() == L"MMD-HERSTELLERKUERZEL")
                m_r->mmdCode = leaf->GetOnlyValue(L':');
        }
    m_r->rootDir = rootDir;
    // With only MMD-HERSTELLERKUERZEL=AB in the node both keys become AB; with neither leaf a new
    // root keeps both empty.
    if (m_r->catKey.IsEmpty())
        m_r->catKey = m_r->mmdCode;
    else if (m_r->mmdCode.IsEmpty())
        m_r->mmdCode = m_r->catKey;
    return 1;
}

int qenCatalogRoot::setFromDir(const CString& dir)
{
    qenCatalogItem::setFromDir(dir);
    m_r->rootDir = dir;
    return 1;
}

int qenCatalogRoot::setFromFile(const CString&)
{
    return 0;
}

CString qenCatalogRoot::getCatKzl() const { return m_r->catKey; }
CString qenCatalogRoot::getMMDKzl() const { return m_r->mmdCode; }
CString qenCatalogRoot::getRootPath() const { return m_r->rootDir; }
CString qenCatalogRoot::getHstName() const { return getName(); }
void qenCatalogRoot::setCatKzl(const CString& key) { m_r->catKey = key; }
int qenCatalogRoot::bgt() const { return m_r->tradeCode; }
void qenCatalogRoot::setBgt(int tradeCode) { m_r->tradeCode = tradeCode; }
int qenCatalogRoot::isScanned() const { return m_r->scanned; }
void qenCatalogRoot::setIsScanned(int scanned) { m_r->scanned = scanned; }
