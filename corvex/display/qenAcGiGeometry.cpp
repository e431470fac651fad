/*
 * Answers both model transforms from the front of the derived class's stack.
 */
#include "corvex/display/qenAcGiGeometry.h"

qenAcGiGeometry::qenAcGiGeometry() = default;
qenAcGiGeometry::~qenAcGiGeometry() = default;

void qenAcGiGeometry::getModelToWorldTransform(AcGeMatrix3d& xform) const
{
    xform = m_modelTransforms.empty() ? AcGeMatrix3d::kIdentity : m_modelTransforms.front();
}

void qenAcGiGeometry::getWorldToModelTransform(AcGeMatrix3d& xform) const
{
    // Virtual call, so an override changes the inverse too.
    getModelToWorldTransform(xform);
    xform.invert();
}
