/*
 * Gives access to the dictionary that holds a drawing's sets, creating it on first use, and
 * translates between set names, object ids and opened sets. The lookups all go through
 * getPartsSetsRoot, so even a search opened for read can add the dictionary to a drawing that has
 * none. Each lookup closes the dictionary before it returns, and only the requested object stays
 * open for the caller.
 */
#include "corvex/project/qenPartsSetsManager.h"

#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>

#include <array>
#include <cwchar>
#include <memory>
#include <string>

namespace {

// Upper limit for the retries in createRoot, so that an object that stays blocked cannot hold up
// the caller forever.
constexpr int kEntryAttempts = 10;

AcDbDatabase* orWorking(AcDbDatabase* db)
{
    return db != nullptr ? db : acdbHostApplicationServices()->workingDatabase();
}

AcDbDictionary* openEntry(AcDbDictionary* nod, AcDb::OpenMode mode)
{
    AcDbObject* entry = nullptr;
    if (nod->getAt(qenPartsSetsManager::kPartsSetsDictName, entry, mode) != Acad::eOk)
        return nullptr;
    if (AcDbDictionary* dict = AcDbDictionary::cast(entry))
        return dict;
    // The entry is open although it is no dictionary, so it has to be closed before null is
    // returned.
    entry->close();
    return nullptr;
}

// Enters a new dictionary; false when the named-object dictionary cannot take it.
bool createRoot(AcDbDictionary* nod)
{
    // Owned here until setAt succeeds, so every failing way out deletes the dictionary.
    auto root = std::make_unique<AcDbDictionary>();
    for (int attempt = 0; attempt < kEntryAttempts; ++attempt) {
        const Acad::ErrorStatus upgraded = nod->upgradeOpen();
        // eWasOpenForWrite counts as success, since a second attempt finds the dictionary already
        // upgraded by the first.
        if (upgraded != Acad::eOk && upgraded != Acad::eWasOpenForWrite)
            continue;
        AcDbObjectId id;
        const Acad::ErrorStatus es = nod->setAt(qenPartsSetsManager::kPartsSetsDictName, root.get(), id);
        if (es == Acad::eOk) {
            // From here on the database owns the object: it is released from the pointer and
            // closed, not deleted.
            root.release()->close();
            return true;
        }
        // Only eHandleInUse is worth another attempt; any other error ends the loop at once.
        if (es != Acad::eHandleInUse)
            return false;
    }
    return false;
}

}  // namespace

AcDbDictionary* qenPartsSetsManager::getPartsSetsRoot(AcDbDatabase* db, AcDb::OpenMode mode)
{
    db = orWorking(db);
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbObjectId id;
    AcDbDictionary* root = nullptr;
    const Acad::ErrorStatus es = nod->getAt(kPartsSetsDictName, id);
    // The dictionary is created only for eKeyNotFound. Any other error leaves root null, so an
    // existing entry is not replaced.
    if (es == Acad::eOk)
        root = openEntry(nod, mode);
    else if (es == Acad::eKeyNotFound && createRoot(nod))
        root = openEntry(nod, mode);
    nod->close();
    return root;
}

AcDbObjectId qenPartsSetsManager::findPartsSet(const CString& setName, AcDbDatabase* db)
{
    AcDbDictionary* root = getPartsSetsRoot(db, AcDb::kForRead);
    if (root == nullptr)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (root->getAt(setName, id) != Acad::eOk)
        id.setNull();
    root->close();
    return id;
}

qenPartsSet* qenPartsSetsManager::findPartsSet(const CString& setName, AcDbDatabase* db, AcDb::OpenMode mode)
{
    const AcDbObjectId id = findPartsSet(setName, db);
    qenPartsSet* set = nullptr;
    if (id.isNull() || acdbOpenObject(set, id, mode) != Acad::eOk)
        return nullptr;
    return set;
}

const wchar_t* qenPartsSetsManager::partsSetName(AcDbObjectId setId)
{
    static std::array<wchar_t, kNameBufferSize> buffer{};
    if (!setId.isValid())
        return nullptr;
    buffer[0] = L'\0';
    AcDbDictionary* root = getPartsSetsRoot(setId.database(), AcDb::kForRead);
    if (root == nullptr)
        return buffer.data();
    std::wstring name;
    // The size test leaves room for the terminator: 2047 characters still fit into the 2048
    // places, and a longer name leaves the text empty.
    if (root->nameAt(setId, name) == Acad::eOk && name.size() < buffer.size())
        std::wmemcpy(buffer.data(), name.c_str(), name.size() + 1);
    root->close();
    return buffer.data();
}
