/*
 * Gives database code shared names for open modes, filer purposes, DWG item kinds, clone reasons,
 * DXF group codes and drawing units. The enumerations are unscoped, so constants are written as
 * AcDb::kForRead, convert to int implicitly, and need names that are unique across the whole
 * namespace.
 */
#pragma once
// Enumerations of the drawing database.
#include <win/Export.h>

#ifndef ACAD_API
// The guard lets several headers carry this same fallback, so they can be included alone or in any
// order.
#define ACAD_API QEN_EXPORT
#endif

namespace AcDb {

enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };

// Boolean operations of regions and solids.
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };

// What a filer is used for.
enum FilerType {
  kFileFiler = 0,
  kCopyFiler = 1,
  kUndoFiler = 2,
  kBagFiler = 3,
  kIdXlateFiler = 4,
  kPageFiler = 5,
  kDeepCloneFiler = 6,
  kIdFiler = 7,
  kPurgeFiler = 8,
  kWblockCloneFiler = 9
};

// Kinds of items of a DWG filer stream.
enum DwgDataType {
  // The items below count up from here, reaching 13 at kDwgInt64. Inserting one in the middle
  // would renumber those after it; new kinds fit between 13 and the explicit 19.
  kDwgNull = 0,
  kDwgReal,
  kDwgInt32,
  kDwgInt16,
  kDwgInt8,
  kDwgText,
  kDwgBChunk,
  kDwgHandle,
  kDwgHardOwnershipId,
  kDwgSoftOwnershipId,
  kDwgHardPointerId,
  kDwgSoftPointerId,
  kDwg3Real,
  kDwgInt64,
  kDwgNotRecognized = 19
};

// What happens to a record whose key already exists in the destination of a clone.
enum DuplicateRecordCloning {
  kDrcNotApplicable = 0,
  kDrcIgnore = 1,
  kDrcReplace = 2,
  kDrcXrefMangleName = 3,
  kDrcMangleName = 4,
  kDrcUnmangleName = 5
};

// Why objects are cloned.
enum DeepCloneType {
  kDcCopy = 0,
  kDcExplode = 1,
  kDcBlock = 2,
  kDcXrefBind = 3,
  kDcSymTableMerge = 4,
  // The value 5 is skipped, so the numbers must stay explicit.
  kDcInsert = 6,
  kDcWblock = 7,
  kDcObjects = 8,
  kDcXrefInsert = 9,
  kDcInsertCopy = 10,
  kDcWblkObjects = 11
};

// Group codes of DXF and of result buffers.
enum DxfCode {
  // Lies far outside the other codes, so it cannot be mistaken for one of them.
  kDxfInvalid = -9999,
  kDxfXDictionary = -6,
  kDxfPReactors = -5,
  kDxfOperator = -4,
  kDxfXDataStart = -3,
  kDxfHeaderId = -2,
  kDxfFirstEntId = -2,
  kDxfEnd = -1,
  kDxfStart = 0,
  // Several names share a number from here on, because a group's meaning depends on the record it
  // appears in. A switch cannot list two such names as separate cases: kDxfText and kDxfXRefPath
  // are both 1, and the compiler rejects the duplicate.
  kDxfText = 1,
  kDxfXRefPath = 1,
  kDxfShapeName = 2,
  kDxfBlockName = 2,
  kDxfAttributeTag = 2,
  kDxfSymbolTableName = 2,
  kDxfMstyleName = 2,
  kDxfSymTableRecName = 2,
  kDxfAttributePrompt = 3,
  kDxfDimStyleName = 3,
  kDxfLinetypeProse = 3,
  kDxfTextFontFile = 3,
  kDxfDescription = 3,
  kDxfDimPostStr = 3,
  kDxfTextBigFontFile = 4,
  kDxfDimAPostStr = 4,
  kDxfCLShapeName = 4,
  kDxfSymTableRecComments = 4,
  kDxfHandle = 5,
  kDxfDimBlk = 5,
  kDxfDimBlk1 = 6,
  kDxfLinetypeName = 6,
  kDxfDimBlk2 = 7,
  kDxfTextStyleName = 7,
  kDxfLayerName = 8,
  kDxfCLShapeText = 9,
  // A point is spread over three groups, with Y at the X code plus 10 and Z at plus 20. The same
  // step holds for the normal (210, 220, 230) and the extended data points (1011, 1021, 1031).
  kDxfXCoord = 10,
  kDxfYCoord = 20,
  kDxfZCoord = 30,
  kDxfElevation = 38,
  kDxfThickness = 39,
  kDxfReal = 40,
  kDxfTxtSize = 40,
  kDxfTxtStyleXScale = 41,
  kDxfTxtStylePSize = 42,
  kDxfShapeScale = 46,
  kDxfLinetypeScale = 48,
  kDxfDashLength = 49,
  kDxfAngle = 50,
  kDxfVisibility = 60,
  kDxfLayerLinetype = 61,
  kDxfColor = 62,
  kDxfHasSubentities = 66,
  kDxfViewportVisibility = 67,
  kDxfViewportActive = 68,
  kDxfViewportNumber = 69,
  kDxfInt16 = 70,
  kDxfRegAppFlags = 71,
  kDxfTxtStyleFlags = 71,
  kDxfInt32 = 90,
  kDxfVertexIdentifier = 91,
  kDxfSubclass = 100,
  kDxfEmbeddedObjectStart = 101,
  kDxfControlString = 102,
  // Dimension styles use 5 for kDxfDimBlk, so their handle needs a code of its own.
  kDxfDimVarHandle = 105,
  kDxfUCSOrg = 110,
  kDxfUCSOriX = 111,
  kDxfUCSOriY = 112,
  kDxfXReal = 140,
  kDxfInt64 = 160,
  kDxfXInt16 = 170,
  kDxfNormalX = 210,
  kDxfNormalY = 220,
  kDxfNormalZ = 230,
  kDxfXXInt16 = 270,
  kDxfInt8 = 280,
  kDxfBool = 290,
  kDxfXTextString = 300,
  kDxfBinaryChunk = 310,
  kDxfArbHandle = 320,
  kDxfSoftPointerId = 330,
  kDxfHardPointerId = 340,
  kDxfMaterialId = 347,
  kDxfSoftOwnershipId = 350,
  kDxfHardOwnershipId = 360,
  kDxfLineWeight = 370,
  kDxfPlotStyleNameType = 380,
  kDxfPlotStyleNameId = 390,
  kDxfXXXInt16 = 400,
  kDxfLayoutName = 410,
  // AcCmColor writes this group and the name group 430 in addition to the index in 62, so a reader
  // must expect them together.
  kDxfColorRGB = 420,
  kDxfColorName = 430,
  kDxfAlpha = 440,
  kDxfComment = 999,
  // Codes from 1000 up belong to extended data, which has its own string, layer, handle, point and
  // number groups.
  kDxfXdAsciiString = 1000,
  kDxfRegAppName = 1001,
  kDxfXdControlString = 1002,
  kDxfXdLayerName = 1003,
  kDxfXdBinaryChunk = 1004,
  kDxfXdHandle = 1005,
  kDxfXdXCoord = 1010,
  kDxfXdYCoord = 1020,
  kDxfXdZCoord = 1030,
  kDxfXdWorldXCoord = 1011,
  kDxfXdWorldYCoord = 1021,
  kDxfXdWorldZCoord = 1031,
  kDxfXdWorldXDisp = 1012,
  kDxfXdWorldYDisp = 1022,
  kDxfXdWorldZDisp = 1032,
  kDxfXdWorldXDir = 1013,
  kDxfXdWorldYDir = 1023,
  kDxfXdWorldZDir = 1033,
  kDxfXdReal = 1040,
  kDxfXdDist = 1041,
  kDxfXdScale = 1042,
  kDxfXdInteger16 = 1070,
  kDxfXdInteger32 = 1071,
  // An inclusive upper bound tied to the last code; it has to follow if a higher one is added.
  kDxfXdMax = kDxfXdInteger32
};

// Drawing units (INSUNITS).
enum UnitsValue {
  kUnitsUndefined = 0,
  kUnitsInches = 1,
  kUnitsFeet = 2,
  kUnitsMiles = 3,
  kUnitsMillimeters = 4,
  kUnitsCentimeters = 5,
  kUnitsMeters = 6,
  kUnitsKilometers = 7,
  kUnitsMicroinches = 8,
  kUnitsMils = 9,
  kUnitsYards = 10,
  kUnitsAngstroms = 11,
  kUnitsNanometers = 12,
  kUnitsMicrons = 13,
  kUnitsDecimeters = 14,
  kUnitsDekameters = 15,
  kUnitsHectometers = 16,
  kUnitsGigameters = 17,
  kUnitsAstronomical = 18,
  kUnitsLightYears = 19,
  kUnitsParsecs = 20,
  // Also inclusive: valid units run from 0 to 20, so a range test needs <= and a table indexed by
  // unit needs 21 entries.
  kUnitsMax = kUnitsParsecs
};

// How an entity lies in a plane (getPlane).
enum Planarity { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };

}  // namespace AcDb
