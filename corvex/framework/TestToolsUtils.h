#pragma once
// Tools of the automated connection tests: the ids of the model-space entities of the working
// drawing whose extents lie in a box.
#include "corvex/display/BoundingBox3d.h"
#include "corvex/framework/DatabaseObjectIdsReader.h"

class CORVEX_API TestToolsUtils {
public:
    TestToolsUtils() = default;
    virtual ~TestToolsUtils();
    // The entities whose extents, taken as the box about their centre with half their diagonal
    // as radius, intersect box.
    AcDbObjectIdArray readObjectIdsFromCurrentDatabase(const BoundingBox3d& box);

private:
    DatabaseObjectIdsReader m_reader;
};
