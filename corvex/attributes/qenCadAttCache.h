#pragma once
// The attribute manager's process-wide cache of attribute maps (object id -> map) and the flag
// that suppresses cache clearing while the manager itself writes to an object. Internal to the
// attribute manager (exported for its tests and benchmarks); main thread only.
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

namespace qenCadAttCache {

// The cached map of the object; null when there is none.
CORVEX_API qenCadAttDefMap* find(const AcDbObjectId& object);
// Stores the map as the object's entry (replacing an older one) and answers the cached map.
CORVEX_API qenCadAttDefMap& store(const AcDbObjectId& object, qenCadAttDefMap&& map);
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
