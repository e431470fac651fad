#pragma once
// The linear dimension of the annotation: a dimension line between two points with extension
// lines towards the two measured points, an arrow block at each end, the main text (the
// measured length in the style's format) above the line and a second text below it. set takes
// the look from a dimension style (CQenBemDictRecord) and keeps its own copies of the values.
// A dimension set up for a layout viewport is viewport-dependent: it shows in that viewport and
// in the viewports grouped with it. The texts are dragged by grips.
//
// DWG record version 2 (version 1 has no arrow size, which is then 1.0). A dimension read from
// a drawing file that depends on a lost viewport is erased once the drawing is read
// (qenFileReadChecks), never by an undo, copy or clone filer. A record that ends after the
// entity's fields (written by a build that did not interpret the class) reads as a new
// dimension. DXF: only the file filer is refused.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbEntity.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <cstdint>
#include <memory>

class AcDbText;
class AcGiCommonDraw;

class CORVEX_API qenDbBemassung : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(qenDbBemassung);

    static constexpr int kCurrentVersion = 2;

    qenDbBemassung();
    ~qenDbBemassung() override;

    // Sets the dimension up (see the source): geometry and ids always; the style's values only
    // when the style opens, the texts only when the text style opens too. shift moves the main
    // text along the line (in steps of the shift code); factor multiplies the style's
    // extension-line length.
    void set(const AcDbObjectId& viewportId, const AcGeVector3d& viewDir, const AcGeVector3d& viewXAxis,
             const AcDbObjectId& styleId, const double& scale, const double& unitFactor, const AcGePoint3d& start,
             const AcGePoint3d& end, const AcGeVector3d& normal, const AcGePoint3d& firstPoint,
             const AcGePoint3d& secondPoint, const AcDbObjectId& leftBlockId, const AcDbObjectId& rightBlockId,
             const AcDbObjectId& textStyleId, const CString& secondText, int shift, int factor);
    // Both strings; the texts take this entity's layer and are replaced by fresh copies.
    void setTexts(const CString& mainText, const CString& secondText);
    void getTexts(CString& mainText, CString& secondText) const;
    // The viewport when the dimension depends on one, else null.
    AcDbObjectId getDependendViewport() const;

    // The main text of a length: divided by the unit factor, rounded to a multiple of the
    // rounding step (unless it is 0), then millimetres with the decimals, or metres (from 1 m) and
    // centimetres with the digits past the first two (past the whole number for centimetres)
    // raised between "%%188" and "%%189".
    static CString measuredText(double length, double unitFactor, double rounding, int decimals, int mmMode);

    // The record version last read (0 after construction).
    int recordVersion() const;
    AcDbObjectId viewportId() const;
    bool isViewportDependent() const;
    double scale() const;
    double unitFactor() const;
    double arrowSize() const;
    int decimals() const;
    int mmMode() const;
    double rounding() const;
    int arrowColor() const;
    int extLineColor() const;
    int dimLineColor() const;
    double overshoot() const;
    double extLineLength() const;
    AcGePoint3d startPoint() const;
    AcGePoint3d endPoint() const;
    AcGeVector3d normal() const;
    AcGeVector3d direction() const;
    AcGePoint3d firstPoint() const;
    AcGePoint3d secondPoint() const;
    AcDbObjectId leftBlockId() const;
    AcDbObjectId rightBlockId() const;
    const AcDbText* mainText() const;
    const AcDbText* secondText() const;
    AcGeMatrix3d mainTextMatrix() const;
    AcGeMatrix3d secondTextMatrix() const;
    // The text-shift code the overshoot carries in its seventh decimal (0 for none).
    int shiftCode() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    using AcDbEntity::subGetGripPoints;
    using AcDbEntity::subMoveGripPointsAt;
    using AcDbEntity::subGetOsnapPoints;
    // The base flags with kDrawableRegenDraw.
    std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override;
    // Draws only for proxy graphics (then true).
    bool subWorldDraw(AcGiWorldDraw* mode) override;
    void subViewportDraw(AcGiViewportDraw* mode) override;
    // End points: the two ends and the far ends of the extension lines; mid point: the middle of
    // the dimension line.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    // Texts, points, scale and unit factor; normal and direction stay.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Three lines, the two arrow block references and the two texts.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    // "mainTextGrip", "subTextGrip" (with a second text) and "transGrip"; none seen edge-on.
    Acad::ErrorStatus subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                       const AcGeVector3d& curViewDir, int bitflags) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                          int bitflags) override;
    // Start and end point.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    // One index moves that end along the line and re-measures; more translate the dimension.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    // The owned data block, in record order.
    struct Data {
        AcDbObjectId viewportId;
        bool viewportDependent = true;
        double scale = 1.0;
        double arrowSize = 1.0;
        std::int16_t decimals = 0;
        std::int16_t mmMode = 0;
        double rounding = 0.0;
        double unitFactor = 1.0;
        std::uint16_t arrowColor = 0;
        std::uint16_t extLineColor = 0;
        std::uint16_t dimLineColor = 0;
        double overshoot = 0.0;
        double extLineLength = 0.0;
        std::unique_ptr<AcDbText> mainText;
        std::unique_ptr<AcDbText> secondText;
        AcGeMatrix3d mainMatrix;
        AcGeMatrix3d secondMatrix;
        AcDbObjectId leftBlock;
        AcDbObjectId rightBlock;
        bool spare = false;
        AcGePoint3d start;
        AcGePoint3d end;
        AcGeVector3d normal{0.0, 0.0, 0.0};
        AcGeVector3d direction{0.0, 0.0, 0.0};
        AcGePoint3d firstPoint;
        AcGePoint3d secondPoint;

        Data();
        ~Data();
    };

    // Unit vector start -> end (the X axis for coinciding points).
    AcGeVector3d lineDirection() const;
    // Unit normal x line direction, turned towards the first measured point.
    AcGeVector3d sideDirection() const;
    // The arrow block's placement at point (X along the line, Y = X x normal).
    AcGeMatrix3d arrowTransform(const AcGePoint3d& point) const;
    bool isDrawnIn(AcGiViewportDraw* mode) const;
    void drawInto(AcGiCommonDraw* mode) const;
    // Replaces each text by a fresh copy of itself.
    void renewTexts();
    void translate(const AcGeVector3d& offset);
    // Reads an AcDbText's fields, then its 16 matrix values.
    Acad::ErrorStatus readText(AcDbDwgFiler* filer, std::unique_ptr<AcDbText>& text, AcGeMatrix3d& matrix);
    static void eraseIfViewportLost(const AcDbObjectId& id);

    int m_version = 0;
    std::unique_ptr<Data> m_data;
};
