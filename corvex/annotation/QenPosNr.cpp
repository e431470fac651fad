/*
 * Stores, files, draws and edits a framed number with a leader to an aim point. Two points carry
 * the geometry: grips, stretching, transforms and snaps work on them, and each viewport draw
 * derives the leader, frame and text from them, sized by the viewport's paper factor. The shown
 * text is derived state: a read from a drawing file only marks it as pending, and the first draw,
 * text query or DXF output fetches the number. The DWG and DXF readers must take the fields in the
 * order in which the writers put them.
 */
#include "corvex/annotation/QenPosNr.h"

#include "corvex/annotation/qenDbNumberManager.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/QenRxClassDecorator.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "halvik/GeometryUtils.h"
#include "halvik/qenLineTypeUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiDrawable.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiTextStyle.h>
#include <acad/AcGiViewportDraw.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

QEN_RX_APP_DEFINE_MEMBERS(QenPosNr, AcDbText, L"QENPOSNR", kCorvexAppDescription)

namespace {

// Both readers take over the symbol's fields only from a record with exactly this version. Raising
// the number without adding a branch for the old one would leave the fields of stored records
// unread.
constexpr int kCurrentVersion = 1;

// The target changes only on success, so a failed read leaves it as it was.
Acad::ErrorStatus readText(AcDbDwgFiler* filer, CString& text)
{
    std::wstring value;
    const Acad::ErrorStatus es = filer->readString(value);
    if (es == Acad::eOk)
        text = CString(std::move(value));
    return es;
}

// A frame factor no larger than this in magnitude counts as not set, and the frame then takes its
// stored size if it has one.
constexpr double kFactorTolerance = 1e-10;
// Paper factor outside a layout viewport, and above which a layout's factor is not trusted.
constexpr double kModelPaperFactor = 10.0;
constexpr double kLargestPaperFactor = 1000.0;
// Larger than any usual radius, so diskSegments without a context arrives at its minimum of 8
// segments.
constexpr double kNoContextDeviation = 1e7;
constexpr int kGuideColor = 1;
constexpr double kGuideLinetypeScale = 150.0;

AcDbObjectId namedLinetype(const CString& name)
{
    return qenLineTypeUtil::getTypeId(name, acdbHostApplicationServices()->workingDatabase(), true,
                                      qenLineTypeUtil::kDefaultLinetypeFile);
}

// Paper factor and twist of the viewport being drawn.
void paperFactorAndTwist(AcGiViewportDraw* mode, double& factor, double& twist)
{
    factor = kModelPaperFactor;
    twist = 0.0;
    AcDbViewport* viewport = nullptr;
    const AcDbObjectId viewportId = mode != nullptr ? mode->viewportObjectId() : AcDbObjectId();
    if (!viewportId.isNull() && acdbOpenObject(viewport, viewportId, AcDb::kForRead) == Acad::eOk) {
        AcGeMatrix3d toPaper;
        modelSpaceToPaperSpace(viewport, toPaper);
        // The factor is the number of model units per paper unit: a viewport that shows the model
        // at 1:50 has a scale of 0.02 and gives 50. A scale of zero or less cannot be inverted and
        // takes the model factor.
        const double scale = toPaper.scale();
        factor = scale > 0.0 ? 1.0 / scale : kModelPaperFactor;
        twist = viewport->twistAngle();
        viewport->close();
    } else {
        twist = CorvexUiWrapper::acedGetVarDouble(L"VIEWTWIST");
    }
    // Written as a negated comparison so that a factor that is not a number is replaced too. A
    // scale of 0.0005 would give 2000, which is above the limit, so 10 is used.
    if (!(factor <= kLargestPaperFactor))
        factor = kModelPaperFactor;
}

}  // namespace

QenPosNr::QenPosNr() : m_version(kCurrentVersion)
{
    // A symbol read from a DWG record keeps this mode, because dwgInFields reads no field of the
    // text class.
    setHorizontalMode(AcDb::kTextMid);
}

QenPosNr::~QenPosNr() = default;

void QenPosNr::setVersion() { m_version = getCurrentVersion(); }
int QenPosNr::getCurrentVersion() const { return kCurrentVersion; }

int QenPosNr::setAimpoint(const AcGePoint3d& point)
{
    assertReadEnabled();
    if (point != m_aimpoint) {
        // Asked for only when the point really changes, so setting an equal point works on a
        // symbol open for read and records no undo. It has to come before the assignment, since
        // the host saves the old state for undo here.
        assertWriteEnabled();
        m_aimpoint = point;
    }
    return 1;
}

int QenPosNr::setPosition(const AcGePoint3d& point)
{
    assertReadEnabled();
    if (point != m_position) {
        assertWriteEnabled();
        m_position = point;
    }
    return 0;
}

AcGePoint3d QenPosNr::aimpoint() const { assertReadEnabled(); return m_aimpoint; }
AcGePoint3d QenPosNr::position() const { assertReadEnabled(); return m_position; }
int QenPosNr::frameKind() const { assertReadEnabled(); return m_frameKind; }
void QenPosNr::setFrameKind(int kind) { assertWriteEnabled(); m_frameKind = kind; }
int QenPosNr::frameColor() const { assertReadEnabled(); return m_frameColor; }
void QenPosNr::setFrameColor(int colorIndex) { assertWriteEnabled(); m_frameColor = colorIndex; }
int QenPosNr::leaderColor() const { assertReadEnabled(); return m_leaderColor; }
void QenPosNr::setLeaderColor(int colorIndex) { assertWriteEnabled(); m_leaderColor = colorIndex; }
double QenPosNr::frameWidth() const { assertReadEnabled(); return m_frameWidth; }
double QenPosNr::frameHeight() const { assertReadEnabled(); return m_frameHeight; }

void QenPosNr::setFrameSize(double width, double height)
{
    assertWriteEnabled();
    m_frameWidth = width;
    m_frameHeight = height;
}

double QenPosNr::frameFactor() const { assertReadEnabled(); return m_frameFactor; }
void QenPosNr::setFrameFactor(double factor) { assertWriteEnabled(); m_frameFactor = factor; }
CString QenPosNr::frameLinetype() const { assertReadEnabled(); return m_frameLinetype; }
void QenPosNr::setFrameLinetype(const CString& name) { assertWriteEnabled(); m_frameLinetype = name; }
CString QenPosNr::leaderLinetype() const { assertReadEnabled(); return m_leaderLinetype; }
void QenPosNr::setLeaderLinetype(const CString& name) { assertWriteEnabled(); m_leaderLinetype = name; }

// The generic entity fields, then the symbol's own; the text class's fields are not filed.
Acad::ErrorStatus QenPosNr::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // DWG fields carry no tags, so the order and types from here on must match dwgInFields
    // exactly. The version comes first because the reader decides by it whether to read the rest.
    filer->writeInt32(m_version);
    filer->writeInt32(m_frameKind);
    filer->writeInt32(m_frameColor);
    filer->writeInt32(m_leaderColor);
    filer->writeInt32(m_reserved);
    filer->writeDouble(m_frameWidth);
    filer->writeDouble(m_frameHeight);
    filer->writeDouble(m_frameFactor);
    filer->writeString(m_frameLinetype.str());
    filer->writeString(m_leaderLinetype.str());
    filer->writePoint3d(m_aimpoint);
    filer->writePoint3d(m_position);
    return filer->filerStatus();
}

Acad::ErrorStatus QenPosNr::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    if (version == kCurrentVersion) {
        // All fields go into locals first and reach the members only after the last read has
        // succeeded, so a broken record never leaves the symbol half changed.
        std::int32_t kind = 0, frameColor = 0, leaderColor = 0, reserved = 0;
        double width = 0.0, height = 0.0, factor = 0.0;
        CString frameType, leaderType;
        AcGePoint3d aim, position;
        if ((es = filer->readInt32(&kind)) != Acad::eOk || (es = filer->readInt32(&frameColor)) != Acad::eOk ||
            (es = filer->readInt32(&leaderColor)) != Acad::eOk || (es = filer->readInt32(&reserved)) != Acad::eOk ||
            (es = filer->readDouble(&width)) != Acad::eOk || (es = filer->readDouble(&height)) != Acad::eOk ||
            (es = filer->readDouble(&factor)) != Acad::eOk || (es = readText(filer, frameType)) != Acad::eOk ||
            (es = readText(filer, leaderType)) != Acad::eOk || (es = filer->readPoint3d(&aim)) != Acad::eOk ||
            (es = filer->readPoint3d(&position)) != Acad::eOk)
            return es;
        m_frameKind = kind;
        m_frameColor = frameColor;
        m_leaderColor = leaderColor;
        m_reserved = reserved;
        m_frameWidth = width;
        m_frameHeight = height;
        m_frameFactor = factor;
        m_frameLinetype = frameType;
        m_leaderLinetype = leaderType;
        m_aimpoint = aim;
        m_position = position;
    }
    // Whatever version was read, the object now counts as current, which is the layout
    // dwgOutFields writes.
    setVersion();
    // The managers may not be read yet: the number is looked up on first use.
    if (filer->filerType() == AcDb::kFileFiler)
        m_numberPending = true;
    return filer->filerStatus();
}

void QenPosNr::showNumber() const
{
    AcDbDatabase* db = database();
    // Without a database the flag stays set, so the lookup is tried again once the symbol belongs
    // to a drawing.
    if (!m_numberPending || db == nullptr)
        return;
    // Cleared before the lookup, so a symbol that no manager numbers is not searched for again at
    // each draw; it keeps the text it has.
    m_numberPending = false;
    const CString number = qenDbNumberManager::getFormattedNumberIn(db, objectId());
    if (!number.IsEmpty())
        const_cast<QenPosNr*>(this)->setTextString(number);
}

CString QenPosNr::positionText() const
{
    assertReadEnabled();
    showNumber();
    return CString(textStringConst());
}

Acad::ErrorStatus QenPosNr::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // Unlike the DWG record, DXF output includes the fields of the text class, so a pending number
    // must be put into the text before they are written.
    showNumber();
    Acad::ErrorStatus es = AcDbText::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeString(AcDb::kDxfSubclass, L"QenPosNr");
    // Group codes repeat within each kind of value, so position alone tells the fields apart: five
    // integers, three reals, two strings and two points, in the order dxfInFields takes them.
    for (int value : {m_version, m_frameKind, m_frameColor, m_leaderColor, m_reserved})
        filer->writeInt32(AcDb::kDxfInt32, value);
    for (double value : {m_frameWidth, m_frameHeight, m_frameFactor})
        filer->writeDouble(qenDxfCode(40), value);
    filer->writeString(qenDxfCode(1), m_frameLinetype);
    filer->writeString(qenDxfCode(1), m_leaderLinetype);
    filer->writePoint3d(qenDxfCode(10), m_aimpoint);
    filer->writePoint3d(qenDxfCode(10), m_position);
    return filer->filerStatus();
}

Acad::ErrorStatus QenPosNr::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbText::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(L"QenPosNr"))
        return Acad::eBadDxfSequence;
    QenDxfItems items(filer);
    // Each call takes the next item, so these statements must stay in the order of dxfOutFields.
    // The status is tested once after all twelve, before any member is changed.
    const int version = static_cast<int>(items.number());
    const int kind = static_cast<int>(items.number());
    const int frameColor = static_cast<int>(items.number());
    const int leaderColor = static_cast<int>(items.number());
    const int reserved = static_cast<int>(items.number());
    const double width = items.number();
    const double height = items.number();
    const double factor = items.number();
    const CString frameType = items.text();
    const CString leaderType = items.text();
    const AcGePoint3d aim = items.point();
    const AcGePoint3d position = items.point();
    if (items.status() != Acad::eOk)
        return items.status();
    if (version == kCurrentVersion) {
        m_frameKind = kind;
        m_frameColor = frameColor;
        m_leaderColor = leaderColor;
        m_reserved = reserved;
        m_frameWidth = width;
        m_frameHeight = height;
        m_frameFactor = factor;
        m_frameLinetype = frameType;
        m_leaderLinetype = leaderType;
        m_aimpoint = aim;
        m_position = position;
    }
    // No number is marked as pending here, because the text has already come in with the fields of
    // the text class.
    setVersion();
    return filer->filerStatus();
}

int QenPosNr::diskSegments(const AcGiCommonDraw* context, const AcGePoint3d& center, double radius)
{
    if (!(radius > 0.0))
        return 16;
    const double deviation =
        context != nullptr ? context->deviation(kAcGiMaxDevForCircle, center) : kNoContextDeviation;
    // The angle belongs to a chord that departs from the arc by the deviation. With radius 10 and
    // deviation 0.1 it is acos(0.99), about 0.1415; a full turn holds 44.4 of these, which rounds
    // up to 48 segments. DBL_MIN keeps the ratio positive when the deviation exceeds the radius,
    // where acos could otherwise get an argument below -1.
    const double angle = std::acos(std::max(radius - deviation, DBL_MIN) / radius);
    // The negated test also catches a result that is not a number. As smaller angles end here, the
    // formula below never gives more than 128 segments.
    if (!(angle > 0.05))
        return 16;
    return std::max(8, 4 * static_cast<int>(std::ceil(2.0 * M_PI / angle / 4.0)));
}

bool QenPosNr::subWorldDraw(AcGiWorldDraw* /*mode*/)
{
    // Answering false makes the host call the viewport draw, where the symbol is really drawn.
    showNumber();
    return false;
}

void QenPosNr::subViewportDraw(AcGiViewportDraw* mode)
{
    assertReadEnabled();
    showNumber();
    QenStreamAcad stream(mode, this);
    // Everything drawn up to the matching pop carries this marker. Each push in this method needs
    // its pop in reverse order, or the trait would spill over to what is drawn next.
    stream.pushSelectionMarker(1);
    AcGeVector3d view;
    stream.viewDirection(view);
    // The symbol is shifted 1000 units along the view direction, so that it is drawn in front of
    // the part; in a parallel view its place on the screen stays the same. The aim point is moved
    // along the view into the same plane. Seen from +Z, position (5,0,2) and aim (0,0,0) become
    // (5,0,1002) and (0,0,1002).
    const AcGePoint3d center = m_position + view * 1000.0;
    const AcGePoint3d aim = m_aimpoint + view * view.dotProduct(center - m_aimpoint);

    double factor = kModelPaperFactor, twist = 0.0;
    paperFactorAndTwist(mode, factor, twist);
    AcGeVector3d xDir = AcGeVector3d::kXAxis, yDir = AcGeVector3d::kYAxis;
    // Looking along Z the cross product would be zero, so the world axes stay. In other views xDir
    // is horizontal before the twist: a view direction of (0,-1,0) gives xDir (1,0,0) and yDir
    // (0,0,1).
    if (!view.isParallelTo(AcGeVector3d::kZAxis)) {
        xDir = AcGeVector3d::kZAxis.crossProduct(view).normal();
        xDir.rotateBy(twist, -view);
        yDir = view.crossProduct(xDir).normal();
    }

    AcDbExtents box(AcGePoint3d(-1, -1, -1), AcGePoint3d(1, 1, 1));
    AcDbText::subGetGeomExtents(box);
    // The text's extents are taken as paper sizes and scaled to model units: a text 20 wide and 5
    // high at factor 50 gives w 1000 and h 250.
    const double w = (box.maxPoint().x - box.minPoint().x) * factor;
    const double h = (box.maxPoint().y - box.minPoint().y) * factor;
    const bool fromFactor = std::fabs(m_frameFactor) > kFactorTolerance;
    // A frame factor below 1 is raised to 1, so a frame sized from the text is never smaller than
    // the text's extents.
    const double f = std::max(m_frameFactor, 1.0);

    if (m_frameKind == kCircleFrame) {
        double diameter = factor * m_frameWidth;
        // A set frame factor wins over the stored width, and a width of zero also falls back to
        // the text. With w 1000, h 250 and f 1.2 the diameter is 1200.
        if (fromFactor || diameter == 0.0)
            diameter = std::max(w, h) * f;
        const AcGeVector3d toCenter = center - aim;
        // With the aim point inside the circle there is no leader, which also keeps a zero vector
        // from being normalised. Otherwise the leader stops at the rim: at distance 2000 and
        // diameter 1200 it is 1400 long.
        if (toCenter.length() > diameter / 2.0) {
            stream.pushColor(static_cast<std::uint16_t>(m_leaderColor));
            stream.pushLinetype(namedLinetype(m_leaderLinetype));
            const AcGePoint3d leader[2] = {aim, aim + toCenter.normal() * (toCenter.length() - diameter / 2.0)};
            stream.polyline(2, leader);
            stream.popLinetype();
            stream.popColor();
        }
        const int n = diskSegments(mode, center, diameter / 2.0);
        std::vector<AcGePoint3d> vertices;
        AcGeVector3d rim = xDir * (diameter / 2.0);
        // The disc is a mesh of n + 1 rows, each with the centre and one rim point. The last row
        // repeats the first after a full turn and so closes the circle.
        for (int row = 0; row <= n; ++row) {
            vertices.push_back(center);
            vertices.push_back(center + rim);
            rim.rotateBy(2.0 * M_PI / n, view);
        }
        // Row edges (radial), then column 0 (the centre), then column 1 (the rim).
        std::vector<std::uint8_t> visibility(static_cast<std::size_t>(n + 1 + 2 * n), kAcGiInvisible);
        // There are n + 1 radial edges and n along each of the two columns, 3n + 1 in all. Only
        // the last n, the rim, are shown: for 48 segments these are flags 97 to 144 of 145.
        std::fill(visibility.end() - n, visibility.end(), static_cast<std::uint8_t>(kAcGiVisible));
        AcGiEdgeData edges;
        // The edge data holds only a pointer to the flags, so the vector must live until the mesh
        // is drawn.
        edges.setVisibility(visibility.data());
        stream.pushColor(static_cast<std::uint16_t>(m_frameColor));
        stream.pushLinetype(namedLinetype(m_frameLinetype));
        stream.mesh(static_cast<std::uint32_t>(n + 1), 2, vertices.data(), &edges);
        stream.popLinetype();
        stream.popColor();
    } else if (m_frameKind == kRectangleFrame) {
        double width = factor * m_frameWidth, height = factor * m_frameHeight;
        // One missing dimension is enough to size both from the text. A complete stored size is
        // used, but widened or heightened where the text would not fit.
        if (fromFactor || width == 0.0 || height == 0.0) {
            width = w * f;
            height = h * f;
        } else {
            width = std::max(w, width);
            height = std::max(h, height);
        }
        const AcGeVector3d dx = xDir * (width / 2.0), dy = yDir * (height / 2.0);
        // Mesh order, row by row: top left, top right, bottom left, bottom right. Listing the
        // corners around the outline would twist the face.
        const AcGePoint3d corners[4] = {center - dx + dy, center + dx + dy, center - dx - dy, center + dx - dy};
        const AcGePoint3d sides[4] = {center + dy, center + dx, center - dy, center - dx};
        // The leader ends at the middle of the side closest to the aim point. The comparison is
        // strict, so on a tie the earlier side in the order top, right, bottom, left wins.
        const AcGePoint3d* nearest = &sides[0];
        for (const AcGePoint3d& side : sides)
            if (m_aimpoint.distanceTo(side) < m_aimpoint.distanceTo(*nearest))
                nearest = &side;
        stream.pushColor(static_cast<std::uint16_t>(m_leaderColor));
        stream.pushLinetype(namedLinetype(m_leaderLinetype));
        const AcGePoint3d leader[2] = {m_aimpoint, *nearest};
        stream.polyline(2, leader);
        stream.mesh(2, 2, corners);
        stream.popLinetype();
        stream.popColor();
    }

    AcGiTextStyle style;
    AcDbTextStyleTableRecord* record = nullptr;
    if (acdbOpenObject(record, textStyle(), AcDb::kForRead) == Acad::eOk) {
        style.setFileName(record->fileName());
        style.setBigFontFileName(record->bigFontFileName());
        record->close();
    }
    // The height is already in model units, as h contains the paper factor.
    style.setTextSize(h);
    style.setXScale(widthFactor());
    style.setObliquingAngle(oblique());
    style.setTrackingPercent(1.0);
    stream.pushColor(colorIndex());
    // The text starts at the lower left corner of its w by h box, half of each back from the
    // centre, which centres it in the frame.
    const CString text(textStringConst());
    if (!text.IsEmpty())  // a symbol nothing numbers shows no text
        stream.text(center - xDir * (w / 2.0) - yDir * (h / 2.0), view, xDir, text, -1, false, style);
    stream.popColor();

    // A symbol not yet in a database, as while it is being placed, also gets guide lines:
    // vertically from the position to the height of the aim point, then level to the aim point.
    // Position (5,3,9) and aim (0,0,2) meet at (5,3,2).
    if (objectId().isNull()) {
        const AcGePoint3d foot(m_position.x, m_position.y, m_aimpoint.z);
        stream.pushColor(kGuideColor);
        stream.pushLinetype(namedLinetype(L"dots"));
        stream.pushLinetypeScale(kGuideLinetypeScale);
        const AcGePoint3d down[2] = {m_position, foot}, across[2] = {m_aimpoint, foot};
        stream.polyline(2, down);
        stream.polyline(2, across);
        stream.popLinetypeScale();
        stream.popLinetype();
        stream.popColor();
    }
    stream.popSelectionMarker();
}

std::uint32_t QenPosNr::subSetAttributes(AcGiDrawableTraits* traits)
{
    return AcDbText::subSetAttributes(traits) | AcGiDrawable::kDrawableViewIndependentViewportDraw;
}

void QenPosNr::subList() const { AcDbEntity::subList(); }

Acad::ErrorStatus QenPosNr::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& /*osnapModes*/,
                                             AcDbIntArray& /*geomIds*/) const
{
    assertReadEnabled();
    gripPoints.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus QenPosNr::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // The only grip is index 0. Without it the method returns before asking for write access.
    bool movesPosition = false;
    for (int index : indices)
        movesPosition = movesPosition || index == 0;
    if (!movesPosition)
        return Acad::eOk;
    assertWriteEnabled();
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis;
    // This must run before the position moves: the coordinate system gets its origin at the place
    // where the grip was picked up.
    AcGePlane(m_position, CorvexUiWrapper::getViewDir()).getCoordSystem(origin, xAxis, yAxis);
    CorvexUiWrapper::setUCS(m_position, xAxis, yAxis);
    m_position += offset;
    return Acad::eOk;
}

Acad::ErrorStatus QenPosNr::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    stretchPoints.append(m_position);
    stretchPoints.append(m_aimpoint);
    return Acad::eOk;
}

Acad::ErrorStatus QenPosNr::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    // The indices follow the order in which subGetStretchPoints appends: 0 is the position, 1 the
    // aim point. Others are ignored.
    for (int index : indices) {
        if (index == 0)
            m_position += offset;
        else if (index == 1)
            m_aimpoint += offset;
    }
    return Acad::eOk;
}

Acad::ErrorStatus QenPosNr::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    // Only the points are transformed. Frame sizes are in paper units, so scaling the symbol moves
    // its points but does not enlarge the frame.
    m_aimpoint.transformBy(xform);
    m_position.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus QenPosNr::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
                                              const AcGePoint3d& /*pickPoint*/, const AcGePoint3d& /*lastPoint*/,
                                              const AcGeMatrix3d& /*viewXform*/, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray& /*geomIds*/) const
{
    assertReadEnabled();
    if (osnapMode != AcDb::kOsModeEnd && osnapMode != AcDb::kOsModeCen && osnapMode != AcDb::kOsModeNear)
        return Acad::eInvalidInput;
    // The stored position is answered, not the centre shifted towards the viewer that the draw
    // uses.
    snapPoints.append(m_position);
    return Acad::eOk;
}
