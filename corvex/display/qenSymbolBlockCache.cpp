/*
 * Resolves symbol names to block ids by trying the stored id, then the drawing's own blocks, then
 * the symbol file. The first request for a drawing registers the cache as its reactor; goodbye or
 * the destructor takes it off again.
 */
#include "corvex/display/qenSymbolBlockCache.h"

#include "halvik/qenDwgLoad.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbDatabase.h>

qenSymbolBlockCache::~qenSymbolBlockCache()
{
    for (auto& [db, entries] : m_entries)
        const_cast<AcDbDatabase*>(db)->removeReactor(this);
}

void qenSymbolBlockCache::goodbye(const AcDbDatabase* db)
{
    m_entries.erase(db);
    const_cast<AcDbDatabase*>(db)->removeReactor(this);
}

AcDbObjectId qenSymbolBlockCache::blockId(AcDbDatabase* db, const CString& name, const CString& folder)
{
    if (db == nullptr || name.IsEmpty())
        return AcDbObjectId::kNull;
    auto it = m_entries.find(db);
    if (it == m_entries.end()) {
        db->addReactor(this);
        it = m_entries.emplace(db, std::map<std::wstring, Entry>{}).first;
    }
    Entry& entry = it->second[name.GetString()];
    if (!entry.id.isNull() && !entry.id.isErased())
        return entry.id;
    // Runs even for a name marked missing, so a block added to the drawing since then is found;
    // the mark only holds back BlockDefLoad.
    entry.id = getBlockDefId(db, name.GetString());
    if (!entry.id.isNull() || entry.missing)
        return entry.id;
    entry.id = BlockDefLoad(db, folder + name + L".dwg", name);
    entry.missing = entry.id.isNull();
    return entry.id;
}
