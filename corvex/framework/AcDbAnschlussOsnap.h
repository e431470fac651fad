#pragma once
// The connection object snap "ANSchluss": snaps to the free connection end of a connected
// entity or a connected block reference nearest to the pick line (in model space only), and
// shows in its glyph and tooltip whether the end being placed (the dragging data of the working
// database) fits it in type, dimension and pressure. The end snapped to goes into the working
// database's snapping data, for the command that drags.
//
// The four objects are process-wide: setUp creates them, adds the protocol extensions (the
// base, answering no points, on AcDbEntity; the snap on AcDbBlockReference and on
// qenDbConnectedObject) and adds the mode to the host; tearDown undoes that. The snap state
// (0 fits or nothing checked, 2 a check failed), the tooltip and the last view direction are
// process-wide and change with every query that finds a free end.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDbCustomOsnapInfo.h>
#include <acad/AcDbCustomOsnapMode.h>
#include <acad/AcGiGlyph.h>
#include <mfc/CString.h>

class CORVEX_API AcDbAnschlussOsnapMode : public AcDbCustomOsnapMode {
public:
    AcDbAnschlussOsnapMode();
    // The translated "@Fangmodus@ANSchluss".
    static CString osnapModeString();

    const ACHAR* localModeString() const override;
    const ACHAR* globalModeString() const override;
    // AcDbAnschlussOsnapBaseClass.
    const AcRxClass* entityOsnapClass() const override;
    AcGiGlyph* glyph() const override;
    // The last tooltip built, else the translated "Anschluss-Magnet".
    const ACHAR* tooltipString() const override;
    ~AcDbAnschlussOsnapMode() override;

    // The snap's set-up of the application's class registration (the snap state starts empty),
    // and its removal; each only once (a second call does nothing). The run-time classes of
    // the snap base and the connected entity must be registered.
    static void setUp();
    static void tearDown();
    static AcDbAnschlussOsnapMode* instance();

    // The process-wide snap state.
    static int snapState();
    static const CString& tooltip();
    static const AcGeVector3d& lastViewDirection();

private:
    CString m_modeString;
    mutable CString m_tooltip;
};

class CORVEX_API AcDbAnschlussOsnapBaseClass : public AcDbCustomOsnapInfo {
public:
    ACRX_DECLARE_MEMBERS(AcDbAnschlussOsnapBaseClass);

    AcDbAnschlussOsnapBaseClass();
    ~AcDbAnschlussOsnapBaseClass() override;
    // eOk without points.
    Acad::ErrorStatus getOsnapInfo(AcDbEntity* pickedObject, AcGsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
                                   const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                   AcGePoint3dArray& snapPoints, AcDbIntArray& geomIdsForPts,
                                   AcGeCurve3dPtrArray& snapCurves, AcDbIntArray& geomIdsForLines) override;
};

class CORVEX_API AcDbAnschlussOsnap : public AcDbAnschlussOsnapBaseClass {
public:
    AcDbAnschlussOsnap();
    ~AcDbAnschlussOsnap() override;
    // The nearest free end with a type gives one point (the picked block reference is closed
    // and reopened as a connected block reference); always eOk.
    Acad::ErrorStatus getOsnapInfo(AcDbEntity* pickedObject, AcGsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
                                   const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                   AcGePoint3dArray& snapPoints, AcDbIntArray& geomIdsForPts,
                                   AcGeCurve3dPtrArray& snapCurves, AcDbIntArray& geomIdsForLines) override;

    // The tooltip of an end without a failed check.
    static CString tooltipFor(const QenAnschluss& end);
};

class CORVEX_API AcDbAnschlussOsnapGlyph : public AcGiGlyph {
public:
    AcDbAnschlussOsnapGlyph();
    ~AcDbAnschlussOsnapGlyph() override;

    Acad::ErrorStatus setLocation(const AcGePoint3d& dcsPoint) override;
    const AcGePoint3d& location() const { return m_location; }
    // The copy of the end last snapped to.
    void setAnschluss(const QenAnschluss& end) { m_anschluss = end; }
    const QenAnschluss& anschluss() const { return m_anschluss; }

protected:
    // Only while the working database's snapping-validity switch is on: state 0 a marker (two
    // circles seen face-on, else a small symbol) of the glyph size, state 2 two red circles of
    // twice the size with a cross in device coordinates.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;

private:
    QenAnschluss m_anschluss;
    AcGePoint3d m_location;
};
