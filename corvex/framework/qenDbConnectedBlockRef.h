#pragma once
// A plain block reference whose block definition holds connection entities (AcDbAnschluss),
// seen as a connected entity. The wrapper is transient (never added to a database): it holds
// the open reference, builds one connection end per connection entity of the definition (moved
// by the block transform, sorted by SWP number, the unnumbered ends last) and keeps the partners
// in the reference's extended data. Its article texts are the reference's object variable
// "qeNcomponentData". Release a wrapper with virtualClose (which closes the reference, writes
// what changed and deletes the wrapper), never with delete or close.
//
// Extended data on the reference (persistent formats):
//   "qeNconnectData"          1001 name, 1071 1, per connection entity: 1005 its handle,
//                             1005 the partner's handle (empty when free), 1071 partner number
//   "qeNconnectExtendedData"  1001 name, 1071 1, 1071 group count, per triple of
//                             "qeNconnectData" in its order: 1071 n, n x 1040 (n 3: system
//                             pressure, second and third system value)
// Object variable "qeNcomponentData" (container version 1): 300 material-database short name,
// 300 catalogue short name, 300 article number, 300 short text, 90 auxiliary int.
//
// Handles are resolved, and the block-reference reactor is found or made, in the reference's
// own database.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include "halvik/qeNtarVarsContainer.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbHandle.h>
#include <acad/AcGeScale3d.h>

#include <memory>
#include <vector>

class AcDbBlockReference;
class QenAnschluss;

class CORVEX_API qenDbConnectedBlockRef : public qenDbConnectedObject, public qeNtarVarsContainer {
public:
    static constexpr int kMaxAnschluesse = 100;
    static constexpr const wchar_t* kConnectDataApp = L"qeNconnectData";
    static constexpr const wchar_t* kConnectExtendedDataApp = L"qeNconnectExtendedData";
    static constexpr const wchar_t* kComponentDataVar = L"qeNcomponentData";
    static constexpr const wchar_t* kReactorDictKey = L"QenUtBlockRefReactorDictEintrag";

    // Empty, component-data version 1.
    qenDbConnectedBlockRef();
    // Wraps the open reference: reads its connections (writing the initial data first when it
    // has none and no reactor yet) and adds the "SWP" end at the insertion point.
    explicit qenDbConnectedBlockRef(AcDbBlockReference* blockRef);
    ~qenDbConnectedBlockRef() override;
    qenDbConnectedBlockRef(const qenDbConnectedBlockRef&) = delete;
    qenDbConnectedBlockRef& operator=(const qenDbConnectedBlockRef&) = delete;

    // Binds the wrapper to the reference of the id (opened for read, erased allowed) and reads
    // its component data and connections: 0, or 3 when the id is no block reference or no
    // connection was read.
    static int attachToBlockReference(qenDbConnectedBlockRef* wrapper, const AcDbObjectId& id);

    // The reference upgraded to write (true) or downgraded to read.
    AcDbBlockReference* getBlockRefPointer(bool forWrite);
    // The reference's handle, hexadecimal (empty when not bound by id).
    const CString& blockRefHandleText() const { return m_handleText; }
    bool connectionsLoaded() const { return m_connectionsLoaded; }
    bool componentDataChanged() const { return m_componentDataChanged; }

    const CString& getMMDKzl() const { return m_mmdKzl; }
    const CString& getKatalogKzl() const { return m_katalogKzl; }
    const CString& getArtikelnummer() const { return m_artikelnummer; }
    const CString& getKurzText() const { return m_kurzText; }

    // ---- host operations the wrapper does not serve: eNotApplicable (null, false, nothing)
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    AcRxObject* clone() const override;
    Acad::ErrorStatus setOwnerId(AcDbObjectId ownerId) override;
    Acad::ErrorStatus setColorIndex(std::uint16_t colorIndex, bool doSubents = true) override;
    Acad::ErrorStatus setTransparency(const AcCmTransparency& transparency, bool doSubents = true) override;
    Acad::ErrorStatus setLinetype(const ACHAR* linetypeName, bool doSubents = true) override;
    Acad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true) override;
    void dragStatus(AcDb::DragStat status) override;

    // ---- forwarded to the reference
    resbuf* xData(const ACHAR* regappName = nullptr) const override;
    Acad::ErrorStatus setXData(const resbuf* xdata) override;
    Acad::ErrorStatus setLinetype(AcDbObjectId linetypeId, bool doSubents = true) override;
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight, bool doSubents = true) override;
    // The block transform.
    void getEcs(AcGeMatrix3d& retVal) const override;
    // The host's slots (no defaults: shorter calls take the own slots below).
    Acad::ErrorStatus setLayer(const ACHAR* layerName, bool doSubents, bool allowHiddenLayer) override;
    Acad::ErrorStatus setLayer(AcDbObjectId layerId, bool doSubents, bool allowHiddenLayer) override;

    // ---- base entity
    // Closes the reference (writing the connection data when it was modified, the extended
    // data when system values changed, the component data when it changed) and deletes the
    // wrapper; eOk.
    Acad::ErrorStatus virtualClose() override;
    Acad::ErrorStatus virtualErase(bool erasing = true) override;
    Acad::ErrorStatus virtualUpgradeOpen() override;
    Acad::ErrorStatus virtualDowngradeOpen() override;

    // ---- connected entity
    int getAnschlussCount(bool withOpenings) const override;
    QenAnschluss* getAnschluss(int index) const override;
    // 1: the reference is stretched as a whole.
    int isPointObject() const override;
    // The positions of ends 0 and 1.
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    double length() const override;
    // Stores the int and marks the component data changed.
    void setAuxInt(int value) override;

    // ---- own protocol, in slot order
    virtual int blockRefSpare1();
    virtual int blockRefSpare2();
    virtual int blockRefSpare3();
    virtual int blockRefSpare4();
    virtual int blockRefSpare5();
    virtual int blockRefSpare6();
    virtual int blockRefSpare7();
    virtual int blockRefSpare8();
    virtual int blockRefSpare9();
    virtual int blockRefSpare10();
    // Forwarders to the reference (null id, null, nothing, 0 ... without one).
    virtual AcDbObjectId objectId() const;
    virtual void getAcDbHandle(AcDbHandle& handle) const;
    virtual AcDbDatabase* database() const;
    virtual void assertReadEnabled() const;
    virtual void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
    virtual void assertNotifyEnabled() const;
    virtual const ACHAR* layer() const;
    virtual AcDbObjectId layerId() const;
    // Own slots; hidden layers are not allowed.
    virtual Acad::ErrorStatus setLayer(const ACHAR* layerName, bool doSubents = true);
    virtual Acad::ErrorStatus setLayer(AcDbObjectId layerId, bool doSubents = true);
    using qenDbConnectedObject::setPropertiesFrom;
    virtual Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* entity, bool doSubents = true);
    virtual Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    virtual Acad::ErrorStatus setRotation(double angle);
    virtual Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
    virtual double rotation() const;
    virtual AcGePoint3d position() const;
    virtual AcGeScale3d scaleFactors() const;
    virtual AcGeMatrix3d blockTransform() const;
    virtual bool hasPersistentReactor(AcDbObjectId reactorId) const;
    virtual const AcDbVoidPtrArray* reactors() const;
    // Fixed answers.
    virtual AcDbObjectId blockRefNullId() const;
    virtual Acad::ErrorStatus blockRefNotApplicable1();
    virtual Acad::ErrorStatus blockRefNotApplicable2();
    virtual Acad::ErrorStatus blockRefNotApplicable3();
    virtual Acad::ErrorStatus blockRefNotApplicable4();
    virtual Acad::ErrorStatus blockRefNotApplicable5();
    virtual void blockRefNothing1();
    virtual void blockRefNothing2();
    virtual void blockRefNothing3();
    virtual AcCmColor blockRefDefaultColor() const;
    virtual double blockRefZero() const;
    virtual int blockRefZeroInt() const;
    virtual double blockRefOne() const;
    // -3: the reference itself counts as permanently occupied.
    virtual int ownConAnsNr() const;
    // As getAnschlussOn with the width rule, without the substitute width of 0.
    virtual QenAnschluss* getAnschlussNear(int& index, const AcGePoint3d& point, const AcGeVector3d& vector,
                                           bool onlyFree) const;
    // One free triple per connection entity of the definition: true when data was written; a
    // definition without connection entities removes "qeNconnectData".
    virtual bool writeInitialConnectData();
    // Writes each end's partner into the triple of its own connection entity.
    virtual void updateConnectData();
    // The reactor of the reference's database (made when missing) as the reference's
    // persistent reactor.
    virtual void attachReactor();
    // Assigns end index to target; true.
    virtual bool copyAnschluss(int index, QenAnschluss& target) const;
    virtual bool blockRefTrue() const;
    virtual void setMMDKzl(const CString& text);
    virtual void setKatalogKzl(const CString& text);
    virtual void setArtikelnummer(const CString& text);
    virtual void setKurzText(const CString& text);
    virtual CString blockRefEmptyText1() const;
    virtual CString blockRefEmptyText2() const;

protected:
    Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;
    Acad::ErrorStatus subCancel() override;
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& entity) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subSetVisibility(AcDb::Visibility visibility, bool doSubents) override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType, AcGePoint3dArray& points,
                                       AcGsMarker thisGsMarker, AcGsMarker otherGsMarker) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType, const AcGePlane& projPlane,
                                       AcGePoint3dArray& points, AcGsMarker thisGsMarker,
                                       AcGsMarker otherGsMarker) const override;
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;
    AcDbEntity* subSubentPtr(const AcDbFullSubentPath& id) const override;
    bool subCloneMeForDragging() override;
    void subList() const override;
    Acad::ErrorStatus subHighlight(const AcDbFullSubentPath& subId, bool highlightAll) const override;
    Acad::ErrorStatus subUnhighlight(const AcDbFullSubentPath& subId, bool highlightAll) const override;
    // Every end, then the reference.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

    // The component record (container protocol).
    bool read(RESBUFCLASS& chain) override;
    bool write(RESBUFCLASS& chain) const override;

private:
    // One connection end and where it came from.
    struct End {
        std::unique_ptr<QenAnschluss> anschluss;
        // The connection entity's handle; null for the "SWP" end.
        AcDbHandle source;
        // The end's triple in "qeNconnectData"; -1 for the "SWP" end.
        int triple = -1;
        // System values as read, to see what was set through the wrapper.
        double druck = -1.0;
        double wert2 = -1.0;
        double wert3 = -1.0;
    };

    void deleteAnschluesse();
    // 0, or 3 when no connection was read.
    int readConnectData();
    // 0, or 3 when no data could be written.
    int ensureConnectData();
    void addSwpEnd();
    // The system values of the ends in the extended data, when any changed since reading.
    void writeExtendedDataIfChanged();
    // Sets the chain as the reference's extended data (upgrade, set, downgrade).
    bool setRefXData(const resbuf* chain);

    AcDbObjectId m_blockRefId;
    AcDbBlockReference* m_blockRef = nullptr;
    CString m_handleText;
    bool m_connectionsLoaded = false;
    bool m_componentDataChanged = false;
    std::vector<End> m_ends;
    // The extended-data groups as read, per triple (kept for triples without an end).
    std::vector<std::vector<double>> m_extendedGroups;
    CString m_mmdKzl;
    CString m_katalogKzl;
    CString m_artikelnummer;
    CString m_kurzText;
};
