#pragma once
// Display configuration of a drawing ("QEN_DB_DISP_CFG" in the named objects dictionary): the
// colours, linetypes, lineweights and arrow size of the axis, reference-edge, body and
// connection-arrow representations. The representations read the fields directly.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbObject.h>

class CORVEX_API qenDbDispCfg : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbDispCfg);

    // Construction values (as used when reading a record): body colour index 7, arrow colour
    // index 9, no linetypes, lineweights 25 (axis), 50 (reference edges) and 25 (body), arrow
    // size 30.
    qenDbDispCfg();
    ~qenDbDispCfg() override;

    virtual int BirthVersion() const;
    virtual int CurrentVersion() const;

    // Fills a configuration that was just added to its drawing: a copy of the global database's
    // drawing configuration when one is set for another drawing and opens, else the defaults
    // (colour indexes 1, 2, 7 and 9, "Continuous" linetypes, lineweights 25, arrow size 30).
    // Does nothing while it runs already (the global database's configuration being made) or
    // when the object is not open for write.
    void initDefaults();

    // The record version last read (0 in a new configuration).
    int version() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    AcCmColor axisColor;
    AcDbObjectId axisLinetype;
    int axisLineWeight = 25;
    AcCmColor bezugColor;
    AcDbObjectId bezugLinetype;
    int bezugLineWeight = 50;
    AcCmColor bodyColor;
    int bodyLineWeight = 25;
    AcCmColor arrowColor;
    // Connection-arrow size in millimetres (scaled by the object's drawing unit).
    int arrowSize = 30;

private:
    int m_version = 0;
};
