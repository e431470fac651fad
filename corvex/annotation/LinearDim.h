#pragma once
// The builder of dimension entities (qenDbBemassung) from aligned-dimension descriptions: reads
// the current dimension style (CQenBemDict) and the view of a layout viewport or of a model
// viewport record, prepares the text style ("BEMSTILNAME") and the arrow blocks of the style's
// arrow kind, then creates the entity and adds it to model space. A temporary object of
// FromAlignedDim.
//
// Arrow blocks, made when missing (entities on layer "0", colour by block, line weight
// "LST_BEMASSUNG"): "QENBEM_PFEIL8" (a filled triangle pointing along +X to the origin, with a
// right "_R" and a middle "_M" block as it is directional), "QENBEM_KREIS8" (a circle),
// "QENBEM_STRICH8" (a tick); each with a left block "_L", the base mirrored in X.
#include "corvex/framework/CorvexExport.h"

#include "halvik/CDynDimUtil.h"

#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeVector3d.h>

class CORVEX_API LinearDim {
public:
    static constexpr const wchar_t* kArrowBlock = L"QENBEM_PFEIL8";
    static constexpr const wchar_t* kCircleBlock = L"QENBEM_KREIS8";
    static constexpr const wchar_t* kTickBlock = L"QENBEM_STRICH8";
    static constexpr const wchar_t* kTextStyleFont = L"qenRomans.shx";

    // Reads style, view and text style and makes the arrow blocks; 1 on success, 0 when there is
    // no current style or the text style cannot be made. A viewport id that is no layout
    // viewport is taken as a viewport table record (the model's view).
    int initParameter(const AcDbObjectId& viewportId);

    // A new dimension entity in model space for the description, its dimension line level
    // line spacings (3 scaled text heights) out along the offset; its id, or null on failure.
    static AcDbObjectId FromAlignedDim(CQenAlignedDim* dim, const AcDbObjectId& objectId,
                                       const AcDbObjectId& viewportId, int level, int shift, int factor);

    // The values initParameter found.
    double textHeight() const { return m_textHeight; }
    double arrowSize() const { return m_arrowSize; }
    double scaleFactor() const { return m_scaleFactor; }
    double drawingUnit() const { return m_drawingUnit; }
    double lineSpacing() const { return m_lineSpacing; }
    const AcGeVector3d& viewDirection() const { return m_viewDir; }
    const AcGeVector3d& horizontalAxis() const { return m_xAxis; }
    const AcGePlane& viewPlane() const { return m_viewPlane; }
    AcDbObjectId paperViewportId() const { return m_viewportId; }
    bool frontClipOn() const { return m_frontClip; }
    bool backClipOn() const { return m_backClip; }
    double frontClipDistance() const { return m_frontClipDistance; }
    double backClipDistance() const { return m_backClipDistance; }
    double widthFactor() const { return m_widthFactor; }
    double obliquingAngle() const { return m_oblique; }
    AcDbObjectId textStyleId() const { return m_textStyleId; }
    AcDbObjectId styleId() const { return m_styleId; }
    bool isDirectional() const { return m_directional; }
    AcDbObjectId leftArrowId() const { return m_leftArrow; }
    AcDbObjectId rightArrowId() const { return m_rightArrow; }
    AcDbObjectId middleArrowId() const { return m_middleArrow; }

private:
    // Finds or makes the text style; false when it cannot be made.
    bool prepareTextStyle(AcDbDatabase* db);
    // Finds or makes the arrow blocks of the kind; false when one cannot be made.
    bool prepareArrowBlocks(AcDbDatabase* db);

    int m_extLineColor = 256;
    int m_dimLineColor = 256;
    int m_arrowColor = 256;
    int m_textColor = 256;
    double m_textHeight = 0.0;
    double m_widthFactor = 0.8;
    double m_oblique = 0.0;
    double m_arrowSize = 0.0;
    double m_rounding = 0.0;
    int m_decimals = 0;
    double m_drawingScale = 1.0;
    double m_drawingUnit = 1.0;
    double m_scaleFactor = 1.0;
    AcGeVector3d m_viewDir = AcGeVector3d::kZAxis;
    AcGeVector3d m_xAxis = AcGeVector3d::kXAxis;
    AcDbObjectId m_viewportId;
    AcGePlane m_viewPlane;
    bool m_frontClip = false;
    bool m_backClip = false;
    double m_frontClipDistance = 0.0;
    double m_backClipDistance = 0.0;
    double m_overshoot = 0.0;
    double m_extLineLength = 0.0;
    double m_textDistance = 0.0;
    double m_lineSpacing = 0.0;
    int m_arrowKind = 0;
    int m_mmMode = 0;
    AcDbObjectId m_textStyleId;
    AcDbObjectId m_styleId;
    bool m_directional = false;
    AcDbObjectId m_leftArrow;
    AcDbObjectId m_rightArrow;
    AcDbObjectId m_middleArrow;
    AcDb::LineWeight m_lineWeight = AcDb::kLnWt000;
};
