/*
 * Holds one parametric VDI body and edits, checks and stores it. Frame, sizes and contour are
 * value texts, evaluated where numbers are needed. Sizes travel as name and value pairs: getValues
 * lists them by type and setValues takes them back, which text replacement and the drawing file
 * both rely on, so a name must be known on both sides. The contour lies in two parallel arrays: a
 * value of 0 marks a vertex, any other value an arc centre with its signed radius. A single edit
 * of an arc entry pulls the neighbouring points along through adjustContour.
 */
#include "corvex/vdientities/CVdiObject.h"

#include "corvex/vdientities/qenDbVdiEntity.h"
#include "corvex/vdi/VdiPrimitiveElements.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGePoint2d.h>
#include <mfc/CException.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Ties a display name to the member it sets, so that setNamedValue can search a table.
struct Dimension {
    const wchar_t* name;
    CVdiVal CVdiObject::*member;
};

// 2D points of the contour plane.
struct P2 {
    double x, y;
};

P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
P2 operator*(P2 a, double s) { return {a.x * s, a.y * s}; }
double dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
double norm(P2 a) { return std::sqrt(dot(a, a)); }

// The points of the circle (c, r) on the line through a and b.
std::vector<P2> intersectLine(P2 c, double r, P2 a, P2 b)
{
    const P2 d = b - a;
    const double dd = dot(d, d);
    // Two equal points give no line and so no crossing.
    if (dd <= 0.0)
        return {};
    const double t0 = dot(c - a, d) / dd;
    const P2 foot = a + d * t0;
    const double dist2 = dot(c - foot, c - foot);
    const double h2 = r * r - dist2;
    // The tolerance grows with the square of the radius. A line that misses by rounding alone
    // counts as tangent and gives the one foot point.
    const double tol = 1e-10 * std::max(1.0, r * r);
    if (h2 < -tol)
        return {};
    if (h2 <= tol)
        return {foot};
    const P2 step = d * (std::sqrt(h2) / std::sqrt(dd));
    return {foot + step, foot - step};
}

// The points of the circles (c1, r1) and (c2, r2).
std::vector<P2> intersectCircles(P2 c1, double r1, P2 c2, double r2)
{
    const P2 d = c2 - c1;
    const double dist = norm(d);
    // Circles with the same centre have no single crossing to offer, even when their radii agree.
    if (dist <= 0.0)
        return {};
    // The distance from c1, along the line of centres, to the chord through both crossings. For
    // two radii of 5 and centres 6 apart it is 3, and the crossings lie 4 to either side. If one
    // circle lies inside the other or far from it, h2 is negative and the list is empty.
    const double a = (r1 * r1 - r2 * r2 + dist * dist) / (2.0 * dist);
    const double h2 = r1 * r1 - a * a;
    const double tol = 1e-10 * std::max(1.0, r1 * r1);
    if (h2 < -tol)
        return {};
    const P2 base = c1 + d * (a / dist);
    if (h2 <= tol)
        return {base};
    const double h = std::sqrt(h2) / dist;
    return {{base.x - d.y * h, base.y + d.x * h}, {base.x + d.y * h, base.y - d.x * h}};
}

bool nearest(const std::vector<P2>& points, P2 old, P2& result)
{
    if (points.empty())
        return false;
    result = points.front();
    // The strict comparison keeps the earlier point when two are equally near. The result is left
    // alone for an empty list.
    for (const P2& p : points)
        if (norm(p - old) < norm(result - old))
            result = p;
    return true;
}

bool startsWith(const CString& text, const wchar_t* prefix, int& rest)
{
    const int n = static_cast<int>(std::wcslen(prefix));
    if (text.Left(n) != prefix)
        return false;
    // The length of the prefix is set on a match only; the caller reads the index from there.
    rest = n;
    return true;
}

CString formatIndexed(const wchar_t* format, INT_PTR index)
{
    CString text;
    text.Format(format, static_cast<int>(index));
    return text;
}

const wchar_t* const kRotationNames[3] = {L"Wdh-Drehung X", L"Wdh-Drehung Y", L"Wdh-Drehung Z"};
const wchar_t* const kOffsetNames[3] = {L"Wdh-Versch. X", L"Wdh-Versch. Y", L"Wdh-Versch. Z"};

// Origin, X axis and Y axis, three texts each, in the order of m_coordSystem. The Z axis is not
// stored, as it follows from the other two.
const CString kIdentityTexts[9] = {L"0", L"0", L"0", L"1", L"0", L"0", L"0", L"1", L"0"};

}  // namespace

CVdiObject::CVdiObject()
{
    for (int i = 0; i < 9; ++i)
        m_coordSystem[i] = kIdentityTexts[i];
    m_length = L"100";
    m_width = L"100";
    m_height = L"100";
    m_radius = L"100";
    m_angle = L"360";
    m_edges = L"6";
    // Edges and repetitions are counts, so their numbers are written without decimals.
    m_edges.SetFormat(L"%.0f");
    m_repetitions = L"1";
    m_repetitions.SetFormat(L"%.0f");
    for (CVdiVal& offset : m_repOffset)
        offset = L"0";
    m_ids.setGrowLength(8);
}

CVdiObject* CVdiObject::createFromType(qenVdi::enType type, const AcArray<AcDbObjectId>& ids)
{
    auto* object = new CVdiObject;
    object->m_ids.setLogicalLength(0);
    object->m_type = type;
    if (type == qenVdi::eTRAN || type == qenVdi::eROTA) {
        AcDbPolyline* polyline = nullptr;
        // An empty id list is treated as a null id, so it ends in the same failed open as an
        // unusable polyline.
        if (acdbOpenObject(polyline, ids.length() > 0 ? ids[0] : AcDbObjectId::kNull, AcDb::kForRead) != Acad::eOk) {
            delete object;
            return nullptr;
        }
        AcGeMatrix3d ecs;
        polyline->getEcs(ecs);
        // The elevation is part of the origin, which lets the contour be kept as plain 2D points
        // with no height.
        const AcGePoint3d origin = ecs * AcGePoint3d(0.0, 0.0, polyline->elevation());
        const AcGeVector3d xAxis = ecs * AcGeVector3d::kXAxis;
        const AcGeVector3d yAxis = ecs * AcGeVector3d::kYAxis;
        AcGeMatrix3d plane;
        plane.setCoordSystem(origin, xAxis, yAxis, xAxis.crossProduct(yAxis));
        // The new object still has the identity frame, so this makes the polyline's plane its
        // frame. It has to happen before the rotation axis is read, which is converted through
        // that frame.
        object->transform(plane);
        const AcGeMatrix3d toPlane = plane.inverse();

        auto addPoint = [object](double x, double y, double value) {
            CVdi2DPnt point;
            point.x = x;
            point.y = y;
            CVdiVal v;
            v = value;
            object->m_contourPoints.Add(point);
            object->m_contourValues.Add(v);
        };
        // A line segment gives its start point, an arc gives its start point and then its centre.
        // The end point is the start of the next segment. A half circle from (0, 0) to (100, 0)
        // with bulge 1 gives (0, 0) with value 0 and (50, 0) with value 50. Segments of other
        // kinds add nothing.
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint2d start;
            const AcDbPolyline::SegType kind = polyline->segType(i);
            if (kind == AcDbPolyline::kLine) {
                polyline->getPointAt(i, start);
                addPoint(start.x, start.y, 0.0);
            } else if (kind == AcDbPolyline::kArc) {
                AcGeCircArc3d arc;
                if (polyline->getArcSegAt(i, arc) != Acad::eOk)
                    continue;
                double bulge = 0.0;
                polyline->getBulgeAt(i, bulge);
                polyline->getPointAt(i, start);
                // The arc is given in world coordinates, while the vertices are already in the
                // plane, so the centre is converted.
                const AcGePoint3d centre = toPlane * arc.center();
                addPoint(start.x, start.y, 0.0);
                // A negative bulge, a clockwise arc, is kept as a negative radius, since the
                // points alone do not tell the direction.
                addPoint(centre.x, centre.y, bulge < 0.0 ? -arc.radius() : arc.radius());
            }
        }
        polyline->close();

        if (type == qenVdi::eROTA) {
            AcDbLine* line = nullptr;
            // The second id is the rotation axis. The polyline is closed by now, so a failure has
            // just the object to free.
            if (acdbOpenObject(line, ids.length() > 1 ? ids[1] : AcDbObjectId::kNull, AcDb::kForRead) != Acad::eOk) {
                delete object;
                return nullptr;
            }
            AcGeMatrix3d frame;
            object->getMatrix(frame);
            const AcGeMatrix3d toObject = frame.inverse();
            AcGePoint3d point = toObject * line->startPoint();
            AcGeVector3d direction = toObject * (line->endPoint() - line->startPoint()).normal();
            line->close();
            // The axis is pressed into the contour plane by dropping z, and its direction is
            // brought back to unit length afterwards.
            point.z = 0.0;
            direction.z = 0.0;
            object->m_axisPoint = point;
            object->m_axisDirection = direction.normal();
        }
    } else if (type == qenVdi::eWIED) {
        // A repetition keeps the ids of its source entities. Other types start with the default
        // sizes of the constructor.
        object->m_ids = ids;
    }
    return object;
}

void CVdiObject::setChildType(qenVdi::enChildType childType)
{
    if (m_childType != childType)
        m_childType = childType;
}

const CString& CVdiObject::getDisplayName() const
{
    // Both branches give a reference to a lasting string. One to the object's own name is valid as
    // long as the object lives.
    return m_displayName.IsEmpty() ? getTypeDisplayName(m_type) : m_displayName;
}

const CString& CVdiObject::getTypeDisplayName(int type)
{
    // Indexed by the number of the type, so the order must follow the enumeration; the first five
    // entries are empty. A number outside the table gives an empty string that outlives the call.
    static const CString names[] = {
        L"", L"", L"", L"", L"",
        L"Translationsk\u00F6rper", L"Rotationsk\u00F6rper", L"Allgemein berandeter K\u00F6rper", L"Quader",
        L"Dreikantprisma", L"Vielkantprisma", L"Zylinder", L"Kegelstumpf", L"Kugel", L"Torusbogen",
        L"Torusbogen-\u00DCbergang", L"rechteckiger Kanal", L"rechteckiger Kanal-\u00DCbergang",
        L"rechteckiger Kanalbogen", L"rechteckiges Kanal-T-St\u00FCck", L"rechteckiges Kanal-Hosenst\u00FCck",
        L"rechteckig-ovaler \u00DCbergang", L"rechteckig-runder \u00DCbergang", L"trapezf\u00F6rmiger Kanal",
        L"trapezf\u00F6rmiger Kanal-\u00DCbergang", L"ovaler Kanal", L"ovaler Kanal-\u00DCbergang",
        L"ovaler Kanalbogen", L"oval-runder \u00DCbergang", L"rundes Rohr", L"runder Rohr\u00FCbergang",
        L"runder Rohr-Radius-\u00DCbergang", L"runder Rohrbogen", L"rundes Rohr-Hosenst\u00FCck",
        L"Textzeichenfolge", L"Wiederholung", L"Referenz", L"Ung\u00FCltig",
    };
    static const CString none;
    constexpr int count = static_cast<int>(sizeof names / sizeof names[0]);
    return type >= 0 && type < count ? names[type] : none;
}

void CVdiObject::getCoordSystem(CString& ox, CString& oy, CString& oz, CString& xx, CString& xy, CString& xz,
                                CString& yx, CString& yy, CString& yz) const
{
    // The expressions are handed out, not their values, so formulas in the frame survive a round
    // trip through setCoordSystem.
    CString* out[9] = {&ox, &oy, &oz, &xx, &xy, &xz, &yx, &yy, &yz};
    for (int i = 0; i < 9; ++i)
        *out[i] = m_coordSystem[i].GetExpression();
}

void CVdiObject::setCoordSystem(const CString& ox, const CString& oy, const CString& oz, const CString& xx,
                                const CString& xy, const CString& xz, const CString& yx, const CString& yy,
                                const CString& yz)
{
    const CString* in[9] = {&ox, &oy, &oz, &xx, &xy, &xz, &yx, &yy, &yz};
    for (int i = 0; i < 9; ++i)
        m_coordSystem[i] = *in[i];
}

bool CVdiObject::getMatrix(AcGeMatrix3d& matrix) const
{
    double v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = m_coordSystem[i].GetValue();
    // Axes of any length are accepted and normalised: X = (2, 0, 0) and Y = (0, 3, 0) give a unit
    // frame with Z = (0, 0, 1). A skew Y is not straightened.
    const AcGeVector3d xAxis = AcGeVector3d(v[3], v[4], v[5]).normal();
    const AcGeVector3d yAxis = AcGeVector3d(v[6], v[7], v[8]).normal();
    matrix.setCoordSystem(AcGePoint3d(v[0], v[1], v[2]), xAxis, yAxis, xAxis.crossProduct(yAxis));
    return true;
}

void CVdiObject::appendContour(CArray<qenVdiValueParam>& values, const CArray<CVdi2DPnt>& points,
                               const CArray<CVdiVal>& pointValues, const wchar_t* prefix, const wchar_t* arcName) const
{
    const CString p(prefix);
    // The index in a name is the position in the array, counted over vertices and centres
    // together, because setValues uses it as the array index. The half circle of createFromType
    // starts with P_X-0, P_Y-0, CRAD-1, CP_X-1 and CP_Y-1.
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        if (pointValues[i].GetValue() != 0.0) {
            // Prefix and arc name become part of the format string, so neither may contain a
            // percent sign.
            values.Add({formatIndexed((p + arcName + L"%i").GetString(), i), pointValues[i].GetExpression()});
            values.Add({formatIndexed((p + L"CP_X-%i").GetString(), i), points[i].x.GetExpression()});
            values.Add({formatIndexed((p + L"CP_Y-%i").GetString(), i), points[i].y.GetExpression()});
        } else {
            values.Add({formatIndexed((p + L"P_X-%i").GetString(), i), points[i].x.GetExpression()});
            values.Add({formatIndexed((p + L"P_Y-%i").GetString(), i), points[i].y.GetExpression()});
        }
    }
}

void CVdiObject::getValues(CArray<qenVdiValueParam>& values, bool withContour) const
{
    // The list is replaced, not extended. A type without a case below ends with an empty one.
    values.RemoveAll();
    auto add = [&values](const wchar_t* name, const CVdiVal& value) { values.Add({name, value.GetExpression()}); };
    switch (m_type) {
    case qenVdi::eTRAN:
    case qenVdi::eROTA:
        if (m_type == qenVdi::eTRAN)
            add(L"L\u00E4nge (x)", m_length);
        else
            add(L"Winkel", m_angle);
        if (withContour)
            appendContour(values, m_contourPoints, m_contourValues, L"", L"CRAD-");
        break;
    case qenVdi::eALBK:
        if (withContour) {
            appendContour(values, m_contourPoints, m_contourValues, L"A:", L"-");
            appendContour(values, m_contourEPoints, m_contourEValues, L"E:", L"CRAD-");
        }
        break;
    case qenVdi::eQUAD:
        add(L"L\u00E4nge (x)", m_length);
        add(L"Breite (y)", m_width);
        add(L"H\u00F6he (z)", m_height);
        break;
    case qenVdi::eVKNT:
        add(L"L\u00E4nge (x)", m_length);
        add(L"Radius", m_radius);
        add(L"Kanten", m_edges);
        break;
    case qenVdi::eZYLI:
        add(L"L\u00E4nge (x)", m_length);
        add(L"Radius", m_radius);
        break;
    case qenVdi::eKEGL:
        // The radius members are shared between types: m_radius2 is the end radius of a cone, the
        // small radius of a ring and the first tube radius of a TOBU. Changing the type therefore
        // gives a kept number a new meaning.
        add(L"L\u00E4nge (x)", m_length);
        add(L"Radius", m_radius);
        add(L"Endradius", m_radius2);
        break;
    case qenVdi::eKUGL:
        add(L"Radius", m_radius);
        break;
    case qenVdi::eTOBO:
        add(L"Winkel", m_angle);
        add(L"gr. Radius", m_radius);
        add(L"kl. Radius", m_radius2);
        break;
    case qenVdi::eTOBU:
        add(L"Winkel", m_angle);
        add(L"Bogen-Radius", m_radius);
        add(L"Rohrradius A", m_radius2);
        add(L"Rohrradius E", m_radius3);
        break;
    case qenVdi::eWIED:
        add(L"Wiederholungen", m_repetitions);
        for (int i = 0; i < 3; ++i)
            add(kOffsetNames[i], m_repOffset[i]);
        for (int i = 0; i < 3; ++i)
            values.Add(makeValueParam(kRotationNames[i], m_repRotation[i] * 180.0 / kPi));
        break;
    default:
        break;
    }
}

bool CVdiObject::setNamedValue(const CString& name, const CString& value)
{
    // Several names lead to the same member, one for each wording used by a type. The type itself
    // is not looked at, so any known name is accepted for any object. "Radius 2" and "Radius 3"
    // are accepted too, though getValues does not list them.
    static const Dimension dimensions[] = {
        {L"L\u00E4nge (x)", &CVdiObject::m_length},     {L"Breite (y)", &CVdiObject::m_width},
        {L"H\u00F6he (z)", &CVdiObject::m_height},      {L"Radius", &CVdiObject::m_radius},
        {L"gr. Radius", &CVdiObject::m_radius},         {L"Bogen-Radius", &CVdiObject::m_radius},
        {L"Endradius", &CVdiObject::m_radius2},         {L"kl. Radius", &CVdiObject::m_radius2},
        {L"Rohrradius A", &CVdiObject::m_radius2},      {L"Radius 2", &CVdiObject::m_radius2},
        {L"Rohrradius E", &CVdiObject::m_radius3},      {L"Radius 3", &CVdiObject::m_radius3},
        {L"Winkel", &CVdiObject::m_angle},              {L"Kanten", &CVdiObject::m_edges},
        {L"Wiederholungen", &CVdiObject::m_repetitions},
    };
    for (const Dimension& d : dimensions)
        if (name == d.name) {
            this->*d.member = value;
            return true;
        }
    for (int i = 0; i < 3; ++i) {
        if (name == kOffsetNames[i]) {
            m_repOffset[i] = value;
            return true;
        }
        if (name == kRotationNames[i]) {
            // A rotation is a plain number and not a value text: wcstod takes the leading number,
            // and a text without one gives 0.
            m_repRotation[i] = std::wcstod(value.GetString(), nullptr) * kPi / 180.0;
            return true;
        }
    }
    return false;
}

void CVdiObject::setValues(const CArray<qenVdiValueParam>& values)
{
    // Contour entries: which text of which point. Every index is checked before anything is
    // assigned, so a refused list changes nothing.
    enum Kind { Other, X, Y, CentreX, CentreY, Radius, MovedRadius };
    struct Entry {
        Kind kind = Other;
        int index = 0;
    };
    std::vector<Entry> entries(static_cast<std::size_t>(values.GetSize()));
    const int n = static_cast<int>(m_contourPoints.GetSize());
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        const CString& name = values[i].name;
        // Names are compared from their first character, so "CP_X-3" is not taken for "P_X-" and
        // "MCRAD-1" not for "CRAD-".
        static const std::pair<const wchar_t*, Kind> prefixes[] = {
            {L"P_X-", X},          {L"P_Y-", Y},         {L"CP_X-", CentreX},
            {L"CP_Y-", CentreY},   {L"CRAD-", Radius},   {L"MCRAD-", MovedRadius},
        };
        Entry& entry = entries[static_cast<std::size_t>(i)];
        for (const auto& prefix : prefixes) {
            int rest = 0;
            if (startsWith(name, prefix.first, rest)) {
                entry.kind = prefix.second;
                entry.index = static_cast<int>(std::wcstol(name.GetString() + rest, nullptr, 10));
                break;
            }
        }
        if ((entry.kind == X || entry.kind == CentreX) && n == 0)
            entry.kind = Other;  // skipped
        if (entry.kind == Other)
            continue;
        // A lone centre or radius entry will be passed to adjustContour, which needs a point
        // before the arc centre. Index 0 is therefore refused here, before anything has changed.
        // In a longer list it is allowed.
        const bool arcEdit = values.GetSize() == 1 && entry.kind != X && entry.kind != Y;
        if (entry.index < 0 || entry.index >= n || (arcEdit && entry.index == 0))
            AfxThrowInvalidArgException();
    }

    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        const Entry& entry = entries[static_cast<std::size_t>(i)];
        const CString& value = values[i].value;
        double oldRadius = 0.0;
        switch (entry.kind) {
        case Other:
            // A name that matches nothing is passed over in silence, as the result is not used.
            setNamedValue(values[i].name, value);
            continue;
        case X:
        case CentreX:
            m_contourPoints[entry.index].x = value;
            break;
        case Y:
        case CentreY:
            m_contourPoints[entry.index].y = value;
            break;
        case Radius:
        case MovedRadius:
            // The old radius has to be read before the new text replaces it; adjustContour needs
            // the difference.
            oldRadius = m_contourValues[entry.index].GetValue();
            m_contourValues[entry.index] = value;
            break;
        }
        // Several entries together are taken as a complete contour and stored as they are.
        // Adjusting after each of them would move points that the list has set or is about to set.
        if (values.GetSize() != 1)
            continue;
        // With CRAD the centre stays and the ends move to the new circle. With MCRAD the centre
        // moves first by the change of the radius.
        if (entry.kind == CentreX || entry.kind == CentreY || entry.kind == Radius)
            adjustContour(entry.index, false, 0.0);
        else if (entry.kind == MovedRadius)
            adjustContour(entry.index, true, oldRadius);
    }
}

void CVdiObject::adjustContour(int k, bool centreShift, double oldRadius)
{
    const int n = static_cast<int>(m_contourPoints.GetSize());
    if (k <= 0 || k >= n || m_contourValues.GetSize() != n)
        AfxThrowInvalidArgException();
    auto wrap = [n](int i) { return ((i % n) + n) % n; };
    // The contour is closed, so the neighbours wrap around: c and e are the start and end of the
    // arc, b and f the entries beyond them. For n = 5 and k = 4 they are c = 3, e = 0, f = 1 and b
    // = 2.
    const int c = wrap(k - 1), e = wrap(k + 1), f = wrap(k + 2), b = wrap(k - 2);
    auto point = [this](int i) {
        return P2{m_contourPoints[i].x.GetValue(), m_contourPoints[i].y.GetValue()};
    };
    auto setPoint = [this](int i, P2 p) {
        m_contourPoints[i].x = p.x;
        m_contourPoints[i].y = p.y;
    };
    P2 centre = point(k);
    // The sign of the radius tells the direction of the arc; the geometry here needs its size
    // alone.
    const double radius = std::fabs(m_contourValues[k].GetValue());
    if (centreShift) {
        // The sum points from the middle of the chord to the centre. When the radius grows from 50
        // to 60, the centre moves 10 further away from the chord. In a half circle the centre lies
        // on the chord, the sum is zero and the centre stays.
        P2 u = (centre - point(e)) + (centre - point(c));
        const double len = norm(u);
        if (len > 0.0)
            u = u * (1.0 / len);
        centre = centre + u * (radius - std::fabs(oldRadius));
        setPoint(k, centre);
    }
    if (isPlainNumberText(m_contourPoints[b].x.GetExpression())) {
        // Value 0 at b means that a straight segment leads from b to the arc, otherwise b is the
        // centre of the previous arc. The start point moves to the crossing nearest to its old
        // place, so the neighbour keeps its line or circle. Without a crossing the point stays.
        const double rb = m_contourValues[b].GetValue();
        const std::vector<P2> hits = rb == 0.0 ? intersectLine(centre, radius, point(b), point(c))
                                               : intersectCircles(centre, radius, point(b), std::fabs(rb));
        P2 moved;
        if (nearest(hits, point(c), moved))
            setPoint(c, moved);
    }
    if (isPlainNumberText(m_contourPoints[e].x.GetExpression())) {
        // The same for the end point: a value other than 0 at f means that the next segment is an
        // arc around f, otherwise it is the line from e to f.
        const double rf = m_contourValues[f].GetValue();
        const std::vector<P2> hits = rf != 0.0 ? intersectCircles(centre, radius, point(f), std::fabs(rf))
                                               : intersectLine(centre, radius, point(e), point(f));
        P2 moved;
        if (nearest(hits, point(e), moved))
            setPoint(e, moved);
    }
}

void CVdiObject::replace(const CString& find, const CString& replacement, bool inValues, bool inPosition)
{
    if (inValues) {
        CArray<qenVdiValueParam> values;
        // The contour is left out, so its texts are not replaced. The sizes are changed as texts
        // and go back through setValues under the same names.
        getValues(values, false);
        for (INT_PTR i = 0; i < values.GetSize(); ++i)
            values[i].value.Replace(find.GetString(), replacement.GetString());
        setValues(values);
    }
    if (inPosition)
        for (int i = 0; i < 3; ++i) {
            CString text = m_coordSystem[i].GetExpression();
            text.Replace(find.GetString(), replacement.GetString());
            m_coordSystem[i] = text;
        }
}

Acad::ErrorStatus CVdiObject::transform(const AcGeMatrix3d& matrix)
{
    // A mirroring matrix cannot be kept, because Z is derived as X cross Y and would come out
    // right-handed again. The object stays unchanged and the status is still eOk.
    if (matrix.det() < 0.0)
        return Acad::eOk;
    // An origin that does not pass as plain number text is not overwritten with numbers, so
    // formulas in the position are kept. The caller gets eOk here too and cannot tell that nothing
    // moved.
    if (!isPlainNumberText(m_coordSystem[0].GetExpression() + m_coordSystem[1].GetExpression() +
                           m_coordSystem[2].GetExpression()))
        return Acad::eOk;
    double v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = m_coordSystem[i].GetValue();
    const AcGePoint3d origin = matrix * AcGePoint3d(v[0], v[1], v[2]);
    // Normalising removes the scale of the matrix from the axes. The origin is scaled, but the
    // sizes of the body are not.
    const AcGeVector3d xAxis = (matrix * AcGeVector3d(v[3], v[4], v[5])).normal();
    const AcGeVector3d yAxis = (matrix * AcGeVector3d(v[6], v[7], v[8])).normal();
    const double out[9] = {origin.x, origin.y, origin.z, xAxis.x, xAxis.y, xAxis.z, yAxis.x, yAxis.y, yAxis.z};
    for (int i = 0; i < 9; ++i)
        m_coordSystem[i] = out[i];
    return Acad::eOk;
}

bool CVdiObject::isValid() const
{
    const double length = m_length.GetValue(), width = m_width.GetValue(), height = m_height.GetValue();
    const double radius = m_radius.GetValue(), radius2 = m_radius2.GetValue(), radius3 = m_radius3.GetValue();
    const double angle = m_angle.GetValue();
    switch (m_type) {
    case qenVdi::eTRAN:
        if (length > 0.0)
            return true;
        // A message is left for TRAN and WIED; other types answer false without a text, and a text
        // from an earlier call is not cleared.
        m_lastMessage = L"Extrusionsl\u00E4nge ist Null!";
        return false;
    // Contour bodies of these types, and the invalid type, pass without a check of their data.
    case qenVdi::eROTA:
    case qenVdi::eALBK:
    case qenVdi::eInvalid:
        return true;
    case qenVdi::eQUAD:
        return length > 0.0 && width > 0.0 && height > 0.0;
    case qenVdi::eVKNT:
        // The upper limit is the one createBausteinVKNT applies, so a prism accepted here is not
        // refused there for its number of edges.
        return length > 0.0 && radius > 0.0 && m_edges.GetValue() >= 3.0 && m_edges.GetValue() <= kMaxVdiPrismEdges;
    case qenVdi::eZYLI:
        return length > 0.0 && radius > 0.0;
    case qenVdi::eKEGL:
        return length > 0.0 && radius > 0.0 && radius2 >= 0.0;
    case qenVdi::eKUGL:
        return radius > 0.0;
    case qenVdi::eTOBO:
        // A tube as wide as the bend radius is still accepted: radius 100 with radius2 100 passes,
        // radius2 101 does not.
        return angle > 0.0 && angle <= 360.0 && radius > 0.0 && radius >= radius2 && radius2 > 0.0;
    case qenVdi::eTOBU:
        return angle > 0.0 && angle <= 360.0 && radius > 0.0 && std::max(radius2, radius3) <= radius &&
               radius2 > 0.0 && radius3 > 0.0;
    case qenVdi::eWIED: {
        // Written as a negation, so that a value that is not a number is refused as well.
        if (!(m_repetitions.GetValue() > 0.0)) {
            m_lastMessage = L"Anzahl der Wiederholungen kleiner 0!";
            return false;
        }
        // One source entity that can be opened is enough; it is closed at once, as only its
        // presence matters.
        for (int i = 0; i < m_ids.length(); ++i) {
            qenDbVdiEntity* source = nullptr;
            if (acdbOpenObject(source, m_ids[i], AcDb::kForRead) == Acad::eOk) {
                source->close();
                return true;
            }
        }
        m_lastMessage = L"kein Wiederholungselement zugreifbar.";
        return false;
    }
    default:
        return false;
    }
}

void CVdiObject::getRepetitionAxes(AcGeVector3d& xAxis, AcGeVector3d& yAxis) const
{
    xAxis = AcGeVector3d::kXAxis;
    yAxis = AcGeVector3d::kYAxis;
    // The order of the turns matters: Y turns about X, then X about the turned Y, and last both
    // about the resulting Z. Each turn keeps the two axes perpendicular. With 90 degrees about Z
    // alone, X becomes (0, 1, 0) and Y becomes (-1, 0, 0).
    yAxis.rotateBy(m_repRotation[0], xAxis);
    xAxis.rotateBy(m_repRotation[1], yAxis);
    const AcGeVector3d zAxis = xAxis.crossProduct(yAxis);
    xAxis.rotateBy(m_repRotation[2], zAxis);
    yAxis.rotateBy(m_repRotation[2], zAxis);
}

AcGeMatrix3d CVdiObject::getRepetitionStep() const
{
    AcGeVector3d xAxis, yAxis;
    getRepetitionAxes(xAxis, yAxis);
    AcGeMatrix3d step;
    // The turned axes form the rotation part and the offsets the shift. An offset of (100, 0, 0)
    // without rotation is a plain move by 100 along X.
    step.setCoordSystem(AcGePoint3d(m_repOffset[0].GetValue(), m_repOffset[1].GetValue(), m_repOffset[2].GetValue()),
                        xAxis, yAxis, xAxis.crossProduct(yAxis));
    return step;
}

AcGeMatrix3d CVdiObject::getContourPlaneMatrix() const
{
    AcGeMatrix3d plane;
    plane.setCoordSystem(m_planeOrigin, m_planeXAxis, m_planeYAxis, m_planeXAxis.crossProduct(m_planeYAxis));
    return plane;
}

Acad::ErrorStatus CVdiObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The order of fields here is the file format: dwgInFields reads them one by one in the same
    // order, so both have to change together.
    filer->writeInt32(m_type);
    filer->writeInt32(m_childType);
    filer->writeInt32(m_usageType);
    filer->writeString(std::wstring(m_displayName.GetString()));
    filer->writeInt32(m_ids.length());
    // Written as hard pointers, which keep the source entities from being purged while the
    // repetition refers to them.
    for (int i = 0; i < m_ids.length(); ++i)
        filer->writeHardPointerId(AcDbHardPointerId(m_ids[i]));
    for (const CVdiVal& text : m_coordSystem)
        filer->writeString(std::wstring(text.GetExpression().GetString()));
    filer->writePoint3d(m_planeOrigin);
    filer->writeVector3d(m_planeXAxis);
    filer->writeVector3d(m_planeYAxis);
    filer->writePoint3d(m_axisPoint);
    filer->writeVector3d(m_axisDirection);
    filer->writeInt32(static_cast<std::int32_t>(m_contourPoints.GetSize()));
    for (INT_PTR i = 0; i < m_contourPoints.GetSize(); ++i) {
        filer->writeString(std::wstring(m_contourValues[i].GetExpression().GetString()));
        filer->writeString(std::wstring(m_contourPoints[i].x.GetExpression().GetString()));
        filer->writeString(std::wstring(m_contourPoints[i].y.GetExpression().GetString()));
    }
    CArray<qenVdiValueParam> values;
    // Only the sizes listed for the current type are saved. A width set on a sphere is lost here
    // and is back at its default of 100 in a newly read object.
    getValues(values, false);
    filer->writeInt32(static_cast<std::int32_t>(values.GetSize()));
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        filer->writeString(std::wstring(values[i].name.GetString()));
        filer->writeString(std::wstring(values[i].value.GetString()));
    }
    return filer->filerStatus();
}

Acad::ErrorStatus CVdiObject::dwgInFields(AcDbDwgFiler* filer)
{
    std::int32_t number = 0;
    filer->readInt32(&number);
    m_type = number;
    filer->readInt32(&number);
    m_childType = number;
    filer->readInt32(&number);
    m_usageType = number;
    std::wstring text;
    filer->readString(text);
    m_displayName = text.c_str();
    std::int32_t count = 0;
    filer->readInt32(&count);
    m_ids.setLogicalLength(0);
    // Stops at the first filer error, so a damaged count does not keep the loop running. Null ids
    // are left out, and the list may end up shorter than the count.
    for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcDbHardPointerId id;
        filer->readHardPointerId(&id);
        if (!id.isNull())
            m_ids.append(id);
    }
    for (CVdiVal& value : m_coordSystem) {
        filer->readString(text);
        value = text.c_str();
    }
    filer->readPoint3d(&m_planeOrigin);
    filer->readVector3d(&m_planeXAxis);
    filer->readVector3d(&m_planeYAxis);
    filer->readPoint3d(&m_axisPoint);
    filer->readVector3d(&m_axisDirection);
    count = 0;
    filer->readInt32(&count);
    // Points are added as they are read: a damaged count allocates nothing.
    m_contourPoints.RemoveAll();
    m_contourValues.RemoveAll();
    for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        CVdiVal value;
        CVdi2DPnt point;
        filer->readString(text);
        value = text.c_str();
        filer->readString(text);
        point.x = text.c_str();
        filer->readString(text);
        point.y = text.c_str();
        // Tested before either array grows, so both keep the same length when the data ends in the
        // middle of a point.
        if (filer->filerStatus() != Acad::eOk)
            break;
        m_contourValues.Add(value);
        m_contourPoints.Add(point);
    }
    count = 0;
    filer->readInt32(&count);
    CArray<qenVdiValueParam> values;
    for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        qenVdiValueParam entry;
        filer->readString(text);
        entry.name = text.c_str();
        filer->readString(text);
        entry.value = text.c_str();
        values.Add(entry);
    }
    // The writer lists no contour entries: one naming a point outside the contour is damage,
    // answered with a status, never an exception out of the reader.
    try {
        setValues(values);
    } catch (CInvalidArgException* e) {
        // MFC exceptions are thrown as pointers, and the handler has to free them.
        e->Delete();
        return Acad::eInvalidIndex;
    }

    const bool identityPlane = m_planeOrigin == AcGePoint3d::kOrigin && m_planeXAxis == AcGeVector3d::kXAxis &&
                               m_planeYAxis == AcGeVector3d::kYAxis;
    // A separate contour plane is folded into the frame, so later code deals with one frame. For a
    // frame at (10, 0, 0) and a plane at (0, 0, 50), both with unit axes, the new origin is (10,
    // 0, 50). Contour points are already in the plane and stay as they are.
    if (!identityPlane) {
        AcGeMatrix3d frame;
        getMatrix(frame);
        const AcGeMatrix3d plane = getContourPlaneMatrix();
        // Transform multiplies onto the stored frame and leaves an origin with formulas alone.
        // Starting from the identity makes its result exactly frame * plane; formulas in the old
        // frame become numbers.
        for (int i = 0; i < 9; ++i)
            m_coordSystem[i] = kIdentityTexts[i];
        transform(frame * plane);
        // The plane is reset because it is now part of the frame. If it were kept, the next save
        // and read would apply it a second time.
        m_planeOrigin = AcGePoint3d::kOrigin;
        m_planeXAxis = AcGeVector3d::kXAxis;
        m_planeYAxis = AcGeVector3d::kYAxis;
        const AcGeMatrix3d fromPlane = plane.inverse();
        // The axis was given relative to the old frame and is converted into the plane: with the
        // plane above, the point (5, 0, 50) becomes (5, 0, 0).
        m_axisPoint = fromPlane * m_axisPoint;
        m_axisDirection = fromPlane * m_axisDirection;
    }
    return filer->filerStatus();
}
