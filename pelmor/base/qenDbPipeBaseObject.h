#pragma once
// The abstract base of every pipe part (straight and flexible pipe, bend, tee, transition, end
// part, flange): cut-out connections that follow a part's regular connections in index order,
// the switched-record flag (record end 1 at connection E, end 2 at A), the insulation text, the
// common record (version 11) with the parts-set name and the part dictionary's string id for
// file filers, and the audit that restores a lost parts record from the "Piping" parts sets.
//
// Versions 1 to 9 of the record answer eOldRecordLayout (132) right after the version: the part
// class then reads its old layout. DXF files are refused (input 52 "dxfNotSupported", output 1).
// Every writing operation asks for write access and marks the part changed.
//
// Slots of the base library the parts fill, by the pipe parts' names: isRigid = isPointObject,
// the part's middle = getPoint, achsenZentrum = midpoint, hasStartEndPoints =
// hasStartAndEndPoint, usesAxisPointAtAnschluss = hasAxisCenter, canAppendAusschnitt =
// connectedFlagHook, createAusschnitt = connectedIntHook, getBauteilBezugAt = getBezugAt,
// setBauteilBezugAt = setBezugAt, getBezugVecAt = connectedVectorHook, getBezugPointAt =
// connectedPointHook, getBezugPoint = connectedPointHook2, setPartRecord = applyPartRecord,
// createSolid = createBodySolid, closeObject = virtualClose.
#include "pelmor/app/PelmorExport.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbMediumObject.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstdint>
#include <initializer_list>

class AcGeSurface;
class CGripUtil;
class qenDbPipeBaseObject;
struct CQenAlignedDim;

using qenCentralPipeGripStatusChangedFunc = void (*)(CGripUtil* grip, const AcDbObjectId& id, int status);

PELMOR_API void setCentralPipeGripStatusChangedFunc(qenCentralPipeGripStatusChangedFunc func);
PELMOR_API void removeCentralPipeGripStatusChangedFunc();
PELMOR_API qenCentralPipeGripStatusChangedFunc getCentralPipeGripStatusChangedFunc();

class PELMOR_API qenDbPipeBaseObject : public qenDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbPipeBaseObject);

    static constexpr int kCurrentVersion = 11;
    // A record with this many cut-outs or more is taken as damaged: its cut-outs are dropped.
    static constexpr int kMaxAusschnitte = 50;

    ~qenDbPipeBaseObject() override;

    // Host and base operations.
    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    CString getName() const override;
    int applyPartRecord(AcDbObjectId partRecordId) override;
    int getAnschlussCount(bool withOpenings) const override;
    QenAnschluss* getAnschluss(int index) const override;
    int isPointObject() const override;
    AcGePoint3d getPoint() const override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    int hasAxisCenter() const override;
    AcGePoint3d midpoint() const override;
    bool connectedFlagHook(const QenAnschluss* connection) override;
    int connectedIntHook(const QenAnschluss* connection) override;
    double isoDicke() const override;
    void setIsoDicke(double thickness) override;
    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    int getBezugAt(int index) const override;
    int setBezugAt(int index, enBezugType bezug) override;
    AcGeVector3d connectedVectorHook(int index) const override;
    AcGePoint3d connectedPointHook(int index) const override;
    AcGePoint3d connectedPointHook2() const override;
    CString connectedTextHook() const override;

    // The pipe parts' names of the slots above.
    int isRigid() const { return isPointObject(); }
    int hasStartEndPoints() const { return hasStartAndEndPoint(); }
    int usesAxisPointAtAnschluss() const { return hasAxisCenter(); }
    AcGePoint3d achsenZentrum() const { return midpoint(); }
    bool canAppendAusschnitt(const QenAnschluss* connection) { return connectedFlagHook(connection); }
    int getBauteilBezugAt(int index) const { return getBezugAt(index); }
    int setBauteilBezugAt(int index, enBezugType bezug) { return setBezugAt(index, bezug); }
    AcGeVector3d getBezugVecAt(int index) const { return connectedVectorHook(index); }
    AcGePoint3d getBezugPointAt(int index) const { return connectedPointHook(index); }
    AcGePoint3d getBezugPoint() const { return connectedPointHook2(); }
    int setPartRecord(AcDbObjectId recordId) { return applyPartRecord(recordId); }
    Acad::ErrorStatus closeObject() { return virtualClose(); }

    // Own protocol, in slot order.
    // Sets the insulation thickness (millimetres) keeping the reference point; a negative one is
    // refused (0), an unchanged one accepted (1).
    virtual int changeIsostaerke(double thickness);
    // The insulation at the connection; 1 when the part answers.
    virtual int getIsoDataAt(int index, AcDbObjectId& isoRecordId, double& thickness, CString& text) const;
    // The surfaces at which a neighbour's body is trimmed (owned by the part); 1 when answered.
    virtual int getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const;
    // The key values of the part's parts-dictionary lookup.
    virtual double getLevel1Value() const;
    virtual double getLevel2Value() const;
    virtual double getLevel3Value() const;
    virtual double getLevel4Value() const;
    // The insertion depth of the parts record at the connection (record ends swapped when switched).
    virtual double getRecordLengthAt(int index) const;
    virtual void updateAnschlussData();
    virtual void updateAnschlussTolerances();
    // The straight leg at the connection, millimetres; 0 unless the part has one.
    virtual double getLegLengthAt(int index) const;

    // Takes the connection (the part owns it, its parent becomes the part); index is its
    // connection index. 0 (nothing taken, the caller keeps it) when the part already holds
    // kMaxAusschnitte - 1 cut-outs, so that the part's record reads back.
    int appendAusschnitt(QenAnschluss* connection, int& index);
    int ausschnittCount() const;
    QenAnschluss* ausschnittAt(int index) const;
    // 1 when a cut-out is free or, for a part with start and end point, off the segment between them.
    int hasAusschnitteToPurge() const;
    // Removes the cut-outs to purge and re-links the partners of those that move; nothing changes
    // unless every such partner opens for write.
    void purgeFreeAusschnitte();

    int getSwitchedRecordUsage() const;
    // Stores a changed flag and updates the connection tolerances.
    void setSwitchedRecordUsage(int flag);
    const CString& getIsoText() const;
    void setIsoText(const CString& text);
    // As last read from a file.
    const CString& getFiledPartsSetName() const { return m_partsSetName; }
    const CString& getFiledPartDictStrId() const { return m_partDictStrId; }
    // The record version of the last DWG or DXF input.
    int readVersion() const { return m_readVersion; }

    // Finds the parts record again from the filed names (see the audit); 1 when the part has one.
    int restoreMaterial();

    // The first dictionary of the parts set for this part's group, sub-type and level count that
    // reaches the pressure, widening to group and sub-type, then group; null when none.
    AcDbObjectId findDictInPartsSet(AcDbObjectId partsSetId, double pressure) const;

    // The insulation at connection index of the object, looking through parts with two
    // connections that have none (valves) to the pipe part behind them, each object once; 1 found.
    static int findIsoDataAmAnschluss(AcDbObjectId objectId, int index, double& thickness,
                                      AcDbObjectId& isoRecordId, CString& text);

    // Aligned dimensions of the part's length and of its axis from connection 0, 1 or 2 to the
    // axis centre, offset by insulation and half the diameter (the caller owns the record).
    bool getLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& v, const AcGeVector3d& w, int flag,
                            bool unused, bool flip) const;
    bool getFirstAxisDimension(CQenAlignedDim*& dimension, const AcGeVector3d& v, const AcGeVector3d& w, int flag,
                               bool unused, bool flip) const;
    bool getSecondAxisDimension(CQenAlignedDim*& dimension, const AcGeVector3d& v, const AcGeVector3d& w, int flag,
                                bool unused, bool flip) const;
    bool getThirdAxisDimension(CQenAlignedDim*& dimension, const AcGeVector3d& v, const AcGeVector3d& w, int flag,
                               bool unused, bool flip) const;

protected:
    qenDbPipeBaseObject();

    // The shared step of the parts-set switch: the pressure to withstand and the dictionary to
    // switch to. In: the system pressure at connection 0, nominal pressure 0, the own dictionary.
    // 1 with the target, system and nominal pressure; 0 with the message and the three reset.
    int findTargetPartDict(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           const QenAnschluss* referenceConnection, CString& message, double& systemPressure,
                           double& nominalPressure, AcDbObjectId& targetDictId);
    // The opening of every parts-set switch: write access, the input check
    // (qenPipeCatalogSteps::lacksInput), then the shared step above; 1 with the system pressure
    // and the target dictionary, 0 (with the message when the shared step failed) else.
    int startPartsSetChange(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                            const QenAnschluss* referenceConnection, CString& message, bool placementNeedsIt,
                            bool recordNeedsIt, double& systemPressure, AcDbObjectId& targetDictId);

    // Write access and the changed mark, before every change.
    void beginChange();
    // Ids of the record, its dictionary and its set.
    void takeRecord(AcDbObjectId recordId);

    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    Acad::ErrorStatus subErase(bool erasing) override;
    void subList() const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId) override;

    // The regular connection count of the part class (cut-outs follow).
    virtual int regularCount() const { return 0; }
    // The regular connection by index (null outside).
    virtual QenAnschluss* regularAnschluss(int) const { return nullptr; }
    // The connection of the list at the index (null outside), for regularAnschluss.
    static QenAnschluss* pickAnschluss(int index, std::initializer_list<const QenAnschluss*> ends);
    // The position of regular connection index (read access asserted).
    AcGePoint3d regularPosition(int index) const;

    // Filing of the part classes' own records after the base's.
    // The base's record, then the class's version.
    Acad::ErrorStatus writeOwnHead(AcDbDwgFiler* filer, int version) const;
    // The base's record and the class's version: a base record older than version 10 (132) has no
    // version of its own and gives the base's; a version above current answers 301. eOk when the
    // class's fields follow.
    Acad::ErrorStatus readOwnHead(AcDbDwgFiler* filer, int current, std::int32_t& version);
    // The base's DXF data, then the class's marker and version (see qenDxfRecord).
    Acad::ErrorStatus writeOwnDxfHead(AcDbDxfFiler* filer, const wchar_t* className, int version) const;
    Acad::ErrorStatus readOwnDxfHead(AcDbDxfFiler* filer, const wchar_t* className, int current,
                                     std::int32_t& version);
    // The connections in order; the first failure ends.
    static Acad::ErrorStatus writeConnections(AcDbDwgFiler* filer, std::initializer_list<const QenAnschluss*> ends);
    static Acad::ErrorStatus readConnections(AcDbDwgFiler* filer, std::initializer_list<QenAnschluss*> ends);
    static Acad::ErrorStatus writeConnections(AcDbDxfFiler* filer, std::initializer_list<const QenAnschluss*> ends);
    static Acad::ErrorStatus readConnections(AcDbDxfFiler* filer, std::initializer_list<QenAnschluss*> ends);

private:
    bool axisDimension(int index, CQenAlignedDim*& dimension, const AcGeVector3d& v, const AcGeVector3d& w,
                       int flag, bool flip) const;
    bool isToPurge(const QenAnschluss& cutOut) const;
    void clearAusschnitte();

    AcArray<QenAnschluss*> m_ausschnitte;
    std::int32_t m_switchedRecordUsage = 0;
    CString m_isoText;
    CString m_partsSetName;
    CString m_partDictStrId;
    std::int32_t m_readVersion = 0;
};

// The dictionary of the group of dictId (same article group) that reaches the pressure; with
// anyOfGroup, else the first of the group that reaches it; null when none.
PELMOR_API AcDbObjectId findDictForPressure(const qenDbPipeBaseObject* part, AcDbObjectId dictId, double pressure,
                                            int anyOfGroup);

// The selection text of the part's parts dictionary; empty when it does not open.
PELMOR_API CString getPartDictSelText(const qenDbPipeBaseObject* part);
