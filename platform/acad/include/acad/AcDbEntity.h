#pragma once
// The base of every object with graphics: general properties (layer, colour, linetype, line
// weight, visibility, material, transparency) and the entity protocol. Each public operation
// of the protocol asserts the open state and calls its sub-operation; classes override the
// sub-operations.
#include <acad/AcCmColor.h>
#include <acad/AcCmTransparency.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObject.h>
#include <acad/AcDbSubentId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3dArray.h>

#include <functional>
#include <string>
#include <vector>

class AcGiWorldDraw;
class AcGiViewportDraw;
class AcGiDrawableTraits;
class AcGePlane;

class ACAD_API AcDbEntity : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbEntity);
  ~AcDbEntity() override;

  // The block table record that owns the entity (its owner id).
  AcDbObjectId blockId() const;

  // Colour. A new entity is by layer.
  AcCmColor color() const;
  virtual Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
  std::uint16_t colorIndex() const;
  // 0 by block, 1..255, 256 by layer, 257 none; eInvalidInput otherwise.
  virtual Acad::ErrorStatus setColorIndex(std::uint16_t colorIndex, bool doSubents = true);
  AcCmEntityColor entityColor() const;

  AcCmTransparency transparency() const;
  virtual Acad::ErrorStatus setTransparency(const AcCmTransparency& transparency, bool doSubents = true);

  // Layer. Names are looked up in the layer table of the entity's database (the working
  // database for an entity outside one): eKeyNotFound when there is no such layer, eNoDatabase
  // without a database. An entity without a layer of its own lies on layer "0". The answered
  // name stays valid until the next call or the entity's deletion.
  const ACHAR* layer() const;
  AcDbObjectId layerId() const;
  virtual Acad::ErrorStatus setLayer(const ACHAR* layerName, bool doSubents = true, bool allowHiddenLayer = false);
  // eNullObjectId, eInvalidInput for an id that names no object, eWrongObjectType for one that
  // names no layer table record, eWrongDatabase for a layer of another database.
  virtual Acad::ErrorStatus setLayer(AcDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false);

  // Linetype, looked up as the layer; an entity without one is "ByLayer".
  const ACHAR* linetype() const;
  AcDbObjectId linetypeId() const;
  virtual Acad::ErrorStatus setLinetype(const ACHAR* linetypeName, bool doSubents = true);
  virtual Acad::ErrorStatus setLinetype(AcDbObjectId linetypeId, bool doSubents = true);
  double linetypeScale() const;
  // Above 0; eInvalidInput otherwise.
  virtual Acad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true);

  AcDb::Visibility visibility() const;
  virtual Acad::ErrorStatus setVisibility(AcDb::Visibility visibility, bool doSubents = true);

  AcDb::LineWeight lineWeight() const;
  // One of the standard weights or the three special values; eInvalidInput otherwise.
  virtual Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight, bool doSubents = true);

  // Render material: a null id means "ByLayer". By name through the material dictionary.
  AcDbObjectId materialId() const;
  const ACHAR* material() const;
  virtual Acad::ErrorStatus setMaterial(const ACHAR* materialName, bool doSubents = true);
  virtual Acad::ErrorStatus setMaterial(AcDbObjectId materialId, bool doSubents = true);

  // Copies layer, colour, transparency, linetype and its scale, line weight, visibility and
  // material. eNullEntityPointer; eWrongDatabase when both entities belong to different
  // databases.
  Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* entity, bool doSubents = true);

  // The database's current properties (current layer, linetype and its scale, material; colour
  // and line weight by layer), then subSetDatabaseDefaults. Null: the entity's database or else
  // the working database.
  void setDatabaseDefaults(AcDbDatabase* database = nullptr);
  virtual void subSetDatabaseDefaults(AcDbDatabase* database);

  // Marks the graphics as changed (and the object modified when setModified and open for
  // writing).
  void recordGraphicsModified(bool setModified = true);
  bool graphicsModified() const { return mGraphicsModified; }

  // Drawing. worldDraw answers false when the entity wants viewportDraw for each viewport.
  bool worldDraw(AcGiWorldDraw* mode);
  void viewportDraw(AcGiViewportDraw* mode);
  std::uint32_t setAttributes(AcGiDrawableTraits* traits);

  // Public operations of the protocol.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);
  Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& entity) const;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;
  // The new entities are appended to entitySet; the caller owns them.
  Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;
  void list() const;

  Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                  AcDbIntArray& geomIds) const;
  Acad::ErrorStatus getGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const AcGeVector3d& curViewDir, int bitflags) const;
  Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
  Acad::ErrorStatus moveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset, int bitflags);
  void gripStatus(AcDb::GripStat status);

  Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const;
  Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);

  Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
                                   const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                   AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const;
  Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark, const AcGePoint3d& pickPoint,
                                   const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                   AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds,
                                   const AcGeMatrix3d& insertionMat) const;

  Acad::ErrorStatus intersectWith(const AcDbEntity* entity, AcDb::Intersect intType, AcGePoint3dArray& points,
                                  AcGsMarker thisGsMarker = 0, AcGsMarker otherGsMarker = 0) const;
  Acad::ErrorStatus intersectWith(const AcDbEntity* entity, AcDb::Intersect intType, const AcGePlane& projPlane,
                                  AcGePoint3dArray& points, AcGsMarker thisGsMarker = 0,
                                  AcGsMarker otherGsMarker = 0) const;

  Acad::ErrorStatus getCompoundObjectTransform(AcGeMatrix3d& xMat) const;
  // The entity coordinate system; the base answers the identity.
  virtual void getEcs(AcGeMatrix3d& retVal) const;
  // Whether the entity lies in one plane, and that plane; the base is not planar: kNonPlanar
  // and eNotApplicable.
  virtual bool isPlanar() const { return false; }
  virtual Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const;
  // Drag notifications; the base ignores them.
  virtual void dragStatus(AcDb::DragStat status);
  // Highlighting of the entity or one of its sub-entities (the host's display keeps no
  // highlight state: the base answers eOk).
  Acad::ErrorStatus highlight(const AcDbFullSubentPath& subId = AcDbFullSubentPath(), bool highlightAll = false) const;
  Acad::ErrorStatus unhighlight(const AcDbFullSubentPath& subId = AcDbFullSubentPath(),
                                bool highlightAll = false) const;
  // A new entity for the sub-entity (the caller deletes it); the base has none.
  AcDbEntity* subentPtr(const AcDbFullSubentPath& id) const;
  // Whether the host may drag a clone instead of the entity; the base allows it.
  bool cloneMeForDragging();
  Acad::ErrorStatus getSubentPathsAtGsMarker(AcDb::SubentType type, AcGsMarker gsMark, const AcGePoint3d& pickPoint,
                                             const AcGeMatrix3d& viewXform, int& numPaths,
                                             AcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             AcDbObjectId* entAndInsertStack = nullptr) const;

  // Filing: the general properties, after the object's own fields.
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  AcDbEntity();

  // The host's default answers (each overridable):
  // world draw false (nothing drawn; viewport draw follows), viewport draw nothing;
  // setAttributes hands the general properties to the traits and answers 0, or the
  // invisible flag (16) for an invisible entity.
  virtual bool subWorldDraw(AcGiWorldDraw* mode);
  virtual void subViewportDraw(AcGiViewportDraw* mode);
  virtual std::uint32_t subSetAttributes(AcGiDrawableTraits* traits);
  // eNotApplicable.
  virtual Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform);
  // A clone transformed by transformBy; the clone is deleted when that fails.
  virtual Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& entity) const;
  // eInvalidExtents.
  virtual Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const;
  // Points form: eNotImplementedYet; grip-data form: eNotImplementedYet, so that the caller
  // falls back to the points form.
  virtual Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                             AcDbIntArray& geomIds) const;
  virtual Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                             const AcGeVector3d& curViewDir, int bitflags) const;
  // Both forms: eNotImplementedYet.
  virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
  virtual Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                                int bitflags);
  // Ignored.
  virtual void subGripStatus(AcDb::GripStat status);
  // The grip points (points form); moving them moves the grips.
  virtual Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const;
  virtual Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
  // First form: eOk without points. The insertion form calls the first form.
  virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                              const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                              const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray& geomIds) const;
  virtual Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                              const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                              const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray& geomIds, const AcGeMatrix3d& insertionMat) const;
  // eNotApplicable.
  virtual Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const;
  // Prints the class name, layer, handle, colour, linetype, its scale when not 1, line weight
  // and, when not visible, the visibility on the command line.
  virtual void subList() const;
  // Both forms: eNotImplementedYet, no points.
  virtual Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                             AcGePoint3dArray& points, AcGsMarker thisGsMarker,
                                             AcGsMarker otherGsMarker) const;
  virtual Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                             const AcGePlane& projPlane, AcGePoint3dArray& points,
                                             AcGsMarker thisGsMarker, AcGsMarker otherGsMarker) const;
  // eNotApplicable (the entity has no inner transform).
  virtual Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const;
  // eNotApplicable, no paths.
  virtual Acad::ErrorStatus subGetSubentPathsAtGsMarker(AcDb::SubentType type, AcGsMarker gsMark,
                                                        const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                                                        int& numPaths, AcDbFullSubentPath*& subentPaths,
                                                        int numInserts, AcDbObjectId* entAndInsertStack) const;
  // eOk.
  virtual Acad::ErrorStatus subHighlight(const AcDbFullSubentPath& subId, bool highlightAll) const;
  virtual Acad::ErrorStatus subUnhighlight(const AcDbFullSubentPath& subId, bool highlightAll) const;
  // Null.
  virtual AcDbEntity* subSubentPtr(const AcDbFullSubentPath& id) const;
  // True.
  virtual bool subCloneMeForDragging();
  // Stores the visibility.
  virtual Acad::ErrorStatus subSetVisibility(AcDb::Visibility visibility, bool doSubents);
  // The separately stored entities the entity owns (the attributes of a block reference):
  // the property setters called with doSubents pass the property on to them. None here.
  virtual void getSubentityIds(std::vector<AcDbObjectId>& ids) const;

private:
  AcDbDatabase* lookupDatabase() const;
  // Opens each owned entity for writing and applies the setter.
  void forSubentities(bool doSubents, const std::function<void(AcDbEntity*)>& apply);

  AcCmColor mColor;
  AcCmTransparency mTransparency;
  AcDbObjectId mLayerId;
  AcDbObjectId mLinetypeId;
  AcDbObjectId mMaterialId;
  double mLinetypeScale = 1.0;
  AcDb::LineWeight mLineWeight = AcDb::kLnWtByLayer;
  AcDb::Visibility mVisibility = AcDb::kVisible;
  bool mGraphicsModified = false;
  // Name caches behind layer(), linetype() and material().
  mutable std::wstring mLayerName;
  mutable std::wstring mLinetypeName;
  mutable std::wstring mMaterialName;
};
