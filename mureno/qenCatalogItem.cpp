/*
 * Keeps the items of a catalogue in a tree of parent, sibling and child pointers and fills each
 * item from a tree node, a folder path or a file path. The typed searches and the walks only read
 * these links, while addChild and removeMe change them and moveUp and moveDown are built from
 * those two. The destructor, addChild and removeMe report through noteTreeEdit before they touch
 * anything. Extension objects hang on the single item, but the registrations of their classes lie
 * in the shared state(); dropping the last one for a class sends a walk through the trees the
 * manager has loaded.
 */
#include "mureno/qenCatalogItem.h"

#include "mureno/CatalogPath.h"
#include "mureno/MurenoState.h"
#include "mureno/qenAppExtCatalogData.h"
#include "mureno/qenCatalogManager.h"
#include "mureno/qenCatalogRoot.h"

#include <halcore/CNode.h>
#include <halcore/qenStrUtil.h>

#include <win/CRuntime.h>

#include <cwctype>
#include <utility>
#include <vector>

IMPLEMENT_DYNCREATE(qenCatalogItem, CObject)

using mureno::detail::state;

// Only the chain that starts at firstChild is owned; parent, next and prev are plain back
// references. Among linked children the first has no prev and the last has no next, and an item
// without children has both child pointers null.
struct qenCatalogItem::Data {
    qenCatalogItem* parent = nullptr;
    qenCatalogItem* next = nullptr;
    qenCatalogItem* prev = nullptr;
    qenCatalogItem* firstChild = nullptr;  // owned, with its siblings
    qenCatalogItem* lastChild = nullptr;
    CString name;
    int pin = 0;
    int tmpIndex = -1;
    int pllFlags = 0;
    int grpIndex = 0;
    CString bmpPath;
    // Starts at 1, and only an INVISIBLE flag read by setFromNode sets it to 0.
    int visible = 1;
    // Extension data by class, in the order attached (owned).
    std::vector<std::pair<const CRuntimeClass*, std::unique_ptr<qenAppExtCatalogData>>> extData;
};

namespace {

// A null class matches nothing, so the typed searches given one run to their end and answer null.
bool isOf(const qenCatalogItem* item, const CRuntimeClass* cls)
{
    return item && cls && item->IsKindOf(cls);
}

int leafInt(CLeaf* leaf)
{
    // The preset 0 is the answer when the leaf yields no number.
    int value = 0;
    leaf->GetFirstValue(value);
    return value;
}

}  // namespace

qenCatalogItem::qenCatalogItem() : m_d(std::make_unique<Data>()) {}

qenCatalogItem::~qenCatalogItem()
{
    mureno::detail::noteTreeEdit();
    qenCatalogItem* child = m_d->firstChild;
    while (child) {
        // The sibling link must be read before the delete, because it lives in the child's own
        // data.
        qenCatalogItem* following = child->m_d->next;
        delete child;
        child = following;
    }
    // Clearing here destroys the extension objects while m_d is still whole, not during the
    // destruction of the members. Each of them carries a pointer back to this item.
    m_d->extData.clear();
}

CString qenCatalogItem::translate(const CString& text)
{
    return mureno::detail::translate(text);
}

const qenCatalogRoot* qenCatalogItem::findRoot() const
{
    // The cast holds because the search returns only items whose runtime class is the root class
    // or derives from it.
    return static_cast<const qenCatalogRoot*>(getFirstTypedItemToRoot(qenCatalogRoot::GetThisClass(), FALSE));
}

int qenCatalogItem::setFromNode(CNode* node, const CString& rootDir)
{
    // A missing node or one without leaves counts as accepted and leaves the item as it was.
    if (!node || node->NrOfLeaves() == 0)
        return 1;
    // The leaves are gathered first because the loop below deletes some of them from the node,
    // which would disturb a walk by position.
    std::vector<CLeaf*> leaves;
    leaves.reserve(static_cast<std::size_t>(node->NrOfLeaves()));
    for (POSITION pos = node->GetFirstLeafPos(); pos;)
        leaves.push_back(node->GetNextLeaf(pos));
    for (CLeaf* leaf : leaves) {
        const CString& key = leaf->GetName();
        // Stays true for leaves that this class has read completely; those are deleted at the end
        // of the pass. Unknown keys remain for derived classes and other readers.
        bool consumed = true;
        if (key == L"NAME" || key == L"BEZEICHNUNG") {
            m_d->name = leaf->GetOnlyValue(L':');
        } else if (key == L"PIN") {
            m_d->pin = leafInt(leaf);
        } else if (key == L"PLLFLAGS") {
            m_d->pllFlags = leafInt(leaf);
        } else if (key == L"GRUPPE") {
            m_d->grpIndex = leafInt(leaf);
        } else if (key == L"BMPNAME") {
            CString value = leaf->GetOnlyValue(L':');
            // "abc" becomes BMP\abc.bmp below rootDir, while "abc.png" keeps its ending; a dot
            // anywhere in the value suppresses the added one. An empty value leaves the path
            // alone, so getBmpPathName goes on asking the parent.
            if (!value.IsEmpty()) {
                if (value.Find(L'.') < 0)
                    value += L".bmp";
                // A name that leaves the catalogue folder gives no bitmap.
                m_d->bmpPath = mureno::detail::joinInside(rootDir, L"BMP\\" + value);
            }
        } else if (key == L"FLAGS") {
            // The leaf stays in the node because it may hold flags that are not read here.
            consumed = false;
            CString flag;
            leaf->GetFirstValue(flag);
            // Values are taken in pairs of flag and number: INVISIBLE followed by 1 hides the
            // item, INVISIBLE followed by 0 changes nothing. The loop ends at an empty flag or
            // when no further value comes.
            while (!flag.IsEmpty()) {
                CString value;
                leaf->GetNextValue(value);
                if (flag == L"INVISIBLE" && _wtoi(value) != 0)
                    m_d->visible = 0;
                if (!leaf->GetNextValue(flag))
                    break;
            }
        } else {
            consumed = false;
        }
        if (consumed)
            node->DeleteLeaf(leaf);
    }
    return 1;
}

int qenCatalogItem::setFromDir(const CString& dir)
{
    m_d->name = mureno::detail::afterLastSeparator(dir.Left(dir.GetLength() - 1));
    return 1;
}

int qenCatalogItem::setFromFile(const CString& file)
{
    // Only the last dot separates the extension, so C:\Cat\Bolt.M8.dwg gives Bolt.M8.
    const int dot = file.ReverseFind(L'.');
    m_d->name = mureno::detail::afterLastSeparator(dot < 0 ? file : file.Left(dot));
    return 1;
}

// Translation happens on each read. The stored name stays untranslated, and sorted insertion and
// the wildcard search compare that one.
CString qenCatalogItem::getName() const { return translate(m_d->name); }
long qenCatalogItem::getPIN() const { return m_d->pin; }
long qenCatalogItem::getTmpIndex() const { return m_d->tmpIndex; }
long qenCatalogItem::getPllFlags() const { return m_d->pllFlags; }
long qenCatalogItem::getGrpIndex() const { return m_d->grpIndex; }

CString qenCatalogItem::getBmpPathName() const
{
    // The question climbs through the virtual method of each parent until an item has its own
    // path; a topmost item without one answers with an empty path.
    if (m_d->bmpPath.IsEmpty() && m_d->parent)
        return m_d->parent->getBmpPathName();
    return m_d->bmpPath;
}

CString qenCatalogItem::getRawBmpPathName() const { return m_d->bmpPath; }
CString qenCatalogItem::getUntranslatedName() const { return m_d->name; }

qenCatalogItem* qenCatalogItem::getParent() const { return m_d->parent; }
qenCatalogItem* qenCatalogItem::getFirstChild() const { return m_d->firstChild; }
qenCatalogItem* qenCatalogItem::getLastChild() const { return m_d->lastChild; }
qenCatalogItem* qenCatalogItem::getNextSiblingItem() const { return m_d->next; }
qenCatalogItem* qenCatalogItem::getPrevSiblingItem() const { return m_d->prev; }

qenCatalogItem* qenCatalogItem::getRootItem() const
{
    const qenCatalogItem* item = this;
    while (item->m_d->parent)
        item = item->m_d->parent;
    return const_cast<qenCatalogItem*>(item);
}

qenCatalogItem* qenCatalogItem::getFirstTypedChild(const CRuntimeClass* cls) const
{
    qenCatalogItem* child = m_d->firstChild;
    while (child && !isOf(child, cls))
        child = child->m_d->next;
    return child;
}

qenCatalogItem* qenCatalogItem::getNextTypedSiblingItem(const CRuntimeClass* cls) const
{
    qenCatalogItem* item = m_d->next;
    while (item && !isOf(item, cls))
        item = item->m_d->next;
    return item;
}

qenCatalogItem* qenCatalogItem::getPrevTypedSiblingItem(const CRuntimeClass* cls) const
{
    qenCatalogItem* item = m_d->prev;
    while (item && !isOf(item, cls))
        item = item->m_d->prev;
    return item;
}

qenCatalogItem* qenCatalogItem::getFirstTypedItemToRoot(const CRuntimeClass* cls, int includeSelf) const
{
    const qenCatalogItem* item = includeSelf ? this : m_d->parent;
    while (item && !isOf(item, cls))
        item = item->m_d->parent;
    return const_cast<qenCatalogItem*>(item);
}

qenCatalogItem* qenCatalogItem::getNextItem(int descend) const
{
    // In a tree R with children A and B, where A has the child a1, descending steps from R give A,
    // a1, B and then null. Without descend the step from A goes straight to B.
    if (descend && m_d->firstChild)
        return m_d->firstChild;
    // The climb does not stop at the item where a caller began, so a walk started inside a subtree
    // runs on into the rest of the tree. A caller that wants one subtree has to check for its end.
    for (const qenCatalogItem* item = this; item; item = item->m_d->parent)
        if (item->m_d->next)
            return item->m_d->next;
    return nullptr;
}

qenCatalogItem* qenCatalogItem::getPrevItem(int descend) const
{
    qenCatalogItem* prev = m_d->prev;
    if (descend && prev && prev->m_d->lastChild)
        return prev->m_d->lastChild;
    return prev ? prev : m_d->parent;
}

qenCatalogItem* qenCatalogItem::getNextTypedItem(const CRuntimeClass* cls, int descend) const
{
    // The same descend applies to every step, so with 0 the children of the items passed on the
    // way are left out too.
    for (qenCatalogItem* item = getNextItem(descend); item; item = item->getNextItem(descend))
        if (isOf(item, cls))
            return item;
    return nullptr;
}

qenCatalogItem* qenCatalogItem::getPrevTypedItem(const CRuntimeClass* cls, int descend) const
{
    const qenCatalogItem* current = this;
    for (;;) {
        qenCatalogItem* prev = current->m_d->prev;
        qenCatalogItem* step = nullptr;
        if (descend && prev && prev->m_d->lastChild)
            step = prev->m_d->lastChild;
        else
            step = prev ? prev : current->m_d->parent;
        if (!step)
            return nullptr;
        if (isOf(step, cls))
            return step;
        current = step;
    }
}

qenCatalogItem* qenCatalogItem::findNextItemWithWcName(const qenCatalogItem* start, const CString& pattern,
                                                       int includeStart) const
{
    // start must lie in this tree, or the walk would never come back to it.
    if (!start || start->getRootItem() != getRootItem())
        return nullptr;
    // The length test comes first so that the second character is read only when there is one. A
    // pattern such as *12 makes the bitmap paths count as well.
    const bool alsoBitmap = pattern.GetLength() >= 2 && std::iswdigit(pattern[1]);
    const qenCatalogItem* root = getRootItem();
    auto following = [root](const qenCatalogItem* item) {
        // After the last item the walk goes on at the root, which turns the tree into a ring and
        // lets the search come back to start.
        const qenCatalogItem* next = item->getNextItem(TRUE);
        return next ? next : root;
    };
    const qenCatalogItem* item = includeStart ? start : following(this);
    for (bool first = true;; first = false) {
        // Reaching start ends the search. With includeStart, first lets start itself be tested
        // once at the outset.
        if (item == start && !(first && includeStart))
            return nullptr;
        if (qenStrUtil::MatchesWildcardPattern(item->m_d->name, pattern) ||
            (alsoBitmap && qenStrUtil::MatchesWildcardPattern(item->m_d->bmpPath, pattern)))
            return const_cast<qenCatalogItem*>(item);
        item = following(item);
    }
}

// The item becomes the owner of a linked child and deletes it in its destructor. A child that sits
// elsewhere must be taken out with removeMe first, because its old neighbours are not updated
// here.
int qenCatalogItem::addChild(qenCatalogItem* child, int position, qenCatalogItem* reference)
{
    if (!child || child == this)
        return 0;
    mureno::detail::noteTreeEdit();
    child->m_d->parent = this;
    Data& d = *m_d;
    // Links child in front of before, or at the end when before is null. With children A and C,
    // putting B before C sets B's links to A and C, then A's next and C's prev to B. The prev of
    // before is read before it is overwritten, and in an empty list the child becomes both first
    // and last.
    auto linkBefore = [&d, child](qenCatalogItem* before) {
        Data& c = *child->m_d;
        c.next = before;
        c.prev = before ? before->m_d->prev : d.lastChild;
        if (c.prev)
            c.prev->m_d->next = child;
        else
            d.firstChild = child;
        if (before)
            before->m_d->prev = child;
        else
            d.lastChild = child;
    };
    switch (position) {
    case eInsertFirst:
        linkBefore(d.firstChild);
        return 1;
    case eInsertLast:
        linkBefore(nullptr);
        return 1;
    case eInsertBefore:
    case eInsertAfter:
        // The child's parent is already set at this point, so the parent test alone would let the
        // child pass as its own reference.
        if (!reference || reference->m_d->parent != this || reference == child)
            return 0;
        // After the last child the reference has no next, and the null makes linkBefore append.
        linkBefore(position == eInsertBefore ? reference : reference->m_d->next);
        return 1;
    case eInsertSorted: {
        qenCatalogItem* before = d.firstChild;
        // Equal names are passed over, so a new item lands behind them: adding B to a, b, C gives
        // a, b, B, C. The loop stops at the first greater name and so relies on the children being
        // in order already.
        while (before && before->m_d->name.CompareNoCase(child->m_d->name) <= 0)
            before = before->m_d->next;
        linkBefore(before);
        return 1;
    }
    default:
        return 0;
    }
}

// Once unlinked, the item is no longer reached by its old parent's destructor, so the caller has
// to delete it or add it again.
int qenCatalogItem::removeMe()
{
    qenCatalogItem* parent = m_d->parent;
    if (!parent)
        return 0;
    mureno::detail::noteTreeEdit();
    Data& p = *parent->m_d;
    if (p.firstChild == this)
        p.firstChild = m_d->next;
    if (p.lastChild == this)
        p.lastChild = m_d->prev;
    if (m_d->prev)
        m_d->prev->m_d->next = m_d->next;
    if (m_d->next)
        m_d->next->m_d->prev = m_d->prev;
    // The item's own links are cleared last because the steps above still read them; after that it
    // can go into addChild again.
    m_d->parent = m_d->next = m_d->prev = nullptr;
    return 1;
}

int qenCatalogItem::moveUp()
{
    // Parent and neighbour are fetched before removeMe, which sets both links to null. Moving C up
    // in A, B, C gives A, C, B.
    qenCatalogItem* parent = m_d->parent;
    qenCatalogItem* prev = m_d->prev;
    if (!parent || !prev)
        return 0;
    removeMe();
    return parent->addChild(this, eInsertBefore, prev);
}

int qenCatalogItem::moveDown()
{
    // As in moveUp, the links have to be saved before removeMe clears them.
    qenCatalogItem* parent = m_d->parent;
    qenCatalogItem* next = m_d->next;
    if (!parent || !next)
        return 0;
    removeMe();
    return parent->addChild(this, eInsertAfter, next);
}

void qenCatalogItem::setName(const CString& name) { m_d->name = name; }
// Sets the upward link only: the parent does not gain the item as a child, and no tree edit is
// noted.
void qenCatalogItem::setParentItem(qenCatalogItem* parent) { m_d->parent = parent; }
void qenCatalogItem::setTmpIndex(int index) { m_d->tmpIndex = index; }
void qenCatalogItem::setBmpPathName(const CString& path) { m_d->bmpPath = path; }
int qenCatalogItem::userVisible() const { return m_d->visible; }

qenAppExtCatalogData* qenCatalogItem::getExtCatalogDataFor(const CRuntimeClass* extClass) const
{
    for (const auto& [cls, data] : m_d->extData)
        if (cls == extClass)
            return data.get();
    return nullptr;
}

qenAppExtCatalogData* qenCatalogItem::getOrCreateExtCatalogData(const CRuntimeClass* extClass)
{
    if (qenAppExtCatalogData* existing = getExtCatalogDataFor(extClass))
        return existing;
    if (!extClass || !extClass->IsDerivedFrom(qenAppExtCatalogData::GetThisClass()))
        return nullptr;
    // The unique_ptr destroys the new object if it proves to be of the wrong type. When
    // CreateObject yields null, the cast gives null too and the method answers null.
    std::unique_ptr<CObject> object(extClass->CreateObject());
    auto* data = dynamic_cast<qenAppExtCatalogData*>(object.get());
    if (!data)
        return nullptr;
    // Ownership is let go only after the cast has succeeded, and passes to the entry in extData
    // below.
    object.release();
    data->m_item = this;
    m_d->extData.emplace_back(extClass, std::unique_ptr<qenAppExtCatalogData>(data));
    return data;
}

int qenCatalogItem::extCatalogDataCount() const
{
    return static_cast<int>(m_d->extData.size());
}

qenAppExtCatalogData* qenCatalogItem::extCatalogDataAt(int index) const
{
    // Positions are not lasting: destroying one object moves the later ones down by one.
    if (index < 0 || index >= extCatalogDataCount())
        return nullptr;
    return m_d->extData[static_cast<std::size_t>(index)].second.get();
}

bool qenCatalogItem::destroyExtCatalogData(const CRuntimeClass* extClass)
{
    auto& list = m_d->extData;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->first == extClass) {
            // Erasing the entry destroys the object and invalidates the iterator, hence the
            // immediate return. There is at most one entry per class, since
            // getOrCreateExtCatalogData looks for an existing one before it adds.
            list.erase(it);
            return true;
        }
    return false;
}

namespace {

CString registrationKey(const CRuntimeClass* extClass, const CRuntimeClass* itemClass)
{
    // The item class comes first: the item class qenCatalogItem and an extension class Foo give
    // qenCatalogItem_Foo.
    return CString(itemClass->m_lpszClassName) + L"_" + CString(extClass->m_lpszClassName);
}

}  // namespace

void qenCatalogItem::appointExtDataClass(const CRuntimeClass* extClass, const CRuntimeClass* itemClass)
{
    if (!extClass || !itemClass)
        return;
    const CString key = registrationKey(extClass, itemClass);
    auto& registry = state().extRegistry;
    for (auto& r : registry)
        if (r.key == key) {
            // Entries are matched by class names, not by addresses, so a class registered again
            // under another address renews both pointers in place.
            r.extClass = extClass;
            r.itemClass = itemClass;
            return;
        }
    registry.push_back({key, extClass, itemClass});
}

void qenCatalogItem::removeExtDataClass(const CRuntimeClass* extClass, const CRuntimeClass* itemClass)
{
    if (!extClass || !itemClass)
        return;
    const CString key = registrationKey(extClass, itemClass);
    auto& registry = state().extRegistry;
    std::erase_if(registry, [&key](const mureno::detail::ExtRegistration& r) { return r.key == key; });
    // Objects may go only when no registration of the extension class is left, whatever the item
    // class.
    for (const auto& r : registry)
        if (r.extClass == extClass)
            return;  // still appointed for another item class
    // The class may belong to a module that goes away: none of its objects may stay behind.
    if (qenCatalogManager* manager = qenCatalogManager::existingInstance())
        manager->forEachLoadedTree([extClass](qenCatalogItem* root) {
            // Destroying extension data leaves the tree links alone, so the walk can go on from
            // the same item.
            for (qenCatalogItem* item = root; item; item = item->getNextItem(TRUE))
                item->destroyExtCatalogData(extClass);
        });
}
