#pragma once
// A line the outside command modules place in model space with one call (Draw). It files,
// draws and transforms as the host's line; its snap flag (not filed, off when the class factory
// makes it) decides whether the host's entity snap answers or no snap point is offered.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbLine.h>
#include <mfc/CString.h>

class CORVEX_API AcDbDragLine : public AcDbLine {
public:
    ACRX_DECLARE_MEMBERS(AcDbDragLine);

    AcDbDragLine();
    explicit AcDbDragLine(bool snap);
    ~AcDbDragLine() override;

    // A drag line with the snap flag in model space of the working database, closed; the null
    // id (with "\nAchtung: Linie mit AP = EP!" on the command line) when the points are equal,
    // or when adding fails.
    static AcDbObjectId Draw(const AcGePoint3d& start, const AcGePoint3d& end, int colorIndex, const CString& layer,
                             const CString& linetype, const AcGeVector3d& normal, const double& thickness, bool snap);
    // No effect.
    static void removeAll();

    bool snapFlag() const { return m_snap; }
    // 0.0.
    Acad::ErrorStatus getStartParam(double& param) const override;

protected:
    using AcDbLine::subGetOsnapPoints;
    // With the snap flag the host's entity answers, else eOk without points.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    bool m_snap = false;
};
