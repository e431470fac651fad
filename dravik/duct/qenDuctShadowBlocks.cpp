/*
 * Finds the shadow blocks of a drawing and keeps their ids in one process-wide cache with an entry
 * per database. A request tries the cached id, then the block name in the drawing, and last the
 * symbol file. The cache is also the reactor on each database it knows, which ties an entry's life
 * to its drawing.
 */
#include "dravik/duct/qenDuctShadowBlocks.h"

#include "dravik/duct/DravikModule.h"

#include "halvik/qenDwgLoad.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDatabaseReactor.h>
#include <halcore/CDllModule.h>

#include <array>
#include <map>

namespace {

// The position in this table is the public index and also the slot in Entry, so the order must not
// change.
constexpr const wchar_t* kNames[6] = {L"q3dshadowRect",   L"q3dshadowRectI", L"q3dshadowCircle",
                                      L"q3dshadowCircleI", L"q3dshadowOval",  L"q3dshadowOvalI"};

struct Entry {
    std::array<AcDbObjectId, 6> ids{};
    std::array<bool, 6> missing{};
};

class Cache : public AcDbDatabaseReactor {
public:
    ~Cache() override
    {
        for (auto& [db, entry] : entries)
            const_cast<AcDbDatabase*>(db)->removeReactor(this);
    }
    void goodbye(const AcDbDatabase* db) override
    {
        entries.erase(db);
        const_cast<AcDbDatabase*>(db)->removeReactor(this);
    }
    Entry& entryFor(AcDbDatabase* db)
    {
        auto it = entries.find(db);
        if (it == entries.end()) {
            // The reactor is added once, together with the entry; goodbye and the destructor rely
            // on that pairing.
            db->addReactor(this);
            it = entries.emplace(db, Entry{}).first;
        }
        return it->second;
    }
    std::map<const AcDbDatabase*, Entry> entries;
    CString folder;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

}  // namespace

namespace qenDuctShadowBlocks {

const wchar_t* blockName(int index) { return index >= 0 && index < 6 ? kNames[index] : L""; }

CString symbolFolder()
{
    if (!cache().folder.IsEmpty())
        return cache().folder;
    CDllModule module;
    module.Init(hDravikInstance);
    return module.Get(DllModule::eBlockFolder);
}

void setSymbolFolder(const CString& folder) { cache().folder = folder; }

int cachedDatabaseCount() { return static_cast<int>(cache().entries.size()); }

AcDbObjectId blockId(AcDbDatabase* db, int index)
{
    if (db == nullptr || index < 0 || index >= 6)
        return AcDbObjectId::kNull;
    Entry& entry = cache().entryFor(db);
    AcDbObjectId& id = entry.ids[index];
    // An erased block leaves its id non-null, so both are tested before the cached id is used.
    if (!id.isNull() && !id.isErased())
        return id;
    id = getBlockDefId(db, kNames[index]);
    // The missing flag only stops another load from file; a block that has since been defined in
    // the drawing is still found by name.
    if (!id.isNull() || entry.missing[index])
        return id;
    id = BlockDefLoad(db, symbolFolder() + kNames[index] + L".dwg", kNames[index]);
    entry.missing[index] = id.isNull();
    return id;
}

}  // namespace qenDuctShadowBlocks
