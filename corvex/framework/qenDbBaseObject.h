#pragma once
// The abstract base of every building-services entity: the catalogue record it was made from,
// its article strings, weight and component group kind, an alternative render material, named
// values of three types, a cache of display layers and the grip objects of a grip operation.
// Drawing, grips and object snaps go to the display representations of the entity's class
// (QenDispRepMgr) through a drawing stream; the entity keeps no cached geometry of its own.
//
// Objects reached through this protocol are closed with virtualClose, not with close, so that
// wrapping classes can redirect it. Host main thread only: the grip functions of the entity
// classes are kept process-wide.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenArbData.h"

#include "halvik/CDynDimUtil.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class AcDbIdMapping;
class CGripUtil;
class QenDesc;
class qenBauteildaten;
class qenCadAttDef;
class qenDbBaseObject;
class qenGeoCache;

// The parts of the component data that getBauteilDaten is asked for (a bit set).
enum enBtDataGetBits : int {
    eBtDataHead = 1,
    eBtDataMain = 2,
    eBtDataTexts = 4,
    eBtDataAll = 15,
};

// The grip functions an entity class registers for getBaseGripPoints and moveBaseGripPointsAt.
using qenBaseGripPointsFunc = Acad::ErrorStatus (*)(const qenDbBaseObject* entity, AcDbGripDataPtrArray& grips,
                                                    double curViewUnitSize, int gripSize,
                                                    const AcGeVector3d& curViewDir, int bitFlags);
using qenMoveBaseGripPointsFunc = Acad::ErrorStatus (*)(qenDbBaseObject* entity, const AcDbVoidPtrArray& gripAppData,
                                                        const AcGeVector3d& offset, int bitFlags);

class CORVEX_API qenDbBaseObject : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbBaseObject);

    static constexpr int kCurrentVersion = 5;
    // Each kind of named value holds at most this many entries (filed as 16-bit counts).
    static constexpr std::size_t kMaxNamedValues = 65535;

    ~qenDbBaseObject() override;

    // Host operations.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // Record version 5; versions 1 to 5 are read. A file filer carries neither the part
    // dictionary, the parts set nor the display layers: the first two come from the owners of the
    // part record. A version outside 1 to 5, and a part record that is a proxy, answer
    // eMakeMeProxy.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // DXF files are refused (output eNotImplementedYet, input eBadDxfSequence "dxfNotSupported");
    // other filers carry the host fields, the subclass marker and the version.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    using AcDbEntity::setMaterial;
    // Sets the alternative material (see setMaterial_bool).
    Acad::ErrorStatus setMaterial(AcDbObjectId materialId, bool doSubents = true) override;
    // Ignored.
    void dragStatus(AcDb::DragStat status) override;

    // Own protocol, in slot order.
    virtual int CurrentVersion() const;
    virtual int BirthVersion() const;
    virtual int existsVirtualCmd(const wchar_t* command) const;
    // Sets output to null; 0.
    virtual int doVirtualCmd(const wchar_t* command, void* input, void*& output);
    virtual int getArbitraryData(qenArbData::enWhat what, void* data) const;
    virtual int setArbitraryData(qenArbData::enWhat what, void* data);
    virtual int spareHook1();
    // No dimensions: the angular list is emptied; 0.
    virtual int getInstallationPlanDimensions(CQenAlignedDimArray& aligned, CQenAngleDimArray& angles) const;
    virtual int spareHook2();
    virtual int spareHook3();
    virtual int spareHook4();
    virtual int spareHook5();
    virtual Acad::ErrorStatus virtualClose();
    virtual Acad::ErrorStatus virtualErase(bool erasing = true);
    virtual Acad::ErrorStatus virtualUpgradeOpen();
    virtual Acad::ErrorStatus virtualDowngradeOpen();
    // The grip-point function registered for the entity's class; eNotHandled without one.
    virtual Acad::ErrorStatus getBaseGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                                const AcGeVector3d& curViewDir, int bitFlags) const;
    // The grip-move function registered for the entity's class; eNotHandled without one.
    virtual Acad::ErrorStatus moveBaseGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                                   int bitFlags);
    virtual CString getName() const;
    // The list lines of the entity (open for read): its kind, manufacturer, article number,
    // short text and position number.
    virtual void summaryInfo(QenDesc* desc) const;
    // Colour, layer and linetype (when not null) and line weight, with sub-entities.
    virtual void setProperties(const AcCmColor& color, AcDbObjectId layerId, AcDbObjectId linetypeId,
                               AcDb::LineWeight lineWeight);
    // The host entity properties of the other entity; eNullEntityPointer for null and the host's
    // answer otherwise.
    virtual Acad::ErrorStatus setPropertiesFrom(const qenDbBaseObject* other);
    virtual int applyPartRecord(AcDbObjectId partRecordId);
    // A new component record the caller deletes; null in the base.
    virtual qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const;
    virtual CString getMMDKuerzel() const;
    virtual CString getCatalogKuerzel() const;
    virtual CString getArtikelNummer() const;
    virtual CString getHerstellerName() const;
    virtual CString getKurztext() const;
    virtual double getGewicht() const;
    // A new entity the caller owns; null in the base.
    virtual AcDbEntity* createBodySolid();
    // The entity's formatted number in the numbering scope of the suffix; empty without one.
    virtual CString getPositionsNummerFor(const CString& scopeSuffix) const;

protected:
    // The attribute manager asks for the two below.
    friend class qenCadAttMan;
    // Appends the entity's attribute definitions (never clears the list); answers 1.
    virtual int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const;
    virtual CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId);

public:
    using AcDbEntity::setPropertiesFrom;

    // The bodies of the host overrides of the same names.
    Acad::ErrorStatus subDeepClone_bool(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                        bool isPrimary) const;
    bool subWorldDraw_bool(AcGiWorldDraw* mode);
    // The alternative material becomes the id, or null when the id opens as the material
    // "ByLayer" (any case); eOk. doSubents has no effect.
    Acad::ErrorStatus setMaterial_bool(AcDbObjectId materialId, bool doSubents);

    // Catalogue references. The dictionary and parts-set ids are filled from the owners of the
    // part record when still null.
    const AcDbObjectId& getPartRecId() const;
    const AcDbObjectId& getPartDictId() const;
    const AcDbObjectId& getPartsSetId() const;

    int getBauteilGruppenTyp() const;
    void setBauteilGruppenTyp(int groupKind);
    void setMMDKuerzel(const CString& text);
    void setCatalogKuerzel(const CString& text);
    void setHerstellerName(const CString& text);
    void setArtikelNummer(const CString& text);
    void setKurztext(const CString& text);
    void setGewicht(double weight);

    AcDbObjectId getAltMatId() const;
    AcCmColor getAltMatColor() const;
    void setAltMatId(AcDbObjectId materialId);

    // Drawing units per millimetre of the object.
    double objZeinh() const;
    void setObjZeinh(double zeinh);

    // Named values, one list per type; keys compare exactly (case matters).
    bool getNamedData(const CString& key, int& value) const;
    bool getNamedData(const CString& key, double& value) const;
    bool getNamedData(const CString& key, CString& value) const;
    // Replaces the value of the key in the list of that type, else appends it. False (nothing
    // changed) when the key is new and the list already holds kMaxNamedValues entries.
    bool setNamedData(const CString& key, const CString& value);
    bool setNamedData(const CString& key, double value);
    bool setNamedData(const CString& key, int value);

    // The layer that shows the entity's representation of that key: the layer the layer key
    // composes from the entity's layer with the component of that key (created when missing),
    // else the entity's own layer. Kept per layer and key.
    AcDbObjectId getDispLayerFor(const CString& dispRepKey) const;

    // The object's cache of that representation class under the key (display mode, key1, view,
    // key2): kept per class, reset when the key changed since it was last asked. Discarded with
    // the object, never copied with it.
    qenGeoCache* getGeoCacheFor(const AcRxClass* dispRepClass, int displayMode, int key1,
                                const AcGeVector3d& viewVector, int key2) const;
    void resetAllGeoCaches();
    void transformAllGeoCaches(const AcGeMatrix3d& xform);

    // A new grip object for the entity's id, deleted when the host drops the grips.
    CGripUtil* createGrip(const CString& gripName);
    // Takes the grip object; it is deleted when the host drops the grips.
    void rememberGripForDeletion(CGripUtil* grip);

    // The grip functions of an entity class (a later registration replaces the earlier one).
    static void AddFuncGetBaseGripPoints(AcRxClass* entityClass, qenBaseGripPointsFunc function);
    static void AddFuncMoveBaseGripPointsAt(AcRxClass* entityClass, qenMoveBaseGripPointsFunc function);

    // The record version last read (0 in a new entity).
    int filedVersion() const;

protected:
    qenDbBaseObject();

    // For the derived classes that take a catalogue record: the dictionary and parts-set ids are
    // found again from the new record.
    void setPartRecId(AcDbObjectId partRecordId);

    bool subWorldDraw(AcGiWorldDraw* mode) override;
    void subViewportDraw(AcGiViewportDraw* mode) override;
    Acad::ErrorStatus subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                   bool isPrimary = true) const override;
    void subList() const override;
    using AcDbEntity::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    using AcDbEntity::subGetGripPoints;
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                       const AcGeVector3d& curViewDir, int bitflags) const override;
    using AcDbEntity::subMoveGripPointsAt;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                          int bitflags) override;
    void subGripStatus(AcDb::GripStat status) override;

private:
    struct NamedData;
    using GeoCacheMap = std::map<const void*, std::unique_ptr<qenGeoCache>>;

    int m_filedVersion = 0;
    AcDbObjectId m_partRecId;
    mutable AcDbObjectId m_partDictId;
    mutable AcDbObjectId m_partsSetId;
    int m_bauteilGruppenTyp = -1;
    CString m_mmdKuerzel;
    CString m_catalogKuerzel;
    CString m_herstellerName;
    CString m_artikelNummer;
    CString m_kurztext;
    double m_gewicht = 0.0;
    AcCmColor m_altMatColor;
    AcDbObjectId m_altMatId;
    std::unique_ptr<NamedData> m_named;
    GeoCacheMap m_geoCaches;
    mutable GeoCacheMap m_geoCachesByView;
};
