/*
 * Keeps a hatch as pattern settings plus closed loops of 2D vertices, lying in the plane fixed by
 * a normal and an elevation. Each vertex has a bulge at the same index describing the segment to
 * the next vertex, and the last segment wraps to the first. Loops arrive through appendLoop or the
 * DWG and DXF readers; area, extents, transformation and drawing then walk them. Loop order
 * matters, since the first loop counts as an outer boundary whatever its type flags say.
 */
#include <acad/AcDbHatch.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntDraw.h"
#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <cmath>
#include <cwctype>

ACRX_DXF_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, HATCH, ObjectDBX Classes)

using namespace qenacad::ent;

namespace {
// Ceiling of 16,777,216 for the loop count in DWG input and for the vertex count of each loop in
// either format.
constexpr std::int32_t kMaxItems = 1 << 24;
}

AcDbHatch::AcDbHatch() = default;
AcDbHatch::~AcDbHatch() = default;

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const ACHAR* name) {
  if (type < kUserDefined || type > kCustomDefined || name == nullptr || *name == 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  mPatternType = type;
  mPatternName = name;
  return Acad::eOk;
}
AcDbHatch::HatchPatternType AcDbHatch::patternType() const {
  assertReadEnabled();
  return mPatternType;
}
const ACHAR* AcDbHatch::patternName() const {
  assertReadEnabled();
  // The pointer refers to the member string, so it stops being valid once the name is changed or
  // the hatch is destroyed.
  return mPatternName.c_str();
}
bool AcDbHatch::isSolidFill() const {
  assertReadEnabled();
  // Upper-casing a copy lets "Solid" match while the stored spelling survives. The name alone
  // decides; mPatternType plays no part.
  std::wstring upper = mPatternName;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  return upper == L"SOLID";
}
double AcDbHatch::patternAngle() const {
  assertReadEnabled();
  return mPatternAngle;
}
Acad::ErrorStatus AcDbHatch::setPatternAngle(double angle) {
  assertWriteEnabled();
  mPatternAngle = normalizeAngle(angle);
  return Acad::eOk;
}
double AcDbHatch::patternScale() const {
  assertReadEnabled();
  return mPatternScale;
}
Acad::ErrorStatus AcDbHatch::setPatternScale(double scale) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(scale > 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mPatternScale = scale;
  return Acad::eOk;
}
bool AcDbHatch::associative() const {
  assertReadEnabled();
  return mAssociative;
}
Acad::ErrorStatus AcDbHatch::setAssociative(bool associative) {
  assertWriteEnabled();
  mAssociative = associative;
  return Acad::eOk;
}
double AcDbHatch::elevation() const {
  assertReadEnabled();
  return mElevation;
}
Acad::ErrorStatus AcDbHatch::setElevation(double elevation) {
  assertWriteEnabled();
  mElevation = elevation;
  return Acad::eOk;
}
AcGeVector3d AcDbHatch::normal() const {
  assertReadEnabled();
  return mNormal;
}
Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  // The result lands in a local first, so a refused direction leaves mNormal as it was.
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unit;
  return Acad::eOk;
}

int AcDbHatch::numLoops() const {
  assertReadEnabled();
  return static_cast<int>(mLoops.size());
}

// An empty bulge array means straight segments throughout; otherwise there must be exactly one
// bulge per vertex. All input tests run before write access is requested.
Acad::ErrorStatus AcDbHatch::appendLoop(std::int32_t loopType, const AcGePoint2dArray& vertices,
                                        const AcGeDoubleArray& bulges) {
  const int count = vertices.length();
  if (!bulges.isEmpty() && bulges.length() != count) return Acad::eInvalidInput;
  bool anyBulge = false;
  for (double bulge : bulges) anyBulge = anyBulge || bulge != 0.0;
  // Two vertices can enclose an area only if a side is curved: (0,0) and (2,0) with bulges 1 and 1
  // form a circle.
  if (count < 2 || (count == 2 && !anyBulge)) return Acad::eInvalidInput;
  assertWriteEnabled();
  Loop loop;
  loop.type = loopType;
  loop.vertices.assign(vertices.begin(), vertices.end());
  // Padding with zeros keeps bulges as long as vertices, which the code indexing both arrays
  // together relies on.
  loop.bulges.assign(static_cast<std::size_t>(count), 0.0);
  for (int i = 0; i < bulges.length(); ++i) loop.bulges[static_cast<std::size_t>(i)] = bulges[i];
  mLoops.push_back(std::move(loop));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, std::int32_t& loopType, AcGePoint2dArray& vertices,
                                       AcGeDoubleArray& bulges) const {
  assertReadEnabled();
  if (index < 0 || static_cast<std::size_t>(index) >= mLoops.size()) return Acad::eInvalidIndex;
  const Loop& loop = mLoops[static_cast<std::size_t>(index)];
  loopType = loop.type;
  // The caller's arrays are emptied first, so their old contents are replaced instead of extended.
  vertices.setLogicalLength(0);
  bulges.setLogicalLength(0);
  for (const AcGePoint2d& vertex : loop.vertices) vertices.append(vertex);
  for (double bulge : loop.bulges) bulges.append(bulge);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::removeLoopAt(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mLoops.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  // Later loops move down one index. Removing loop 0 promotes its successor to first place, and
  // getArea then adds that loop even without an outer flag.
  mLoops.erase(mLoops.begin() + index);
  return Acad::eOk;
}

// Sums twice the signed area and halves it at the end. The cross products cover the straight-sided
// polygon, and each arc adds its circular segment, r²(θ − sin θ), whose sign follows the bulge.
// For (0,0) and (2,0) with bulges of 1, the polygon part is 0 and each arc has r = 1 and θ = π, so
// the sum is 2π and the area π.
double AcDbHatch::loopArea(const Loop& loop) {
  const std::size_t n = loop.vertices.size();
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const AcGePoint2d& from = loop.vertices[i];
    const AcGePoint2d& to = loop.vertices[(i + 1) % n];
    sum += from.x * to.y - to.x * from.y;
    BulgeArc arc;
    if (bulgeToArc(from, to, loop.bulges[i], arc)) {
      const double theta = 4.0 * std::atan(loop.bulges[i]);
      sum += arc.radius * arc.radius * (theta - std::sin(theta));
    }
  }
  return std::fabs(sum) / 2.0;
}

Acad::ErrorStatus AcDbHatch::getArea(double& area) const {
  assertReadEnabled();
  area = 0.0;
  for (std::size_t i = 0; i < mLoops.size(); ++i) {
    // Loops that are neither first nor flagged external or outermost are subtracted as holes. A 10
    // by 10 first loop with an unflagged 2 by 2 loop gives 100 − 4 = 96.
    const bool outer = i == 0 || (mLoops[i].type & (kExternal | kOutermost)) != 0;
    area += outer ? loopArea(mLoops[i]) : -loopArea(mLoops[i]);
  }
  // Holes that outweigh the outer loops would give a negative total, which is reported as zero.
  if (area < 0.0) area = 0.0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::subTransformBy(const AcGeMatrix3d& xform) {
  const Ecs ecs = ecsOf(mNormal);
  // Crossing the transformed plane axes yields the new plane's normal even under uneven scaling,
  // and its length is the factor by which areas in the plane grow. A length near zero means the
  // plane has collapsed, leaving no usable normal.
  AcGeVector3d n = (xform * ecs.xAxis).crossProduct(xform * ecs.yAxis);
  const double areaFactor = n.length();
  if (areaFactor < 1e-12) return Acad::eCannotScaleNonUniformly;
  double scale = 1.0;
  const bool uniform = uniformScaleOf(xform, scale);
  bool anyBulge = false;
  for (const Loop& loop : mLoops)
    for (double bulge : loop.bulges) anyBulge = anyBulge || bulge != 0.0;
  // Uneven scaling would turn circular arcs into elliptical ones, which a bulge cannot express.
  // This refusal comes before any member changes, so a failed transform leaves the hatch intact.
  if (!uniform && anyBulge) return Acad::eCannotScaleNonUniformly;
  // One pattern scale must stand for two stretches, so it takes their geometric mean:
  // perpendicular plane axes stretched by 2 and 8 give an area factor of 16 and a scale of 4.
  if (!uniform) scale = std::sqrt(areaFactor);
  n = n / areaFactor;
  const bool mirrored = linearDet(xform) < 0;
  // A mirror reverses the cross product, and negating it puts the normal back on the transformed
  // side. Mirroring x in the XY plane turns the axes' product into −Z, which becomes +Z again;
  // loops then run the other way round, so their bulges change sign below.
  if (mirrored) n = -n;
  // Computed up front so that a hatch without vertices still gets its new elevation.
  double elevation = worldToEcs(n, xform * ecsToWorld(mNormal, AcGePoint2d(), mElevation)).z;
  for (Loop& loop : mLoops) {
    for (std::size_t i = 0; i < loop.vertices.size(); ++i) {
      // Vertices go from the old plane to world space and into the new plane. The conversion needs
      // the old mNormal and mElevation, so those members are replaced only after the loop.
      const AcGePoint3d moved = worldToEcs(n, xform * ecsToWorld(mNormal, loop.vertices[i], mElevation));
      loop.vertices[i] = AcGePoint2d(moved.x, moved.y);
      elevation = moved.z;
      if (mirrored) loop.bulges[i] = -loop.bulges[i];
    }
  }
  // The pattern direction is carried through the transform as a vector and measured again in the
  // new plane, so rotation and mirroring both reach the angle.
  const AcGeVector3d baseline = xform * (ecs.xAxis * std::cos(mPatternAngle) + ecs.yAxis * std::sin(mPatternAngle));
  mNormal = n;
  mElevation = elevation;
  mPatternScale *= scale;
  if (baseline.length() > 1e-12) mPatternAngle = angleInEcs(n, baseline);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  for (const Loop& loop : mLoops)
    for (std::size_t i = 0; i < loop.vertices.size(); ++i)
      addBulgeSegmentExtents(extents, mNormal, mElevation, loop.vertices[i],
                             loop.vertices[(i + 1) % loop.vertices.size()], loop.bulges[i]);
  // A hatch without vertices has no extents and reports eInvalidExtents.
  return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(mPatternName);
  filer->writeInt16(static_cast<std::int16_t>(mPatternType));
  filer->writeDouble(mPatternAngle);
  filer->writeDouble(mPatternScale);
  filer->writeBool(mAssociative);
  filer->writeDouble(mElevation);
  filer->writeVector3d(mNormal);
  // Each count precedes its items because dwgInFields uses it to know how many to read; field
  // order must match on both sides.
  filer->writeInt32(static_cast<std::int32_t>(mLoops.size()));
  for (const Loop& loop : mLoops) {
    filer->writeInt32(loop.type);
    filer->writeInt32(static_cast<std::int32_t>(loop.vertices.size()));
    for (std::size_t i = 0; i < loop.vertices.size(); ++i) {
      filer->writePoint2d(loop.vertices[i]);
      filer->writeDouble(loop.bulges[i]);
    }
  }
  return filer->filerStatus();
}

// Name, type and loops are gathered in locals and stored only after the filer reports success, so
// a failed read keeps the previous ones.
Acad::ErrorStatus AcDbHatch::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  std::wstring name;
  std::int16_t type = 0;
  std::int32_t loopCount = 0;
  filer->readString(name);
  filer->readInt16(&type);
  filer->readDouble(&mPatternAngle);
  filer->readDouble(&mPatternScale);
  filer->readBool(&mAssociative);
  filer->readDouble(&mElevation);
  qenacad::ent::readUnitVector(filer, mNormal);
  filer->readInt32(&loopCount);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  // Sets the error on the filer as well as returning it, so code checking the filer's status also
  // sees the failure.
  const auto fail = [filer] {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  };
  if (type < kUserDefined || type > kCustomDefined || loopCount < 0 || loopCount > kMaxItems) return fail();
  std::vector<Loop> loops;
  // Testing the status on every pass ends the loop at the first failed read, even if the stored
  // count promises millions more.
  for (std::int32_t l = 0; l < loopCount && filer->filerStatus() == Acad::eOk; ++l) {
    Loop loop;
    std::int32_t count = 0;
    filer->readInt32(&loop.type);
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk) break;
    if (count < 0 || count > kMaxItems) return fail();
    for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
      AcGePoint2d vertex;
      double bulge = 0.0;
      filer->readPoint2d(&vertex);
      filer->readDouble(&bulge);
      // The arrays grow as values are read instead of being sized from the count, so memory use
      // follows the data actually present.
      loop.vertices.push_back(vertex);
      loop.bulges.push_back(bulge);
    }
    loops.push_back(std::move(loop));
  }
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  mPatternName = std::move(name);
  mPatternType = static_cast<HatchPatternType>(type);
  mLoops = std::move(loops);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbHatch");
  filer->writeString(AcDb::kDxfShapeName, mPatternName.c_str());
  filer->writeInt16(AcDb::DxfCode(76), static_cast<std::int16_t>(mPatternType));
  // Memory holds radians and DXF holds degrees: π/4 is written as 45, and dxfInFields converts it
  // back.
  filer->writeDouble(AcDb::DxfCode(52), mPatternAngle * 180.0 / kPi);
  filer->writeDouble(AcDb::DxfCode(41), mPatternScale);
  filer->writeInt16(AcDb::kDxfRegAppFlags, mAssociative ? 1 : 0);
  filer->writeDouble(AcDb::kDxfElevation, mElevation);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  filer->writeInt32(AcDb::DxfCode(91), static_cast<std::int32_t>(mLoops.size()));
  for (const Loop& loop : mLoops) {
    filer->writeInt32(AcDb::DxfCode(92), loop.type);
    filer->writeInt32(AcDb::DxfCode(93), static_cast<std::int32_t>(loop.vertices.size()));
    for (std::size_t i = 0; i < loop.vertices.size(); ++i) {
      filer->writePoint2d(AcDb::kDxfXCoord, loop.vertices[i]);
      // The bulge must directly follow its vertex, because the reader attaches group 42 to the
      // latest vertex.
      filer->writeDouble(AcDb::DxfCode(42), loop.bulges[i]);
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbHatch::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  std::vector<Loop> loops;
  // Holds the vertex count declared by each loop's group 93, in loop order, for comparison once
  // all groups are in.
  std::vector<std::size_t> expected;
  es = readDxfGroups(filer, L"AcDbHatch", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfShapeName:
        // A missing or empty name leaves the current pattern name in place.
        if (rb.resval.rstring != nullptr && *rb.resval.rstring != 0) mPatternName = rb.resval.rstring;
        return true;
      case 76:
        if (rb.resval.rint < kUserDefined || rb.resval.rint > kCustomDefined) return false;
        mPatternType = static_cast<HatchPatternType>(rb.resval.rint);
        return true;
      case 52: mPatternAngle = normalizeAngle(rb.resval.rreal * kPi / 180.0); return true;
      case 41: mPatternScale = rb.resval.rreal > 0.0 ? rb.resval.rreal : mPatternScale; return true;
      case 71: mAssociative = rb.resval.rint != 0; return true;
      case AcDb::kDxfElevation: mElevation = rb.resval.rreal; return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, mNormal); return true;
      // The declared loop count is accepted but not used; loops are counted by the 92 groups that
      // open them.
      case 91: return true;
      case 92:
        loops.emplace_back();
        loops.back().type = rb.resval.rlong;
        return true;
      case 93:
        // A count is valid only for a loop just opened by group 92. After one loop and its count,
        // a second 93 finds 1 loop against 1 + 1 and is refused.
        if (loops.size() != expected.size() + 1 || rb.resval.rlong < 0 || rb.resval.rlong > kMaxItems) return false;
        expected.push_back(static_cast<std::size_t>(rb.resval.rlong));
        return true;
      case AcDb::kDxfXCoord:
        if (loops.empty()) return false;
        loops.back().vertices.emplace_back(rb.resval.rpoint[0], rb.resval.rpoint[1]);
        // Adding a zero bulge with each vertex keeps the arrays equal in length and makes a
        // segment straight when no group 42 follows.
        loops.back().bulges.push_back(0.0);
        return true;
      case 42:
        if (loops.empty() || loops.back().bulges.empty()) return false;
        loops.back().bulges.back() = rb.resval.rreal;
        return true;
      default: return false;
    }
  });
  if (es != Acad::eOk) return es;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    // Also catches a loop that never declared a count, since expected is then shorter than loops.
    // The existing loops are replaced only after every new one passes.
    if (i >= expected.size() || loops[i].vertices.size() != expected[i]) {
      filer->setError(Acad::eBadDxfSequence, L"hatch loop %d does not hold its vertex count", int(i));
      return Acad::eBadDxfSequence;
    }
  }
  mLoops = std::move(loops);
  return Acad::eOk;
}

bool AcDbHatch::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  auto chainOf = [](const Loop& loop) {
    std::vector<ChainVertex> chain;
    for (std::size_t i = 0; i < loop.vertices.size(); ++i)
      chain.push_back({loop.vertices[i], loop.bulges.empty() ? 0.0 : loop.bulges[i]});
    return chain;
  };
  // Patterns other than SOLID are shown by their loop outlines; no pattern lines are generated
  // here. A true result from drawChain ends the drawing early.
  if (!isSolidFill()) {
    for (const Loop& loop : mLoops)
      if (drawChain(mode->geometry(), mode->subEntityTraits(), mNormal, mElevation, chainOf(loop), true)) break;
    return true;
  }
  std::vector<AcGePoint3d> points;
  std::vector<std::int32_t> faceList;
  for (std::size_t i = 0; i < mLoops.size(); ++i) {
    const std::vector<AcGePoint3d> outline = chainOutline(mNormal, mElevation, chainOf(mLoops[i]));
    // Fewer than three points cannot bound a face.
    if (outline.size() < 3) continue;
    // The first loop kept must be a face, because a hole needs one before it. Testing for an empty
    // list covers the case where loop 0 was skipped as too short.
    const bool outer = faceList.empty() || i == 0 || (mLoops[i].type & (kExternal | kOutermost)) != 0;
    const auto count = static_cast<std::int32_t>(outline.size());
    // In a shell face list a negative count marks a hole in the preceding face. A square with a
    // triangular hole becomes 4, 0, 1, 2, 3, −3, 4, 5, 6.
    faceList.push_back(outer ? count : -count);
    for (const AcGePoint3d& point : outline) {
      faceList.push_back(static_cast<std::int32_t>(points.size()));
      points.push_back(point);
    }
  }
  if (faceList.empty()) return true;
  // A closed outline has as many edges as points, so one flag per point hides every edge and
  // leaves just the fill.
  const std::vector<std::uint8_t> hidden(points.size(), kAcGiInvisible);
  AcGiEdgeData edges;
  edges.setVisibility(hidden.data());
  AcGiSubEntityTraits& traits = mode->subEntityTraits();
  // The previous fill type is saved and put back after the shell, so the forced fill does not leak
  // into later drawing.
  const AcGiFillType fill = traits.fillType();
  traits.setFillType(kAcGiFillAlways);
  mode->geometry().shell(static_cast<std::uint32_t>(points.size()), points.data(),
                         static_cast<std::uint32_t>(faceList.size()), faceList.data(), &edges);
  traits.setFillType(fill);
  return true;
}
