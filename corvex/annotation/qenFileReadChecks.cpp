/*
 * Holds callbacks for objects of a database until run is called for it, then calls each with its
 * object id. The entries sit in one process-wide table that is also a database reactor, so a
 * database that closes takes its list along. note fills the table, run empties the list of one
 * database and clear empties them all.
 */
#include "corvex/annotation/qenFileReadChecks.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbViewport.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<AcDbObjectId, qenFileReadChecks::Check>;

// The noted objects per database; a database's entries go with it.
class PendingChecks : public AcDbDatabaseReactor {
public:
    static PendingChecks& instance()
    {
        static PendingChecks checks;
        return checks;
    }
    void note(AcDbDatabase* db, const Entry& entry)
    {
        auto& entries = m_entries[db];
        // An empty list means the database is new to the table, so the reactor is added once per
        // database.
        if (entries.empty())
            db->addReactor(this);
        entries.push_back(entry);
    }
    std::vector<Entry> take(AcDbDatabase* db)
    {
        std::vector<Entry> entries;
        const auto found = m_entries.find(db);
        if (found == m_entries.end())
            return entries;
        // The list leaves the table before run calls a check, so a check that notes another object
        // starts a new list instead of changing the one being walked.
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

void qenFileReadChecks::note(AcDbDatabase* db, const AcDbObjectId& id, Check check)
{
    if (db != nullptr && !id.isNull() && check != nullptr)
        PendingChecks::instance().note(db, Entry(id, check));
}

void qenFileReadChecks::run(AcDbDatabase* db)
{
    if (db == nullptr)
        return;
    for (const Entry& entry : PendingChecks::instance().take(db))
        entry.second(entry.first);
}

void qenFileReadChecks::clear() { PendingChecks::instance().clear(); }

bool qenFileReadChecks::viewportLost(const AcDbObjectId& viewportId)
{
    AcDbViewport* viewport = nullptr;
    if (viewportId.isNull() || acdbOpenObject(viewport, viewportId, AcDb::kForRead) != Acad::eOk)
        return true;
    viewport->close();
    return false;
}
