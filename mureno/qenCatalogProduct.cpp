/*
 * Represents one article of a catalogue tree and answers for its texts, block name, drawings and
 * picture. It is filled either from a product tree node or from a scanned drawing file, and both
 * ways leave a drawing name relative to the catalogue folder, from which the paths of the views
 * are composed on request. What the product does not hold itself comes from its root, from the
 * material database or, for the picture, from its parent. The item therefore needs its parent link
 * before it is filled or asked.
 */
#include "mureno/qenCatalogProduct.h"

#include "mureno/CatalogDrawings.h"
#include "mureno/CatalogPath.h"
#include "mureno/CatalogTexts.h"
#include "mureno/MurenoState.h"
#include "mureno/qenCatalogRoot.h"

#include <halcore/CNode.h>

#include <vorimo/CMatManager.h>

IMPLEMENT_DYNCREATE(qenCatalogProduct, qenCatalogItem)

using mureno::detail::DrawingView;
using mureno::detail::fileReachable;

struct qenCatalogProduct::Data {
    CString artNr;
    // Path below the catalogue's root folder, extension included.
    CString dwgBaseName;
    CString blockName;
    CString shortText;
    CString longText;
    CString dwgText;
    // An empty hstName or mmdCode means that the root's value applies.
    CString hstName;
    CString mmdCode;
};

namespace {

// The topmost item, when it is a catalogue root.
const qenCatalogRoot* topRoot(const qenCatalogItem* item)
{
    const qenCatalogItem* top = item->getRootItem();
    return top->IsKindOf(qenCatalogRoot::GetThisClass()) ? static_cast<const qenCatalogRoot*>(top) : nullptr;
}

bool endsWithDwg(const CString& name)
{
    return name.GetLength() >= 4 && name.Right(4).CompareNoCase(L".dwg") == 0;
}

}  // namespace

qenCatalogProduct::qenCatalogProduct() : m_p(std::make_unique<Data>()) {}

qenCatalogProduct::~qenCatalogProduct() = default;

// Returns 0 when no root is found above the item; the loader then destroys it. The leaves are read
// first because the name, drawing name and block name below all fall back on them.
int qenCatalogProduct::setFromNode(CNode* node, const CString& rootDir)
{
    qenCatalogItem::setFromNode(node, rootDir);
    mureno::detail::noteTreeEdit();
    Data& d = *m_p;
    if (node) {
        for (POSITION pos = node->GetFirstLeafPos(); pos;) {
            CLeaf* leaf = node->GetNextLeaf(pos);
            const CString& key = leaf->GetName();
            if (key == L"ARTNR")
                d.artNr = leaf->GetOnlyValue(L':');
            else if (key == L"DWGNAME")
                d.dwgBaseName = leaf->GetOnlyValue(L':');
            else if (key == L"BLOCKNAME")
                d.blockName = leaf->GetOnlyValue(L':');
            else if (key == L"KTEXT")
                d.shortText = mureno::detail::joinedValues(*leaf);
            else if (key == L"LTEXT")
                d.longText = mureno::detail::joinedValues(*leaf);
        }
        mureno::detail::consumeLongTextNode(*node, d.longText);
    }
    if (getName().IsEmpty()) {
        // Needs the article number already read, since without a short text of its own the product
        // is looked up in the material database by it.
        CString name = getKtext();
        if (!name.IsEmpty()) {
            // The pair goes first, so a line break of two characters becomes one space and not
            // two.
            name.Replace(L"\r\n", L" ");
            name.Replace(L'\r', L' ');
            name.Replace(L'\n', L' ');
            setName(name);
        }
    }
    // Article 4711 without a drawing name gets 4711.dwg, the name K1 becomes K1.dwg, and K1.DWG
    // stays as it is.
    if (d.dwgBaseName.IsEmpty())
        d.dwgBaseName = d.artNr + L".dwg";
    else if (!endsWithDwg(d.dwgBaseName))
        d.dwgBaseName += L".dwg";
    // The drawing must lie below the catalogue folder.
    d.dwgBaseName = mureno::detail::normaliseRelative(d.dwgBaseName);
    const qenCatalogRoot* root = findRoot();
    if (!root)
        return 0;
    // With the root's code ABC and article 4711 the block is called ABC_4711.
    if (d.blockName.IsEmpty())
        d.blockName.Format(L"%s_%s", root->getMMDKzl().GetString(), d.artNr.GetString());
    return 1;
}

// A product cannot stand for a folder: the 0 makes loadCatalogDir drop that folder with its
// content.
int qenCatalogProduct::setFromDir(const CString&)
{
    return 0;
}

int qenCatalogProduct::setFromFile(const CString& file)
{
    qenCatalogItem::setFromFile(file);
    mureno::detail::noteTreeEdit();
    Data& d = *m_p;
    const int dot = file.ReverseFind(L'.');
    d.artNr = mureno::detail::afterLastSeparator(dot < 0 ? file : file.Left(dot));
    d.blockName = d.artNr;
    const qenCatalogItem* top = getRootItem();
    const int rootLength = top->IsKindOf(qenCatalogRoot::GetThisClass())
                               ? static_cast<const qenCatalogRoot*>(top)->getRootPath().GetLength()
                               : 0;
    d.dwgBaseName = file.Mid(rootLength);
    // An item can be filled again through updateCatalogFile, so whatever belonged to the former
    // drawing is cleared. The getters then use their fallbacks.
    setBmpPathName(CString());
    d.shortText.Empty();
    d.longText.Empty();
    d.dwgText.Empty();
    d.hstName.Empty();
    d.mmdCode.Empty();
    return 1;
}

CString qenCatalogProduct::getArtNr() const { return m_p->artNr; }
CString qenCatalogProduct::getBlockname() const { return m_p->blockName; }

CString qenCatalogProduct::getDwgBaseName(bool withExtension) const
{
    if (withExtension)
        return m_p->dwgBaseName;
    const int dot = m_p->dwgBaseName.ReverseFind(L'.');
    return dot < 0 ? m_p->dwgBaseName : m_p->dwgBaseName.Left(dot);
}

CString qenCatalogProduct::getDwgText() const { return translate(m_p->dwgText); }

CString qenCatalogProduct::getMMDKzl() const
{
    if (!m_p->mmdCode.IsEmpty())
        return m_p->mmdCode;
    const qenCatalogRoot* root = topRoot(this);
    return root ? root->getMMDKzl() : CString();
}

CString qenCatalogProduct::getHstName() const
{
    if (!m_p->hstName.IsEmpty())
        return m_p->hstName;
    const qenCatalogRoot* root = topRoot(this);
    return root ? root->getHstName() : CString();
}

// The product's own text, translated, comes first. Otherwise the material database is asked with a
// key such as ABC\4711, made from the root's code and the article number. No root or an unknown
// key gives an empty text.
CString qenCatalogProduct::getKtext() const
{
    if (!m_p->shortText.IsEmpty())
        return translate(m_p->shortText);
    const qenCatalogRoot* root = findRoot();
    if (!root)
        return CString();
    CString key;
    key.Format(L"%s\\%s", root->getMMDKzl().GetString(), m_p->artNr.GetString());
    const CMatManager session;
    const long handle = CMatManager::KeyToHdl(key);
    CString text;
    if (handle == 0)
        return text;
    CMatManager::GetKurzText(text, handle);
    // An article without a short text of its own is resolved into its parts, and the first part's
    // text stands in for it.
    if (text.IsEmpty()) {
        CArtikelSet set;
        set.Add(1.0, handle, 0);
        CMatManager::ExplodeSet(set);
        if (set.GetCount() > 0)
            CMatManager::GetKurzText(text, set.GetAt(0).handle);
    }
    return text;
}

// Looks in the same places as getKtext, but does not resolve the article into parts when the
// database has no text.
CString qenCatalogProduct::getLtext() const
{
    if (!m_p->longText.IsEmpty())
        return translate(m_p->longText);
    const qenCatalogRoot* root = findRoot();
    if (!root)
        return CString();
    CString key;
    key.Format(L"%s\\%s", root->getMMDKzl().GetString(), m_p->artNr.GetString());
    const CMatManager session;
    CString text;
    if (const long handle = CMatManager::KeyToHdl(key))
        CMatManager::GetGesamtText(text, handle);
    return text;
}

namespace {

CString viewPath(const CString& dwgBaseName, DrawingView view, const qenCatalogRoot* root)
{
    return root ? mureno::detail::drawingPath(root->getRootPath(), dwgBaseName, view) : CString();
}

}  // namespace

// The paths are composed anew at each call, so they follow a changed drawing name at once. Without
// a root they are empty.
CString qenCatalogProduct::get3dDwgPathName() const { return viewPath(m_p->dwgBaseName, DrawingView::threeD, findRoot()); }
CString qenCatalogProduct::getVorneDwgPathName() const { return viewPath(m_p->dwgBaseName, DrawingView::front, findRoot()); }
CString qenCatalogProduct::getLinksDwgPathName() const { return viewPath(m_p->dwgBaseName, DrawingView::left, findRoot()); }
CString qenCatalogProduct::getRechtsDwgPathName() const { return viewPath(m_p->dwgBaseName, DrawingView::right, findRoot()); }
CString qenCatalogProduct::getHintenDwgPathName() const { return viewPath(m_p->dwgBaseName, DrawingView::back, findRoot()); }
CString qenCatalogProduct::getObenDwgPathName() const { return viewPath(m_p->dwgBaseName, DrawingView::top, findRoot()); }
int qenCatalogProduct::has3dDwg() const { return fileReachable(get3dDwgPathName()) ? 1 : 0; }
int qenCatalogProduct::hasVorneDwg() const { return fileReachable(getVorneDwgPathName()) ? 1 : 0; }
int qenCatalogProduct::hasLinksDwg() const { return fileReachable(getLinksDwgPathName()) ? 1 : 0; }
int qenCatalogProduct::hasRechtsDwg() const { return fileReachable(getRechtsDwgPathName()) ? 1 : 0; }
int qenCatalogProduct::hasHintenDwg() const { return fileReachable(getHintenDwgPathName()) ? 1 : 0; }
int qenCatalogProduct::hasObenDwg() const { return fileReachable(getObenDwgPathName()) ? 1 : 0; }

// Tries the stored path, the drawing's surroundings, the material database and the parent, in that
// order. What the search finds is stored even though the method is const, so the next call can end
// at the first test.
CString qenCatalogProduct::getBmpPathName() const
{
    auto keep = [this](const CString& path) {
        const_cast<qenCatalogProduct*>(this)->setBmpPathName(path);
        return path;
    };
    CString candidate = getRawBmpPathName();
    if (fileReachable(candidate))
        return candidate;
    const CString drawing = get3dDwgPathName();
    if (!drawing.IsEmpty()) {
        const int dot = drawing.ReverseFind(L'.');
        candidate = (dot < 0 ? drawing : drawing.Left(dot)) + L".bmp";
        if (fileReachable(candidate))
            return keep(candidate);
        CString inBmp = candidate;
        if (inBmp.Replace(L"\\3D\\", L"\\Bmp\\") > 0) {
            candidate = inBmp;
            if (fileReachable(candidate))
                return keep(candidate);
        }
    }
    CString key;
    key.Format(L"%s\\%s", getMMDKzl().GetString(), m_p->artNr.GetString());
    {
        const CMatManager session;
        if (const long handle = CMatManager::KeyToHdl(key)) {
            CString bitmap;
            if (CMatManager::GetBmpFullName(bitmap, key, handle) && !bitmap.IsEmpty()) {
                candidate = bitmap;
                // A default.bmp does not end the search, so the parent's picture is preferred. It
                // stays in candidate and is returned when there is no parent.
                if (bitmap.Find(L"default.bmp") < 0 && fileReachable(bitmap))
                    return keep(bitmap);
            }
        }
    }
    if (const qenCatalogItem* parent = getParent())
        return keep(parent->getBmpPathName());
    // This path may be unreachable; the first test then fails at the next call and the search runs
    // again.
    return keep(candidate);
}

void qenCatalogProduct::setArtNr(const CString& value)
{
    // Noted here and not in the setters below, because findProduct keeps an index by article
    // number.
    mureno::detail::noteTreeEdit();
    m_p->artNr = value;
}
// Stored as given; the .dwg ending is added only in setFromNode.
void qenCatalogProduct::setDwgBaseName(const CString& value) { m_p->dwgBaseName = value; }
void qenCatalogProduct::setBlockName(const CString& value) { m_p->blockName = value; }
void qenCatalogProduct::setKText(const CString& value) { m_p->shortText = value; }
void qenCatalogProduct::setLText(const CString& value) { m_p->longText = value; }
void qenCatalogProduct::setDwgText(const CString& value) { m_p->dwgText = value; }
void qenCatalogProduct::setHstName(const CString& value) { m_p->hstName = value; }
void qenCatalogProduct::setMMDKzl(const CString& value) { m_p->mmdCode = value; }

int qenCatalogProduct::getAnbauteile(CTypedPtrList<CPtrList, qenCatalogAnbauteil*>& list, int& group) const
{
    // The parent's parts come before the product's own, so parts attached to the whole group are
    // considered first. The candidates are gathered anew at each call.
    std::vector<qenCatalogAnbauteil*> candidates;
    mureno::detail::appendAnbauteilChildren(getParent(), candidates);
    mureno::detail::appendAnbauteilChildren(this, candidates);
    return mureno::detail::nextAnbauteilGroup(candidates, list, group);
}
