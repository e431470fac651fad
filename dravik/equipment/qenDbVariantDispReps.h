#pragma once
// The inline equipment's display representations: body, insulation, internals, flow direction,
// axes, reference edges and the single-line form the body uses. All seven draw qenDbVariant,
// carry the equipment drawing operations as a second base and share their record: the base
// representation's fields, then an Int32 version 40 (DWG input takes 1 to 40, answers 301 for
// any other and reads nothing more). DXF files never carry them: the file filer's input answers
// 52 "dxfNotSupported" and its output writes nothing (status 1); the in-memory DXF filers get the
// subclass marker and, except for the bag filer of entity data lists, group 90 with the version
// (a missing group 90 reads as 40).
//
// Each draw answers false, with s_variant null, for an entity that is not inline equipment, and
// true otherwise, also when it drew nothing.
#include "dravik/duct/DravikExport.h"
#include "dravik/equipment/qenDbVariantBodyUtils.h"

#include "corvex/display/QenDbDispRep.h"

#include <acad/AcCmEntityColor.h>
#include <mfc/CString.h>

#include <cstdint>

// What the seven share (not a run-time class of its own).
class DRAVIK_API qenDbVariantDispRep : public QenDbDispRep, public qenDbVariantBodyUtils {
public:
    static constexpr int kVersion = 40;

    // Both 40.
    int BirthVersion() const override;
    int CurrentVersion() const override;
    // qenDbVariant.
    AcRxClass* getEntityClass() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The representation's key text, assigned to key and answered.
    virtual CString& getRepKey(CString& key) const = 0;

    // The own record version last read (0 in a new representation).
    int ownVersion() const { return m_ownVersion; }

protected:
    qenDbVariantDispRep();

private:
    std::int32_t m_ownVersion = 0;
};

#define DRAVIK_VARIANT_DISP_REP_CLASS(NAME)                                                        \
    class DRAVIK_API NAME : public qenDbVariantDispRep {                                           \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
        NAME();                                                                                    \
        ~NAME() override;                                                                          \
        CString& getRepKey(CString& key) const override;                                           \
        bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;                          \
    }

// The line between the two ends of equipment with exactly two ends, at least one round and the
// two aligned, lifted toward the viewer by half the larger end size (more when seen obliquely;
// not when exploding); angled equipment: the two axes up to where they cross. In the drawing
// configuration's axis colour, linetype and line weight.
DRAVIK_VARIANT_DISP_REP_CLASS(qenDbVariantAxisDispRep);
// The flow-direction graphics (type 7).
DRAVIK_VARIANT_DISP_REP_CLASS(qenDbVariantDirectionDispRep);
// The internals graphics (type 6), not in single-line display or for small equipment.
DRAVIK_VARIANT_DISP_REP_CLASS(qenDbVariantInsideDispRep);
// The insulation graphics (type 3) of insulated equipment with an insulation record, not in
// single-line display or for small equipment; as solids in explode and hidden-line views when
// they are round.
DRAVIK_VARIANT_DISP_REP_CLASS(qenDbVariantIsoDispRep);

// The single-line form: the line between two ends (a heat exchanger's four ends: 0-1 and 2-3),
// then the single-line graphics (type 1, else the body graphics), in the traits the stream came
// with. Not a view of its own: the body representation hands its draw to one shared instance.
class DRAVIK_API qenDbVariantLineDispRep : public qenDbVariantDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbVariantLineDispRep);
    qenDbVariantLineDispRep();
    ~qenDbVariantLineDispRep() override;
    CString& getRepKey(CString& key) const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

    // The instance the body representation draws through (made on first use, gone at unload).
    static qenDbVariantLineDispRep& shared();
    static void releaseShared();
};

// The body: the single-line form in single-line display and for small equipment when the
// configuration extends single lines to inline components; else the body graphics (as solids
// in explode and hidden-line views when they are round), the additional body graphics of the
// display mode, the connection bodies and, in show-edges mode, the element outlines. Object-snap
// points of the body elements, the ends' wall, frame and insulation outlines and the position.
class DRAVIK_API qenDbVariantBodyDispRep : public qenDbVariantDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbVariantBodyDispRep);
    qenDbVariantBodyDispRep();
    ~qenDbVariantBodyDispRep() override;
    CString& getRepKey(CString& key) const override;

    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // Always eOk; nothing (s_variant null) for an entity that is not inline equipment.
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;

    // The largest connection size (diameter of a round end, else width; heights and
    // insert-alignment ends not counted, values as stored) is below the viewport's single-line
    // limit while its rule for small dimensions is on.
    static bool isSmall(const qenVpDispCfg& cfg, const qenDbVariant& variant);
};

// The reference edges of straight or angled two-ended aligned equipment at its reference
// position, in the drawing configuration's reference-edge colour, linetype and line weight.
// Nothing while plotting, in hidden-line view generation, when exploding, in single-line display
// or for small equipment.
class DRAVIK_API qenDbVariantBezugDispRep : public qenDbVariantDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbVariantBezugDispRep);
    qenDbVariantBezugDispRep();
    ~qenDbVariantBezugDispRep() override;
    CString& getRepKey(CString& key) const override;

    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // The reference-edge colour of the last draw that reached the traits (black by colour before
    // any).
    AcCmEntityColor getColor() const { return m_color; }

private:
    AcCmEntityColor m_color{0, 0, 0};
};
