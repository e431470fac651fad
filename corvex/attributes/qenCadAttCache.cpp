/*
 * Keeps attribute maps by object id and decides by change stamps whether a stored map can be used
 * again. A map is stored first, then marked as built, and only then can findUnchanged() answer it,
 * while find() answers it without looking at stamps.
 */
#include "corvex/attributes/qenCadAttCache.h"

#include <acad/AcDbChangeStamp.h>
#include <acad/AcDbHostApplicationServices.h>

#include <cstdint>
#include <map>

namespace {

struct Entry {
    qenCadAttDefMap map;
    // 0: not marked since stored.
    std::uint64_t stamp = 0;
    const AcDbDatabase* working = nullptr;
    std::uint64_t workingStamp = 0;
    bool analysis = false;
};

std::map<AcDbObjectId, Entry>& cache()
{
    // A std::map keeps its elements in place, so a map handed out stays valid while other objects'
    // entries come and go, until its own entry is erased.
    static std::map<AcDbObjectId, Entry> maps;
    return maps;
}

const AcDbDatabase* workingDatabase()
{
    const AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

bool g_suppressed = false;

}  // namespace

namespace qenCadAttCache {

qenCadAttDefMap* find(const AcDbObjectId& object)
{
    auto found = cache().find(object);
    return found != cache().end() ? &found->second.map : nullptr;
}

qenCadAttDefMap& store(const AcDbObjectId& object, qenCadAttDefMap&& map)
{
    Entry& entry = cache()[object];
    entry.map = std::move(map);
    // Stamps left from a replaced map would vouch for content they were not taken for.
    entry.stamp = 0;
    return entry.map;
}

void markBuilt(const AcDbObjectId& object, bool analysis)
{
    auto found = cache().find(object);
    if (found == cache().end())
        return;
    Entry& entry = found->second;
    entry.stamp = acdbChangeStamp(object.database());
    entry.working = workingDatabase();
    entry.workingStamp = acdbChangeStamp(entry.working);
    entry.analysis = analysis;
}

qenCadAttDefMap* findUnchanged(const AcDbObjectId& object, bool analysis)
{
    auto found = cache().find(object);
    if (found == cache().end())
        return nullptr;
    Entry& entry = found->second;
    if (entry.stamp == 0 || entry.analysis != analysis || entry.stamp != acdbChangeStamp(object.database()))
        return nullptr;
    const AcDbDatabase* working = workingDatabase();
    // The pointer is compared too, because another working database could carry an equal stamp.
    if (working != entry.working || acdbChangeStamp(working) != entry.workingStamp)
        return nullptr;
    return &entry.map;
}

void erase(const AcDbObjectId& object) { cache().erase(object); }

std::size_t size() { return cache().size(); }

bool clearingSuppressed() { return g_suppressed; }

// An inner scope finds true and puts true back, so only the outermost one ends the suppression.
SuppressClearing::SuppressClearing() : m_previous(g_suppressed) { g_suppressed = true; }

SuppressClearing::~SuppressClearing() { g_suppressed = m_previous; }

}  // namespace qenCadAttCache
