#pragma once
// The connected entity that carries a medium and a system pressure per connection point. The
// pressure itself is kept by each connection end; this class adds the per-point access, its own
// record and a process-wide switch that makes view-dependent entities draw all their parts.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <mfc/CString.h>

class CORVEX_API qenDbMediumObject : public qenDbConnectedObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbMediumObject);

    static constexpr int kCurrentVersion = 1;

    ~qenDbMediumObject() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // Record version 1 after the connected entity's: the version and a reserved double.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // Own protocol, in slot order.
    virtual int mediumSpare1();
    virtual int mediumSpare2();
    virtual int mediumSpare3();
    virtual int mediumSpare4();
    virtual int mediumSpare5();
    virtual int mediumSpare6();
    virtual int mediumSpare7();
    virtual int mediumSpare8();
    virtual int mediumSpare9();
    virtual int mediumSpare10();
    // Sets the pressure on every connection and opening (the index selects none); 1.
    virtual int setSystemDruckAt(double pressure, int index);
    // The pressure at the connection or opening; -1.0 outside the range.
    virtual double getSystemDruckAt(int index) const;
    // The piping-component text; empty here.
    virtual CString getPcfComponentText();

    // Non-zero: entities that leave parts out by view direction draw all of them.
    static int getDisplayAll();
    static void setDisplayAll(int displayAll);

protected:
    qenDbMediumObject();

private:
    int m_version = 0;
};
