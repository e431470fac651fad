/*
 * Looks up descriptions and units of parameters by key and follows obsolete keys to their
 * successors. All methods share one table, filled on first use from the file named in
 * QEN_SHARED_PARAMS; Load replaces its content, and Reset makes the next access read that file
 * again. Pointers returned by find refer into this table, so they must not be kept across Load or
 * Reset.
 */
#include <halcore/CSharedParamDescriptions.h>

#include <halcore/CFilePath.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include "detail/Text.h"

#include <cstdlib>
#include <memory>

namespace {

// Limits successor chains, so that a loop such as A to B to A comes to an end.
constexpr int kMaxSuccessorSteps = 16;

bool readInto(const CString& path, std::map<CString, CSharedParamDescriptions::ParamInfo>& params,
              std::map<CString, CString>& successors)
{
    std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(path)));
    if (!root)
        return false;
    if (CNode* node = root->FindChild(L"Params")) {
        POSITION pos = node->GetFirstLeafPos();
        while (pos) {
            CLeaf* leaf = node->GetNextLeaf(pos);
            CSharedParamDescriptions::ParamInfo info;
            leaf->GetFirstValue(info.description);
            leaf->GetNextValue(info.unit);
            leaf->GetNextValue(info.unitFormat);
            leaf->GetNextValue(info.unitPrecision);
            // Assignment by key means that the last of several leaves with the same name wins.
            params[leaf->GetName()] = info;
        }
    }
    if (CNode* node = root->FindChild(L"Obsolete")) {
        POSITION pos = node->GetFirstLeafPos();
        while (pos) {
            CLeaf* leaf = node->GetNextLeaf(pos);
            successors[leaf->GetName()] = leaf->GetOnlyValue();
        }
    }
    return true;
}

}  // namespace

CSharedParamDescriptions::Table& CSharedParamDescriptions::table()
{
    static Table* t = new Table;
    if (!t->loaded) {
        // Set before reading, so a failed read is not repeated on each access.
        t->loaded = true;
        if (const char* file = std::getenv("QEN_SHARED_PARAMS"))
            readInto(CString(halcore::detail::fromUtf8(file).c_str()), t->params, t->successors);
    }
    return *t;
}

bool CSharedParamDescriptions::Load(const CString& path)
{
    // Calling table() first gets the automatic load out of the way; otherwise it could later add
    // to the content loaded here.
    Table& t = table();
    std::map<CString, ParamInfo> params;
    std::map<CString, CString> successors;
    const bool ok = readInto(path, params, successors);
    // The old content is replaced even if reading failed, which then leaves both maps empty.
    t.params = std::move(params);
    t.successors = std::move(successors);
    return ok;
}

void CSharedParamDescriptions::Reset()
{
    Table& t = table();
    t.params.clear();
    t.successors.clear();
    t.loaded = false;
}

// A key with an entry of its own is returned at once, even if it also has a successor. Otherwise
// the chain is followed for up to 16 successors, so at most 17 keys are tried.
const CSharedParamDescriptions::ParamInfo* CSharedParamDescriptions::find(const CString& key)
{
    const Table& t = table();
    CString current = key;
    for (int step = 0; step <= kMaxSuccessorSteps; ++step) {
        auto found = t.params.find(current);
        if (found != t.params.end())
            return &found->second;
        auto next = t.successors.find(current);
        if (next == t.successors.end())
            return nullptr;
        current = next->second;
    }
    return nullptr;
}

CString CSharedParamDescriptions::getDescription(const CString& key, bool bFollowSuccessor, bool bFullText)
{
    const ParamInfo* info = nullptr;
    if (bFollowSuccessor) {
        info = find(key);
    } else {
        const Table& t = table();
        auto found = t.params.find(key);
        info = found == t.params.end() ? nullptr : &found->second;
    }
    if (!info)
        return CString();
    return bFullText ? info->description : extractDescriptionPart(info->description, true, true);
}

bool CSharedParamDescriptions::getParamInfo(const CString& key, ParamInfo& info)
{
    const ParamInfo* found = find(key);
    if (!found)
        return false;
    info = *found;
    return true;
}

// Text has the form "short|long". From "Beam|Length of beam [mm]" the short part is "Beam" and the
// long part, without its unit note, "Length of beam". Without a bar, the whole text serves as
// either part.
CString CSharedParamDescriptions::extractDescriptionPart(const CString& text, bool bShortPart, bool bWithoutUnitNote)
{
    const int bar = text.Find(L'|');
    CString part = bar < 0 ? text : (bShortPart ? text.Left(bar) : text.Mid(bar + 1));
    if (bWithoutUnitNote) {
        CString trimmed = part;
        trimmed.TrimRight();
        // Only a bracket at the very end counts as a unit note; one in the middle of the text
        // stays.
        if (trimmed.GetLength() > 0 && trimmed[trimmed.GetLength() - 1] == L']') {
            const int open = trimmed.ReverseFind(L'[');
            if (open >= 0) {
                part = trimmed.Left(open);
                part.TrimRight();
            }
        }
    }
    return part;
}

bool CSharedParamDescriptions::isObsolete(const CString& key)
{
    return table().successors.count(key) != 0;
}

// Returns the last key of the chain, or an empty string if the key has no successor. Unlike find,
// it does not stop at a key that has an entry in params.
CString CSharedParamDescriptions::getSuccessor(const CString& key)
{
    const Table& t = table();
    CString current = key;
    CString last;
    for (int step = 0; step < kMaxSuccessorSteps; ++step) {
        auto next = t.successors.find(current);
        if (next == t.successors.end())
            break;
        current = last = next->second;
    }
    return last;
}
