/*
 * Answers repeated look-ups of drawing variables from memory while one database keeps its change
 * stamp. A caller asks first and, on false, hands the answer it found elsewhere to the matching
 * keep method. keepDictId and keepEntry start the cache afresh when the database or its stamp
 * differs. Integers hang on the entry looked up last, so entry or keepEntry has to come before
 * intOf and keepIntOf.
 */
#include "halvik/qenVarsLookupCache.h"

#include <acad/AcDbChangeStamp.h>

qenVarsLookupCache& qenVarsLookupCache::instance()
{
    static qenVarsLookupCache cache;
    return cache;
}

bool qenVarsLookupCache::dictId(const AcDbDatabase* db, const CString& key, AcDbObjectId& id)
{
    // A null id counts as not known, so keeping one never produces a hit.
    if (!current(db) || m_dictId.isNull() || m_dictKey != key)
        return false;
    id = m_dictId;
    return true;
}

void qenVarsLookupCache::keepDictId(const AcDbDatabase* db, const CString& key, AcDbObjectId id)
{
    if (!current(db))
        restart(db);
    m_dictKey = key;
    m_dictId = id;
}

bool qenVarsLookupCache::entry(const AcDbDatabase* db, AcDbObjectId dictId, const CString& name,
                               Acad::ErrorStatus& es, AcDbObjectId& id)
{
    if (!current(db) || dictId != m_entriesDict)
        return false;
    const std::wstring_view key(name.GetString(), static_cast<std::size_t>(name.GetLength()));
    // The same variable read again and again.
    if (m_last == nullptr || key != m_lastName) {
        // Cleared before the search, so that after a miss intOf cannot answer from the previous
        // entry.
        m_last = nullptr;
        const auto it = m_entries.find(key);
        if (it == m_entries.end())
            return false;
        // Pointer and view refer into the map itself. Elements of an unordered_map stay in place
        // on a rehash, so both hold until the map is cleared.
        m_last = &it->second;
        m_lastName = it->first;
    }
    es = m_last->es;
    id = m_last->id;
    return true;
}

void qenVarsLookupCache::keepEntry(const AcDbDatabase* db, AcDbObjectId dictId, const CString& name,
                                   Acad::ErrorStatus es, AcDbObjectId id)
{
    // A missing name is kept too, so asking for it again is also answered from here.
    if (es != Acad::eOk && es != Acad::eKeyNotFound)
        return;
    if (!current(db))
        restart(db);
    if (dictId != m_entriesDict) {
        // Reset along with the map, as it would otherwise point to a destroyed entry.
        m_last = nullptr;
        m_entries.clear();
        m_entriesDict = dictId;
    }
    const auto it = m_entries.try_emplace(std::wstring(name.GetString(), static_cast<std::size_t>(name.GetLength()))).first;
    // The whole entry is replaced, which also forgets an integer read under the earlier answer.
    it->second = Entry{es, id};
    m_last = &it->second;
    m_lastName = it->first;
}

bool qenVarsLookupCache::intOf(const AcDbDatabase* db, AcDbObjectId entryId, bool& found, int& value)
{
    if (!current(db) || m_last == nullptr || m_last->id != entryId || !m_last->intKnown)
        return false;
    found = m_last->intFound;
    value = m_last->intValue;
    return true;
}

void qenVarsLookupCache::keepIntOf(const AcDbDatabase* db, AcDbObjectId entryId, bool found, int value)
{
    if (!current(db) || m_last == nullptr || m_last->id != entryId)
        return;
    m_last->intKnown = true;
    m_last->intFound = found;
    m_last->intValue = value;
}

// Only compares: outdated content stays, unused, until a keep method calls restart. The null test
// matters because m_db itself starts as null.
bool qenVarsLookupCache::current(const AcDbDatabase* db)
{
    return db != nullptr && db == m_db && acdbChangeStamp(db) == m_stamp;
}

void qenVarsLookupCache::restart(const AcDbDatabase* db)
{
    m_db = db;
    m_stamp = acdbChangeStamp(db);
    m_dictKey.Empty();
    m_dictId = AcDbObjectId::kNull;
    m_entriesDict = AcDbObjectId::kNull;
    m_last = nullptr;
    m_entries.clear();
}
