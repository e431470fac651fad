// Opening a building model package.
#include "corvex/modelimport/RevitModelImport.h"

#include <halcore/CNode.h>
#include <halcore/CUnzipper.h>
#include <halcore/FileUtils.h>
#include <halcore/TreeItems.h>

#include <acad/AcDbDatabase.h>

namespace {

// Removes the unpacking folder however the reading ends.
class FolderRemoval {
public:
    // Keeps only a reference, so the unzipper has to outlive this object.
    explicit FolderRemoval(const CUnzipper& unzipper) : m_unzipper(unzipper) {}
    ~FolderRemoval()
    {
        const CString folder = m_unzipper.GetTargetFolder();
        if (!folder.IsEmpty())
            RemoveDirectoryRecursive(folder);
    }
    FolderRemoval(const FolderRemoval&) = delete;
    FolderRemoval& operator=(const FolderRemoval&) = delete;

private:
    const CUnzipper& m_unzipper;
};

}  // namespace

ImportBaseData RevitModelImport::getFileContents(CFilePath path)
{
    ImportBaseData data;
    CUnzipper unzipper;
    // The limits have to be in place before anything is unpacked.
    unzipper.SetLimits(kMaxPackageEntrySize, kMaxPackageSize);
    if (!unzipper.OpenZip(path.GetPath()))
        return data;
    // Declared after the unzipper and therefore destroyed before it, on the early return below as
    // well as at the end.
    FolderRemoval removal(unzipper);
    if (unzipper.GetEntryCount() < 1 || !unzipper.UnzipAll())
        return data;

    for (int i = 0; i < unzipper.GetEntryCount(); ++i) {
        if (unzipper.IsFolderEntry(i))
            continue;
        const CFilePath entry(unzipper.GetEntryPath(i));
        if (entry.IsFileExt(L"dwg")) {
            // Built without a default drawing, as readDwgFile requires, and without being tied to
            // a document.
            auto database = std::make_shared<AcDbDatabase>(false, true);
            // A drawing that cannot be read leaves the member as it was; of several readable ones
            // the last wins. The same holds for the tree below.
            if (database->readDwgFile(entry, AcDbDatabase::kForReadAndReadShare) == Acad::eOk)
                data.database = std::move(database);
        } else if (entry.IsFileExt(L"pro")) {
            if (CNode* tree = TreeItems::ReadFromFile(entry, false))
                data.tree.reset(tree);
        }
    }
    unzipper.CloseZip();
    return data;
}
