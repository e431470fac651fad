/*
 * Decides once, at construction, whether an audit may repair, then prepares the part before a
 * repair runs.
 */
#include "corvex/framework/qenPartAudit.h"

#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbAuditInfo.h>

#include <cmath>

// auditInfo must not be null. The upgrade to write access is tried when fixing is asked and the
// part is not write-enabled yet.
qenPartAudit::qenPartAudit(qenDbConnectedObject& part, AcDbAuditInfo* auditInfo, bool markChanged)
    : fix(auditInfo->fixErrors() && (part.isWriteEnabled() || part.upgradeOpen() == Acad::eOk)),
      m_part(part),
      m_markChanged(markChanged)
{
}

void qenPartAudit::erasePart()
{
    m_part.virtualErase(true);
    erased = true;
}

bool qenPartAudit::hasNaN(const AcGePoint3d& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

void qenPartAudit::beginRepair()
{
    m_part.assertWriteEnabled();
    if (m_markChanged)
        m_part.setChanged();
}
