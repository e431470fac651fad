#include "corvex/attributes/qenCadAttCache.h"

#include <map>

namespace {

std::map<AcDbObjectId, qenCadAttDefMap>& cache()
{
    static std::map<AcDbObjectId, qenCadAttDefMap> maps;
    return maps;
}

bool g_suppressed = false;

}  // namespace

namespace qenCadAttCache {

qenCadAttDefMap* find(const AcDbObjectId& object)
{
    auto found = cache().find(object);
    return found != cache().end() ? &found->second : nullptr;
}

qenCadAttDefMap& store(const AcDbObjectId& object, qenCadAttDefMap&& map)
{
    qenCadAttDefMap& entry = cache()[object];
    entry = std::move(map);
    return entry;
}

void erase(const AcDbObjectId& object) { cache().erase(object); }

std::size_t size() { return cache().size(); }

bool clearingSuppressed() { return g_suppressed; }

SuppressClearing::SuppressClearing() : m_previous(g_suppressed) { g_suppressed = true; }

SuppressClearing::~SuppressClearing() { g_suppressed = m_previous; }

}  // namespace qenCadAttCache
