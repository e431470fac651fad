/*
 * Stores a linear dimension as an entity: its line, two texts with their placement, and the style
 * values copied in when it is set. set fills the Data block from the given geometry and a style
 * record, and measuredText turns the length into the text shown. Later moves, stretches and grip
 * edits work on the stored points and on the two text matrices. The filing methods write and read
 * Data in one fixed order, and a DWG read builds a new Data that replaces the old one only once it
 * has succeeded.
 */
#include "corvex/annotation/qenDbBemassung.h"

#include "corvex/annotation/CQenBemDictRecord.h"
#include "corvex/annotation/qenFileReadChecks.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CGripUtil.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbText.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGiDrawable.h>
#include <halcore/StringFormat.h>

#include <cmath>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbBemassung, AcDbEntity, L"QENDBBEMASSUNG", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbBemassung, AcDbEntity, hCorvexInstance);

namespace {

// Serves twice in measuredText: a rounding step below it means no rounding, and a length this
// close to one metre counts as a full metre.
constexpr double kRoundingEpsilon = 1e-10;
// Size of one step of the shift code that set adds to the overshoot and shiftCode reads back. It
// is small enough to leave the overshoot practically unchanged.
constexpr double kShiftUnit = 1e-7;
// Below this the view and the horizontal axis are taken as perpendicular to the side vector.
constexpr double kAxisTolerance = 0.15;
// Grips are left out when the view looks at the dimension plane's edge.
constexpr double kEdgeOnTolerance = 0.1;

// A zero vector has no direction to normalise, so the caller names the one to use instead. This
// covers dimensions whose start and end coincide.
AcGeVector3d unitOr(const AcGeVector3d& v, const AcGeVector3d& fallback)
{
    return v.isZeroLength() ? fallback : v.normal();
}

// Fractional digits of a formatted number: whole part and digits after the first ".".
void splitNumber(const CString& text, CString& whole, CString& fraction)
{
    whole = substr(text, 0, L'.');
    fraction = substr(text, 1, L'.');
}

// An empty string also counts as all zero, so a number formatted without decimals is treated like
// one whose decimals are all 0.
bool allZero(const CString& digits)
{
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] != L'0')
            return false;
    return true;
}

// Files 16 values row by row; the loop in readText has to run in the same order.
void writeMatrix(AcDbDwgFiler* filer, const AcGeMatrix3d& matrix)
{
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned column = 0; column < 4; ++column)
            filer->writeDouble(matrix(row, column));
}

}  // namespace

// Both texts exist from the start, because the getters, the grips and the filing use them without
// a null check.
qenDbBemassung::Data::Data() : mainText(std::make_unique<AcDbText>()), secondText(std::make_unique<AcDbText>()) {}
// Defined here, where AcDbText is a complete type, as destroying the two owning pointers requires.
qenDbBemassung::Data::~Data() = default;

qenDbBemassung::qenDbBemassung() : m_data(std::make_unique<Data>()) {}

qenDbBemassung::~qenDbBemassung() = default;

// ---- set-up -----------------------------------------------------------------------------------

void qenDbBemassung::set(const AcDbObjectId& viewportId, const AcGeVector3d& viewDir, const AcGeVector3d& viewXAxis,
                         const AcDbObjectId& styleId, const double& scale, const double& unitFactor,
                         const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& normal,
                         const AcGePoint3d& firstPoint, const AcGePoint3d& secondPoint,
                         const AcDbObjectId& leftBlockId, const AcDbObjectId& rightBlockId,
                         const AcDbObjectId& textStyleId, const CString& secondText, int shift, int factor)
{
    assertWriteEnabled();
    Data& d = *m_data;
    d.viewportId = viewportId;
    // Dependence on a viewport follows from the id alone: a null id makes the dimension
    // independent.
    d.viewportDependent = !viewportId.isNull();
    d.scale = scale;
    d.unitFactor = unitFactor;
    d.start = start;
    d.end = end;
    d.normal = normal;
    d.firstPoint = firstPoint;
    d.secondPoint = secondPoint;
    d.leftBlock = leftBlockId;
    d.rightBlock = rightBlockId;

    // Geometry, scale and blocks are already stored at this point. If the style cannot be opened,
    // they stay, and the style values and texts keep their former state.
    CQenBemDictRecord* style = nullptr;
    if (acdbOpenObject(style, styleId, AcDb::kForRead) != Acad::eOk)
        return;
    // The style's size times the 1.0 of a new dimension, also when the dimension is set again.
    d.arrowSize = style->arrowSize();
    d.arrowColor = static_cast<std::uint16_t>(style->arrowColor());
    d.extLineColor = static_cast<std::uint16_t>(style->extLineColor());
    d.dimLineColor = static_cast<std::uint16_t>(style->dimLineColor());
    // Assigned afresh on each call, so a shift code added further down never piles up over several
    // calls.
    d.overshoot = style->overshoot();
    d.extLineLength = factor * style->extLineLength();
    d.decimals = static_cast<std::int16_t>(style->decimals());
    d.mmMode = static_cast<std::int16_t>(style->mmMode());
    d.rounding = style->rounding();
    // The text values are kept in locals, so the style can be closed before the text style is
    // opened.
    const double textHeight = style->textHeight();
    const double textDistance = style->textDistance();
    const int textColor = style->textColor();
    style->close();

    // Two directions are kept apart from here on: lineDir runs from start to end, while
    // d.direction may be turned round to make the text readable.
    const AcGeVector3d lineDir = lineDirection();
    d.direction = lineDir;
    // For a normal of Z and a line along X the side is Y. A normal parallel to the line gives a
    // zero product and falls back to Y.
    AcGeVector3d side = unitOr(normal.crossProduct(lineDir), AcGeVector3d::kYAxis);
    // The side in which the text's upper edge points should not run against the view's X axis.
    if (side.dotProduct(viewXAxis) < 0.0)
        side = -side;
    // Near a right angle, within about 9 degrees, the sign of the product above says little. Here
    // the side is chosen so that it points up in the view: with X as view axis and Z as view
    // direction, a side of -Y gives -Z and is turned to Y.
    if (std::fabs(side.dotProduct(viewXAxis)) < kAxisTolerance && viewXAxis.crossProduct(side).dotProduct(viewDir) < 0.0)
        side = -side;
    // Direction and side must form a right-handed pair as seen in the view, or the text would
    // appear mirrored. For a line drawn from right to left, the direction -X and the corrected
    // side Y give -Z, so the direction becomes X and the text reads from left to right.
    if (d.direction.crossProduct(side).dotProduct(viewDir) < 0.0)
        d.direction = -d.direction;

    AcDbTextStyleTableRecord* textStyle = nullptr;
    if (acdbOpenObject(textStyle, textStyleId, AcDb::kForRead) != Acad::eOk)
        return;
    const double widthFactor = textStyle->xScale();
    const double oblique = textStyle->obliquingAngle();
    textStyle->close();

    auto main = std::make_unique<AcDbText>();
    main->setLinetype(L"CONTINUOUS");
    main->setLayer(layerId());
    // The texts stay at their local origin. Where they appear is held in mainMatrix and
    // secondMatrix alone, which is why moving a text later changes just its matrix.
    main->setPosition(AcGePoint3d::kOrigin);
    main->setAlignmentPoint(AcGePoint3d::kOrigin);
    // Bottom alignment lets the main text stand on its place above the line; the second text is
    // aligned at its top and hangs below.
    main->setVerticalMode(AcDb::kTextBottom);
    main->setHorizontalMode(AcDb::kTextCenter);
    main->setTextString(measuredText(start.distanceTo(end), d.unitFactor, d.rounding, d.decimals, d.mmMode));
    main->setTextStyle(textStyleId);
    // A height of zero or less is not applied; the text then keeps the height it was created with.
    if (scale * textHeight > 0.0)
        main->setHeight(scale * textHeight);
    main->setWidthFactor(widthFactor);
    main->setOblique(oblique);
    main->setColorIndex(static_cast<std::uint16_t>(textColor));
    // Cloned after style, height, width and colour are set, so both texts share them and only the
    // string and the vertical alignment differ.
    std::unique_ptr<AcDbText> second(AcDbText::cast(main->clone()));
    second->setTextString(secondText);
    second->setVerticalMode(AcDb::kTextTop);
    second->setPosition(AcGePoint3d::kOrigin);
    second->setAlignmentPoint(AcGePoint3d::kOrigin);

    const AcGePoint3d middle = start + (end - start) * 0.5;
    // Style distances are multiplied by the scale: a text distance of 1.5 at scale 50 places the
    // text 75 units from the line.
    AcGePoint3d mainPlace = middle + side * textDistance * scale;
    if (shift != 0) {
        // Short dimensions take 5, the others 7, and the code is both the shift distance and the
        // mark left in the overshoot. At scale 50 a length of 80 is below 100, so the code is 5:
        // with a shift of 1 the text moves 250 along the line and 50 back towards it. A negative
        // shift moves it the other way, but the mark does not record the sign.
        const int code = start.distanceTo(end) < 2.0 * scale ? 5 : 7;
        d.overshoot += code * kShiftUnit;
        mainPlace += lineDir * (code * shift * scale) - side * scale;
    }
    const AcGePoint3d secondPlace = middle - side * textDistance * scale;
    const AcGeVector3d up = d.direction.crossProduct(side);
    // The three axes and the place form the matrix that carries a text from its local origin into
    // the drawing.
    d.mainMatrix.setCoordSystem(mainPlace, d.direction, side, up);
    d.secondMatrix.setCoordSystem(secondPlace, d.direction, side, up);

    const AcDbDatabase* db = databaseToUse();
    // Text that is not left-aligned on the baseline gets its real position computed from the
    // alignment point, so this comes after string, style and height are final.
    main->adjustAlignment(db);
    second->adjustAlignment(db);
    d.mainText = std::move(main);
    d.secondText = std::move(second);
}

void qenDbBemassung::setTexts(const CString& mainText, const CString& secondText)
{
    assertWriteEnabled();
    m_data->mainText->setTextString(mainText);
    m_data->secondText->setTextString(secondText);
    for (AcDbText* text : {m_data->mainText.get(), m_data->secondText.get()})
        text->setLayer(layerId());
    // Replaces both text objects, so pointers obtained earlier from mainText or secondText are no
    // longer valid.
    renewTexts();
}

void qenDbBemassung::getTexts(CString& mainText, CString& secondText) const
{
    assertReadEnabled();
    mainText = m_data->mainText->textStringConst();
    secondText = m_data->secondText->textStringConst();
}

AcDbObjectId qenDbBemassung::getDependendViewport() const
{
    assertReadEnabled();
    // Answers null for an independent dimension, while viewportId returns the stored id as it is.
    return m_data->viewportDependent ? m_data->viewportId : AcDbObjectId::kNull;
}

void qenDbBemassung::renewTexts()
{
    // Each text is replaced by its own clone and the old object is destroyed. If no clone comes
    // back, the old text stays.
    for (std::unique_ptr<AcDbText>* text : {&m_data->mainText, &m_data->secondText})
        if (AcDbText* copy = AcDbText::cast((*text)->clone()))
            text->reset(copy);
}

CString qenDbBemassung::measuredText(double length, double unitFactor, double rounding, int decimals, int mmMode)
{
    double value = length / unitFactor;
    // Rounds to the nearest multiple of the step, halves upwards: 1237 with a step of 5 gives
    // 247.4, then 247, then 1235.
    if (std::fabs(rounding) > kRoundingEpsilon)
        value = rounding * std::floor(value / rounding + 0.5);
    // In this mode the value is shown as it is, with the given decimals and without raised digits:
    // 1235 with 0 decimals gives 1235.
    if (mmMode != 0)
        return CStringFormat(L"%.*f", decimals, value);
    const double metres = value / 1000.0;
    CString whole, fraction;
    // From one metre on the text is in metres, below it in centimetres. The tolerance keeps a
    // value that falls short of 1000 by rounding noise from being shown as 100.
    if (metres >= 1.0 || std::fabs(metres - 1.0) < kRoundingEpsilon) {
        // Two digits more than asked for, since the first two are the centimetres. A value of 1235
        // with 1 decimal gives 1.235, which becomes 1.23 followed by the 5 between the two control
        // codes; 2500 gives 2.500 and is shown as 2.50.
        splitNumber(CStringFormat(L"%.*f", decimals + 2, metres), whole, fraction);
        if (allZero(fraction))
            return whole + L".00";
        CString text = whole + L"." + fraction.Left(2);
        const CString raised = fraction.Mid(2);
        if (!allZero(raised))
            text += L"%%188" + raised + L"%%189";
        return text;
    }
    // A value of 375 with 1 decimal gives 37.5, so 37 is followed by the 5 between the control
    // codes; 380 gives 38.0 and is shown as plain 38.
    splitNumber(CStringFormat(L"%.*f", decimals, metres * 100.0), whole, fraction);
    if (allZero(fraction))
        return whole;
    return whole + L"%%188" + fraction + L"%%189";
}

// ---- values -----------------------------------------------------------------------------------

int qenDbBemassung::recordVersion() const { assertReadEnabled(); return m_version; }
AcDbObjectId qenDbBemassung::viewportId() const { assertReadEnabled(); return m_data->viewportId; }
bool qenDbBemassung::isViewportDependent() const { assertReadEnabled(); return m_data->viewportDependent; }
double qenDbBemassung::scale() const { assertReadEnabled(); return m_data->scale; }
double qenDbBemassung::unitFactor() const { assertReadEnabled(); return m_data->unitFactor; }
double qenDbBemassung::arrowSize() const { assertReadEnabled(); return m_data->arrowSize; }
int qenDbBemassung::decimals() const { assertReadEnabled(); return m_data->decimals; }
int qenDbBemassung::mmMode() const { assertReadEnabled(); return m_data->mmMode; }
double qenDbBemassung::rounding() const { assertReadEnabled(); return m_data->rounding; }
int qenDbBemassung::arrowColor() const { assertReadEnabled(); return m_data->arrowColor; }
int qenDbBemassung::extLineColor() const { assertReadEnabled(); return m_data->extLineColor; }
int qenDbBemassung::dimLineColor() const { assertReadEnabled(); return m_data->dimLineColor; }
double qenDbBemassung::overshoot() const { assertReadEnabled(); return m_data->overshoot; }
double qenDbBemassung::extLineLength() const { assertReadEnabled(); return m_data->extLineLength; }
AcGePoint3d qenDbBemassung::startPoint() const { assertReadEnabled(); return m_data->start; }
AcGePoint3d qenDbBemassung::endPoint() const { assertReadEnabled(); return m_data->end; }
AcGeVector3d qenDbBemassung::normal() const { assertReadEnabled(); return m_data->normal; }
AcGeVector3d qenDbBemassung::direction() const { assertReadEnabled(); return m_data->direction; }
AcGePoint3d qenDbBemassung::firstPoint() const { assertReadEnabled(); return m_data->firstPoint; }
AcGePoint3d qenDbBemassung::secondPoint() const { assertReadEnabled(); return m_data->secondPoint; }
AcDbObjectId qenDbBemassung::leftBlockId() const { assertReadEnabled(); return m_data->leftBlock; }
AcDbObjectId qenDbBemassung::rightBlockId() const { assertReadEnabled(); return m_data->rightBlock; }
// The pointer stays owned by the dimension and is valid only until the texts are replaced, as set,
// setTexts, a stretch or a DWG read do.
const AcDbText* qenDbBemassung::mainText() const { assertReadEnabled(); return m_data->mainText.get(); }
const AcDbText* qenDbBemassung::secondText() const { assertReadEnabled(); return m_data->secondText.get(); }
AcGeMatrix3d qenDbBemassung::mainTextMatrix() const { assertReadEnabled(); return m_data->mainMatrix; }
AcGeMatrix3d qenDbBemassung::secondTextMatrix() const { assertReadEnabled(); return m_data->secondMatrix; }

int qenDbBemassung::shiftCode() const
{
    assertReadEnabled();
    const double overshoot = m_data->overshoot;
    // Separates the code from an overshoot given in thousandths at the finest. For 2.0000005 the
    // rounded part is 2.0, the rest 5e-7 and the answer 5. A negative rest, or one of 1e-5 and
    // more, belongs to the overshoot itself and answers 0.
    const double rest = overshoot - std::round(overshoot * 1000.0) / 1000.0;
    return rest > 0.0 && rest < 1e-5 ? static_cast<int>(std::lround(rest / kShiftUnit)) : 0;
}

AcGeVector3d qenDbBemassung::lineDirection() const
{
    return unitOr(m_data->end - m_data->start, AcGeVector3d::kXAxis);
}

AcGeVector3d qenDbBemassung::sideDirection() const
{
    // Unlike the side chosen in set, which depends on the view, this one is turned towards the
    // first measured point.
    AcGeVector3d side = unitOr(m_data->normal.crossProduct(lineDirection()), AcGeVector3d::kYAxis);
    if (side.dotProduct(m_data->firstPoint - m_data->start) < 0.0)
        side = -side;
    return side;
}

// ---- host protocol ----------------------------------------------------------------------------

std::uint32_t qenDbBemassung::subSetAttributes(AcGiDrawableTraits* traits)
{
    // Adds its flag to those of the base class with a bitwise or, so none of them is lost.
    return AcDbEntity::subSetAttributes(traits) | AcGiDrawable::kDrawableRegenDraw;
}

Acad::ErrorStatus qenDbBemassung::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
                                                    const AcGePoint3d& /*pickPoint*/,
                                                    const AcGePoint3d& /*lastPoint*/,
                                                    const AcGeMatrix3d& /*viewXform*/, AcGePoint3dArray& snapPoints,
                                                    AcDbIntArray& /*geomIds*/) const
{
    assertReadEnabled();
    const Data& d = *m_data;
    if (osnapMode == AcDb::kOsModeEnd) {
        // Length in the drawing of an extension line: the stored length is a style size, so 4 at
        // scale 50 reaches 200 units. The side towards the measured point gives the direction.
        const AcGeVector3d reach = sideDirection() * d.extLineLength * d.scale;
        snapPoints.append(d.start);
        snapPoints.append(d.end);
        snapPoints.append(d.start + reach);
        snapPoints.append(d.end + reach);
    } else if (osnapMode == AcDb::kOsModeMid) {
        // Other snap modes add no points and still answer eOk.
        snapPoints.append(d.start + (d.end - d.start) * 0.5);
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBemassung::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    Data& d = *m_data;
    d.mainMatrix = xform * d.mainMatrix;
    d.secondMatrix = xform * d.secondMatrix;
    // Scale and unit factor grow with the geometry, so the measured value stays the same: a length
    // of 2000 at factor 1, scaled by 2, is 4000 at factor 2 and still measures 2000. The text
    // string can therefore stay as it is.
    const double factor = xform.scale();
    d.scale *= factor;
    d.unitFactor *= factor;
    d.start = xform * d.start;
    d.end = xform * d.end;
    d.firstPoint = xform * d.firstPoint;
    d.secondPoint = xform * d.secondPoint;
    return Acad::eOk;
}

void qenDbBemassung::translate(const AcGeVector3d& offset)
{
    subTransformBy(AcGeMatrix3d::translation(offset));
}

Acad::ErrorStatus qenDbBemassung::subGetGripPoints(AcDbGripDataPtrArray& grips, double /*curViewUnitSize*/,
                                                   int /*gripSize*/, const AcGeVector3d& curViewDir,
                                                   int /*bitflags*/) const
{
    assertReadEnabled();
    const Data& d = *m_data;
    // For unit vectors this leaves out the grips when the view direction is within about 6 degrees
    // of the dimension's plane.
    if (std::fabs(curViewDir.dotProduct(d.normal)) < kEdgeOnTolerance)
        return Acad::eOk;
    const AcGeVector3d normal = unitOr(d.normal, AcGeVector3d::kZAxis);
    const AcGeVector3d along = unitOr(d.direction, lineDirection());
    auto add = [&](const wchar_t* name, const AcGePoint3d& point) {
        // A grip that could not be created is skipped, so the list never receives a null entry
        // from here.
        if (AcDbGripData* grip = CGripUtil::createGripData(this, name, CGripUtil::eSquare, point, point, normal, along))
            grips.append(grip);
    };
    // The grip names are the link to subMoveGripPointsAt, which compares the same strings; both
    // places have to change together.
    add(L"mainTextGrip", AcGePoint3d::kOrigin + d.mainMatrix.translation());
    // An empty second text gets no grip, as there would be nothing visible to take hold of.
    if (*d.secondText->textStringConst() != L'\0')
        add(L"subTextGrip", AcGePoint3d::kOrigin + d.secondMatrix.translation());
    add(L"transGrip", d.start + (d.end - d.start) * 0.5);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBemassung::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                                      int /*bitflags*/)
{
    assertWriteEnabled();
    // Just the first entry is used, and it has to be the CGripUtil that createGripData attached,
    // since the cast below does not check the type.
    if (gripAppData.isEmpty() || gripAppData[0] == nullptr)
        return Acad::eOk;
    Data& d = *m_data;
    const AcGeVector3d normal = unitOr(d.normal, AcGeVector3d::kZAxis);
    // Removes the part along the normal, so dragging in a tilted view does not lift the text or
    // the dimension out of its plane.
    const AcGeVector3d inPlane = offset - normal * offset.dotProduct(normal);
    auto* grip = static_cast<CGripUtil*>(gripAppData[0]);
    const CString& name = grip->getGripName();
    if (name == L"mainTextGrip" || name == L"subTextGrip") {
        AcGeMatrix3d& matrix = name == L"mainTextGrip" ? d.mainMatrix : d.secondMatrix;
        // Multiplied from the left, the translation acts in drawing coordinates and not along the
        // axes of the text. The dimension line itself does not move.
        matrix = AcGeMatrix3d::translation(inPlane) * matrix;
        grip->setDragPoint(AcGePoint3d::kOrigin + matrix.translation());
    } else if (name == L"transGrip") {
        translate(inPlane);
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBemassung::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    stretchPoints.append(m_data->start);
    stretchPoints.append(m_data->end);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBemassung::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    if (indices.isEmpty())
        return Acad::eOk;
    assertWriteEnabled();
    Data& d = *m_data;
    // Both line ends selected means the whole dimension was caught, so it moves as one and its
    // length does not change.
    if (indices.length() >= 2) {
        translate(offset);
    } else if (indices[0] == 0 || indices[0] == 1) {
        // The old middle and the line are taken before an end is moved, because moved refers
        // directly to d.start or d.end.
        const AcGePoint3d oldMiddle = d.start + (d.end - d.start) * 0.5;
        // Two equal points define no line, so the X axis serves as its direction.
        const AcGeLine3d line(d.start, d.end.isEqualTo(d.start) ? d.start + AcGeVector3d::kXAxis : d.end);
        AcGePoint3d& moved = indices[0] == 0 ? d.start : d.end;
        // The moved end is put back on the line, so a stretch changes the length but not the
        // direction. With a line from (0, 0) to (1000, 0), moving the end by (200, 50) leads to
        // (1200, 50) and then to (1200, 0).
        moved = line.closestPointTo(moved + offset);
        d.mainText->setTextString(
            measuredText(d.start.distanceTo(d.end), d.unitFactor, d.rounding, d.decimals, d.mmMode));
        if (indices[0] == 0)
            d.mainText->adjustAlignment(databaseToUse());
        // Both texts follow the middle and keep their distance from it, including one set by hand.
        // In the example above the middle goes from 500 to 600, so they move by 100.
        const AcGeMatrix3d shift = AcGeMatrix3d::translation(d.start + (d.end - d.start) * 0.5 - oldMiddle);
        d.mainMatrix = shift * d.mainMatrix;
        d.secondMatrix = shift * d.secondMatrix;
    }
    renewTexts();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBemassung::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // Starts from a new box, so whatever the caller passed in is dropped. It covers the two ends
    // of the dimension line, not the texts.
    extents = AcDbExtents();
    extents.addPoint(m_data->start);
    extents.addPoint(m_data->end);
    return Acad::eOk;
}

// ---- filing -----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbBemassung::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    if (const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    const Data& d = *m_data;
    // The order from here on is the file format. dwgInFields repeats it field by field, so a new
    // value belongs at the end, together with a higher version.
    filer->writeInt32(kCurrentVersion);
    filer->writeSoftPointerId(d.viewportId);
    filer->writeBool(d.viewportDependent);
    filer->writeDouble(d.scale);
    filer->writeDouble(d.unitFactor);
    filer->writeUInt16(d.arrowColor);
    filer->writeUInt16(d.extLineColor);
    filer->writeUInt16(d.dimLineColor);
    filer->writeDouble(d.overshoot);
    filer->writeDouble(d.extLineLength);
    filer->writeInt16(d.decimals);
    filer->writeInt16(d.mmMode);
    filer->writeDouble(d.rounding);
    // The unit factor is filed a second time at this place; the reader expects both, and leaving
    // one out would shift all later fields.
    filer->writeDouble(d.unitFactor);
    d.mainText->dwgOutFields(filer);
    writeMatrix(filer, d.mainMatrix);
    d.secondText->dwgOutFields(filer);
    writeMatrix(filer, d.secondMatrix);
    // Hard pointers keep the arrow blocks from being purged while the dimension uses them; the
    // viewport above is just a soft pointer and may disappear.
    filer->writeHardPointerId(d.leftBlock);
    filer->writeHardPointerId(d.rightBlock);
    filer->writeBool(d.spare);
    filer->writePoint3d(d.start);
    filer->writePoint3d(d.end);
    filer->writeVector3d(d.normal);
    filer->writeVector3d(d.direction);
    filer->writePoint3d(d.firstPoint);
    filer->writePoint3d(d.secondPoint);
    filer->writeDouble(d.arrowSize);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBemassung::readText(AcDbDwgFiler* filer, std::unique_ptr<AcDbText>& text, AcGeMatrix3d& matrix)
{
    // Reads into a new text, so the one passed in is replaced only after the text fields were read
    // without an error.
    auto read = std::make_unique<AcDbText>();
    if (const Acad::ErrorStatus es = read->dwgInFields(filer); es != Acad::eOk)
        return es;
    // The text takes the layer of the dimension, whatever layer was filed with it.
    read->setLayer(layerId());
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned column = 0; column < 4; ++column)
            filer->readDouble(&matrix(row, column));
    text = std::move(read);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBemassung::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    // Filled on the side: if a later step fails, the dimension keeps its former data and version.
    auto fresh = std::make_unique<Data>();
    // A dimension made by a build that did not interpret the class filed nothing of its own.
    if (const auto* stream = AcDbDwgMemoryFiler::cast(filer); stream != nullptr && stream->atEnd()) {
        m_data = std::move(fresh);
        m_version = 0;
        return filer->filerStatus();
    }
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // A number outside the known range means the fields that follow cannot be interpreted, so the
    // host is asked to keep the object as a proxy.
    if (version < 1 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;
    Data& d = *fresh;
    AcDbSoftPointerId viewport;
    filer->readSoftPointerId(&viewport);
    d.viewportId = viewport;
    filer->readBool(&d.viewportDependent);
    filer->readDouble(&d.scale);
    filer->readDouble(&d.unitFactor);
    filer->readUInt16(&d.arrowColor);
    filer->readUInt16(&d.extLineColor);
    filer->readUInt16(&d.dimLineColor);
    filer->readDouble(&d.overshoot);
    filer->readDouble(&d.extLineLength);
    filer->readInt16(&d.decimals);
    filer->readInt16(&d.mmMode);
    filer->readDouble(&d.rounding);
    // Second copy of the unit factor; it overwrites the one read before.
    filer->readDouble(&d.unitFactor);
    if ((es = filer->filerStatus()) != Acad::eOk || (es = readText(filer, d.mainText, d.mainMatrix)) != Acad::eOk ||
        (es = readText(filer, d.secondText, d.secondMatrix)) != Acad::eOk)
        return es;
    AcDbHardPointerId left, right;
    filer->readHardPointerId(&left);
    filer->readHardPointerId(&right);
    d.leftBlock = left;
    d.rightBlock = right;
    filer->readBool(&d.spare);
    filer->readPoint3d(&d.start);
    filer->readPoint3d(&d.end);
    filer->readVector3d(&d.normal);
    filer->readVector3d(&d.direction);
    filer->readPoint3d(&d.firstPoint);
    filer->readPoint3d(&d.secondPoint);
    // Version 1 ends before the arrow size, so such a dimension keeps the value of a new Data.
    if (version >= 2)
        filer->readDouble(&d.arrowSize);
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    m_data = std::move(fresh);
    m_version = version;
    // Whether the viewport is lost is known once the whole drawing is read.
    if (m_data->viewportDependent && filer->filerType() == AcDb::kFileFiler)
        qenFileReadChecks::note(database(), objectId(), &qenDbBemassung::eraseIfViewportLost);
    return Acad::eOk;
}

// Runs later for an id that dwgInFields has noted. Only reads from a drawing file are noted, not
// those for undo or copying.
void qenDbBemassung::eraseIfViewportLost(const AcDbObjectId& id)
{
    // An object that no longer opens for write, for example because it is already erased, is
    // passed over.
    qenDbBemassung* dimension = nullptr;
    if (acdbOpenObject(dimension, id, AcDb::kForWrite) != Acad::eOk)
        return;
    const Data& d = *dimension->m_data;
    if (d.viewportDependent && qenFileReadChecks::viewportLost(d.viewportId))
        dimension->erase();
    // An opened object has to be closed in either case, erased or not.
    dimension->close();
}

Acad::ErrorStatus qenDbBemassung::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbEntity::dxfOutFields(f); }, L"qenDbBemassung", kCurrentVersion);
}

Acad::ErrorStatus qenDbBemassung::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbEntity::dxfInFields(f); }, L"qenDbBemassung", kCurrentVersion,
        version);
    // A failed read keeps the previous version number.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}
