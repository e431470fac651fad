#pragma once
// The base of every entity that joins other entities through connection ends (QenAnschluss):
// the protocol through which its connections and axis geometry are reached, the component
// reference kind, the insulation record, named id arrays, object-snap and stretch points taken
// from the connections, and the joining and detaching of a set of objects. A changed object of
// the working database is recorded as modified for the current command when it is closed.
//
// Points a class cannot give are answered as the undefined point (all coordinates DBL_MAX).
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenDbBaseObject.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <memory>
#include <vector>

class QenAnschluss;
struct qenPartsSetChangeOptions;

class CORVEX_API qenDbConnectedObject : public qenDbBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbConnectedObject);

    static constexpr int kCurrentVersion = 2;

    // The undefined point.
    static AcGePoint3d undefinedPoint();
    static bool isUndefined(const AcGePoint3d& point);

    ~qenDbConnectedObject() override;

    // Host and base operations.
    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // Record version 2 after the base entity's; versions 1 and 2 are read, others answer 301.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    using qenDbBaseObject::setPropertiesFrom;
    // The base properties; from a connected object also its reference kind and insulation
    // record (eOk), from another entity eWrongObjectType after the base properties.
    Acad::ErrorStatus setPropertiesFrom(const qenDbBaseObject* other) override;
    // At connection 0: origin its position, axes its X axis, Y axis and normal; identity
    // without connections.
    void getEcs(AcGeMatrix3d& retVal) const override;

    // Own protocol, in slot order.
    virtual int connectedSpare1();
    virtual int connectedSpare2();
    virtual int connectedSpare3();
    virtual int connectedSpare4();
    virtual int connectedSpare5();
    virtual int connectedSpare6();
    virtual int connectedSpare7();
    virtual int connectedSpare8();
    virtual int connectedSpare9();
    virtual int connectedSpare10();
    // The number of connections; with withOpenings also the further openings (cut-outs), which
    // follow the connections in index order.
    virtual int getAnschlussCount(bool withOpenings) const;
    // Connection or opening by index; null when there is none.
    virtual QenAnschluss* getAnschluss(int index) const;
    virtual QenAnschluss* getAnschlussAt(int index, bool flag = false) const;
    // The connection nearest to the line through point along vector. withinWidth: a connection
    // counts only when nearer than its diameter or width (100 when that is 0). index is -1
    // without an answer.
    virtual QenAnschluss* getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& vector,
                                         bool onlyFree, int withinWidth) const;
    // The partner ids and partner connection numbers of every connection (counted with flag);
    // answers how many connections are joined to a live partner.
    virtual int getConnectedEntities(AcDbObjectIdArray& ids, AcDbIntArray& numbers, bool flag) const;
    // A point object is moved as a whole when it is stretched.
    virtual int isPointObject() const;
    virtual AcGePoint3d getPoint() const;
    virtual int hasStartAndEndPoint() const;
    virtual AcGePoint3d startpoint() const;
    virtual AcGePoint3d endpoint() const;
    virtual int setStartpoint(const AcGePoint3d& point);
    virtual int setEndpoint(const AcGePoint3d& point);
    // 1 for exactly two aligned connections of fitting dimension.
    virtual int isEinbauteil() const;
    virtual int hasAxisCenter() const;
    virtual AcGePoint3d midpoint() const;
    virtual AcGePoint3d axisPointFromAnschluss(int index) const;
    virtual AcGePoint3d nextAxisPointToStartPoint() const;
    virtual AcGePoint3d nextAxisPointToEndPoint() const;
    virtual AcGePoint3d nextAxisPointToAnschluss(int index) const;
    virtual AcGeVector3d eingangVec() const;
    virtual AcGeVector3d ausgangVec() const;
    virtual AcGeVector3d normal() const;
    virtual double length() const;
    // Trade hooks: whether an opening can be added at the connection, and adding one (1 when
    // it was added as the last opening).
    virtual bool connectedFlagHook(const QenAnschluss* connection);
    virtual int connectedIntHook(const QenAnschluss* connection);
    // Distance from the axis to the outside of the section along direction (insulation
    // included).
    virtual double thicknessToAxisFrom(const AcGeVector3d& direction) const;
    virtual double isoDicke() const;
    virtual void setIsoDicke(double thickness);
    // Takes over the parts set of reference (joined through referenceConnection, which may be
    // null); 1 when the part was switched, else 0 with the reason in message when one is given.
    virtual int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                   QenAnschluss* referenceConnection, CString& message);
    virtual enBezugType getBauteilBezug() const;
    virtual void setBauteilBezug(enBezugType bezug);
    virtual int getBezugAt(int index) const;
    virtual int setBezugAt(int index, enBezugType bezug);
    // The reference offset, the reference point at a connection and the object's reference point.
    virtual AcGeVector3d connectedVectorHook(int index) const;
    virtual AcGePoint3d connectedPointHook(int index) const;
    virtual AcGePoint3d connectedPointHook2() const;
    // An additional text of the part.
    virtual CString connectedTextHook() const;
    virtual void setAuxInt(int value);

    // Joins every free connection of the objects (open for write) to a free, fitting connection
    // of another object of the set in the same database; the first fitting partner wins.
    static void establishConnectionsFor(const AcArray<qenDbConnectedObject*>& objects);
    // Opens each id for write (skipping those that do not open), joins, closes.
    static void establishConnectionsFor(const AcDbObjectIdArray& ids);
    // Detaches every joined connection of the objects from its partner, on both sides.
    static void removeConnectionsFor(const AcDbObjectIdArray& ids);

    // Named id arrays: found by exact key and equal number.
    int getExtIdArrayData(const CString& key, int number, AcDbObjectIdArray& ids) const;
    int hasExtIdArrayData(const CString& key, int number) const;
    void setExtIdArrayData(const CString& key, int number, const AcDbObjectIdArray& ids);

    // The reference kind at connection a of other, carried into the frame of connection b.
    void applyBezugFromAt(const qenDbConnectedObject* other, int a, int b);

    AcDbObjectId getIsoRecordId() const;
    void setIsoRecordId(const AcDbObjectId& id);
    int getAuxInt() const;

    // Changed since the last close.
    bool isChanged() const { return m_changed; }
    // Marks the object changed (it must be open for write).
    void setChanged();

    // The body of subDeepClone.
    Acad::ErrorStatus subDeepClone_bool(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                        bool isPrimary) const;

    // Carrying an insulation record into another drawing: the record of the same short name in
    // dest's insulation dictionary, else a clone of the source record entered there (result null
    // when that fails). kIsoCarried when result was set.
    enum { kIsoCarried = 0, kIsoSourceClosed = 1, kIsoNoDictionary = 2 };
    static int carryIsoRecord(const AcDbObjectId& source, AcDbDatabase* dest, AcDbIdMapping& idMap,
                              AcDbObjectId& result);

protected:
    qenDbConnectedObject();

    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                   bool isPrimary = true) const override;
    using qenDbBaseObject::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // eOk with the extents as given; deriving classes compute theirs.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    struct IdArrayEntry;

    int m_version = 0;
    bool m_changed = false;
    enBezugType m_bauteilBezug = eMitteMitte;
    AcDbObjectId m_isoRecordId;
    int m_auxInt = 0;
    std::unique_ptr<std::vector<IdArrayEntry>> m_idArrays;
};
