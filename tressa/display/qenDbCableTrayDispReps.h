#pragma once
// The cable-tray part's display representations: the body, the reference edges and the single
// line the body hands small parts and the single-line mode to. The classes are registered with
// their filed names (those of the duct module's representations, under which drawings store
// them). All three share their record: the base representation's fields, then an Int32 version 1
// (DWG input answers 301 for any other). DXF files never carry them: the file filer's input
// answers 52 "dxfNotSupported" and its output writes nothing (status 1); the in-memory DXF filers
// get the subclass marker and, except for the bag filer, group 90 with the version (input without
// it reads version 1, above 1 answers 301).
#include "tressa/app/TressaExport.h"
#include "tressa/display/qenDbCableTrayBodyUtils.h"

#include "corvex/display/QenDbDispRep.h"

#include <acad/AcCmEntityColor.h>
#include <mfc/CString.h>

#include <cstdint>

class AcGePlane;
class qenDbCableTray;

// What the three share (not a run-time class of its own).
class TRESSA_API qenDbCableTrayDispRep : public QenDbDispRep {
public:
    static constexpr int kVersion = 1;

    // Both 1.
    int BirthVersion() const override;
    int CurrentVersion() const override;
    // qenDbCableTray.
    AcRxClass* getEntityClass() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The view key, assigned.
    virtual void getViewKey(CString& key) const = 0;
    // The record version last read (0 in a new representation).
    int version() const { return m_version; }

protected:
    qenDbCableTrayDispRep();

private:
    std::int32_t m_version = 0;
};

// "P_Bezugskanten": the edge or corner line the part's reference position refers to, in the
// drawing configuration's reference-edge colour, linetype and lineweight (set directly on the
// sub-entity traits), with tick bands of 100 units on straight trays.
class TRESSA_API qenDbCableTrayBezugDispRep : public qenDbCableTrayDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbCableTrayBezugDispRep);
    qenDbCableTrayBezugDispRep();
    ~qenDbCableTrayBezugDispRep() override;
    void getViewKey(CString& key) const override;
    // False only for a stream without a cable tray; nothing in the single-line mode or for a
    // part drawn as a single line for its size.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // The colour used at the last draw.
    AcCmEntityColor getColor() const { return m_color; }
    // An offset's edge from p to q through its cut planes, along the reversed end normals: 4
    // points; p and q alone (2) when a line misses its plane.
    static int offsetEdge(const AcGePoint3d& p, const AcGePoint3d& q, const AcGeVector3d& n0, const AcGeVector3d& n1,
                          const AcGePlane& plane0, const AcGePlane& plane1, AcGePoint3d (&points)[4]);

private:
    AcCmEntityColor m_color;
};

// "A_Koerper": the single line for the single-line mode and small parts, the catalogue block in
// the detailed mode, else the generated shell with the ends, cut-outs, section joints and, in
// show-edges mode, the edge lines.
class TRESSA_API qenDbCableTrayBodyDispRep : public qenDbCableTrayDispRep, public qenDbCableTrayBodyUtils {
public:
    ACRX_DECLARE_MEMBERS(qenDbCableTrayBodyDispRep);
    qenDbCableTrayBodyDispRep();
    ~qenDbCableTrayBodyDispRep() override;
    void getViewKey(CString& key) const override;
    // False only for a stream without a cable tray (the current tray is then forgotten).
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // Appends by mode (end, mid, centre, quadrant, insertion, nearest); always eOk.
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;

    // The largest end size (diameter when round, else width) is below the viewport's
    // single-line limit while its rule for small dimensions is on.
    static bool isSmall(const qenVpDispCfg& cfg, const qenDbCableTray& tray);
    // The view deviation at the tray's start and the segments of a full circle of radius
    // 250 x unit into the module-wide state.
    static void setTolerances(QenStreamAcad& stream, const qenDbCableTray& tray);
};

// "F_Einstrich": the centre line of the part in its own colour, linetype and lineweight; not a
// view of its own: the body display draws through one module-wide instance.
class TRESSA_API qenDbCableTrayLineDispRep : public qenDbCableTrayDispRep, public qenDbCableTrayBodyUtils {
public:
    ACRX_DECLARE_MEMBERS(qenDbCableTrayLineDispRep);
    qenDbCableTrayLineDispRep();
    ~qenDbCableTrayLineDispRep() override;
    void getViewKey(CString& key) const override;
    // False only for a stream without a cable tray.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // End, mid, insertion and nearest points; always eOk.
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;

    // The instance the body display draws through (made on first use, gone at module exit).
    static qenDbCableTrayLineDispRep& shared();
    static void releaseShared();
};

// The nearest snap of a tray with exactly two ends: the point of the segment between their
// positions nearest to the pick line along the view direction; nothing for other trays.
void qenCableTrayAppendNearest(const qenDbCableTray& tray, const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                               AcGePoint3dArray& snapPoints);
