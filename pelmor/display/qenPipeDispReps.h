#pragma once
// The display representations of the pipe parts: per part an axis, reference-edge, body,
// insulation and single-line representation (the flange has no insulation one), and for the
// straight and the flexible pipe a flat body derived from the body. Each class level files an
// Int32 record version 1 after its parent's record (another version answers 301); DXF files
// never carry them (input 52 "dxfNotSupported", output 1), other DXF filers get the subclass
// marker and, except for the bag filer, group 90 with the version. getEntityClass answers the
// part class drawn.
#include "pelmor/app/PelmorExport.h"

#include "corvex/display/QenDbDispRep.h"

#include <cstdint>

// What all pipe representations share (not a run-time class of its own).
class PELMOR_API qenPipeDispRep : public QenDbDispRep {
public:
    static constexpr int kVersion = 1;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The own record version last read (0 in a new representation).
    int ownVersion() const { return m_ownVersion; }

protected:
    qenPipeDispRep();

private:
    std::int32_t m_ownVersion = 0;
};

#define PELMOR_PIPE_DISP_REP(NAME)                                                                 \
    class PELMOR_API NAME : public qenPipeDispRep {                                                \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
        NAME();                                                                                    \
        ~NAME() override;                                                                          \
        AcRxClass* getEntityClass() const override;                                                \
    }

// A flat body: the body's record, then its own version 1.
#define PELMOR_PIPE_FLAT_DISP_REP(NAME, BODY)                                                      \
    class PELMOR_API NAME : public BODY {                                                          \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
        NAME();                                                                                    \
        ~NAME() override;                                                                          \
        Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;                               \
        Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;                        \
        Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;                               \
        Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;                        \
                                                                                                   \
    private:                                                                                       \
        std::int32_t m_flatVersion = 0;                                                            \
    }

PELMOR_PIPE_DISP_REP(qenDbRohrAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbRohrBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbRohrBodyDispRep);
PELMOR_PIPE_FLAT_DISP_REP(qenDbRohrFlatBodyDispRep, qenDbRohrBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbRohrInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbRohrSingleLineDispRep);

PELMOR_PIPE_DISP_REP(qenDbFlexRohrAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlexRohrBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlexRohrBodyDispRep);
PELMOR_PIPE_FLAT_DISP_REP(qenDbFlexRohrFlatBodyDispRep, qenDbFlexRohrBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlexRohrInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlexRohrSingleLineDispRep);

PELMOR_PIPE_DISP_REP(qenDbBogenAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbBogenBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbBogenBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbBogenInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbBogenSingleLineDispRep);

PELMOR_PIPE_DISP_REP(qenDbTStueckAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbTStueckBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbTStueckBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbTStueckInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbTStueckSingleLineDispRep);

PELMOR_PIPE_DISP_REP(qenDbUebergangAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbUebergangBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbUebergangBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbUebergangInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbUebergangSingleLineDispRep);

PELMOR_PIPE_DISP_REP(qenDbEndbauteilAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbEndbauteilBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbEndbauteilBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbEndbauteilInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbEndbauteilSingleLineDispRep);

PELMOR_PIPE_DISP_REP(qenDbFlanschAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlanschBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlanschBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlanschSingleLineDispRep);
