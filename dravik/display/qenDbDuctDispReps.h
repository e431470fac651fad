#pragma once
// The duct part's display representations: flow direction, body, internals, insulation, axes,
// reference edges and the single-line form the body uses. All seven draw qenDbDuct and share
// their record: the base representation's fields, then an Int32 version 1 (DWG input answers
// 301 for any other). DXF files never carry them: the file filer's input answers 52
// "dxfNotSupported" and its output writes nothing (status 1); the in-memory DXF filers get the
// subclass marker and, except for the bag filer of entity data lists, group 90 with the version.
// Six carry the body builder as a second base; the reference-edge representation does not.
#include "dravik/bodies/qenDbDuctBodyUtils.h"
#include "dravik/duct/DravikExport.h"

#include "corvex/display/QenDbDispRep.h"

#include <acad/AcCmEntityColor.h>
#include <mfc/CString.h>

class qenDbDuct;
class qenVpDispCfg;

// What the seven share (not a run-time class of its own).
class DRAVIK_API qenDbDuctDispRep : public QenDbDispRep {
public:
    static constexpr int kVersion = 1;

    // Both 1.
    int BirthVersion() const override;
    int CurrentVersion() const override;
    // qenDbDuct.
    AcRxClass* getEntityClass() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The view key of the representation, assigned to key and answered.
    virtual CString& getRepKey(CString& key) const = 0;

    // The own record version last read (0 in a new representation).
    int ownVersion() const { return m_ownVersion; }

    // The viewport shows the part as single lines: display mode 2, or its largest connection
    // size (getMaxAnschlussBreite) below the limit while the rule for small dimensions is on.
    static bool drawnAsSingleLine(const qenVpDispCfg* cfg, const qenDbDuct& duct);

protected:
    qenDbDuctDispRep();

private:
    std::int32_t m_ownVersion = 0;
};

#define DRAVIK_DUCT_DISP_REP_CLASS(NAME, ...)                                                      \
    class DRAVIK_API NAME : public qenDbDuctDispRep __VA_OPT__(, public __VA_ARGS__) {             \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
        NAME();                                                                                    \
        ~NAME() override;                                                                          \
        CString& getRepKey(CString& key) const override;                                           \
        /* False only for an entity that is not a duct part. */                                   \
        bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;                          \
    }

// The centre lines of round parts, moved toward the viewer by a little more than the outer
// radius (not when exploding), in the drawing configuration's axis colour, line weight and
// linetype (colour and line weight from the layer's plan type with section colours on bodies).
DRAVIK_DUCT_DISP_REP_CLASS(qenDbDuctAxisDispRep, qenDbDuctBodyUtils);
// The flow direction: draws nothing for duct parts (true at once, the entity not even read).
DRAVIK_DUCT_DISP_REP_CLASS(qenDbDuctDirectionDispRep, qenDbDuctBodyUtils);
// The internals: the helical seam of spiral-seamed round straight ducts in display mode 1.
DRAVIK_DUCT_DISP_REP_CLASS(qenDbDuctInnenlebenDispRep, qenDbDuctBodyUtils);

// The insulation: one shell per layer present (outer insulation grown outward with its
// setbacks and outline lines, lining grown inward), derived from the part's body shell of the
// same draw (built here when the body view did not leave it), the insulation's end faces at the
// connection ends and its faces around cut-outs, and in explode and hidden-line draws the insulation solid when
// the solid builder can make it.
class DRAVIK_API qenDbDuctIsoDispRep : public qenDbDuctDispRep, public qenDbDuctBodyUtils {
public:
    ACRX_DECLARE_MEMBERS(qenDbDuctIsoDispRep);
    qenDbDuctIsoDispRep();
    ~qenDbDuctIsoDispRep() override;
    CString& getRepKey(CString& key) const override;

    // False only for an entity that is not a duct part (s_duct then null).
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // By colour yellow (0xC2FFFF00); nothing changes it.
    AcCmEntityColor getColor() const { return m_color; }

private:
    // The outer layer's outline lines by part type and at the connections' extensions; s0 and
    // s1 are the setbacks at connections 0 and 1 (zero when none).
    void drawIsoOutlines(QenStreamAcad& stream, const qenDbDuct& duct, const AcGeVector3d& s0, const AcGeVector3d& s1);
    // One layer's shell: s_isoVertices with the body's faces and edge visibilities.
    void drawIsoShell(QenStreamAcad& stream);

    AcCmEntityColor m_color{255, 255, 0};
};

// The reference edges: the line the part's reference point traces along it, just outside the
// wall, and on straight ducts the marker band beside it, in the drawing configuration's
// reference-edge colour, linetype and line weight. Nothing while plotting, in hidden-line view
// generation, when exploding, for flexible ducts or for parts drawn as single lines. No body
// builder: it leaves the builder's working state alone.
class DRAVIK_API qenDbDuctBezugDispRep : public qenDbDuctDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbDuctBezugDispRep);
    qenDbDuctBezugDispRep();
    ~qenDbDuctBezugDispRep() override;
    CString& getRepKey(CString& key) const override;

    // False only for an entity that is not a duct part.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // The reference-edge colour of the last draw that reached the traits (black by colour,
    // 0xC2000000, before any).
    AcCmEntityColor getColor() const { return m_color; }

private:
    AcCmEntityColor m_color{0, 0, 0};
};

// The body: single line for small parts and the single-line mode, the catalogue block in mode 1,
// else the faceted body (the solid body for explode and hidden-line views comes with it), with
// the feature edges in show-edges mode; object-snap points of the wall, frame, insulation and
// lining outlines.
class DRAVIK_API qenDbDuctBodyDispRep : public qenDbDuctDispRep, public qenDbDuctBodyUtils {
public:
    ACRX_DECLARE_MEMBERS(qenDbDuctBodyDispRep);
    qenDbDuctBodyDispRep();
    ~qenDbDuctBodyDispRep() override;
    CString& getRepKey(CString& key) const override;

    // False only for an entity that is not a duct part.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // Always eOk; nothing for an entity that is not a duct part.
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;

    // The largest connection size (diameter when round, else width) is below the viewport's
    // single-line limit while its rule for small dimensions is on.
    static bool isSmall(const qenVpDispCfg& cfg, const qenDbDuct& duct);
};

// The single-line form along the axis, in the entity's colour, linetype and line weight; not a
// view of its own: the body representation hands its draw to one shared instance.
class DRAVIK_API qenDbDuctLineDispRep : public qenDbDuctDispRep, public qenDbDuctBodyUtils {
public:
    ACRX_DECLARE_MEMBERS(qenDbDuctLineDispRep);
    qenDbDuctLineDispRep();
    ~qenDbDuctLineDispRep() override;
    CString& getRepKey(CString& key) const override;

    // False only for an entity that is not a duct part.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;

    // The instance the body representation draws through (made on first use, gone at unload).
    static qenDbDuctLineDispRep& shared();
    static void releaseShared();
};

// The nearest snap of a part with exactly two connections (nothing for others): the point of the
// segment between their positions nearest to the pick line through the pick point along the view
// direction (the world Z axis through the inverse view transform), reaching 1,000,000 back.
void qenDuctAppendNearest(const qenDbDuct& duct, const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                          AcGePoint3dArray& snapPoints);
