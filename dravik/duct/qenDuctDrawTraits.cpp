/*
 * Connects the duct drawing code with the drawing database behind a stream: it looks up the global
 * material, passes a material on to the draw context, and finds the plan type from an entity's
 * layer name.
 */
#include "dravik/duct/qenDuctDrawTraits.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/project/qenFrameworkManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

AcDbObjectId qenDuctGlobalMaterial(const QenStreamAcad& stream)
{
    return stream.m_pDb != nullptr ? stream.m_pDb->globalMaterial() : AcDbObjectId::kNull;
}

void qenDuctSetMaterial(QenStreamAcad& stream, const AcDbObjectId& material)
{
    if (AcGiCommonDraw* draw = stream.commonDraw())
        draw->subEntityTraits().setMaterial(material);
}

AcDbObjectId qenDuctPlanTypeOf(const AcDbEntity& entity, const QenStreamAcad& stream)
{
    // A stream without a database falls back to the host's working drawing, whose layer key then
    // splits the name; the material lookup above has no such fallback and answers null.
    AcDbDatabase* db = stream.m_pDb != nullptr ? stream.m_pDb : acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId storey, plant, trade, planType, component, medium;
    if (!qenFrameworkManager::getObjectIds(CString(entity.layer()), storey, plant, trade, planType, component, medium,
                                           db))
        return AcDbObjectId::kNull;
    return planType;
}
