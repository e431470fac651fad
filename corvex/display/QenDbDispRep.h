#pragma once
// Base of every display representation: one way of drawing one entity class (its body, its
// insulation, its axis, ...). The representation manager keeps one instance per registration,
// shared by every entity of the class; it keeps no per-entity state and gets everything for one
// draw through the stream. The base fixes the protocol the manager dispatches to (drawing in
// three steps, grips, stretch points, object snap) with default answers, and keeps per-class
// tables through which a module attaches grip behaviour to a representation class without
// deriving from it (the exact class: a derived class does not inherit its parent's entry).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObject.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>

#include <cstdint>

class AcDbEntity;
class QenDbDispRep;
class QenDispRepTData;
class QenStreamAcad;
class qenVpDispCfg;

// Grips of an entity on behalf of a representation class.
using QenDispRepGetGripPointsFunc = Acad::ErrorStatus (*)(const AcDbEntity* entity, const QenDbDispRep* dispRep,
                                                          AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                                          int gripSize, const AcGeVector3d& curViewDir,
                                                          int bitFlags);
// A grip move of an entity on behalf of a representation class.
using QenDispRepMoveGripPointsAtFunc = Acad::ErrorStatus (*)(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                                             const AcGeVector3d& offset, int bitFlags);

class CORVEX_API QenDbDispRep : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(QenDbDispRep);

    static constexpr int m_BirthVersionQenDbDispRep = 1;
    static constexpr int m_CurrentVersionQenDbDispRep = 1;

    QenDbDispRep();
    ~QenDbDispRep() override;

    virtual int BirthVersion() const;
    virtual int CurrentVersion() const;

    // Named commands a representation offers: the base offers none and clears the output.
    virtual int existsVirtualCmd(const wchar_t* command) const;
    virtual int doVirtualCmd(const wchar_t* command, void* input, void*& output);

    // The run-time class of the entity class drawn (null in the base).
    virtual AcRxClass* getEntityClass() const;

    // Through the grip-points table of this exact class; eNotImplementedYet (nothing added)
    // without an entry.
    virtual Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                            double curViewUnitSize, int gripSize, const AcGeVector3d& curViewDir,
                                            int bitFlags) const;
    // Through the grip-move table of this exact class; eNotHandled without an entry.
    virtual Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                               const AcGeVector3d& offset, int bitFlags);
    // eNotImplementedYet, nothing added or moved.
    virtual Acad::ErrorStatus getStretchPoints(const AcDbEntity* entity, AcGePoint3dArray& stretchPoints) const;
    virtual Acad::ErrorStatus moveStretchPointsAt(AcDbEntity* entity, const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset);
    // eOk, nothing added.
    virtual Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                                    AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                    const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                    AcDbIntArray& geomIds) const;

    // Where this representation's stretch points stand among the entity's, as the caller sets.
    virtual void setStretchPointsOffset(int offset);
    virtual void setStretchPointsLength(int length);
    virtual int stretchPointsOffset() const;
    virtual int stretchPointsLength() const;

    // The three drawing steps, each with the stream and the call's transfer record. The base
    // draws nothing; its draw reports success.
    virtual int preDraw(QenStreamAcad& stream, QenDispRepTData& data);
    virtual bool draw(QenStreamAcad& stream, QenDispRepTData& data);
    virtual void postDraw(QenStreamAcad& stream, QenDispRepTData& data);

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The record version last read (0 until a record was read).
    int version() const { return m_version; }

    // Enter the function for the representation class, replacing an earlier entry.
    static void AddFuncGetGripPoints(AcRxClass* dispRepClass, QenDispRepGetGripPointsFunc func);
    static void AddFuncMoveGripPointsAt(AcRxClass* dispRepClass, QenDispRepMoveGripPointsAtFunc func);

protected:
    // The filing of a module's view record after this class's: the class's own version; on input
    // a version other than current answers eMakeMeProxy (the version read is kept). The DXF forms
    // file it as a level of its own (qenDxfRecord) under the class name, refuse the file filer on
    // output and keep the version only when the level reads.
    Acad::ErrorStatus writeOwnVersion(AcDbDwgFiler* filer, int version) const;
    Acad::ErrorStatus readOwnVersion(AcDbDwgFiler* filer, int current, std::int32_t& version);
    Acad::ErrorStatus writeOwnDxfLevel(AcDbDxfFiler* filer, int version) const;
    Acad::ErrorStatus readOwnDxfLevel(AcDbDxfFiler* filer, int current, std::int32_t& version);

private:
    int m_version = 0;
    int m_stretchPointsOffset = 0;
    int m_stretchPointsLength = 0;
};
