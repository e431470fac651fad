/*
 * Files entity ids with their check functions by database and hands a database's list over in one
 * piece. The static functions guard against null input and forward to one shared registry, which
 * is itself the reactor attached to the databases it holds entries for. Running the checks first
 * empties the registry for that database, then calls them in the order they were noted.
 */
#include "corvex/annotation/qenLostViewportChecks.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbObject.h>

#include <map>
#include <utility>
#include <vector>

namespace {

// The noted entities per database; the reactor drops a database's entries when it goes.
class Checks : public AcDbDatabaseReactor {
public:
    using Entry = std::pair<AcDbObjectId, qenLostViewportChecks::Check>;

    static Checks& instance()
    {
        static Checks checks;
        return checks;
    }
    void note(AcDbDatabase* db, const AcDbObjectId& id, qenLostViewportChecks::Check check)
    {
        auto& entries = m_entries[db];
        // An empty list means the key is new, since take() and goodbye() erase the whole key; so
        // the reactor is added once, however many entities follow.
        if (entries.empty())
            db->addReactor(this);
        entries.emplace_back(id, check);
    }
    std::vector<Entry> take(AcDbDatabase* db)
    {
        std::vector<Entry> entries;
        const auto found = m_entries.find(db);
        if (found == m_entries.end())
            return entries;
        entries.swap(found->second);
        m_entries.erase(found);
        db->removeReactor(this);
        return entries;
    }
    void goodbye(const AcDbDatabase* dwg) override { m_entries.erase(const_cast<AcDbDatabase*>(dwg)); }
    void clear()
    {
        for (auto& entry : m_entries)
            entry.first->removeReactor(this);
        m_entries.clear();
    }

private:
    std::map<AcDbDatabase*, std::vector<Entry>> m_entries;
};

}  // namespace

void qenLostViewportChecks::note(const AcDbObject* object, Check check)
{
    AcDbDatabase* db = object != nullptr ? object->database() : nullptr;
    if (db != nullptr && check != nullptr && !object->objectId().isNull())
        Checks::instance().note(db, object->objectId(), check);
}

void qenLostViewportChecks::run(AcDbDatabase* db)
{
    if (db == nullptr)
        return;
    // The list has left the registry before the first check runs, so a check that notes an entity
    // again starts a new list instead of changing this one.
    for (const auto& [id, check] : Checks::instance().take(db))
        check(id);
}

void qenLostViewportChecks::forget() { Checks::instance().clear(); }
