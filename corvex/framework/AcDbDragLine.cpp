/*
 * Creates a line entity from points and properties in one call and lets a flag given at
 * construction decide whether it offers snap points. Draw rejects a line without length before it
 * allocates anything, then sets the properties and hands the entity to InsertEntity, whose id it
 * returns.
 */
#include "corvex/framework/AcDbDragLine.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcGeTol.h>
#include <acad/acutPrint.h>
#include <halcore/CTranslationManager.h>

QEN_RX_APP_DEFINE_MEMBERS(AcDbDragLine, AcDbLine, L"ACDBDRAGLINE", L"QENTAR")

AcDbDragLine::AcDbDragLine() = default;

AcDbDragLine::AcDbDragLine(bool snap) : m_snap(snap) {}

AcDbDragLine::~AcDbDragLine() = default;

AcDbObjectId AcDbDragLine::Draw(const AcGePoint3d& start, const AcGePoint3d& end, int colorIndex,
                                const CString& layer, const CString& linetype, const AcGeVector3d& normal,
                                const double& thickness, bool snap)
{
    // Equality is judged with the global tolerance, so points that differ by less than it also
    // count as one.
    if (start.isEqualTo(end, AcGeContext::gTol)) {
        const CString message =
            CTranslationManager::GetInstance()->GetDataText(L"\nAchtung: Linie mit AP = EP!", pCorvexTranslation);
        acutPrintf(L"%s", message.GetString());
        return AcDbObjectId::kNull;
    }
    // The flag has no setter. As it is not filed, a line read back from a drawing offers no snap
    // points.
    auto* line = new AcDbDragLine(snap);
    line->setStartPoint(start);
    line->setEndPoint(end);
    line->setThickness(thickness);
    line->setNormal(normal);
    line->setColorIndex(static_cast<std::uint16_t>(colorIndex), true);
    line->setLayer(layer.GetString(), true, false);
    line->setLinetype(linetype.GetString(), true);
    return InsertEntity(line, 0);
}

void AcDbDragLine::removeAll() {}

Acad::ErrorStatus AcDbDragLine::getStartParam(double& param) const
{
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDragLine::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                  const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                  const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray& geomIds) const
{
    if (!m_snap)
        return Acad::eOk;
    // Calls AcDbEntity directly and so passes over the snap points AcDbLine would compute.
    return AcDbEntity::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                         geomIds);
}
