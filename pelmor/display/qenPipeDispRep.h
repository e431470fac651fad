#pragma once
// What every display representation of the pipe parts shares: each class level files an Int32
// record version 1 after its parent's record (another version answers 301); DXF files never
// carry them (input 52 "dxfNotSupported", output 1), other DXF filers get the subclass marker
// and, except for the bag filer, group 90 with the version. getEntityClass answers the part
// class drawn. The representations of each part are declared beside the part
// (qenDbRohrDispReps.h, qenDbBogenDispReps.h, ...) with the macros below; a class that draws
// declares its draw (and grips) itself, deriving from qenPipeDispRep.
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

// The same with a draw of its own.
#define PELMOR_PIPE_DISP_REP_DRAWING(NAME)                                                         \
    class PELMOR_API NAME : public qenPipeDispRep {                                                \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
        NAME();                                                                                    \
        ~NAME() override;                                                                          \
        AcRxClass* getEntityClass() const override;                                                \
        bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;                          \
    }

// A flat body: the body's record, then its own version 1. BEGIN/END enclose further members.
#define PELMOR_PIPE_FLAT_DISP_REP_BEGIN(NAME, BODY)                                                \
    class PELMOR_API NAME : public BODY {                                                          \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
        NAME();                                                                                    \
        ~NAME() override;                                                                          \
        Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;                               \
        Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;                        \
        Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;                               \
        Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

#define PELMOR_PIPE_FLAT_DISP_REP_END                                                              \
    private:                                                                                       \
        std::int32_t m_flatVersion = 0;                                                            \
    }

#define PELMOR_PIPE_FLAT_DISP_REP(NAME, BODY) PELMOR_PIPE_FLAT_DISP_REP_BEGIN(NAME, BODY) PELMOR_PIPE_FLAT_DISP_REP_END
