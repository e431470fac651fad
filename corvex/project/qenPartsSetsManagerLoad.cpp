// Loading parts sets from their set description files, the digest map of set names and the
// abandoned-record test.
#include "corvex/project/qenPartsSetsManager.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataManager.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <halcore/CFilePath.h>
#include <halcore/CHashing.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <vorimo/CMatManager.h>
#include <win/FileApi.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lives as long as the process and is filled only by getHashedName, so a digest can be turned back
// only after its name was hashed in the same session.
std::map<std::wstring, CString>& digests()
{
    static std::map<std::wstring, CString> map;
    return map;
}

// Returns the first child with exactly this name and, when an id is given, with an "ID" leaf of
// that value. The child still belongs to the node and is gone when the node tree is deleted.
CNode* exactChild(const CNode& node, const wchar_t* name, const CString* id = nullptr)
{
    POSITION pos = node.GetFirstChildPos();
    while (pos != nullptr) {
        CNode* child = node.GetNextChild(pos);
        if (child->GetName() != name)
            continue;
        if (id == nullptr)
            return child;
        POSITION leafPos = child->GetFirstLeafPos();
        while (leafPos != nullptr) {
            const CLeaf* leaf = child->GetNextLeaf(leafPos);
            if (leaf->GetName() == L"ID" && leaf->GetOnlyValue(L':') == *id)
                return child;
        }
    }
    return nullptr;
}

// Erases a set that was new to this load.
void dropNew(qenPartsSet* set)
{
    set->erase();
    set->close();
}

}  // namespace

CString qenPartsSetsManager::getHashedName(const CString& setName)
{
    const CString digest = CHashing::md5(setName);
    digests()[digest.str()] = setName;
    return digest;
}

CString qenPartsSetsManager::getNameFromHash(const CString& digest)
{
    const auto it = digests().find(digest.str());
    return it != digests().end() ? it->second : CString();
}

// Works on one path for new and existing sets: a new one is first entered empty and closed, then
// either is opened for write and filled from the file. The isNew flag decides how a failure is
// undone: a new set is erased, an existing one is closed or rolled back.
AcDbObjectId qenPartsSetsManager::loadPartsSet(const partsSetInfo& info, AcDbDatabase* db, CStringList*)
{
    AcDbObjectId setId = info.setId;
    const bool isNew = setId.isNull();
    if (isNew) {
        AcDbDictionary* root = getPartsSetsRoot(db, AcDb::kForWrite);
        if (root == nullptr)
            return AcDbObjectId::kNull;
        auto* fresh = new qenPartsSet();
        const Acad::ErrorStatus es = root->setAt(info.setName, fresh, setId);
        root->close();
        if (es != Acad::eOk) {
            // The dictionary did not take the object, so it is not in the database and is deleted
            // here rather than closed.
            delete fresh;
            return AcDbObjectId::kNull;
        }
        fresh->close();
    }
    qenPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId::kNull;

    std::unique_ptr<CNode> file(TreeItems::ReadFromFile(CFilePath(info.filePath), 1252));
    // Cuts at the first underscore, so "ABC_12" looks for the ID "12" and "ABC_1_2" for "1_2".
    // Without an underscore the whole name is the ID.
    const int cut = info.setName.Find(L'_');
    const CString setIdText = cut < 0 ? info.setName : info.setName.Mid(cut + 1);
    CNode* sets = file ? exactChild(*file, L"Sets") : nullptr;
    CNode* setNode = sets != nullptr ? exactChild(*sets, L"Set", &setIdText) : nullptr;
    // Covers an unreadable file, a missing "Sets" node and an unknown ID alike. An existing set
    // has not been changed yet, so closing it is enough.
    if (setNode == nullptr) {
        if (isNew)
            dropNew(set);
        else
            set->close();
        return AcDbObjectId::kNull;
    }
    if (!isNew) {
        // The old groups are set aside before the fill brings in the new ones, and the record
        // index is reset along with them.
        set->abandonCurrentGroups();
        qenPartsDataManager::resetIndex();
    }
    if (!set->fillFromSetNode(file.get(), setNode)) {
        if (isNew) {
            dropNew(set);
            return AcDbObjectId::kNull;
        }
        // Cancelling instead of closing discards what was changed since the set was opened for
        // write, including the abandoning of its groups.
        set->cancel();
        return setId;
    }
    if (!isNew)
        set->restoreLruDicts();
    set->setCatalogId(info.catalogId);
    set->close();
    return setId;
}

// Tries cheap answers first: no file needed, material database already loaded, or file known to
// have failed. Only then are the set's neighbours listed, which reads the catalogue files.
bool qenPartsSetsManager::ensureMmdFileLoaded(const qenPartsDataDict* dict)
{
    // Shared by all calls and kept for the whole session.
    static std::vector<CString> failed;
    if (dict == nullptr)
        return false;
    const CString mmdFile = dict->getMmdFile();
    if (mmdFile.IsEmpty() || CMatManager::FindKatalog(dict->getHerstellerKuerzel()) >= 0)
        return true;
    if (std::find(failed.begin(), failed.end(), mmdFile) != failed.end())
        return false;
    // A bare file name only: the name comes from the drawing and must stay in the set's folder.
    const bool bare = mmdFile.FindOneOf(L"\\/:") < 0 && mmdFile.Find(L"..") < 0;
    const wchar_t* setName = bare ? partsSetName(dict->ownerId()) : nullptr;
    if (setName != nullptr) {
        // Copied at once, since partsSetName returns a shared buffer that its next call
        // overwrites.
        const CString name = setName;
        const int cut = name.Find(L'_');
        // The part before the first underscore: "ABC_12" gives "ABC".
        const CString prefix = cut < 0 ? name : name.Left(cut);
        std::vector<partsSetInfo> sets;
        getPartsSetsInfo(sets, prefix, nullptr, L"*", acdbHostApplicationServices()->workingDatabase(), nullptr);
        for (const partsSetInfo& info : sets) {
            const int slash = info.filePath.ReverseFind(L'\\');
            // Sets known only from the drawing have no file path and are skipped here.
            if (slash < 0)
                continue;
            // The file is expected in the folder of the description file: "C:\cat\sets.txt" and
            // "m.mmd" give "C:\cat\m.mmd".
            const CString path = info.filePath.Left(slash) + L"\\" + mmdFile;
            if (PathFileExistsW(path.GetString()) && !CMatManager::loadMMDFileAndGetKuerzel(path, false).IsEmpty())
                return true;
        }
    }
    // Names that are not bare and dictionaries whose set has no name also end here and are not
    // tried again.
    failed.push_back(mmdFile);
    return false;
}

// Climbs the owners from record to dictionary to set, closing each object before the next is
// opened. When one of them cannot be opened, the answer is false.
bool qenPartsSetsManager::isRecordAbandoned(AcDbObjectId recordId)
{
    AcDbObject* record = nullptr;
    if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk)
        return false;
    const AcDbObjectId dictId = record->ownerId();
    record->close();
    AcDbObject* dict = nullptr;
    if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
        return false;
    const AcDbObjectId setId = dict->ownerId();
    dict->close();
    qenPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk)
        return false;
    bool abandoned = false;
    for (const partsSetGroup& group : set->abandonedGroups())
        if (std::find(group.dictIds.begin(), group.dictIds.end(), dictId) != group.dictIds.end())
            abandoned = true;
    set->close();
    return abandoned;
}
