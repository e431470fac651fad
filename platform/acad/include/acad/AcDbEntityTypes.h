#pragma once
// Enumerations and small types of the entity protocol.
#include <algorithm>
#include <array>
#include <cstdint>

#include <acad/AcArray.h>

namespace AcDb {

// Line weights in hundredths of a millimetre, and the three special values.
enum LineWeight : int {
  kLnWt000 = 0,
  kLnWt005 = 5,
  kLnWt009 = 9,
  kLnWt013 = 13,
  kLnWt015 = 15,
  kLnWt018 = 18,
  kLnWt020 = 20,
  kLnWt025 = 25,
  kLnWt030 = 30,
  kLnWt035 = 35,
  kLnWt040 = 40,
  kLnWt050 = 50,
  kLnWt053 = 53,
  kLnWt060 = 60,
  kLnWt070 = 70,
  kLnWt080 = 80,
  kLnWt090 = 90,
  kLnWt100 = 100,
  kLnWt106 = 106,
  kLnWt120 = 120,
  kLnWt140 = 140,
  kLnWt158 = 158,
  kLnWt200 = 200,
  kLnWt211 = 211,
  kLnWtByLayer = -1,
  kLnWtByBlock = -2,
  kLnWtByLwDefault = -3
};

enum Visibility { kVisible = 0, kInvisible = 1 };

// Object-snap modes an entity is asked for.
enum OsnapMode {
  kOsModeEnd = 1,
  kOsModeMid = 2,
  kOsModeCen = 3,
  kOsModeNode = 4,
  kOsModeQuad = 5,
  kOsModeIns = 7,
  kOsModePerp = 8,
  kOsModeTan = 9,
  kOsModeNear = 10,
  kOsModeApint = 11,
  kOsModePar = 12,
  kOsModeStart = 13
};

// How intersections of two entities are computed.
enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };

// Kinds of sub-entities.
enum SubentType { kNullSubentType = 0, kFaceSubentType = 1, kEdgeSubentType = 2, kVertexSubentType = 3,
                  kMlineSubentCache = 4, kClassSubentType = 5, kAxisSubentType = 6 };

// Drag notifications.
enum DragStat { kDragStart = 0, kDragEnd = 1, kDragAbort = 2 };

// State changes of grips reported to the entity.
enum GripStat { kGripsDone = 0, kGripsToBeDeleted = 1, kDimDataToBeDeleted = 2 };

// Horizontal and vertical alignment of single-line texts.
enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

// Kinds of two- and three-dimensional polylines.
enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };

}  // namespace AcDb

namespace qenacad {

// The standard line weights of the host, thinnest first.
inline constexpr std::array<AcDb::LineWeight, 24> kStandardLineWeights = {
    AcDb::kLnWt000, AcDb::kLnWt005, AcDb::kLnWt009, AcDb::kLnWt013, AcDb::kLnWt015, AcDb::kLnWt018,
    AcDb::kLnWt020, AcDb::kLnWt025, AcDb::kLnWt030, AcDb::kLnWt035, AcDb::kLnWt040, AcDb::kLnWt050,
    AcDb::kLnWt053, AcDb::kLnWt060, AcDb::kLnWt070, AcDb::kLnWt080, AcDb::kLnWt090, AcDb::kLnWt100,
    AcDb::kLnWt106, AcDb::kLnWt120, AcDb::kLnWt140, AcDb::kLnWt158, AcDb::kLnWt200, AcDb::kLnWt211};

// One of kStandardLineWeights (not a special value).
constexpr bool isStandardLineWeight(int weight) {
  return std::find(kStandardLineWeights.begin(), kStandardLineWeights.end(), weight) != kStandardLineWeights.end();
}

// A standard weight or one of the three special values.
constexpr bool isValidLineWeight(int weight) {
  return weight == AcDb::kLnWtByLayer || weight == AcDb::kLnWtByBlock || weight == AcDb::kLnWtByLwDefault ||
         isStandardLineWeight(weight);
}

}  // namespace qenacad

// The marker of a drawn sub-entity (selection marker).
using AcGsMarker = std::intptr_t;

using AcDbIntArray = AcArray<int>;
class AcDbGripData;
using AcDbGripDataPtrArray = AcArray<AcDbGripData*>;
