/*
 * Lists the entities of the working database whose extents meet a given box, by handing the reader
 * a filter.
 */
#include "corvex/framework/TestToolsUtils.h"

#include <acad/AcDbEntity.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>

TestToolsUtils::~TestToolsUtils() = default;

AcDbObjectIdArray TestToolsUtils::readObjectIdsFromCurrentDatabase(const BoundingBox3d& box)
{
    m_reader.setDatabase(acdbHostApplicationServices()->workingDatabase());
    // The box is captured by value because the filter is handed to a member that outlives this
    // call. Entities without extents are left out.
    m_reader.setFilterFunction([box](const AcDbObjectId& id) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        AcDbExtents extents;
        if (entity.openStatus() != Acad::eOk || entity->getGeomExtents(extents) != Acad::eOk)
            return false;
        const AcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
        const BoundingBox3d own(lo + (hi - lo) / 2.0, (hi - lo).length() / 2.0);
        return box.intersectsWith(own);
    });
    return m_reader.readObjectIdsFromDatabase();
}
