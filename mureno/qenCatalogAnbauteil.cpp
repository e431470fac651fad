/*
 * Reads an attachment part's leaves and answers its texts, block name, bitmap and drawing paths,
 * borrowing from a reference product when an article number is set. setFromNode fills Data;
 * getters that need the product look it up again on each call through the root and the manager, so
 * no product pointer is kept here. The view paths combine the root's folder with the drawing base
 * name, and the has methods test exactly those paths.
 */
#include "mureno/qenCatalogAnbauteil.h"

#include "mureno/CatalogDrawings.h"
#include "mureno/CatalogPath.h"
#include "mureno/MurenoState.h"
#include "mureno/qenCatalogManager.h"
#include "mureno/qenCatalogProduct.h"
#include "mureno/qenCatalogRoot.h"

#include <halcore/CNode.h>

#include <vector>

IMPLEMENT_DYNCREATE(qenCatalogAnbauteil, qenCatalogItem)

using mureno::detail::DrawingView;
using mureno::detail::fileReachable;

// Values as read from the node, except dwgName, which setFromNode may replace and then normalises.
struct qenCatalogAnbauteil::Data {
    CString artNr;
    CString dwgName;
    CString blockName;
    CString attNameProduct;
    CString attNameAnbau;
};

qenCatalogAnbauteil::qenCatalogAnbauteil() : m_a(std::make_unique<Data>()) {}

qenCatalogAnbauteil::~qenCatalogAnbauteil() = default;

// Answers 1 even for a null node. When a leaf name occurs twice, the later value replaces the
// earlier one.
int qenCatalogAnbauteil::setFromNode(CNode* node, const CString& rootDir)
{
    qenCatalogItem::setFromNode(node, rootDir);
    Data& d = *m_a;
    if (node)
        for (POSITION pos = node->GetFirstLeafPos(); pos;) {
            const CLeaf* leaf = node->GetNextLeaf(pos);
            const CString& key = leaf->GetName();
            if (key == L"ARTNR")
                d.artNr = leaf->GetOnlyValue(L':');
            else if (key == L"DWGNAME")
                d.dwgName = leaf->GetOnlyValue(L':');
            else if (key == L"BLOCKNAME")
                d.blockName = leaf->GetOnlyValue(L':');
            else if (key == L"ATTNAMEPRODUKT")
                d.attNameProduct = leaf->GetOnlyValue(L':');
            else if (key == L"ATTNAMEANBAU")
                d.attNameAnbau = leaf->GetOnlyValue(L':');
        }
    // Without an article number the block name decides the drawing: DWGNAME "D1" with BLOCKNAME
    // "B1" gives "B1". With an article number "D1" stays. This has to follow the loop, since the
    // leaves may come in any order.
    if (d.artNr.IsEmpty() && !d.blockName.IsEmpty())
        d.dwgName = d.blockName;
    // The drawing must lie below the catalogue folder.
    d.dwgName = mureno::detail::normaliseRelative(d.dwgName);
    return 1;
}

// Needs an article number, a root above the part and an existing manager; if one is missing the
// answer is null, as it is when no product matches. Callers must therefore check the result.
qenCatalogProduct* qenCatalogAnbauteil::getReferenceProduct() const
{
    if (m_a->artNr.IsEmpty())
        return nullptr;
    const qenCatalogRoot* root = findRoot();
    if (!root)
        return nullptr;
    qenCatalogManager* manager = qenCatalogManager::existingInstance();
    return manager ? manager->findProduct(root->getCatKzl(), m_a->artNr) : nullptr;
}

CString qenCatalogAnbauteil::getArtNr() const { return m_a->artNr; }

// Joins the part's name and the product's text on two lines: name "Handle" and text "Steel" give
// "Handle\r\nSteel". An empty name leaves the product's text alone, without a leading line break.
CString qenCatalogAnbauteil::getKtext() const
{
    if (m_a->artNr.IsEmpty())
        return getName();
    // A part outside a catalogue tree answers an empty text, whereas one whose product isn't found
    // falls back to its name. The separate test keeps these two cases apart, because
    // getReferenceProduct answers null for both.
    if (!findRoot())
        return CString();
    const qenCatalogProduct* product = getReferenceProduct();
    if (!product)
        return getName();
    const CString name = getName();
    return name.IsEmpty() ? product->getKtext() : name + L"\r\n" + product->getKtext();
}

// Unlike getKtext, the product's text replaces the part's name instead of following it.
CString qenCatalogAnbauteil::getLtext() const
{
    if (m_a->artNr.IsEmpty())
        return getName();
    if (!findRoot())
        return CString();
    const qenCatalogProduct* product = getReferenceProduct();
    return product ? product->getLtext() : getName();
}

CString qenCatalogAnbauteil::getDwgText() const
{
    if (m_a->artNr.IsEmpty())
        return getName();
    if (!findRoot())
        return CString();
    const qenCatalogProduct* product = getReferenceProduct();
    return product ? product->getDwgText() : getName();
}

CString qenCatalogAnbauteil::getBlockname() const
{
    // An own block name wins even when an article number is set, and then needs neither root nor
    // product.
    if (!m_a->blockName.IsEmpty())
        return m_a->blockName;
    if (m_a->artNr.IsEmpty())
        return getName();
    if (!findRoot())
        return CString();
    const qenCatalogProduct* product = getReferenceProduct();
    return product ? product->getBlockname() : getName();
}

CString qenCatalogAnbauteil::getDwgBaseName() const
{
    // Also returns here when both are empty, so a part with no drawing and no article number
    // answers an empty name.
    if (!m_a->dwgName.IsEmpty() || m_a->artNr.IsEmpty())
        return m_a->dwgName;
    if (!findRoot())
        return CString();
    const qenCatalogProduct* product = getReferenceProduct();
    return product ? product->getDwgBaseName(true) : m_a->dwgName;
}

CString qenCatalogAnbauteil::getHstName() const
{
    const qenCatalogItem* top = getRootItem();
    // The topmost item need not be a catalogue root, for instance in a detached subtree, so its
    // class is checked before the cast.
    return top->IsKindOf(qenCatalogRoot::GetThisClass()) ? static_cast<const qenCatalogRoot*>(top)->getHstName()
                                                         : CString();
}

CString qenCatalogAnbauteil::getBmpPathName() const
{
    const CString own = getRawBmpPathName();
    // An own bitmap ends the search; the product is asked only when there is none and an article
    // number exists.
    if (!own.IsEmpty() || m_a->artNr.IsEmpty())
        return own;
    const qenCatalogProduct* product = getReferenceProduct();
    return product ? product->getBmpPathName() : CString();
}

namespace {

// Calls the virtual getDwgBaseName, so a derived class that overrides it changes all six view
// paths.
CString viewPath(const qenCatalogAnbauteil& part, DrawingView view, const qenCatalogRoot* root)
{
    return root ? mureno::detail::drawingPath(root->getRootPath(), part.getDwgBaseName(), view) : CString();
}

}  // namespace

CString qenCatalogAnbauteil::get3dDwgPathName() const { return viewPath(*this, DrawingView::threeD, findRoot()); }
CString qenCatalogAnbauteil::getVorneDwgPathName() const { return viewPath(*this, DrawingView::front, findRoot()); }
CString qenCatalogAnbauteil::getLinksDwgPathName() const { return viewPath(*this, DrawingView::left, findRoot()); }
CString qenCatalogAnbauteil::getRechtsDwgPathName() const { return viewPath(*this, DrawingView::right, findRoot()); }
CString qenCatalogAnbauteil::getHintenDwgPathName() const { return viewPath(*this, DrawingView::back, findRoot()); }
CString qenCatalogAnbauteil::getObenDwgPathName() const { return viewPath(*this, DrawingView::top, findRoot()); }
// The path is built anew and tested on each call. A part without a root has an empty path, which
// fileReachable refuses, so the answer is 0.
int qenCatalogAnbauteil::has3dDwg() const { return fileReachable(get3dDwgPathName()) ? 1 : 0; }
int qenCatalogAnbauteil::hasVorneDwg() const { return fileReachable(getVorneDwgPathName()) ? 1 : 0; }
int qenCatalogAnbauteil::hasLinksDwg() const { return fileReachable(getLinksDwgPathName()) ? 1 : 0; }
int qenCatalogAnbauteil::hasRechtsDwg() const { return fileReachable(getRechtsDwgPathName()) ? 1 : 0; }
int qenCatalogAnbauteil::hasHintenDwg() const { return fileReachable(getHintenDwgPathName()) ? 1 : 0; }
int qenCatalogAnbauteil::hasObenDwg() const { return fileReachable(getObenDwgPathName()) ? 1 : 0; }
CString qenCatalogAnbauteil::getAttNameProduct() const { return m_a->attNameProduct; }
CString qenCatalogAnbauteil::getAttNameAnbau() const { return m_a->attNameAnbau; }

// Collects the children afresh on each call; the position between calls lives in the caller's
// group, which must be passed on from one call to the next.
int qenCatalogAnbauteil::getAnbauteile(CTypedPtrList<CPtrList, qenCatalogAnbauteil*>& list, int& group) const
{
    std::vector<qenCatalogAnbauteil*> candidates;
    mureno::detail::appendAnbauteilChildren(this, candidates);
    return mureno::detail::nextAnbauteilGroup(candidates, list, group);
}
