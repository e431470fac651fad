#pragma once
// A stand-alone entity that marks one connection point in a drawing (for instance a connection
// point of a product block): connection data, a position and two axes, shown as three coloured
// axis arrows (X red, Y green, normal X x Y blue) with the connection section. Connection ends
// (QenAnschluss) are assigned from it and to it.
//
// One visibility switch serves every connection entity of the process: every construction
// switches it on, toggleVisibleFlag inverts it. A special type is filed as 1000; its key and the
// keys of its fitting types come from the extended data "QENTAR_SPEZIALANSCHLUSS" (first item the
// key, every further item a fitting type's key). The application registers the class itself.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/QenAnschlussBauteilData.h"

#include <acad/AcDbEntity.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class QenAnschluss;

class CORVEX_API AcDbAnschluss : public QenAnschlussBauteilData, public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbAnschluss);

    // The record version written; versions 1 to 3 are read (3: PN and MinPn as doubles).
    static constexpr int kCurrentVersion = 3;
    // The application name of the special-type extended data.
    static constexpr const wchar_t* kSpezialAnschlussApp = L"QENTAR_SPEZIALANSCHLUSS";

    // Connection data defaults, position and axes zero; switches the visibility on.
    AcDbAnschluss();
    ~AcDbAnschluss() override;

    // Connection data, position and axes.
    AcDbAnschluss& operator=(const AcDbAnschluss& other);
    AcDbAnschluss& operator=(const QenAnschluss& other);

    // Stores the three values as given (no write check); true.
    bool setCoords(const AcGePoint3d& position, const AcGeVector3d& xVec, const AcGeVector3d& yVec);
    bool getCoords(AcGePoint3d& position, AcGeVector3d& xVec, AcGeVector3d& yVec) const;
    const AcGePoint3d& position() const { return m_position; }
    const AcGeVector3d& xAxis() const { return m_xVec; }
    const AcGeVector3d& yAxis() const { return m_yVec; }

    // The class-wide visibility.
    static void toggleVisibleFlag();
    static bool isVisibleFlag();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // A record without the subclass marker answers eBadDxfSequence.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Nothing; false, so that the viewport draw follows.
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    // The arrows and the section, only while the visibility is on and for an entity of the
    // working database's model space.
    void subViewportDraw(AcGiViewportDraw* mode) override;
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    using AcDbEntity::subGetOsnapPoints;
    // The position for the centre snap.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    // The given extents (a box at the origin becomes (-1,-1,-1)..(1,1,1)) with the position and
    // the arrow tips added.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // Position and axes transformed, the axes normalised; a mirroring negates Y, so that X x Y
    // stays the transformed normal.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // No grips.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                       const AcGeVector3d& curViewDir, int bitflags) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                          int bitflags) override;

private:
    // Type 1000: the key and fitting types from the extended data (the type stays 1000 without).
    void applySpecialTypeFromXData();

    AcGePoint3d m_position;
    AcGeVector3d m_xVec{0.0, 0.0, 0.0};
    AcGeVector3d m_yVec{0.0, 0.0, 0.0};
};
