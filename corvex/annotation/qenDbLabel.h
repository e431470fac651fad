#pragma once
// A label: the texts of one component shown beside it through an ordinary block of the drawing
// (the label block). Lines, circles, hatches, wipeouts and points of the block are drawn as they
// are; its texts, multi-line texts, dimension texts and attribute definitions are templates
// (qenLabelTemplate) filled from the label's variables. The block is placed at the position
// with the X and Y directions (the length of X is the label's scale, times the extra scale); a
// pointer may run from the block's outline to the aim point with an end glyph. A label may
// belong to one layout viewport, and follows its component when it moves (updatePosition).
//
// The filled texts (the content) are derived: built at the first draw after they were cleared
// (construction, setVar, resetAttributes, erase, every DWG read). A label read from a drawing
// file whose viewport is lost is erased once the drawing is read (never by an undo, copy or
// clone filer). Labels are made and kept up to date by qenLabelManager.
#include "corvex/annotation/qenLabelTemplate.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbEntity.h>
#include <acad/AcDbHandle.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <vector>

class AcDbBlockTableRecord;
class AcGiCommonDraw;
class AcDbMText;
class AcDbText;
class qenCadAttDef;

class CORVEX_API qenDbLabel : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbLabel);

    enum Flags {
        kShowPointer = 1,      // the pointer is drawn
        kFollowComponent = 4,  // position and directions follow the component
        kKeepOwnPlane = 8,     // a followed X direction stays in the label's plane
    };
    enum GlyphKind {
        kNoGlyph = 0,
        kFilledArrow = 1,
        kArrow = 2,
        kFilledCircle = 3,
        kCircle = 4,
        kFilledSquare = 5,
        kSquare = 6,
        kTick = 7,
    };
    static constexpr int kCurrentVersion = 6;

    // The placement plane of a component: origin and two axes.
    struct ReferencePlane {
        AcGePoint3d origin;
        AcGeVector3d uAxis = AcGeVector3d::kXAxis;
        AcGeVector3d vAxis = AcGeVector3d::kYAxis;
        bool isEqualTo(const ReferencePlane& other) const;
    };

    qenDbLabel();
    ~qenDbLabel() override;

    // The own virtual operations: the first two answer the record version, the others are kept
    // for derived classes and answer 0.
    virtual int getCurrentVersion() const;
    virtual int getFileVersion() const;
    virtual int reservedVirtual1();
    virtual int reservedVirtual2();
    virtual int reservedVirtual3();
    virtual int reservedVirtual4();
    virtual int reservedVirtual5();
    virtual int reservedVirtual6();
    virtual int reservedVirtual7();
    virtual int reservedVirtual8();
    virtual int reservedVirtual9();
    virtual int reservedVirtual10();

    // The version the last DWG or DXF input found (0 after construction).
    int recordVersion() const;

    void setPosition(const AcGePoint3d& aimPoint, const AcGePoint3d& position, const AcGeVector3d& xDir,
                     const AcGeVector3d& yDir);
    // Copies the four values out and answers the flags.
    int getLabelGeometrics(AcGePoint3d& aimPoint, AcGePoint3d& position, AcGeVector3d& xDir, AcGeVector3d& yDir) const;
    // The component (in xref form when its database is an external reference's) and the
    // viewport; the transform and the reference plane are taken from them. An id that is no
    // viewport leaves the label's viewport as it is (the transform becomes the identity).
    void setReferences(const AcDbObjectId& componentId, const AcDbObjectId& viewportId);
    void setViewportDependency(const AcDbObjectId& viewportId);
    // The viewport when the label depends on one, else null.
    AcDbObjectId getDependendViewport() const;
    AcDbObjectId viewportId() const;
    bool isViewportDependent() const;
    // The component's id: the local id, or for an xref reference the entity of that handle in
    // the loaded xref drawing (null when it is not loaded).
    AcDbObjectId componentId() const;
    // The id as filed: the local id or the xref block.
    AcDbObjectId componentReferenceId() const;
    bool isXrefReference() const;
    AcDbHandle componentHandle() const;

    // Sets the label block; a block whose name holds "_XX" takes the extra scale from the drawing
    // variable "LABEL_HOEHE".
    void setLabelBlock(const AcDbObjectId& blockId);
    AcDbObjectId labelBlockId() const;

    // Sets the variable and clears the content.
    void setVar(const CString& name, const CString& value);
    const qenLabelVariables& variables() const;
    // Deletes the content; true.
    bool resetAttributes();
    void setDataIndex(int index);
    int getDataIndex() const;
    void setExtraScale(double scale);
    double extraScale() const;
    void setFlags(int flags);
    int flags() const;
    void setGlyph(int kind, double sizeFactor);
    int glyphKind() const;
    double glyphSizeFactor() const;
    ReferencePlane referencePlane() const;
    AcGeMatrix3d viewportTransform() const;
    // The content texts (built when the draw needs them).
    int contentTextCount() const;
    int contentMTextCount() const;
    const AcDbText* contentText(int index) const;
    const AcDbMText* contentMText(int index) const;
    // Builds the content from the block now (as the first draw does); whether a text came of it.
    bool buildContent() const;

    // Follows the component (see the source); force 0 does nothing while its plane is unchanged.
    void updatePosition(int force);
    // Recomputes and stores the reference plane only (write-opening only when it changed).
    void refreshReferencePlane();
    // The placement plane of a component entity.
    static ReferencePlane referencePlaneOf(const AcDbEntity* component);

    // Whether the block resolves one of the variables (or, when static texts are accepted, holds
    // a text without placeholders).
    bool checkLabelBlock(bool acceptStatic) const;

    // "BLOCK_NAME" with the label block's name.
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const;

    // The template text expanded from the variables and the component's attributes.
    qenLabelTemplate::Result expand(const CString& text, bool directLookup) const;

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    using AcDbEntity::subGetGripPoints;
    using AcDbEntity::subMoveGripPointsAt;
    using AcDbEntity::subGetOsnapPoints;
    // Reports an edited label to the label manager.
    Acad::ErrorStatus subClose() override;
    // Erasing clears the content.
    Acad::ErrorStatus subErase(bool erasing) override;
    // Draws only for proxy graphics (then true).
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    void subViewportDraw(AcGiViewportDraw* mode) override;
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    void subList() const override;
    // End point and insertion: aim point and position.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // One block reference to a new anonymous block.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    // "labelGrip" at the position, "pointerGrip" at the aim point.
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                       const AcGeVector3d& curViewDir, int bitflags) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                          int bitflags) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    struct Content {
        std::vector<AcDbText*> texts;
        std::vector<AcDbMText*> mtexts;
        bool viewportDependent = false;
        int dataIndex = -1;
        double extraScale = 1.0;
    };
    // What drawing and exploding gather from the block.
    struct BlockGeometry;

    void writeEnable();
    void clearContent() const;
    // T: world axes onto the position with X, Y and |X| times the unit normal, all times the
    // extra scale.
    AcGeMatrix3d blockTransform() const;
    // The unit normal X x Y (the Z axis for parallel directions).
    AcGeVector3d unitNormal() const;
    // The attach point of the pointer (the origin when there is none).
    static AcGePoint3d attachPoint(const BlockGeometry& geometry, const AcGeMatrix3d& toWorld,
                                   const AcGePoint3d& aimPoint);
    bool isDrawnIn(AcGiViewportDraw* mode) const;
    // Block, content and pointer (the viewport checks left to the caller).
    void drawInto(AcGiCommonDraw* mode) const;
    void drawPointer(AcGiCommonDraw* mode, const AcGePoint3d& attach) const;
    void readOldOwnedObjects(AcDbDwgFiler* filer);
    // A single-line text from an attribute definition and its text.
    static AcDbText* textFromAttributeDefinition(const class AcDbAttributeDefinition* definition, const CString& text,
                                                 AcDbDatabase* db);
    AcDbObjectId resolvedComponent() const;
    // Queues the label for the check of its viewport once the drawing is read
    // (qenLostViewportChecks); the check erases the label of that id when its viewport is lost.
    void noteForViewportCheck() const;
    static void eraseIfViewportLost(const AcDbObjectId& id);

    int m_version = 0;
    AcDbObjectId m_component;
    AcDbHandle m_componentHandle;
    bool m_xref = false;
    AcDbObjectId m_viewport;
    AcDbObjectId m_block;
    qenLabelVariables m_vars;
    AcGePoint3d m_aimPoint;
    AcGePoint3d m_position;
    AcGeVector3d m_xDir = AcGeVector3d::kXAxis;
    AcGeVector3d m_yDir = AcGeVector3d::kYAxis;
    ReferencePlane m_plane;
    AcGeMatrix3d m_viewportTransform;
    int m_flags = kShowPointer;
    int m_glyph = kNoGlyph;
    double m_glyphSize = 1.8;
    mutable Content m_content;
    // Set by the label's own write-opens, reported and cleared at close.
    bool m_modified = false;
};
