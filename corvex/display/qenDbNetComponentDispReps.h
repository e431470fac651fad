#pragma once
// The six display representations of the net component (qenDbNetComponent): single-line symbol,
// axis line, reference-edge line, body, insulation and manufacturer detail. Each draws the
// component from the blocks it refers to, under its graphics transformation (the insulation block
// shifted by half the distance between ends 0 and 1), and answers false for an object that is no
// net component.
//
// A component counts as single-line when the viewport configuration draws inline parts as single
// lines and either its display mode is single line or small dimensions are drawn as single lines
// and the DN of end 0 is below the limit; the body then draws the single-line symbol (falling back
// to the simplified body without one) and the insulation draws nothing.
//
// Records: the base representation's, then the own version 1 (DWG input answers 301 for any other).
// The representations are shared by every component: main thread, one draw at a time.
#include "corvex/display/QenDbDispRep.h"
#include "corvex/framework/CorvexExport.h"

class qenDbNetComponent;

// The protocol the six share (not a run-time class of its own).
class CORVEX_API qenDbNetComponentDispRepBase : public QenDbDispRep {
public:
    static constexpr int kCurrentVersion = 1;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    // qenDbNetComponent.
    AcRxClass* getEntityClass() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    // The own record version last read (0 in a new representation).
    int ownVersion() const { return m_ownVersion; }

    // The single-line decision for the stream's viewport configuration.
    static bool isSingleLine(const QenStreamAcad& stream, const qenDbNetComponent& component);

protected:
    qenDbNetComponentDispRepBase();
    // The stream's object as a net component (null for any other object).
    static qenDbNetComponent* componentOf(const QenStreamAcad& stream);

private:
    int m_ownVersion = 0;
};

// The single-line symbol under the single-line transformation; false without a symbol block.
class CORVEX_API qenDbNetComponent1StrichDispRep : public qenDbNetComponentDispRepBase {
public:
    ACRX_DECLARE_MEMBERS(qenDbNetComponent1StrichDispRep);
    qenDbNetComponent1StrichDispRep();
    ~qenDbNetComponent1StrichDispRep() override;

    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // No grips (eNotImplementedYet); moves are not handled (eNotHandled).
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
};

// The axis between ends 0 and 1, lifted towards the viewer.
class CORVEX_API qenDbNetComponentAxisDispRep : public qenDbNetComponentDispRepBase {
public:
    ACRX_DECLARE_MEMBERS(qenDbNetComponentAxisDispRep);
    qenDbNetComponentAxisDispRep();
    ~qenDbNetComponentAxisDispRep() override;

    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};

// The reference edge through the reference points of ends 0 and 1 and the component's own.
class CORVEX_API qenDbNetComponentBezugDispRep : public qenDbNetComponentDispRepBase {
public:
    ACRX_DECLARE_MEMBERS(qenDbNetComponentBezugDispRep);
    qenDbNetComponentBezugDispRep();
    ~qenDbNetComponentBezugDispRep() override;

    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};

// The detailed or simplified body (or the single-line symbol); its snap points while Ctrl is held.
class CORVEX_API qenDbNetComponentBodyDispRep : public qenDbNetComponentDispRepBase {
public:
    ACRX_DECLARE_MEMBERS(qenDbNetComponentBodyDispRep);
    qenDbNetComponentBodyDispRep();
    ~qenDbNetComponentBodyDispRep() override;

    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
    // eNotImplementedYet for another entity; no points unless Ctrl is held, then the snap points
    // of the body block placed under the graphics transformation.
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;
};

// The insulation block, or a shell generated around an in-line component from its insulation
// record and thickness.
class CORVEX_API qenDbNetComponentInsulationDispRep : public qenDbNetComponentDispRepBase {
public:
    ACRX_DECLARE_MEMBERS(qenDbNetComponentInsulationDispRep);
    qenDbNetComponentInsulationDispRep();
    ~qenDbNetComponentInsulationDispRep() override;

    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // No grips; moves answer eNotImplementedYet.
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;

    // The shell from end 0 along the component: two rings of the section widened by the
    // thickness (round: the circle's segments, rectangular: four corners) joined by
    // quadrilaterals; round sections add two silhouette lines. Nothing for other sections.
    virtual void drawGeneratedInsulation(QenStreamAcad& stream, QenDispRepTData& data);
};

// The manufacturer detail block.
class CORVEX_API qenDbNetComponentManuDetailDispRep : public qenDbNetComponentDispRepBase {
public:
    ACRX_DECLARE_MEMBERS(qenDbNetComponentManuDetailDispRep);
    qenDbNetComponentManuDetailDispRep();
    ~qenDbNetComponentManuDetailDispRep() override;

    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
};
