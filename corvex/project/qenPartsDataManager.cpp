/*
 * Finds the node of a parts-data dictionary by its ID, either through an index over the parts-data
 * files or by walking a tree the caller supplies. The index is filled on the first miss:
 * rebuildIndex scans the folders, and indexFile parses new or changed files and enters the rest
 * from their remembered entries. Index and parsed entries live in function statics shared by all
 * calls until resetIndex clears them. Found nodes are handed out as deep copies that the caller
 * owns, so changing one does not affect the index.
 */
#include "corvex/project/qenPartsDataManager.h"

#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/CRegUtil.h>
#include <halcore/TreeItems.h>
#include <mfc/CStringList.h>
#include <win/FileApi.h>

#include <map>
#include <memory>
#include <string>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr const wchar_t* kParts = L"Bauteile";
constexpr const wchar_t* kFolder = L"Ordner";
constexpr const wchar_t* kIdLeaf = L"ID";
constexpr int kCodePage = 1252;

struct IndexEntry {
    CString dataTypeName;
    CString filePath;
    // Shared, so that the copy of an entry in the index and the one in ParsedFile refer to the
    // same tree and entering it again copies no nodes.
    std::shared_ptr<const CNode> node;
};

// The entries of one parsed file, kept while its size and write time stay the same, so that a
// rescan enters them again without reading the file (the answers are those of a full rescan).
struct ParsedFile {
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;
    std::vector<std::pair<std::wstring, IndexEntry>> entries;
};

std::map<std::wstring, ParsedFile>& parsedFiles()
{
    static std::map<std::wstring, ParsedFile> files;
    return files;
}

std::map<std::wstring, IndexEntry>& theIndex()
{
    static std::map<std::wstring, IndexEntry> index;
    return index;
}

// The child of that exact name, or null (FindChild ignores case).
CNode* exactChild(const CNode& node, const wchar_t* name)
{
    // Names are compared with case, so "bauteile" does not pass for "Bauteile".
    POSITION pos = node.GetFirstChildPos();
    while (pos != nullptr) {
        CNode* child = node.GetNextChild(pos);
        if (child->GetName() == name)
            return child;
    }
    return nullptr;
}

// The leaf of that exact name, or null.
CLeaf* exactLeaf(const CNode& node, const wchar_t* name)
{
    POSITION pos = node.GetFirstLeafPos();
    while (pos != nullptr) {
        CLeaf* leaf = node.GetNextLeaf(pos);
        if (leaf->GetName() == name)
            return leaf;
    }
    return nullptr;
}

// Collects every dictionary node below a top group or folder.
void indexGroup(const CNode& group, const CString& filePath, ParsedFile& parsed)
{
    POSITION pos = group.GetFirstChildPos();
    while (pos != nullptr) {
        const CNode* child = group.GetNextChild(pos);
        // A folder may stand wherever a type node may, to any depth. Its children are treated like
        // those of a group, and the folder's name does not enter the entry.
        if (child->GetName() == kFolder) {
            indexGroup(*child, filePath, parsed);
            continue;
        }
        POSITION dictPos = child->GetFirstChildPos();
        while (dictPos != nullptr) {
            const CNode* dict = child->GetNextChild(dictPos);
            const CLeaf* idLeaf = exactLeaf(*dict, kIdLeaf);
            // Without an ID leaf the node could not be looked up, so it gets no entry.
            if (idLeaf == nullptr)
                continue;
            // The node is copied because the parsed tree it belongs to is deleted as soon as
            // indexFile has collected its entries.
            parsed.entries.emplace_back(idLeaf->GetOnlyValue(L':').str(),
                                        IndexEntry{child->GetName(), filePath,
                                                   std::shared_ptr<const CNode>(qenPartsDataManager::copyNode(*dict))});
        }
    }
}

void indexFile(const CString& filePath, const WIN32_FIND_DATAW& data)
{
    // The halves are widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    const std::uint64_t size = std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    const std::uint64_t writeTime =
        std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
    ParsedFile& parsed = parsedFiles()[filePath.str()];
    // A file met for the first time has a fresh entry with size and time 0. The last test makes
    // sure that a file which really reports both as 0 is read and not taken for unchanged.
    if (parsed.size != size || parsed.writeTime != writeTime || (size == 0 && writeTime == 0)) {
        // The old entries must go together with the old stamp, or indexGroup would append the new
        // ones behind them.
        parsed = ParsedFile{size, writeTime, {}};
        std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(filePath), kCodePage));
        const CNode* parts = root ? exactChild(*root, kParts) : nullptr;
        POSITION pos = parts != nullptr ? parts->GetFirstChildPos() : nullptr;
        while (pos != nullptr)
            indexGroup(*parts->GetNextChild(pos), filePath, parsed);
    }
    // Assignment replaces an existing entry, so when two files share an ID the one scanned later
    // wins.
    for (const auto& [id, entry] : parsed.entries)
        theIndex()[id] = entry;
}

void rebuildIndex()
{
    CStringList dirs;
    CRegUtil::getAllHerstellerDirs(dirs, false);
    POSITION pos = dirs.GetHeadPosition();
    while (pos != nullptr) {
        // The parts are joined without a separator, so each listed directory has to end in a
        // backslash.
        const CString folder = dirs.GetNext(pos) + L"MMD\\";
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"*.partsData?").GetString(), &data);
        // A folder without matching files is normal and is passed over; there is no handle to
        // close in that case.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        // FindFirstFileW has already delivered the first match, so the test for a next one comes
        // at the end.
        do {
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                indexFile(folder + data.cFileName, data);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
}

CNode* searchGroup(CString& typeName, const CString& id, const CNode& group)
{
    POSITION pos = group.GetFirstChildPos();
    while (pos != nullptr) {
        const CNode* child = group.GetNextChild(pos);
        // Set for each child visited, so on a hit it names the node directly above the dictionary,
        // also inside folders. After a miss it holds the last name visited and means nothing.
        typeName = child->GetName();
        if (child->GetName() == kFolder) {
            if (CNode* found = searchGroup(typeName, id, *child))
                return found;
            continue;
        }
        POSITION dictPos = child->GetFirstChildPos();
        while (dictPos != nullptr) {
            const CNode* dict = child->GetNextChild(dictPos);
            const CLeaf* idLeaf = exactLeaf(*dict, kIdLeaf);
            // The first match in tree order is returned, unlike the index, where a later duplicate
            // replaces an earlier one.
            if (idLeaf != nullptr && idLeaf->GetOnlyValue(L':') == id)
                return qenPartsDataManager::copyNode(*dict);
        }
    }
    return nullptr;
}

}  // namespace

CNode* qenPartsDataManager::copyNode(const CNode& node)
{
    auto copy = std::make_unique<CNode>(node.GetName());
    POSITION pos = node.GetFirstLeafPos();
    while (pos != nullptr) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        CLeaf* leafCopy = copy->AddLeaf(leaf->GetName());
        // A leaf without a value stays without one in the copy, distinct from a leaf whose value
        // is empty.
        if (leaf->HasValue())
            leafCopy->SetRawData(leaf->GetRawData());
    }
    pos = node.GetFirstChildPos();
    // Recurses through all levels, so the copy shares no node with its source and may outlive it.
    while (pos != nullptr)
        copy->AddChild(copyNode(*node.GetNextChild(pos)));
    return copy.release();
}

CNode* qenPartsDataManager::findDictNodeById(CString& dataTypeName, CString& filePath, const CString& id)
{
    auto& index = theIndex();
    auto it = index.find(id.str());
    // A hit is answered without looking at the files, so a change to an indexed dictionary shows
    // only after a rescan or resetIndex. An unknown ID causes a rescan on each call and leaves
    // both output texts untouched.
    if (it == index.end()) {
        rebuildIndex();
        it = index.find(id.str());
        if (it == index.end())
            return nullptr;
    }
    dataTypeName = it->second.dataTypeName;
    filePath = it->second.filePath;
    return copyNode(*it->second.node);
}

void qenPartsDataManager::resetIndex()
{
    // Both must be cleared: with the parsed entries kept, the next rescan would enter unchanged
    // files from memory instead of reading them.
    theIndex().clear();
    parsedFiles().clear();
}

CNode* qenPartsDataManager::findDictNodeFromRoot(CString& topGroup, CString& typeName, const CString& id,
                                                 const CNode* root)
{
    const CNode* parts = root != nullptr ? exactChild(*root, kParts) : nullptr;
    if (parts == nullptr)
        return nullptr;
    POSITION pos = parts->GetFirstChildPos();
    while (pos != nullptr) {
        const CNode* group = parts->GetNextChild(pos);
        // Written before the search, so topGroup is meaningful only when a node is returned; after
        // a miss it holds the last group tried.
        topGroup = group->GetName();
        if (CNode* found = searchGroup(typeName, id, *group))
            return found;
    }
    return nullptr;
}
