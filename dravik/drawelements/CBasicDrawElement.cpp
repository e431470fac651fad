/*
 * Parses the fields that all graphics elements share, keeps them as a public record and supplies
 * the helpers and default behaviour that the element classes build on. graphicsLineKind sorts a
 * line, createDrawElement makes the object for its code, and setDataFromLine fills it, after which
 * a derived class reads its own fields from the same shared reader. When an element fills a
 * buffer, beginCopy and endCopy bracket each copy and record the index ranges that snapping,
 * outlines and shells use later. Because the field reader is shared state, one line must be read
 * to its end before the next is started.
 */
#include "dravik/drawelements/CBasicDrawElement.h"

#include "dravik/drawelements/CAnschlussElement.h"
#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/CBlockRefDrawElement.h"
#include "dravik/drawelements/CCircleDrawElements.h"
#include "dravik/drawelements/CInsertAlignmentElement.h"
#include "dravik/drawelements/COvalDrawElements.h"
#include "dravik/drawelements/CRectDrawElements.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include <halcore/qenStrUtil.h>
#include <halcore/qenSubStrUtil.h>

#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDbDictionary.h>

#include <cfloat>

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;

}  // namespace

CBasicDrawElement::CBasicDrawElement() : CBasicDrawElement(0) {}

// The DBL_MAX point marks a position that has not been set; reading an element line or calling
// setPosition replaces it.
CBasicDrawElement::CBasicDrawElement(int elementCode)
    : code(elementCode), position(DBL_MAX, DBL_MAX, DBL_MAX)
{
}

CBasicDrawElement::~CBasicDrawElement() = default;

CString CBasicDrawElement::nextField()
{
    CString field;
    qenSubStrUtil::Get(field);
    return field;
}

int CBasicDrawElement::nextInt()
{
    return qenSubStrUtil::ToInt(nextField());
}

double CBasicDrawElement::nextDouble()
{
    return qenSubStrUtil::ToDouble(nextField());
}

void CBasicDrawElement::nextDoubleOrKeep(double& value)
{
    // Each call consumes its field even when that field is empty, so the fields after it stay
    // aligned.
    const CString field = nextField();
    if (!field.IsEmpty())
        value = qenSubStrUtil::ToDouble(field);
}

void CBasicDrawElement::nextIntOrKeep(int& value)
{
    const CString field = nextField();
    if (!field.IsEmpty())
        value = qenSubStrUtil::ToInt(field);
}

double CBasicDrawElement::nextScaleValue()
{
    const CString field = nextField();
    // An empty field read as a plain number would give 0 and flatten the block along that axis.
    return field.IsEmpty() ? 1.0 : qenSubStrUtil::ToDouble(field);
}

bool CBasicDrawElement::applyCommonScaleMode(int mode, double s1, double s2, double s3, AcGeScale3d& result)
{
    switch (mode) {
    case 0: result.set(1.0, 1.0, 1.0); return true;
    case 1: result.set(s2, s1, 1.0); return true;
    case 2: result.set(s2, s1, s3); return true;
    default: return false;
    }
}

void CBasicDrawElement::drawEdge(QenStreamAcad& stream, const CBasicDrawBuffer& buffer, int i, int j)
{
    const int count = buffer.vertices.length();
    // Ranges can outlive the vertices they were recorded for, so both indices are checked before
    // use.
    if (i < 0 || j < 0 || i >= count || j >= count)
        return;
    stream.cachedLine(buffer.vertices[i], buffer.vertices[j]);
}

void CBasicDrawElement::drawClosedPolygon(QenStreamAcad& stream, const CBasicDrawBuffer& buffer, int first, int count)
{
    if (count < 2)
        return;
    // The modulo closes the ring: first = 8 and count = 4 draw 8-9, 9-10, 10-11 and 11-8.
    for (int k = 0; k < count; ++k)
        drawEdge(stream, buffer, first + k, first + (k + 1) % count);
}

bool CBasicDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    lineText = line;
    // Restarts the shared reader on this line. From here each read takes the next field, so
    // reordering, adding or removing a read shifts everything after it, including the fields of
    // the derived classes.
    qenSubStrUtil::GetInit(line, L';');
    code = nextInt();
    // A header line has no element fields; returning here leaves the name, position and everything
    // below at their earlier values.
    if (code == 99)
        return false;
    name = nextField();
    const double u = s_drawElementZeinh;
    // Separate declarators fix the order of the three reads; as arguments of one call they could
    // be evaluated in any order.
    const double x = nextDouble(), y = nextDouble(), z = nextDouble();
    position.set(x * u, y * u, z * u);
    angleXY = nextDouble() * kDegToRad;
    angleXZ = nextDouble() * kDegToRad;
    angleYZ = nextDouble() * kDegToRad;
    // The axes are derived from the angles, so they are rebuilt once all three have been read.
    updateAxes();
    setColorFromField(nextField());
    nextIntOrKeep(reservedInt);
    const CString material = nextField();
    if (!material.IsEmpty()) {
        // The name is kept even if the dictionary is null or has no such entry; materialId then
        // keeps its earlier value.
        materialName = material;
        AcDbObjectId id;
        if (materials != nullptr && materials->getAt(material.GetString(), id) == Acad::eOk)
            materialId = id;
    }
    repeatCount = nextInt();
    // Outside input: a count that would make millions of copies, or a negative one.
    if (repeatCount > kMaxRepeatCount)
        repeatCount = kMaxRepeatCount;
    else if (repeatCount < 0)
        repeatCount = 1;
    repeatSpacing = nextDouble();
    repeatDirection = nextField();
    // getDirectionVector compares with lower-case keys, so "-Y" in a line must become "-y" here.
    repeatDirection.MakeLower();
    // Skipping field 15 leaves the reader at field 16, where the derived classes go on.
    nextField();  // the marker
    return true;
}

void CBasicDrawElement::setColorFromField(const CString& field)
{
    // A field without a comma is a colour index, an empty one means ByBlock, and one with commas
    // is red, green, blue.
    const int first = field.Find(L',');
    if (first < 0) {
        if (field.IsEmpty())
            color.setByBlock();
        else
            color.setColorIndex(static_cast<std::int16_t>(qenSubStrUtil::ToInt(field) & 0xFFFF));
        return;
    }
    const int last = field.ReverseFind(L',');
    // Each part keeps its low eight bits, so 300 becomes 44. With a single comma the first and
    // last comma coincide: "10,20" gives red 10 and both green and blue 20.
    const auto part = [](const CString& text) { return static_cast<std::uint8_t>(qenSubStrUtil::ToInt(text) & 0xFF); };
    color.setRGB(part(field.Left(first)), part(field.Mid(first + 1)), part(field.Mid(last + 1)));
}

bool CBasicDrawElement::isValid() const
{
    // A derived class must override this to be accepted as valid at all.
    return false;
}

bool CBasicDrawElement::isDrawable() const
{
    return true;
}

void CBasicDrawElement::copyFrom(const CBasicDrawElement& other)
{
    // The axes are copied rather than rebuilt, which preserves a transform already applied to
    // other. The buffer ranges come along too, so they still refer to the buffer that other
    // filled.
    if (&other == this)
        return;
    firstVertex = other.firstVertex;
    endVertex = other.endVertex;
    firstFace = other.firstFace;
    endFace = other.endFace;
    firstEdge = other.firstEdge;
    endEdge = other.endEdge;
    lineText = other.lineText;
    code = other.code;
    name = other.name;
    position = other.position;
    angleXY = other.angleXY;
    angleXZ = other.angleXZ;
    angleYZ = other.angleYZ;
    xAxis = other.xAxis;
    yAxis = other.yAxis;
    zAxis = other.zAxis;
    color = other.color;
    reservedInt = other.reservedInt;
    materialId = other.materialId;
    materialName = other.materialName;
    alignment = other.alignment;
    repeatCount = other.repeatCount;
    repeatSpacing = other.repeatSpacing;
    repeatDirection = other.repeatDirection;
    repeatVector = other.repeatVector;
    l = other.l;
    a = other.a;
    b = other.b;
    c = other.c;
    d = other.d;
    e = other.e;
    f = other.f;
    h = other.h;
    m = other.m;
    n = other.n;
    r1 = other.r1;
    r2 = other.r2;
    r3 = other.r3;
    r4 = other.r4;
    w = other.w;
    blockName = other.blockName;
    blockId = other.blockId;
    scale = other.scale;
}

bool CBasicDrawElement::hasSilhouette() const
{
    return false;
}

void CBasicDrawElement::addToBuffer(CBasicDrawBuffer&, int) {}

void CBasicDrawElement::drawOutline(QenStreamAcad&, QenDispRepTData&, const CBasicDrawBuffer&, int) {}

int CBasicDrawElement::drawBlock(QenStreamAcad&, QenDispRepTData&, int)
{
    return 0;
}

void CBasicDrawElement::transformBy(const AcGeMatrix3d& matrix)
{
    // The angles are not adjusted. A later setRotation rebuilds the axes from them and loses the
    // turn applied here.
    position.transformBy(matrix);
    xAxis.transformBy(matrix);
    yAxis.transformBy(matrix);
    zAxis.transformBy(matrix);
}

void CBasicDrawElement::transformPosition(const AcGeMatrix3d& matrix)
{
    position.transformBy(matrix);
}

int CBasicDrawElement::getOsnapPoints(const CBasicDrawBuffer& buffer, AcDb::OsnapMode mode,
                                      AcGePoint3dArray& points) const
{
    // Codes 100 to 105 are the rectangular kinds made by createDrawElement; a new kind outside
    // that range would offer no end points.
    if (mode != AcDb::kOsModeEnd || code < 100 || code > 105)
        return 0;
    const int count = buffer.vertices.length();
    for (int i = firstVertex; i < endVertex && i < count; ++i) {
        const AcGePoint3d& point = buffer.vertices[i];
        bool known = false;
        // The point list is shared by the whole element list, so a corner where two elements meet
        // is offered only once. Every new point is compared with all collected ones, so the cost
        // grows with the square of their number.
        for (int k = 0; k < points.length() && !known; ++k)
            known = points[k].isEqualTo(point);
        if (!known)
            points.append(point);
    }
    return 0;
}

bool CBasicDrawElement::isShellElement() const
{
    // Shell is the default, so a kind that appends no faces has to override this, as the
    // connection element does; drawShell relies on the answer.
    return true;
}

bool CBasicDrawElement::isBlockElement() const
{
    return false;
}

bool CBasicDrawElement::isAnschlussElement() const
{
    return false;
}

bool CBasicDrawElement::isInsertAlignmentElement() const
{
    return false;
}

AcDbObjectId CBasicDrawElement::getBlockId() const
{
    return blockId;
}

void CBasicDrawElement::setBlockId(const AcDbObjectId& id)
{
    blockId = id;
}

void CBasicDrawElement::setPosition(const AcGePoint3d& point)
{
    position = point;
}

void CBasicDrawElement::setRotation(const CString& key, double angle)
{
    if (key == L"xy")
        angleXY = angle;
    else if (key == L"xz")
        angleXZ = angle;
    else if (key == L"yz")
        angleYZ = angle;
    updateAxes();
}

int CBasicDrawElement::setParameter(const CString& key, double value)
{
    struct Slot {
        const wchar_t* key;
        double CBasicDrawElement::*member;
    };
    // The table maps each key to a pointer to member, so a further parameter needs just one more
    // entry.
    static const Slot kSlots[] = {
        {L"l", &CBasicDrawElement::l},   {L"a", &CBasicDrawElement::a},   {L"b", &CBasicDrawElement::b},
        {L"c", &CBasicDrawElement::c},   {L"d", &CBasicDrawElement::d},   {L"e", &CBasicDrawElement::e},
        {L"f", &CBasicDrawElement::f},   {L"h", &CBasicDrawElement::h},   {L"m", &CBasicDrawElement::m},
        {L"n", &CBasicDrawElement::n},   {L"r1", &CBasicDrawElement::r1}, {L"r2", &CBasicDrawElement::r2},
        {L"r3", &CBasicDrawElement::r3}, {L"r4", &CBasicDrawElement::r4}, {L"w", &CBasicDrawElement::w},
    };
    for (const Slot& slot : kSlots) {
        if (key == slot.key) {
            this->*slot.member = value;
            return 0;
        }
    }
    return 1;
}

void CBasicDrawElement::setColor(const AcCmColor& newColor)
{
    color = newColor;
}

AcGeVector3d CBasicDrawElement::getDirectionVector()
{
    struct Direction {
        const wchar_t* text;
        AcGeVector3d vector;
    };
    static const Direction kDirections[] = {
        {L"x", {1.0, 0.0, 0.0}},  {L"-x", {-1.0, 0.0, 0.0}}, {L"y", {0.0, 1.0, 0.0}},
        {L"-y", {0.0, -1.0, 0.0}}, {L"z", {0.0, 0.0, 1.0}},  {L"-z", {0.0, 0.0, -1.0}},
    };
    // An unknown direction keeps the previous vector. On a new element that is zero, which puts
    // all copies at the same origin.
    for (const Direction& direction : kDirections) {
        if (repeatDirection == direction.text) {
            repeatVector = direction.vector;
            break;
        }
    }
    return repeatVector;
}

void CBasicDrawElement::updateAxes()
{
    // Only directions are turned, so the turns may go through the origin rather than the
    // position (which is the undefined point on a new element).
    const AcGePoint3d& origin = AcGePoint3d::kOrigin;
    AcGeMatrix3d turn;
    turn.setToRotation(angleXY, AcGeVector3d::kZAxis, origin);
    AcGeMatrix3d step;
    // Multiplying from the left applies each new turn after the earlier ones, about the fixed
    // axes. With angleXY and angleXZ both 90 degrees, X becomes (0, 1, 0), Y becomes (0, 0, 1) and
    // Z, from the cross product, (1, 0, 0).
    turn.preMultBy(step.setToRotation(angleXZ, AcGeVector3d::kYAxis, origin));
    turn.preMultBy(step.setToRotation(angleYZ, AcGeVector3d::kXAxis, origin));
    xAxis = AcGeVector3d::kXAxis;
    yAxis = AcGeVector3d::kYAxis;
    xAxis.transformBy(turn);
    yAxis.transformBy(turn);
    zAxis = xAxis.crossProduct(yAxis);
}

AcGePoint3d CBasicDrawElement::copyOrigin(int copy) const
{
    // repeatVector must have been set by getDirectionVector first. With unit 1, spacing 100 and
    // "-y", copy 2 lies at position + (0, -200, 0); copy 0 is always at the position itself.
    return position + repeatVector * (s_drawElementZeinh * copy * repeatSpacing);
}

void CBasicDrawElement::beginCopy(const CBasicDrawBuffer& buffer, int copy)
{
    // Only the first copy sets the starts. Later copies extend the same ranges, so all copies of
    // an element must be appended one after the other.
    if (copy != 0)
        return;
    firstVertex = endVertex = buffer.vertices.length();
    firstFace = endFace = buffer.faceList.length();
    firstEdge = endEdge = buffer.edgeList.length();
}

void CBasicDrawElement::endCopy(const CBasicDrawBuffer& buffer)
{
    endVertex = buffer.vertices.length();
    endFace = buffer.faceList.length();
    endEdge = buffer.edgeList.length();
}

bool CBasicDrawElement::copyVertices(int copy, int& first, int& end) const
{
    const int copies = copyCount();
    const int total = endVertex - firstVertex;
    // Set before the checks, so that a caller looping from first to end does nothing on failure.
    first = end = firstVertex;
    // A remainder means the range was not filled with the present number of copies, for instance
    // after repeatCount changed.
    if (copy < 0 || copy >= copies || total <= 0 || total % copies != 0)
        return false;
    // With firstVertex = 100, endVertex = 124 and three copies, each copy has 8 vertices and copy
    // 1 covers 108 up to, but not including, 116.
    first = firstVertex + copy * (total / copies);
    end = first + total / copies;
    return true;
}

CBasicDrawElement* createDrawElement(int code)
{
    // The hundreds group the shapes: 1xx rectangular, 2xx circular, 3xx oval. Callers must handle
    // null, since the code comes from a line.
    switch (code) {
    case 1: return new CBlockRefDrawElement();
    case 2: return new CAnschlussElement();
    case 3: return new CInsertAlignmentElement();
    case 100: return new CRectHoleDrawElement();
    case 101: return new CRectFaceDrawElement();
    case 102: return new CRectPipeDrawElement();
    case 103: return new CRectSymbolPipeDrawElement();
    case 104: return new CRectBoxDrawElement();
    case 105: return new CRectRahmenDrawElement();
    case 200: return new CCircleHoleDrawElement();
    case 201: return new CCircleFaceDrawElement();
    case 202: return new CCirclePipeDrawElement();
    case 203: return new CCircleSymbolPipeDrawElement();
    case 204: return new CCircleCylinderDrawElement();
    case 205: return new CCircleRahmenDrawElement();
    case 300: return new COvalHoleDrawElement();
    case 301: return new COvalFaceDrawElement();
    case 302: return new COvalPipeDrawElement();
    default: return nullptr;
    }
}

enGraphicsLineKind graphicsLineKind(const CString& line)
{
    // The code is tested before the marker, so a line with code 99 is a header even if its field
    // 15 is "EXT".
    if (qenSubStrUtil::ToInt(qenStrUtil::GetSubStr(line, 1, L';')) == 99)
        return eGraphicsHeaderLine;
    CString marker = qenStrUtil::GetSubStr(line, 15, L';');
    marker.MakeUpper();
    return marker == L"EXT" ? eGraphicsElementLine : eGraphicsIgnoredLine;
}
