#pragma once
// The drawing entity with which the 3D graphics of a VDI 3805 product are built and edited: one
// VDI object (a parametric element: cuboid, cylinder, extruded or revolved contour, repetition,
// ...) placed by its local coordinate system, and a tree of child entities united with or cut out
// of its body.
//
// Children live only inside their parent: addChild clones the given entity out of the drawing,
// the parent owns and files them, and every read makes them anew. A child's id is the address of
// the child in memory (0 is the entity itself): unique while the entity is in memory, never filed.
// Children are placed in world coordinates like their parent and move with it.
//
// The body (the element's entities in local coordinates, the direct children's solids united or
// subtracted into the first one) and the local-to-world matrix are cached and rebuilt when marked
// stale. DWG record version 1: the VDI object's record, then every child's complete record. DXF
// files are refused (input 52 "dxfNotSupported", output status 1).
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdientities/CVdiObject.h"

#include <acad/AcArray.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGeMatrix3d.h>
#include <mfc/CMap.h>
#include <mfc/CStringList.h>
#include <win/WinTypes.h>

#include <memory>

class CORVEX_API qenDbVdiEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbVdiEntity);

    static constexpr int kRecordVersion = 1;
    // unsigned __int64
    using ChildId = ULONGLONG;
    using EntityNumbers = CMap<ULONGLONG, ULONGLONG, int, int>;
    using ColourNumbers = CMap<CString, const CString&, int, int>;

    // An element of type eInvalid, no parent, no children, both caches stale.
    qenDbVdiEntity();
    // Deletes the children and the cached body.
    ~qenDbVdiEntity() override;
    qenDbVdiEntity(const qenDbVdiEntity&) = delete;
    qenDbVdiEntity& operator=(const qenDbVdiEntity&) = delete;

    // A new element of the type from the ids (eInvalid when that cannot be made); true when
    // there is an element. The caches are not marked stale.
    bool createVdiObject(qenVdi::enType type, const AcArray<AcDbObjectId>& ids);

    // Takes the product entity id out of the drawing as a child of this entity (a definition of
    // the child type); false, with nothing else changed but the body marked stale, when this
    // entity is not in a drawing or the id does not open for writing as a product entity.
    bool addChild(const AcDbObjectId& id, qenVdi::enChildType childType);
    // Takes the descendant out of the tree and hands it to the caller, without parent; null when
    // the id is nowhere in the tree.
    qenDbVdiEntity* removeChild(ChildId childId);
    // The descendant of the id, searched level by level; 0 gives the entity itself.
    qenDbVdiEntity* getChild(ChildId childId);
    const qenDbVdiEntity* getConstChild(ChildId childId) const;
    // The ids of the direct children, in order.
    void getChildIds(AcArray<ChildId>& ids) const;
    // The id of this entity among its parent's children.
    ChildId childId() const { return reinterpret_cast<ChildId>(this); }
    const qenDbVdiEntity* parent() const { return m_parent; }

    qenVdi::enType getType() const;
    qenVdi::enUsageType getUsageType() const;
    void setUsageType(qenVdi::enUsageType usageType);
    // The element's name, or its type's when it has none.
    const CString& getDisplayName() const;
    void setDisplayName(const CString& name);

    // The nine raw texts: origin x, y, z, X axis x, y, z, Y axis x, y, z.
    void getLocalCoordSystem(CString& ox, CString& oy, CString& oz, CString& xx, CString& xy, CString& xz,
                             CString& yx, CString& yy, CString& yz) const;
    // Stores the texts; the direct children move with the frame (each with its subtree), the
    // parent's body becomes stale.
    void setLocalCoordSystem(const CString& ox, const CString& oy, const CString& oz, const CString& xx,
                             const CString& xy, const CString& xz, const CString& yx, const CString& yy,
                             const CString& yz);
    // The element's named values including its contour.
    void getObjValues(CArray<qenVdiValueParam>& values) const;
    // Hands the values to the element (a bad contour index throws the class library's
    // CInvalidArgException); the own and the parent's body become stale.
    void setObjValues(const CArray<qenVdiValueParam>& values);
    // Replaces text in the values or positions of the whole tree; nothing is marked stale.
    void replaceValues(const CString& find, const CString& replacement, bool inValues, bool inPosition);
    // After the variable maps changed: every frame and body of the tree becomes stale.
    void setEnvironmentVariablesChanged();

    // The 970 export of this entity and its tree: geometry and contour segment records into
    // geometry, 970.04 colour records into colours; entities already in entityNumbers are not
    // written again. Always true.
    bool getVdiStrings(int kind, CStringList& geometry, CStringList& colours, int evaluate,
                       EntityNumbers& entityNumbers, ColourNumbers& colourNumbers) const;

    // The record versions this class writes and first wrote.
    virtual int currentRecordVersion() const { return kRecordVersion; }
    virtual int firstRecordVersion() const { return kRecordVersion; }
    // The version of the last record read (0 when new).
    int recordVersion() const { return m_recordVersion; }

    // The element (read only) and its world placement.
    const CVdiObject& vdiObject() const { return *m_object; }
    const AcGeMatrix3d& coordSystem() const;
    // The body in local coordinates, rebuilt when stale (empty when the element builds none).
    const AcArray<AcDbEntity*>& graphics() const;

    AcGiDrawable::DrawableType drawableType() const override { return kGeometry; }
    std::uint32_t viewportDrawLogicalFlags(AcGiViewportDraw*) override { return 0; }
    // No highlighting of its own under the cursor.
    bool rolloverHit(std::uintptr_t, std::uintptr_t, bool) override { return false; }
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // Not planar: getPlane answers kNonPlanar and eNotApplicable.
    bool isPlanar() const override { return false; }
    Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const override;
    // The local-to-world matrix.
    void getEcs(AcGeMatrix3d& retVal) const override;

protected:
    // The host's flags and kDrawableIsCompoundObject.
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    // False: drawn per viewport.
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    // A top-level entity in the mode of its viewport ("VDI_VPORTCFG_<window>": drawn elements by
    // default, definitions in mode 10, the entity being edited opaque), translucent but for a
    // drawn element in mode 0; the descendant named by "VDI_VPORTCFG2_<window>" again in red.
    void subViewportDraw(AcGiViewportDraw* mode) override;
    using AcDbEntity::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds, const AcGeMatrix3d& insertionMat) const override;
    // The element's frame moves (a mirror, or an origin by formula or variable, leaves it), and
    // every direct child with it.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Copies of the body in world coordinates with the entity's material and colour.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;

private:

    qenDbVdiEntity* findChild(ChildId childId) const;
    // The descendant of the id, depth first.
    const qenDbVdiEntity* findDescendantDepthFirst(ChildId childId) const;
    void markGraphicsStale() const { m_graphicsStale = true; }
    void markParentGraphicsStale() const;
    // The direct children combined into the first solid of the fresh body.
    void combineChildren() const;
    void deleteChildren();
    // The mode of the viewport's drawing variables.
    void viewportMode(AcGiViewportDraw* mode, int& drawMode, int& fallback, bool& translucent, ChildId& highlight) const;

    int m_recordVersion = 0;
    std::unique_ptr<CVdiObject> m_object;
    qenDbVdiEntity* m_parent = nullptr;
    AcArray<qenDbVdiEntity*> m_children{0, 8};
    mutable AcArray<AcDbEntity*> m_graphics{0, 8};
    mutable AcGeMatrix3d m_coordSystem;
    mutable bool m_graphicsStale = true;
    mutable bool m_coordSystemStale = true;
};
