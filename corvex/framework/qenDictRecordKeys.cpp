/*
 * Looks up and builds the names under which records are kept in dictionaries of a drawing, and
 * opens or creates those dictionaries. A caller cloning a record can first find its two keys, then
 * have the key given a numbered or xref prefix, or have that prefix removed. Both key builders try
 * counters from 0 upwards against the target dictionary and change the caller's key only on
 * success. The sub-dictionary functions hand back an open dictionary that the caller must close.
 */
#include "corvex/framework/qenDictRecordKeys.h"

#include "corvex/framework/CorvexUiWrapper.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/AcDbXrefLoad.h>

#include <cwctype>
#include <string>

namespace {

constexpr int kShortNameLength = 31;

using GetCurDwgXrefGraph = Acad::ErrorStatus(AcDbXrefGraph&, bool);

// Bound once by its decorated name; stays null where the host lacks it.
GetCurDwgXrefGraph* xrefGraphFunction()
{
    // Null also means not yet bound, so a failed binding is tried again on the next call.
    static FARPROC bound = nullptr;
    if (bound == nullptr)
        bound = CorvexUiWrapper::bindHostFunction(
            L"?acedGetCurDwgXrefGraph@@YA?AW4ErrorStatus@Acad@@AEAVAcDbXrefGraph@@_N@Z");
    return reinterpret_cast<GetCurDwgXrefGraph*>(bound);
}

bool holds(const AcDbDictionary* target, const CString& key) { return target->has(key.GetString()); }

}  // namespace

bool getDictRecordKeys(const AcDbObjectId& dictId, const AcDbObjectId& recordId, AcDbDatabase* db,
                       CString& dictKey, CString& recordKey)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return false;
    std::wstring name;
    bool found = false;
    if (nod->nameAt(dictId, name) == Acad::eOk) {
        dictKey = name.c_str();
        AcDbDictionary* dict = nullptr;
        if (acdbOpenObject(dict, dictId, AcDb::kForRead) == Acad::eOk) {
            // dictKey is already set here, so it can be filled although the function answers
            // false. A caller may use the two keys only when the answer is true.
            if (dict->nameAt(recordId, name) == Acad::eOk) {
                recordKey = name.c_str();
                found = true;
            }
            dict->close();
        }
    }
    nod->close();
    return found;
}

bool makeUniqueDictKey(CString& key, const AcDbDictionary* target)
{
    if (target == nullptr)
        return false;
    // Each try starts again from the given key: "A" leads to "$0$A", then "$1$A", not to
    // "$1$$0$A".
    const CString given = key;
    for (int n = 0;; ++n) {
        CString candidate;
        candidate.Format(L"%c%d%c%s", L'$', n, L'$', given.GetString());
        if (!holds(target, candidate)) {
            key = candidate;
            return true;
        }
    }
}

bool stripUniqueDictKeyPrefix(CString& key)
{
    const int length = key.GetLength();
    // The shortest key with a prefix has four characters, such as "$0$A".
    if (length < 4 || key[0] != L'$')
        return false;
    int i = 1;
    while (i < length && std::iswdigit(key[i]))
        ++i;
    // "$$A" has no digits, "$12A" has no second '$' and "$12$" has nothing after it, so all three
    // stay as they are. "$12$A" stops with i at 3 and becomes "A".
    if (i == 1 || i >= length || key[i] != L'$' || i + 1 >= length)
        return false;
    key = key.Mid(i + 1);
    return true;
}

bool makeXrefDictKey(CString& key, AcDbDatabase* bound, const AcDbDictionary* target)
{
    if (bound == nullptr || target == nullptr)
        return false;
    AcDbXrefGraph graph;
    // Without the host function the graph stays empty, the search below finds no node and the
    // answer is false.
    if (GetCurDwgXrefGraph* f = xrefGraphFunction())
        f(graph, false);
    const AcDbXrefGraphNode* node = nullptr;
    // Node 0 of an xref graph is the current drawing itself, so the search starts at 1.
    for (int i = 1; i < graph.numNodes() && node == nullptr; ++i)
        if (graph.xrefNode(i)->database() == bound)
            node = graph.xrefNode(i);
    if (node == nullptr)
        return false;
    const bool extnames = acdbGetExtnames(bound);
    const CString xrefName(node->name());
    const CString given = key;
    for (long n = 0;; ++n) {
        CString candidate;
        candidate.Format(L"%s$%ld$%s", xrefName.GetString(), n, given.GetString());
        if (!extnames && candidate.GetLength() > kShortNameLength) {
            CString digits;
            digits.Format(L"%ld", n);
            // The '$' and the digits take their share of the 31 characters: n = 7 leaves 29 for
            // the head, n = 10 leaves 28. The xref's name is dropped in this form.
            const int head = kShortNameLength - 1 - digits.GetLength();
            if (head < 0)
                return false;
            candidate = given.Left(head) + L"$" + digits;
        }
        if (!holds(target, candidate)) {
            key = candidate;
            return true;
        }
    }
}

AcDbDictionary* getSubDict(const wchar_t* name, bool create, AcDbDictionary* parent)
{
    if (name == nullptr || parent == nullptr)
        return nullptr;
    AcDbObjectId id;
    const Acad::ErrorStatus es = parent->getAt(name, id);
    if (es == Acad::eOk) {
        AcDbObject* entry = nullptr;
        if (acdbOpenObject(entry, id, AcDb::kForWrite) != Acad::eOk)
            return nullptr;
        if (auto* dict = AcDbDictionary::cast(entry))
            return dict;
        entry->close();
        return nullptr;
    }
    // Only a missing key leads to creation. Another error may hide an existing entry, which must
    // not be replaced.
    if (es != Acad::eKeyNotFound || !create)
        return nullptr;
    // Adding an entry changes the parent, so a parent open for read is upgraded first.
    if (!parent->isWriteEnabled() && parent->upgradeOpen() != Acad::eOk)
        return nullptr;
    auto* dict = new AcDbDictionary();
    AcDbObjectId newId;
    // Once setAt succeeds the new dictionary belongs to the drawing and stays open for the caller;
    // after a failure it is still owned here and must be deleted.
    if (parent->setAt(name, dict, newId) != Acad::eOk) {
        delete dict;
        return nullptr;
    }
    return dict;
}

AcDbDictionary* getNamedObjectsSubDict(const wchar_t* name, bool create, AcDbDatabase* db)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk)
        return nullptr;
    AcDbDictionary* sub = getSubDict(name, create, nod);
    nod->close();
    return sub;
}
