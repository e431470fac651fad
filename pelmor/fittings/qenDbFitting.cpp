/*
 * Refreshes a fitting from its catalogue record, also after a repairing audit; data come before
 * geometry, which is computed from them.
 */
#include "pelmor/fittings/qenDbFitting.h"

Acad::ErrorStatus qenDbFitting::audit(AcDbAuditInfo* auditInfo)
{
    const Acad::ErrorStatus es = qenDbPipeBaseObject::audit(auditInfo);
    if (es == Acad::eFixedAllErrors && !getPartRecId().isNull())
        updateFromRecord();
    return es;
}

void qenDbFitting::updateFromRecord()
{
    takeOverCatalogData();
    calcGeometry();
}
