/*
 * Keeps one CorvexDbData per database in a process-wide registry and implements that state.
 * instance() goes through Registry::find, which creates the entry on first use and hangs two
 * reactors on the database, one on its block table and one on the database itself; whichever says
 * goodbye first drops the entry. Pointers from instance() therefore end with the database or its
 * block table. Setting the unit reaches beyond the object: it writes the drawing variable, the
 * connection tolerance and the insertion units.
 */
#include "corvex/framework/CorvexDbData.h"

#include "corvex/framework/QenDbmodKeeper.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectReactor.h>
#include <acad/AcDbSymbolTable.h>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// Names in the drawing variable store: the unit is read and written here, the tolerance factor is
// only read.
constexpr const wchar_t* kUnitVariable = L"ZEICHNUNGSEINHEIT";
constexpr const wchar_t* kToleranceVariable = L"CRVX_ANSCHLUSS_TOLERANZ";

// Insertion units of the drawing units per millimetre that name one.
struct UnitsEntry {
    double zeinh;
    AcDb::UnitsValue units;
};
constexpr UnitsEntry kInsertionUnits[] = {
    {1.0, AcDb::kUnitsMillimeters}, {0.1, AcDb::kUnitsCentimeters}, {0.01, AcDb::kUnitsDecimeters},
    {0.001, AcDb::kUnitsMeters},    {0.0032808, AcDb::kUnitsFeet},  {0.0393700787, AcDb::kUnitsInches},
};

class Registry;

// Told when the block table of a database is deleted, which happens when the database reads
// another drawing (or goes): its state is dropped then, so that no later database at the same
// address inherits it.
class DatabaseWatcher : public AcDbObjectReactor {
public:
    DatabaseWatcher(Registry& registry, AcDbDatabase* db) : m_registry(registry), m_db(db) {}
    ~DatabaseWatcher() override { detach(); }

    bool isAttached() const { return m_watched != nullptr; }
    void attach();
    void detach()
    {
        if (m_watched != nullptr)
            m_watched->removeReactor(this);
        m_watched = nullptr;
    }
    void goodbye(const AcDbObject* dbObj) override;

private:
    Registry& m_registry;
    AcDbDatabase* m_db;
    const AcDbObject* m_watched = nullptr;
};

// Told when the database itself goes, also when it never had a block table to watch.
class DatabaseGoodbye : public AcDbDatabaseReactor {
public:
    DatabaseGoodbye(Registry& registry, AcDbDatabase* db) : m_registry(registry), m_db(db) { m_db->addReactor(this); }
    ~DatabaseGoodbye() override { m_db->removeReactor(this); }
    DatabaseGoodbye(const DatabaseGoodbye&) = delete;
    DatabaseGoodbye& operator=(const DatabaseGoodbye&) = delete;
    void goodbye(const AcDbDatabase* dwg) override;

private:
    Registry& m_registry;
    AcDbDatabase* m_db;
};

class Registry {
public:
    static Registry& instance()
    {
        static Registry registry;
        return registry;
    }

    CorvexDbData* find(AcDbDatabase* db)
    {
        // The data test is needed because m_cachedDb starts as null: without it a first call with
        // a null database would get a null answer. The cached pointer survives a rehash of the
        // map, since the entry owns the data through a unique_ptr.
        if (db == m_cachedDb && m_cachedData != nullptr)
            return m_cachedData;
        auto found = m_entries.find(db);
        if (found == m_entries.end()) {
            // A null database gets an entry of its own with data but no reactors, as there is
            // nothing to watch.
            Entry entry{std::make_unique<CorvexDbData>(db), nullptr, nullptr};
            if (db != nullptr) {
                entry.watcher = std::make_unique<DatabaseWatcher>(*this, db);
                entry.goodbye = std::make_unique<DatabaseGoodbye>(*this, db);
            }
            found = m_entries.emplace(db, std::move(entry)).first;
        }
        // The block table may not have been open to the watcher earlier; a look-up the cache does
        // not answer tries again.
        if (found->second.watcher && !found->second.watcher->isAttached())
            found->second.watcher->attach();
        m_cachedDb = db;
        m_cachedData = found->second.data.get();
        return m_cachedData;
    }

    void drop(AcDbDatabase* db)
    {
        // The cache must go with the entry, or the next find for a database at this address would
        // return deleted data.
        if (db == m_cachedDb) {
            m_cachedDb = nullptr;
            m_cachedData = nullptr;
        }
        m_entries.erase(db);
    }

private:
    // Members are destroyed in reverse order, so both reactors are gone before the data.
    struct Entry {
        std::unique_ptr<CorvexDbData> data;
        std::unique_ptr<DatabaseWatcher> watcher;
        std::unique_ptr<DatabaseGoodbye> goodbye;
    };

    Registry() = default;
    ~Registry() = default;  // each watcher leaves its block table

    std::unordered_map<AcDbDatabase*, Entry> m_entries;
    AcDbDatabase* m_cachedDb = nullptr;
    CorvexDbData* m_cachedData = nullptr;
};

void DatabaseWatcher::attach()
{
    AcDbBlockTable* table = nullptr;
    if (m_db->getBlockTable(table, AcDb::kForRead) != Acad::eOk || table == nullptr)
        return;
    table->addReactor(this);
    // The host keeps every object of a database in memory: the pointer stays good until the
    // table says goodbye.
    m_watched = table;
    table->close();
}

void DatabaseWatcher::goodbye(const AcDbObject*)
{
    // Cleared before the drop: the drop runs this watcher's destructor, and detach would otherwise
    // call removeReactor on the table that is being deleted.
    m_watched = nullptr;
    // Deletes this watcher: nothing of it is touched afterwards.
    m_registry.drop(m_db);
}

void DatabaseGoodbye::goodbye(const AcDbDatabase*)
{
    // Deletes this reactor: nothing of it is touched afterwards.
    m_registry.drop(m_db);
}

}  // namespace

CorvexDbData* CorvexDbData::instance(AcDbDatabase* db)
{
    if (db == nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    return Registry::instance().find(db);
}

CorvexDbData::CorvexDbData(AcDbDatabase* db) : m_db(db)
{
    if (m_db != nullptr)
        lookUpSpaceIds();
}

CorvexDbData::~CorvexDbData() = default;

double CorvexDbData::zeinh()
{
    // -1 marks a unit not yet read; setZeinh never stores it, since values of 0 or less become 1.
    if (m_zeinh != -1.0)
        return m_zeinh;
    // Set before the store is asked, so a nested call gets 1 instead of starting the read again.
    // It also makes lastZeinh 1 after this first read: a stored 0.1 leaves m_lastZeinh at 1 and
    // m_zeinh at 0.1.
    m_zeinh = 1.0;
    double unit = 1.0;
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(kUnitVariable, unit, eVarSaveDwgOrCfg);
    // Setting up a drawing is no change of it.
    const QenDbmodKeeper dbmod(m_db);
    setZeinh(unit, nullptr);
    return m_zeinh;
}

void CorvexDbData::setZeinh(double zeinh, QENTARVARS* vars)
{
    if (m_zeinh != -1.0)
        m_lastZeinh = m_zeinh;
    m_zeinh = zeinh > 0.0 ? zeinh : 1.0;
    const double unit = m_zeinh;

    QENTARVARS* store = vars != nullptr ? vars : GetQeNtarVarsPtr();
    if (store != nullptr)
        store->set(kUnitVariable, unit, eVarSaveDwgOrCfg);

    // The two matrices are inverse to each other: unit 0.1 scales by 0.1 one way and by 10 the
    // other.
    m_baseToReal.setToScaling(unit);
    m_realToBase.setToScaling(1.0 / unit);

    double factor = 1.0;
    if (store != nullptr)
        store->get(kToleranceVariable, factor, eVarSaveDwgOrCfg);
    // The length tolerance grows with the unit: unit 0.1 and factor 2 give 0.2. A factor missing
    // from the store counts as 1.
    QenAnschluss::setTol(AcGeTol(unit * factor, 0.14));

    if (m_db == nullptr)
        return;
    // Only a unit within 1e-10 of a listed figure changes the insertion units: 0.0032808 selects
    // feet, 0.00328084 is about 4e-8 away and leaves the database's setting as it was.
    for (const UnitsEntry& entry : kInsertionUnits) {
        if (std::fabs(unit - entry.zeinh) <= 1e-10) {
            m_db->setInsunits(entry.units);
            break;
        }
    }
}

void CorvexDbData::lookUpSpaceIds()
{
    AcDbBlockTable* table = nullptr;
    if (m_db == nullptr || m_db->getBlockTable(table, AcDb::kForRead) != Acad::eOk || table == nullptr)
        return;
    AcDbObjectId id;
    // An id is overwritten only when its record is found, so a failed look-up keeps the former
    // one.
    if (table->getAt(L"*Model_Space", id) == Acad::eOk)
        m_modelSpaceId = id;
    if (table->getAt(L"*Paper_Space", id) == Acad::eOk)
        m_paperSpaceId = id;
    table->close();
}

AcDbObjectId CorvexDbData::modelSpaceId()
{
    // Looked up again while the constructor's attempt has found nothing, or once the id is no
    // longer valid.
    if (m_modelSpaceId.isNull() || !m_modelSpaceId.isValid())
        lookUpSpaceIds();
    return m_modelSpaceId;
}

AcDbObjectId CorvexDbData::paperSpaceId()
{
    if (m_paperSpaceId.isNull())
        lookUpSpaceIds();
    return m_paperSpaceId;
}

// Brings the index up to date with the list, then answers from it. If the index covers 2 entries
// and a caller has appended a third through modifiedIds, only position 2 is added; if the list has
// shrunk, the whole index is rebuilt. try_emplace keeps the first position of an id listed twice.
bool CorvexDbData::isListedModified(const AcDbObjectId& id)
{
    const int length = m_modifiedIds.length();
    auto rebuild = [this, length] {
        m_modifiedIndex.clear();
        for (int i = 0; i < length; ++i)
            m_modifiedIndex.try_emplace(m_modifiedIds[i], i);
        m_indexedLength = length;
    };
    if (length < m_indexedLength)
        rebuild();
    for (int i = m_indexedLength; i < length; ++i)
        m_modifiedIndex.try_emplace(m_modifiedIds[i], i);
    m_indexedLength = length;

    auto found = m_modifiedIndex.find(id);
    if (found == m_modifiedIndex.end())
        return false;
    // A hit counts only while the list still holds the id at that position; a caller may have
    // reordered or overwritten entries without changing the length. The rebuild then settles it.
    if (found->second < length && m_modifiedIds[found->second] == id)
        return true;
    rebuild();
    return m_modifiedIndex.contains(id);
}

void CorvexDbData::appendModifiedObjectId(const AcDbObjectId& id)
{
    if (isListedModified(id))
        return;
    // The test above has already indexed the rest of the list, so adding this one position keeps
    // index and length in step.
    m_modifiedIndex.try_emplace(id, m_modifiedIds.append(id));
    m_indexedLength = m_modifiedIds.length();
}

void CorvexDbData::removeAllModifiedObjectIds()
{
    m_modifiedIds.setLogicalLength(0);
    m_modifiedIndex.clear();
    m_indexedLength = 0;
}

void CorvexDbData::setCommandEnded()
{
    // An end without a matching start leaves the depth at 0, so the next start still counts as
    // active.
    if (m_commandDepth > 0)
        --m_commandDepth;
}

void CorvexDbData::setAnschlussDraggingData(bool active, const QenAnschluss* connection, bool checkTyp,
                                            bool checkDimension, bool checkPn)
{
    m_draggingActive = active;
    // Ending a drag clears just the flag. The old connection and checks stay stored, but
    // getAnschlussDraggingData does not hand them out while the flag is off.
    if (!active || connection == nullptr)
        return;
    m_draggingConnection = *connection;
    m_draggingCheckTyp = checkTyp;
    m_draggingCheckDimension = checkDimension;
    m_draggingCheckPn = checkPn;
}

bool CorvexDbData::getAnschlussDraggingData(bool& active, QenAnschluss* connection, bool& checkTyp,
                                            bool& checkDimension, bool& checkPn) const
{
    active = m_draggingActive;
    if (m_draggingActive) {
        if (connection != nullptr)
            *connection = m_draggingConnection;
        checkTyp = m_draggingCheckTyp;
        checkDimension = m_draggingCheckDimension;
        checkPn = m_draggingCheckPn;
    }
    return m_draggingActive;
}

void CorvexDbData::setAnschlussSnappingData(const QenAnschluss* connection, const AcDbObjectId& objectId, int index)
{
    // A null connection keeps the previous snap data whole. The validity flag is not touched here
    // either way; until it is set, getAnschlussSnappingData writes nothing but valid.
    if (connection == nullptr)
        return;
    m_snappingConnection = *connection;
    m_snappingObjectId = objectId;
    m_snappingIndex = index;
}

bool CorvexDbData::getAnschlussSnappingData(bool& valid, QenAnschluss* connection, AcDbObjectId& objectId,
                                            int& index) const
{
    valid = m_snappingValid;
    if (m_snappingValid) {
        if (connection != nullptr)
            *connection = m_snappingConnection;
        objectId = m_snappingObjectId;
        index = m_snappingIndex;
    }
    return m_snappingValid;
}
