#pragma once
// The rail entities: a rail on the host's arc and the mover family on the host's line (a mover
// carries a reference object and a list of objects, a hinge one real value more, a wagon
// nothing more). They never draw and hand transformations to the general entity (which refuses
// them); object snap and start parameter are the arc's and the line's (0.0 for the movers).
// Nothing in this system creates them: they arrive in drawings and through the factories.
//
// DWG records (no version; each class after its base's part) keep the general entity fields
// only, never the arc's or line's geometry:
//   AcDbQenRail       the general entity fields
//   AcDbQenRailMover  the general entity fields, reference object (hard pointer), Int32 count,
//                     count x object id (hard pointer)
//   AcDbQenRailHing   the mover's record, Double value
//   AcDbQenRailWagon  the mover's record
// A save therefore loses the arc's centre, radius and angles and the line's end points: read
// back, a rail has the default arc and a mover the default line. DXF keeps only the general
// entity data and the subclass markers ("AcDbQenRail"; "AcDbQenRailMover" then
// "AcDbQenRailHing" or "AcDbQenRailWagon"); a missing marker answers eBadDxfSequence.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectId.h>

class CORVEX_API AcDbQenRail : public AcDbArc {
public:
    ACRX_DECLARE_MEMBERS(AcDbQenRail);

    AcDbQenRail();
    ~AcDbQenRail() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // True without output.
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
};

class CORVEX_API AcDbQenRailMover : public AcDbLine {
public:
    ACRX_DECLARE_MEMBERS(AcDbQenRailMover);

    AcDbQenRailMover();
    ~AcDbQenRailMover() override;

    AcDbObjectId referenceObject() const;
    void setReferenceObject(const AcDbObjectId& id);
    const AcArray<AcDbObjectId>& objectList() const;
    void setObjectList(const AcArray<AcDbObjectId>& ids);

    // 0.0.
    Acad::ErrorStatus getStartParam(double& param) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
    AcDbObjectId m_reference;
    AcArray<AcDbObjectId> m_objects{0, 8};
};

class CORVEX_API AcDbQenRailHing : public AcDbQenRailMover {
public:
    ACRX_DECLARE_MEMBERS(AcDbQenRailHing);

    AcDbQenRailHing();
    ~AcDbQenRailHing() override;

    double value() const;
    void setValue(double value);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    double m_value = 0.0;
};

class CORVEX_API AcDbQenRailWagon : public AcDbQenRailMover {
public:
    ACRX_DECLARE_MEMBERS(AcDbQenRailWagon);

    AcDbQenRailWagon();
    ~AcDbQenRailWagon() override;

    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};
