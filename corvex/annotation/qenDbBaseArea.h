#pragma once
// Base of the planar area entities with a medium (the laying areas of surface heating and
// cooling, the marker area of building structure): an outer contour with holes, carried by a
// medium object. Abstract for the host: registered without a factory and never created directly;
// derived classes append their records after this one. Every editing operation opens the entity
// for write and marks it changed before it forwards to the contour. The class also holds the one
// laying raster of the module.
//
// DWG record version 2 after the medium object's: Int32 version, the contour block (format 2),
// String HtPin. Version 1 is read with contour format 1.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenDbMediumObject.h"
#include "corvex/raster/rasterAreaVerlegung.h"
#include "halvik/qenFlaecheMitPunkten.h"

#include <mfc/CString.h>

class CORVEX_API qenDbBaseArea : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbBaseArea);
    static constexpr int kCurrentVersion = 2;

    ~qenDbBaseArea() override;

    // The module-wide laying raster.
    static rasterAreaVerlegung& GetArea();

    const qenFlaecheMitPunkten& getFlMp() const;
    CString getHtPin() const;
    void setHtPin(const CString& htPin);

    // Forwarders to the contour (write-open and changed flag first).
    bool addLoch(const AcGePoint3dArray& points);
    bool appendKonturPoint(const AcGePoint3d& point);
    void cleanObsoleteKonturPoints();
    bool insertKonturPointAt(int index, const AcGePoint3d& point);
    bool insertPointOnKontur(const AcGePoint3d& point);
    bool modifyKonturPoint(int index, const AcGePoint3d& point, bool keepValid);
    // A negative hole index addresses the outer contour.
    bool modifyKonturPoint(int hole, int index, const AcGePoint3d& point, bool keepValid);
    bool removeKonturPointAt(int index);
    bool removeKonturPointAt(int hole, int index);
    bool removeLoch(int hole);
    bool set(const qenFlaecheMitPunkten& area);
    // Always true.
    bool setFixCoordSys(const AcGePoint3d& origin, const AcGeVector3d& xAxis);
    bool setKontur(const AcGePoint3dArray& points);
    bool setNormalToBeOnThisSide(const AcGeVector3d& side);
    bool setPunkteInLaufrichtung(bool clockwise);

    int version() const { return m_version; }

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int CurrentVersion() const override;
    int BirthVersion() const override;

protected:
    qenDbBaseArea();

    // The contour is transformed; a scale away from 1 by more than 1e-10 scales the object's
    // drawing units per millimetre. The medium object is not transformed.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The outer contour points, then every hole's.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override;
    // Each index names one point in the order above; the offset is projected onto the contour
    // plane.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // The outer contour points; an unset box starts as (1,1,1) .. (-1,-1,-1).
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    void beginEdit();

    static rasterAreaVerlegung m_rArea;

    int m_version = 0;
    qenFlaecheMitPunkten m_flmp;
    CString m_htPin;
};
