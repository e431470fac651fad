#pragma once
// The attribute manager's process-wide cache of attribute maps (object id -> map) and the flag
// that suppresses cache clearing while the manager itself writes to an object. Internal to the
// attribute manager (exported for its tests and benchmarks); main thread only.
//
// An entry remembers what its map was built from: the change stamps of the object's database and
// of the working database, and whether the analysis parameters were asked for. While all of them
// are as they were, a rebuild would give the same map (findUnchanged); any change of either
// database, a new object at the same id among them, moves a stamp.
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

namespace qenCadAttCache {

// The cached map of the object; null when there is none.
CORVEX_API qenCadAttDefMap* find(const AcDbObjectId& object);
// Stores the map as the object's entry (replacing an older one) and answers the cached map. The
// entry counts as changed until markBuilt.
CORVEX_API qenCadAttDefMap& store(const AcDbObjectId& object, qenCadAttDefMap&& map);
// Records that the entry's map is what a build gives now (with or without analysis parameters).
CORVEX_API void markBuilt(const AcDbObjectId& object, bool analysis);
// The cached map when nothing it was built from has changed since markBuilt; else null.
CORVEX_API qenCadAttDefMap* findUnchanged(const AcDbObjectId& object, bool analysis);
// Drops the object's entry, whether clearing is suppressed or not.
CORVEX_API void erase(const AcDbObjectId& object);
// The number of cached maps.
CORVEX_API std::size_t size();

CORVEX_API bool clearingSuppressed();

// Suppresses clearDataCacheFor while it lives; scopes nest.
class CORVEX_API SuppressClearing {
public:
    SuppressClearing();
    ~SuppressClearing();
    SuppressClearing(const SuppressClearing&) = delete;
    SuppressClearing& operator=(const SuppressClearing&) = delete;

private:
    bool m_previous;
};

}  // namespace qenCadAttCache
