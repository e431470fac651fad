/*
 * Keeps an in-memory map from folded name and parent to record id, valid for one database at one
 * change stamp. A refill runs begin, add for each record, then end, and only end makes the answers
 * usable.
 */
#include "wexlo/managers/WexloNameIndex.h"

#include <acad/AcDbChangeStamp.h>
#include <acad/AcDbDatabase.h>
#include <win/CRuntime.h>

#include <functional>

WexloNameIndex::~WexloNameIndex() { detach(); }

bool WexloNameIndex::holds(const AcDbDatabase* db) const
{
    // The pointers are compared before the stamp is read, so only the attached database is asked
    // for it.
    return m_kept && db != nullptr && db == m_db && acdbChangeStamp(db) == m_stamp;
}

AcDbObjectId WexloNameIndex::find(const CString& name, AcDbObjectId parentId) const
{
    const auto it = m_first.find(Key{fold(name), parentId});
    return it != m_first.end() ? it->second : AcDbObjectId::kNull;
}

void WexloNameIndex::begin(AcDbDatabase* db)
{
    m_kept = false;
    m_first.clear();
    // A new walk over the same database keeps the reactor already attached, so it is not added
    // twice.
    if (db != m_db) {
        detach();
        if (db != nullptr) {
            db->addReactor(this);
            m_db = db;
        }
    }
}

void WexloNameIndex::add(const CString& name, AcDbObjectId parentId, AcDbObjectId id)
{
    m_first.try_emplace(Key{fold(name), parentId}, id);
}

void WexloNameIndex::end(std::uint64_t stamp)
{
    m_kept = m_db != nullptr && acdbChangeStamp(m_db) == stamp;
    m_stamp = stamp;
    if (!m_kept)
        m_first.clear();
}

void WexloNameIndex::goodbye(const AcDbDatabase* db)
{
    if (db != m_db)
        return;
    // The pointer is cleared without removeReactor, so the later detach does not touch a database
    // that is gone.
    m_db = nullptr;
    m_kept = false;
    m_first.clear();
}

std::size_t WexloNameIndex::KeyHash::operator()(const Key& key) const
{
    return std::hash<std::wstring>()(key.name) ^ (std::hash<AcDbObjectId>()(key.parent) * 0x9E3779B97F4A7C15ull);
}

// _wcsicmp's folding, up to the first null character as the comparison reads.
std::wstring WexloNameIndex::fold(const CString& name)
{
    std::wstring folded;
    const wchar_t* text = name.GetString();
    for (; *text != L'\0'; ++text)
        folded.push_back(qenwin::lowerChar(*text));
    return folded;
}

void WexloNameIndex::detach()
{
    if (m_db != nullptr)
        m_db->removeReactor(this);
    m_db = nullptr;
    m_kept = false;
}
