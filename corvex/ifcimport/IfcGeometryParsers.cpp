// The entity tables of representations, placements, curves, profiles, solids, face sets and
// styles, with the geometry computed while parsing.
#include "corvex/ifcimport/IfcCurveRecords.h"
#include "corvex/ifcimport/IfcEnumerationReaders.h"
#include "corvex/ifcimport/IfcImportGeometryHelper.h"
#include "corvex/ifcimport/IfcProfileRecords.h"
#include "corvex/ifcimport/IfcRecordTable.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSolidRecords.h"
#include "corvex/ifcimport/IfcStyleRecords.h"

#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeCompositeCurve3d.h>
#include <acad/AcGePolyline3d.h>

#include <stdexcept>

using namespace ifcfield;
namespace E = IfcEnumerationReaders;

namespace {

using Fields = std::vector<IfcField>;

// Two or three coordinates of a list text; false for fewer than two.
bool readCoordinates(std::wstring_view list, double& x, double& y, double& z)
{
    // The list text comes without its outer parentheses, so "1.5,2." gives (1.5, 2, 0). On failure
    // the outputs keep whatever they held, and the two callers then reject the statement.
    std::vector<double> values;
    // readDoubleList is false only for an empty list, and an item that is no number counts as 0
    // instead of failing. The size test is therefore what stops a single value from being read as
    // a point.
    if (!IfcFileModel::readDoubleList(list, values) || values.size() < 2)
        return false;
    x = values[0];
    y = values[1];
    // Exactly three values are needed for z to be taken; a tuple of two, or of four or more, gets
    // z 0, the same rule readPointTuples follows.
    z = values.size() == 3 ? values[2] : 0.0;
    return true;
}

// Coordinates stay in the file's own length unit; no factor from lengthUnitFactor is applied here,
// so matrices and curves built from these points are in file units too. A false return makes
// getInstance answer null for the point.
bool cartesianPoint(IfcParseContext& c, IfcInstance& r)
{
    auto& p = static_cast<IfcCartesianPoint&>(r).point;
    return readCoordinates(c.args[0], p.x, p.y, p.z);
}

// The components are stored as written, without normalising them, so a direction of (0,0,2) keeps
// its length 2 for the parsers that build axes from it.
bool direction(IfcParseContext& c, IfcInstance& r)
{
    auto& d = static_cast<IfcDirection&>(r).direction;
    return readCoordinates(c.args[0], d.x, d.y, d.z);
}

// Only the location is required: without it the record is rejected and whatever refers to this
// placement gets null. The two directions are optional and may be "$", in which case resolve gives
// null and the world axis stands in.
bool axis2Placement3D(IfcParseContext& c, IfcInstance& r)
{
    const auto* location = resolve<IfcCartesianPoint>(c, c.args[0]);
    if (location == nullptr)
        return false;
    const auto* axis = resolve<IfcDirection>(c, c.args[1]);
    const auto* refDirection = resolve<IfcDirection>(c, c.args[2]);
    const AcGeVector3d z = axis != nullptr ? axis->direction : AcGeVector3d(0.0, 0.0, 1.0);
    const AcGeVector3d x = refDirection != nullptr ? refDirection->direction : AcGeVector3d(1.0, 0.0, 0.0);
    // The second axis is z cross x, in that order, to get a right-handed system: z (0,0,1) and x
    // (1,0,0) give (0,1,0). Swapping the operands would give (0,-1,0) and mirror everything placed
    // with the matrix.
    static_cast<IfcAxis2Placement3D&>(r).matrix.setCoordSystem(location->point, x, z.crossProduct(x), z);
    return true;
}

// The two-dimensional counterpart of axis2Placement3D, with its direction in argument 1 because
// there is no axis argument. The z values of the point and the direction are dropped.
bool axis2Placement2D(IfcParseContext& c, IfcInstance& r)
{
    const auto* location = resolve<IfcCartesianPoint>(c, c.args[0]);
    if (location == nullptr)
        return false;
    const auto* refDirection = resolve<IfcDirection>(c, c.args[1]);
    const AcGeVector2d x = refDirection != nullptr ? AcGeVector2d(refDirection->direction.x, refDirection->direction.y)
                                                   : AcGeVector2d(1.0, 0.0);
    // The second axis is x turned a quarter turn counterclockwise: x (0,1) gives (-1,0). This
    // keeps the system right-handed without a cross product.
    static_cast<IfcAxis2Placement2D&>(r).matrix.setCoordSystem(AcGePoint2d(location->point.x, location->point.y), x,
                                                                AcGeVector2d(-x.y, x.x));
    return true;
}

// The relative 3D matrices from the placement up to the root, outermost first; the identity
// when one of them is not 3D. The parent, parsed first, holds the product of its own chain.
bool localPlacement(IfcParseContext&, IfcInstance& r)
{
    // Both references were filled in by the row's fields before this runs. The matrix is set to
    // the identity first so that the early return below still leaves a usable record.
    auto& placement = static_cast<IfcLocalPlacement&>(r);
    placement.matrix.setToIdentity();
    const auto* relative = dynamic_cast<const IfcAxis2Placement3D*>(placement.RelativePlacement);
    const IfcLocalPlacement* parent = placement.PlacementRelTo;
    // Only the direct parent needs checking, because its chainIs3D already answers for all
    // placements above it. A 2D relative placement makes the cast null, so this placement and all
    // below it keep the identity.
    if (relative == nullptr || (parent != nullptr && !parent->chainIs3D))
        return true;
    // The parent stands on the left, so a point passes through the relative matrix first. With a
    // parent at (10,0,0) turned 90 degrees about z and a relative origin (5,0,0), the result is
    // (10,5,0); the reverse product would give (15,0,0).
    placement.matrix = parent != nullptr ? parent->matrix * relative->matrix : relative->matrix;
    placement.chainIs3D = true;
    return true;
}

// The plane passes through the placement's origin with its z axis as normal. When set reports
// anything but kOk, the record is rejected, so a half space that refers to it gets a null
// BaseSurface.
bool plane(IfcParseContext& c, IfcInstance& r)
{
    const auto* position = resolve<IfcAxis2Placement3D>(c, c.args[0]);
    if (position == nullptr)
        return false;
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    position->matrix.getCoordSystem(origin, x, y, z);
    return static_cast<IfcPlane&>(r).plane.set(origin, z) == AcGe::kOk;
}

// Each missing part is replaced on its own: an absent axis by the world axis of the same number,
// an absent origin by the world origin. The operator is never rejected here, even with all its
// arguments absent.
bool transformationOperator(IfcParseContext&, IfcInstance& r)
{
    auto& op = static_cast<IfcCartesianTransformationOperator3D&>(r);
    const AcGeVector3d x = op.Axis1 != nullptr ? op.Axis1->direction : AcGeVector3d(1.0, 0.0, 0.0);
    const AcGeVector3d y = op.Axis2 != nullptr ? op.Axis2->direction : AcGeVector3d(0.0, 1.0, 0.0);
    const AcGeVector3d z = op.Axis3 != nullptr ? op.Axis3->direction : AcGeVector3d(0.0, 0.0, 1.0);
    const AcGePoint3d origin = op.LocalOrigin != nullptr ? op.LocalOrigin->point : AcGePoint3d::kOrigin;
    op.matrix.setCoordSystem(origin, x, y, z);
    // DBL_MAX marks a scale that was not given and counts as 1. Multiplying on the right scales
    // before the axes and origin apply: with scale 2 and origin (10,0,0), the point (1,0,0) goes
    // to (12,0,0), not (22,0,0).
    op.matrix.postMultBy(AcGeMatrix3d::scaling(op.Scale == DBL_MAX ? 1.0 : op.Scale));
    return true;
}

// A row ties an entity name, with its '(' so that a longer name with the same beginning can't
// match, to its kind, a record factory, the fields by argument position and a last step. That step
// runs after the fields and may compute geometry or reject the record. Rows with an empty field
// list leave all reading to the last step. Argument positions count from 0 in the file's order,
// which is why Axis3 comes after Scale.
const std::vector<IfcEntityRow>& representationTable()
{
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCPRODUCTDEFINITIONSHAPE(", kIfcProductDefinitionShape, 3, 3, make<IfcProductDefinitionShape>(),
         {text(0, &IfcProductDefinitionShape::Name), text(1, &IfcProductDefinitionShape::Description),
          list(2, &IfcProductDefinitionShape::Representations)},
         nullptr},
        {L"IFCSHAPEREPRESENTATION(", kIfcShapeRepresentation, 4, 4, make<IfcShapeRepresentation>(),
         {instanceNumber(0, &IfcShapeRepresentation::ContextOfItems),
          text(1, &IfcShapeRepresentation::RepresentationIdentifier),
          text(2, &IfcShapeRepresentation::RepresentationType), list(3, &IfcShapeRepresentation::Items)},
         nullptr},
        {L"IFCGEOMETRICREPRESENTATIONCONTEXT(", kIfcGeometricRepresentationContext, 6, 6,
         make<IfcGeometricRepresentationContext>(),
         {text(0, &IfcGeometricRepresentationContext::ContextIdentifier),
          text(1, &IfcGeometricRepresentationContext::ContextType),
          integer(2, &IfcGeometricRepresentationContext::CoordinateSpaceDimension),
          number(3, &IfcGeometricRepresentationContext::Precision),
          reference(4, &IfcGeometricRepresentationContext::WorldCoordinateSystem),
          reference(5, &IfcGeometricRepresentationContext::TrueNorth)},
         nullptr},
        {L"IFCREPRESENTATIONMAP(", kIfcRepresentationMap, 2, 2, make<IfcRepresentationMap>(),
         {reference(0, &IfcRepresentationMap::MappingOrigin), reference(1, &IfcRepresentationMap::MappedRepresentation)},
         nullptr},
        {L"IFCMAPPEDITEM(", kIfcMappedItem, 2, 2, make<IfcMappedItem>(),
         {reference(0, &IfcMappedItem::MappingSource), reference(1, &IfcMappedItem::MappingTarget)}, nullptr},
        {L"IFCCARTESIANTRANSFORMATIONOPERATOR3D(", kIfcCartesianTransformationOperator3D, 5, 5,
         make<IfcCartesianTransformationOperator3D>(),
         {reference(0, &IfcCartesianTransformationOperator3D::Axis1),
          reference(1, &IfcCartesianTransformationOperator3D::Axis2),
          reference(2, &IfcCartesianTransformationOperator3D::LocalOrigin),
          number(3, &IfcCartesianTransformationOperator3D::Scale, true),
          reference(4, &IfcCartesianTransformationOperator3D::Axis3)},
         transformationOperator},
        {L"IFCLOCALPLACEMENT(", kIfcLocalPlacement, 2, 2, make<IfcLocalPlacement>(),
         {reference(0, &IfcLocalPlacement::PlacementRelTo), reference(1, &IfcLocalPlacement::RelativePlacement)},
         localPlacement},
        {L"IFCAXIS2PLACEMENT3D(", kIfcAxis2Placement3D, 3, 3, make<IfcAxis2Placement3D>(), {}, axis2Placement3D},
        {L"IFCAXIS2PLACEMENT2D(", kIfcAxis2Placement2D, 2, 2, make<IfcAxis2Placement2D>(), {}, axis2Placement2D},
        {L"IFCCARTESIANPOINT(", kIfcCartesianPoint, 1, 1, make<IfcCartesianPoint>(), {}, cartesianPoint},
        {L"IFCDIRECTION(", kIfcDirection, 1, 1, make<IfcDirection>(), {}, direction},
        {L"IFCPLANE(", kIfcPlane, 1, 1, make<IfcPlane>(), {}, plane},
    };
    return rows;
}

// The caller takes ownership of the new curve. Closing repeats the first point at the end, so four
// points give a polyline of five vertices. Without points the result is null, which the callers
// store as "no curve".
AcGeCurve3d* polylineThrough(const std::vector<IfcCartesianPoint*>& points, bool closeIt)
{
    if (points.empty())
        return nullptr;
    AcGePoint3dArray array;
    for (const IfcCartesianPoint* p : points)
        array.append(p->point);
    if (closeIt)
        array.append(points.front()->point);
    return new AcGePolyline3d(array);
}

// References that are not cartesian points are passed over without failing the curve. The record
// is kept even if no point remains; then its curve is null, and users such as compositeCurve must
// test for that.
bool polyline(IfcParseContext& c, IfcInstance& r)
{
    auto& curve = static_cast<IfcPolyLine&>(r);
    std::vector<IfcInstance*> records;
    c.model.readReferenceList(c.args[0], records);
    // The tolerance is in file units: 0.001 is a thousandth of a millimetre in a millimetre file,
    // but a whole millimetre in a metre file.
    const AcGeTol tol(0.001, 0.001);
    for (IfcInstance* record : records) {
        auto* point = dynamic_cast<IfcCartesianPoint*>(record);
        if (point == nullptr)
            continue;
        // The comparison is with the last point kept, not the last one read. For x values 0,
        // 0.0006 and 0.0012 the second is dropped and the third stays, since it is 0.0012 away
        // from the first; short steps can't swallow a long run.
        if (!curve.points.empty() && curve.points.back()->point.isEqualTo(point->point, tol))
            continue;
        // The list borrows the record; the model owns it, so these pointers are valid as long as
        // the model is.
        curve.points.push_back(point);
    }
    curve.curve.reset(polylineThrough(curve.points, false));
    return true;
}

// Unlike polyline, this keeps neighbouring points that coincide, so points matches the file's list
// of cartesian points. The closing vertex goes into the curve only, not into points.
bool polyLoop(IfcParseContext& c, IfcInstance& r)
{
    auto& loop = static_cast<IfcPolyLoop&>(r);
    std::vector<IfcInstance*> records;
    c.model.readReferenceList(c.args[0], records);
    for (IfcInstance* record : records)
        if (auto* point = dynamic_cast<IfcCartesianPoint*>(record))
            loop.points.push_back(point);
    loop.curve.reset(polylineThrough(loop.points, true));
    return true;
}

// A position of neither kind, a radius that is not positive or degenerate axes leave the circle
// without a curve, yet the record is returned. Whoever uses it has to check curve for null.
bool circle(IfcParseContext&, IfcInstance& r)
{
    auto& circle = static_cast<IfcCircle&>(r);
    AcGeMatrix3d m;
    if (const auto* p2 = dynamic_cast<const IfcAxis2Placement2D*>(circle.Position))
        m = IfcImportGeometryHelper::matrixFrom2dPlacement(p2->matrix);
    else if (const auto* p3 = dynamic_cast<const IfcAxis2Placement3D*>(circle.Position))
        m = p3->matrix;
    else
        return true;
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    m.getCoordSystem(origin, x, y, z);
    if (circle.Radius <= 0.0)
        return true;
    try {
        // The normal is x cross y and x is the reference direction, so angle 0 lies on the
        // placement's x axis and angles grow towards y. Trim parameters depend on this start and
        // sense.
        circle.curve = std::make_unique<AcGeCircArc3d>(origin, x.crossProduct(y), x, circle.Radius);
    } catch (const std::invalid_argument&) {
        // Degenerate axes: no curve.
    }
    return true;
}

// The parameter inside "IFCPARAMETERVALUE(...)".
double parameterValue(const CString& item)
{
    // The conversion stops by itself at the closing parenthesis: "IFCPARAMETERVALUE(90.)" gives
    // 90. Text without a parenthesis gives 0.
    const int open = item.Find(L'(');
    return open < 0 ? 0.0 : std::wcstod(item.GetString() + open + 1, nullptr);
}

// A trim may give a parameter, a point or both, in either order, so each item is recognised by its
// text. What is missing, or a reference that doesn't resolve to a point, leaves the matching
// output at the value the record had before.
void readTrim(IfcParseContext& c, const std::vector<CString>& items, double& parameter, AcGePoint3d& point)
{
    for (std::size_t i = 0; i < items.size() && i < 2; ++i) {
        const CString& item = items[i];
        if (item.Find(L"IFCPARAMETERVALUE(") >= 0) {
            parameter = parameterValue(item);
        } else if (item.Find(L'#') >= 0) {
            if (const auto* p = resolve<IfcCartesianPoint>(c, item.str()))
                point = p->point;
        }
    }
}

bool trimmedCurve(IfcParseContext& c, IfcInstance& r)
{
    auto& trimmed = static_cast<IfcTrimmedCurve&>(r);
    // BasisCurve is also null when the referenced entity has no parser or was itself rejected, so
    // such a trimmed curve is refused as well.
    if (trimmed.BasisCurve == nullptr || trimmed.Trim1.empty() || trimmed.Trim2.empty())
        return false;
    // When the sense disagrees with the basis circle, the ends are swapped so that first to second
    // runs in the circle's own direction. Trims of 90 and 0 against the sense become parameter 1 =
    // 0 and parameter 2 = 90. Trim1 and Trim2 themselves keep the file's order.
    const bool sense = trimmed.SenseAgreement == 1;
    readTrim(c, sense ? trimmed.Trim1 : trimmed.Trim2, trimmed.trimParameter1, trimmed.trimPoint1);
    readTrim(c, sense ? trimmed.Trim2 : trimmed.Trim1, trimmed.trimParameter2, trimmed.trimPoint2);
    // The ends must be read before this call, which works from the trimmed record. The unit
    // matters because a quarter turn is 90 in a degree file but about 1.5708 in a radian one.
    IfcImportGeometryHelper::arcOfTrimmedCircle(trimmed, c.model.planeAnglesInRadians());
    return true;
}

bool compositeCurve(IfcParseContext&, IfcInstance& r)
{
    auto& composite = static_cast<IfcCompositeCurve&>(r);
    AcGeVoidPointerArray curves;
    for (const IfcCompositeCurveSegment* segment : composite.Segments) {
        // One segment without a curve gives up the whole composite rather than joining the
        // neighbours across the hole. Returning true still keeps the record, with its Segments,
        // for callers that want them.
        if (segment->ParentCurve == nullptr || segment->ParentCurve->curve == nullptr)
            return true;  // a gap: no curve
        curves.append(segment->ParentCurve->curve.get());
    }
    // An empty segment list also leaves the curve null, so the composite constructor is not called
    // with nothing to join.
    if (!curves.isEmpty())
        composite.curve = std::make_unique<AcGeCompositeCurve3d>(curves);
    return true;
}

bool indexedPolyCurve(IfcParseContext&, IfcInstance& r)
{
    auto& poly = static_cast<IfcIndexedPolyCurve&>(r);
    // The point list may be null when its reference could not be resolved, or empty because
    // pointListRow accepts an empty list. Both cases keep the record without a curve.
    if (poly.Points == nullptr || poly.Points->points.empty())
        return true;
    AcGePoint3dArray array;
    for (const AcGePoint3d& p : poly.Points->points)
        array.append(p);
    poly.curve = std::make_unique<AcGePolyline3d>(array);
    return true;
}

const std::vector<IfcEntityRow>& curveTable()
{
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCPOLYLINE(", kIfcPolyline, 1, 1, make<IfcPolyLine>(), {}, polyline},
        {L"IFCPOLYLOOP(", kIfcPolyLoop, 1, 1, make<IfcPolyLoop>(), {}, polyLoop},
        {L"IFCCIRCLE(", kIfcCircle, 2, 2, make<IfcCircle>(),
         {reference(0, &IfcCircle::Position), number(1, &IfcCircle::Radius)}, circle},
        {L"IFCTRIMMEDCURVE(", kIfcTrimmedCurve, 5, 5, make<IfcTrimmedCurve>(),
         {reference(0, &IfcTrimmedCurve::BasisCurve),
          {1, IfcSchemaScope::kBoth,
           [](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
               // The trim is kept as raw item texts because it can mix references with typed
               // values; readTrim later needs the "IFCPARAMETERVALUE(" prefix and the '#' to tell
               // them apart.
               IfcFileModel::readStringList(a, static_cast<IfcTrimmedCurve&>(r).Trim1);
           }},
          {2, IfcSchemaScope::kBoth,
           [](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
               IfcFileModel::readStringList(a, static_cast<IfcTrimmedCurve&>(r).Trim2);
           }},
          logical(3, &IfcTrimmedCurve::SenseAgreement),
          enumeration(4, &IfcTrimmedCurve::MasterRepresentation, E::trimmingPreference)},
         trimmedCurve},
        {L"IFCCOMPOSITECURVE(", kIfcCompositeCurve, 2, 2, make<IfcCompositeCurve>(),
         {list(0, &IfcCompositeCurve::Segments), logical(1, &IfcCompositeCurve::SelfIntersect)}, compositeCurve},
        {L"IFCCOMPOSITECURVESEGMENT(", kIfcCompositeCurveSegment, 3, 3, make<IfcCompositeCurveSegment>(),
         {enumeration(0, &IfcCompositeCurveSegment::Transition, E::transition),
          logical(1, &IfcCompositeCurveSegment::SameSense), reference(2, &IfcCompositeCurveSegment::ParentCurve)},
         nullptr},
        {L"IFCINDEXEDPOLYCURVE(", kIfcIndexedPolyCurve, 3, 3, make<IfcIndexedPolyCurve>(),
         {reference(0, &IfcIndexedPolyCurve::Points), logical(2, &IfcIndexedPolyCurve::SelfIntersect)},
         indexedPolyCurve},
    };
    return rows;
}

// 0 ProfileType, 1 ProfileName.
Fields profileFields(Fields more)
{
    // Arguments 0 and 1 are common to all profiles, so callers pass only the fields from argument
    // 2 on. For the rectangle that makes five fields: two from here, then Position, XDim and YDim.
    Fields f = {enumeration(0, &IfcProfileDefinition::ProfileType, E::profileType),
                text(1, &IfcProfileDefinition::ProfileName)};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

const std::vector<IfcEntityRow>& profileTable()
{
    // Profiles are only read and linked here; no region or curve is built. The composite is the
    // one row with a last step: it rejects a record whose Profiles holds fewer than two entries,
    // and getInstance then answers null.
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCRECTANGLEPROFILEDEF(", kIfcRectangleProfileDef, 5, 5, make<IfcRectangleProfileDef>(),
         profileFields({reference(2, &IfcParametrizedProfileDef::Position), number(3, &IfcRectangleProfileDef::XDim),
                        number(4, &IfcRectangleProfileDef::YDim)}),
         nullptr},
        {L"IFCCIRCLEPROFILEDEF(", kIfcCircleProfileDef, 4, 4, make<IfcCircleProfileDef>(),
         profileFields({reference(2, &IfcParametrizedProfileDef::Position), number(3, &IfcCircleProfileDef::Radius)}),
         nullptr},
        {L"IFCARBITRARYCLOSEDPROFILEDEF(", kIfcArbitraryClosedProfileDef, 3, 3, make<IfcArbitraryClosedProfileDef>(),
         profileFields({reference(2, &IfcArbitraryClosedProfileDef::OuterCurve)}), nullptr},
        {L"IFCARBITRARYPROFILEDEFWITHVOIDS(", kIfcArbitraryProfileDefWithVoids, 4, 4,
         make<IfcArbitraryProfileDefWithVoids>(),
         profileFields({reference(2, &IfcArbitraryClosedProfileDef::OuterCurve),
                        list(3, &IfcArbitraryProfileDefWithVoids::InnerCurves)}),
         nullptr},
        {L"IFCCOMPOSITEPROFILEDEF(", kIfcCompositeProfileDef, 4, 4, make<IfcCompositeProfileDef>(),
         profileFields({list(2, &IfcCompositeProfileDef::Profiles), text(3, &IfcCompositeProfileDef::Label)}),
         [](IfcParseContext&, IfcInstance& r) { return static_cast<IfcCompositeProfileDef&>(r).Profiles.size() >= 2; }},
    };
    return rows;
}

template <class R>
IfcEntityRow faceSetRow(const wchar_t* entity, enIfcInstance kind)
{
    // R must derive from IfcConnectedFaceSet, since the field writes through that class's
    // CfsFaces. The shells differ only in record type and kind, not in how they are read.
    return {entity, kind, 1, 1, make<R>(), {list(0, &IfcConnectedFaceSet::CfsFaces)}, nullptr};
}

template <class R>
IfcEntityRow booleanRow(const wchar_t* entity, enIfcInstance kind)
{
    // The operands are stored as records and not combined here. An operand can be another boolean
    // result, so a body clipped many times becomes a nested chain parsed depth first, which counts
    // towards kMaxReferenceDepth.
    return {entity,
            kind,
            3,
            3,
            make<R>(),
            {enumeration(0, &IfcBooleanResult::Operator, E::booleanOperator),
             reference(1, &IfcBooleanResult::FirstOperand), reference(2, &IfcBooleanResult::SecondOperand)},
            nullptr};
}

template <class R>
IfcEntityRow boundRow(const wchar_t* entity, enIfcInstance kind)
{
    // Orientation is stored next to the loop and not applied to it: the loop's points keep the
    // file's order, and reversing them is left to the user of the record.
    return {entity, kind, 2, 2, make<R>(), {reference(0, &IfcFaceBound::Bound), logical(1, &IfcFaceBound::Orientation)},
            nullptr};
}

template <class R>
IfcEntityRow pointListRow(const wchar_t* entity, enIfcInstance kind)
{
    return {entity,
            kind,
            1,
            1,
            make<R>(),
            {{0, IfcSchemaScope::kBoth,
              [](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
                  // One reader serves the 2D and the 3D list because readPointTuples decides z for
                  // each tuple: "(0.,0.),(5.,0.)" gives two points with z 0. Its result is
                  // ignored, so an empty list is still a valid record.
                  IfcFileModel::readPointTuples(a, static_cast<IfcCartesianPointList&>(r).points);
              }}},
            nullptr};
}

IfcField coordIndex()
{
    // Shared by the faces with and without voids, so the latter must derive from
    // IfcIndexedPolygonalFace. The indices are stored as the file has them, and IFC counts points
    // from 1: index 1 means element 0 of the point list.
    return {0, IfcSchemaScope::kBoth, [](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
                IfcFileModel::readIntList(a, static_cast<IfcIndexedPolygonalFace&>(r).CoordIndex);
            }};
}

const std::vector<IfcEntityRow>& solidTable()
{
    // No row here has a last step: solids and faces are stored as linked records, and their
    // geometry is left to whoever uses them. Rows of derived types repeat the base class fields
    // first, as the polygonal half space does with BaseSurface and AgreementFlag.
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCEXTRUDEDAREASOLID(", kIfcExtrudedAreaSolid, 4, 4, make<IfcExtrudedAreaSolid>(),
         {reference(0, &IfcExtrudedAreaSolid::SweptArea), reference(1, &IfcExtrudedAreaSolid::Position),
          reference(2, &IfcExtrudedAreaSolid::ExtrudedDirection), number(3, &IfcExtrudedAreaSolid::Depth)},
         nullptr},
        booleanRow<IfcBooleanResult>(L"IFCBOOLEANRESULT(", kIfcBooleanResult),
        booleanRow<IfcBooleanClippingResult>(L"IFCBOOLEANCLIPPINGRESULT(", kIfcBooleanClippingResult),
        {L"IFCHALFSPACESOLID(", kIfcHalfSpaceSolid, 2, 2, make<IfcHalfSpaceSolid>(),
         {reference(0, &IfcHalfSpaceSolid::BaseSurface), logical(1, &IfcHalfSpaceSolid::AgreementFlag)}, nullptr},
        {L"IFCPOLYGONALBOUNDEDHALFSPACE(", kIfcPolygonalBoundedHalfSpace, 4, 4, make<IfcPolygonalBoundedHalfspace>(),
         {reference(0, &IfcHalfSpaceSolid::BaseSurface), logical(1, &IfcHalfSpaceSolid::AgreementFlag),
          reference(2, &IfcPolygonalBoundedHalfspace::Position),
          reference(3, &IfcPolygonalBoundedHalfspace::PolygonalBoundary)},
         nullptr},
        {L"IFCFACETEDBREP(", kIfcFacetedBrep, 1, 1, make<IfcFacetedBrep>(), {reference(0, &IfcFacetedBrep::Outer)},
         nullptr},
        faceSetRow<IfcClosedShell>(L"IFCCLOSEDSHELL(", kIfcClosedShell),
        faceSetRow<IfcOpenShell>(L"IFCOPENSHELL(", kIfcOpenShell),
        faceSetRow<IfcConnectedFaceSet>(L"IFCCONNECTEDFACESET(", kIfcConnectedFaceSet),
        {L"IFCFACE(", kIfcFace, 1, 1, make<IfcFace>(), {list(0, &IfcFace::Bounds)}, nullptr},
        boundRow<IfcFaceOuterBound>(L"IFCFACEOUTERBOUND(", kIfcFaceOuterBound),
        boundRow<IfcFaceBound>(L"IFCFACEBOUND(", kIfcFaceBound),
        {L"IFCSHELLBASEDSURFACEMODEL(", kIfcShellBasedSurfaceModel, 1, 1, make<IfcShellBasedSurfaceModel>(),
         {list(0, &IfcShellBasedSurfaceModel::SbsmBoundary)}, nullptr},
        {L"IFCFACEBASEDSURFACEMODEL(", kIfcFaceBasedSurfaceModel, 1, 1, make<IfcFaceBasedSurfaceModel>(),
         {list(0, &IfcFaceBasedSurfaceModel::FbsmFaces)}, nullptr},
        {L"IFCPOLYGONALFACESET(", kIfcPolygonalFaceSet, 4, 4, make<IfcPolygonalFaceSet>(),
         {reference(0, &IfcPolygonalFaceSet::Coordinates), text(1, &IfcPolygonalFaceSet::Closed),
          list(2, &IfcPolygonalFaceSet::Faces)},
         nullptr},
        pointListRow<IfcCartesianPointList3D>(L"IFCCARTESIANPOINTLIST3D(", kIfcCartesianPointList3D),
        pointListRow<IfcCartesianPointList2D>(L"IFCCARTESIANPOINTLIST2D(", kIfcCartesianPointList2D),
        {L"IFCINDEXEDPOLYGONALFACE(", kIfcIndexedPolygonalFace, 1, 1, make<IfcIndexedPolygonalFace>(), {coordIndex()},
         nullptr},
        {L"IFCINDEXEDPOLYGONALFACEWITHVOIDS(", kIfcIndexedPolygonalFaceWithVoids, 2, 2,
         make<IfcIndexedPolygonalFaceWithVoids>(),
         {coordIndex(),
          {1, IfcSchemaScope::kBoth,
           [](IfcParseContext&, IfcInstance& r, std::wstring_view a) {
               // Each tuple is the outline of one void: "(5,6,7,8),(9,10,11)" gives two inner
               // lists, of four and three indices, numbered like CoordIndex.
               IfcFileModel::readIndexTuples(a, static_cast<IfcIndexedPolygonalFaceWithVoids&>(r).InnerCoordIndices);
           }}},
         nullptr},
    };
    return rows;
}

const std::vector<IfcEntityRow>& styleTable()
{
    // These rows only read and link. The rendering takes its first two of nine arguments. In the
    // colour the name comes first, so red is argument 1; the components are stored as written,
    // which in IFC means fractions from 0 to 1, not 0 to 255.
    static const std::vector<IfcEntityRow> rows = {
        {L"IFCSTYLEDITEM(", kIfcStyledItem, 3, 3, make<IfcStyledItem>(),
         {reference(0, &IfcStyledItem::Item), list(1, &IfcStyledItem::Styles), text(2, &IfcStyledItem::Name)}, nullptr},
        {L"IFCPRESENTATIONSTYLEASSIGNMENT(", kIfcPresentationStyleAssignment, 1, 1,
         make<IfcPresentationStyleAssignment>(), {list(0, &IfcPresentationStyleAssignment::Styles)}, nullptr},
        {L"IFCSURFACESTYLE(", kIfcSurfaceStyle, 3, 3, make<IfcSurfaceStyle>(),
         {text(0, &IfcSurfaceStyle::Name), enumeration(1, &IfcSurfaceStyle::Side, E::surfaceSide),
          list(2, &IfcSurfaceStyle::Styles)},
         nullptr},
        {L"IFCSURFACESTYLERENDERING(", kIfcSurfaceStyleRendering, 9, 9, make<IfcSurfaceStyleRendering>(),
         {reference(0, &IfcSurfaceStyleRendering::SurfaceColour), number(1, &IfcSurfaceStyleRendering::Transparency)},
         nullptr},
        {L"IFCCOLOURRGB(", kIfcColourRgb, 4, 4, make<IfcColourRgb>(),
         {text(0, &IfcColourRgb::Name), number(1, &IfcColourRgb::Red), number(2, &IfcColourRgb::Green),
          number(3, &IfcColourRgb::Blue)},
         nullptr},
    };
    return rows;
}

}  // namespace

// The only function here visible to other sources. A table has to be listed in it for its entities
// to be found this way; a new row in a listed table needs no change here.
const std::vector<const std::vector<IfcEntityRow>*>& ifcGeometryTables()
{
    // The first call builds all five tables, and as function statics they don't depend on the
    // start-up order of other globals. They are never changed afterwards and last until the
    // program ends, so pointers to their rows can be kept.
    static const std::vector<const std::vector<IfcEntityRow>*> tables = {
        &representationTable(), &curveTable(), &profileTable(), &solidTable(), &styleTable()};
    return tables;
}
