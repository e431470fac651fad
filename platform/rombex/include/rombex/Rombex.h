#pragma once
// Rombex, the space-boundary analysis library: a plain C interface over engine objects that hold
// vertices, cut-outs, faces, boundaries and spaces, analyse rooms against building components
// and serialise themselves as JSON. Callers bind it at run time by name (a missing library makes
// every call answer 0, null or an empty record).
//
// Objects. An object (RombexHandle) is made empty by rombex_create and released by
// rombex_destroy. Items are added in order and answer their index (from 0), or -1 when the input
// is unusable (an index outside its list, a negative count, a null array with a count). Ids are
// the caller's 31-bit ids, kept and serialised, never interpreted. Properties are set by index
// and answer 1, or 0 for an index outside its list. rombex_deep_copy gives an independent copy.
// Index lists and texts handed out point into the object: they stay valid until the object is
// changed, read from JSON or destroyed.
//
// Analysis (rombex_analyzeRoomsAndComponents): a rooms object (one space per room, every face of
// a room its own boundary, outward normals), a components object (one space per component, its
// faces joined into boundaries, with a component type per space: 30 an opening, 20 a wall, 10
// another component, and the layer properties of its boundaries) and a container object (the
// site, with the ground-soil height). Settings are 23 doubles; the analysis uses settings[0]
// (length tolerance, in the objects' units), settings[3] (angle tolerance, radians) and
// settings[14] (largest distance between opposite planes, in the objects' units); the others
// are kept for the caller. The analysis answers two new objects:
//   - properties (the room partition): one space per room space, in the same order, with the
//     room's GUID and heated category; every room face becomes a boundary of one face holding
//     the room face's vertices and cut-outs, and its results:
//       Normal            the face normal (outer loop, Newell), pointing out of the room
//       RoomSegmentCategory  what lies opposite: a component face is opposite when its normal
//                         is antiparallel within the angle tolerance, its plane lies within the
//                         plane distance in front of the room face and the two outlines overlap
//                         (projected into the room face's plane, area above the length
//                         tolerance squared). 30 when one of those components is an opening,
//                         10 for one component, 1000 for several, 40 when no component but the
//                         face of another room is opposite, 20 when nothing is
//       RoomAndComponentIds  five triples {space, boundary, face} (-1 when unset): 1 own (space
//                         and boundary of the partition, face index), 2 standard parent (the wall
//                         face opposite an opening: components object's space, boundary, face),
//                         3 zone parent (unset), 4 complement (the room behind: partition space,
//                         boundary, face of its opposite face, found up to the plane distance
//                         plus the barrier's thickness along the normal), 5 barrier (the first
//                         opposite component face); then the component pairs {component space,
//                         component face}, one per opposite component face in components order
//       BarrierComponentCategory  10 when a complement room was found (inside), 20 otherwise;
//                         no value without a barrier
//       GroundSoilCategory  10 for a face looking down (within the angle tolerance) whose plane
//                         lies at or below the ground-soil height (container property; 0 when
//                         unset), 20 for every other face
//       ZoneCategory      0 (no zones are made)
//       SignedDistanceToGroundSoil  the face centroid's z minus the ground-soil height
//       AreaVariants      1: area (holes taken off), width and length of the outline's smallest
//                         side-aligned rectangle in the face plane, rectangular when the area
//                         equals width times length within 0.1 %; 2: the same without holes
//       LayersMaterialsIds, LayersThicknesses, LayersCompositionsHash  those of the barrier's
//                         boundary (components object), when it has layer properties; the hash
//                         is the 31-bit FNV-1a of the ids text, ';' and the thicknesses ("%.6f"
//                         each, joined by ';')
//       AreaGeometryFacesIds  variant 0 (room side): the index of the face's area-geometry face;
//                         other variants give no value
//     Space results: SignedDistanceToGroundSoil (lowest z minus the ground-soil height),
//     FloorAreaVariants (1: the summed area of the downward faces, width and length of their
//     axis-aligned box in plan; 2: the same without holes), VolumeVariants (1: the enclosed
//     volume by the divergence theorem, 2: the floor area times the room's height).
//     Container results (of the properties object): MaxHeight, MaxLength, MaxWidth (the box of all
//     room and component vertices: its height, its longer and its shorter side in plan),
//     OuterArea (the summed area of room faces whose barrier lies outside or on the ground) and
//     OuterVolume (the rooms' volumes plus the closed component spaces' volumes, openings left
//     out).
//   - geometry: one face per room face (its vertices and cut-outs), the area geometry.
// The progress callback is called after each room with the share done in percent (100 at the
// end, also without rooms).
//
// JSON (rombex_serialiseJSONFileFormat, rombex_readFromJSONFileFormatString): one object
//   {"format": "rombex", "version": 1, "vertices": [[x, y, z], ...],
//    "cutouts": [{"id", "vertices"}], "faces": [{"id", "vertices", "cutouts", ...properties}],
//    "boundaries": [{"id", "faces", ...properties}], "spaces": [{"id", "boundaries", ...}],
//    "container": {...properties}}
// with each property under its name, present only when set. Texts are the callers' 8-bit texts
// (UTF-8; invalid bytes become U+FFFD). Numbers round-trip exactly. Reading replaces the whole
// object; a text that is no such JSON leaves the object unchanged and answers 0.
#include <rombex/RombexExport.h>

#include <cstdint>

extern "C" {

struct RombexObject;
typedef RombexObject* RombexHandle;

// {count, indices}; count -1 for an unknown object or index.
struct RombexIndexList {
  std::int32_t count;
  const std::int32_t* indices;
};
struct RombexOptionalInt {
  std::uint8_t valid;
  std::int32_t value;
};
struct RombexOptionalDouble {
  std::uint8_t valid;
  double value;
};
struct RombexOptionalVector {
  std::uint8_t valid;
  double x, y, z;
};
// {length, chars} (chars not terminated; null and 0 when there is no text).
struct RombexText {
  std::int64_t length;
  const char* chars;
};
struct RombexDoubleList {
  std::uint8_t valid;
  std::int32_t count;
  const double* values;
};
struct RombexAreaVariant {
  double area;
  double width;
  double length;
  std::uint8_t rectangular;
};
struct RombexAreaVariants {
  std::uint8_t valid;
  std::int32_t count;
  const RombexAreaVariant* variants;
};
struct RombexIdTriple {
  std::int32_t space;
  std::int32_t boundary;
  std::int32_t face;
};
struct RombexComponentPair {
  std::int32_t component;
  std::int32_t face;
};
struct RombexRoomAndComponentIds {
  std::uint8_t valid;
  RombexIdTriple triples[5];
  std::int32_t pairCount;
  const RombexComponentPair* pairs;
};
// The record of rombex_serialiseJSONFileFormat: its second field is the JSON text (null: none),
// owned by the object until the next call or its destruction.
struct RombexJson {
  std::int64_t length;
  const char* text;
};

enum { kRombexSettingsCount = 23 };
typedef void (*RombexProgress)(double percent);

struct RombexAnalysisInput {
  const double* settings;  // kRombexSettingsCount doubles
  RombexHandle rooms;
  RombexHandle components;
  RombexHandle container;
  RombexProgress progress;  // may be null
};
// Two new objects, the caller destroys them; both null when the input is unusable.
struct RombexAnalysisResult {
  RombexHandle geometry;
  RombexHandle properties;
};

ROMBEX_API std::int32_t rombex_getVersion();

ROMBEX_API RombexHandle rombex_create();
ROMBEX_API void rombex_destroy(RombexHandle h);
// Puts a copy of source into *target (an object there is overwritten, a null one is made);
// 1, or 0 for a null address or source.
ROMBEX_API std::int32_t rombex_deep_copy(RombexHandle* target, RombexHandle source);

ROMBEX_API std::int32_t rombex_addVertex(RombexHandle h, double x, double y, double z);
ROMBEX_API std::int32_t rombex_addCutoutUsingId(RombexHandle h, std::int32_t id, std::int32_t vertexCount,
                                                const std::int32_t* vertices);
ROMBEX_API std::int32_t rombex_addFaceUsingId(RombexHandle h, std::int32_t id, std::int32_t vertexCount,
                                              const std::int32_t* vertices, std::int32_t cutoutCount,
                                              const std::int32_t* cutouts);
ROMBEX_API std::int32_t rombex_addBoundaryUsingId(RombexHandle h, std::int32_t id, std::int32_t faceCount,
                                                  const std::int32_t* faces);
ROMBEX_API std::int32_t rombex_addSpaceUsingId(RombexHandle h, std::int32_t id, std::int32_t boundaryCount,
                                               const std::int32_t* boundaries);

ROMBEX_API std::int32_t rombex_addFacePropertySegmentCategory(RombexHandle h, std::int32_t face,
                                                              std::int32_t category);
ROMBEX_API std::int32_t rombex_addBoundaryPropertyNormal(RombexHandle h, std::int32_t boundary, double x, double y,
                                                         double z);
ROMBEX_API std::int32_t rombex_addBoundaryPropertyLayerThicknesses(RombexHandle h, std::int32_t boundary,
                                                                   const double* thicknesses, std::int32_t count);
ROMBEX_API std::int32_t rombex_addBoundaryPropertyLayersMaterialsIds(RombexHandle h, std::int32_t boundary,
                                                                     const char* text, std::int64_t length);
ROMBEX_API std::int32_t rombex_addSpacePropertyGuid(RombexHandle h, std::int32_t space, const char* text,
                                                    std::int64_t length);
ROMBEX_API std::int32_t rombex_addSpacePropertyComponentType(RombexHandle h, std::int32_t space, std::int32_t type);
ROMBEX_API std::int32_t rombex_addSpacePropertyHeatedCategory(RombexHandle h, std::int32_t space,
                                                              std::int32_t category);
ROMBEX_API std::int32_t rombex_addContainerPropertyGroundSoilHeight(RombexHandle h, double height);

ROMBEX_API RombexAnalysisResult rombex_analyzeRoomsAndComponents(const RombexAnalysisInput* input);

ROMBEX_API std::int32_t rombex_getTotalNumberOfSpaces(RombexHandle h);
ROMBEX_API std::int32_t rombex_getTotalNumberOfBoundaries(RombexHandle h);
ROMBEX_API std::int32_t rombex_getTotalNumberOfFaces(RombexHandle h);
ROMBEX_API RombexIndexList rombex_getSpacesIndices(RombexHandle h);
// The boundaries of a space.
ROMBEX_API RombexIndexList rombex_getRombexIndices(RombexHandle h, std::int32_t space);
ROMBEX_API RombexIndexList rombex_getBoundaryFacesIndices(RombexHandle h, std::int32_t boundary);
ROMBEX_API RombexIndexList rombex_getFaceVerticesIndices(RombexHandle h, std::int32_t face);
ROMBEX_API RombexIndexList rombex_getFaceCutoutsIndices(RombexHandle h, std::int32_t face);
ROMBEX_API RombexIndexList rombex_getCutoutVerticesIndices(RombexHandle h, std::int32_t cutout);
// 0 for an unknown vertex.
ROMBEX_API double rombex_getVertexCoordinateX(RombexHandle h, std::int32_t vertex);
ROMBEX_API double rombex_getVertexCoordinateY(RombexHandle h, std::int32_t vertex);
ROMBEX_API double rombex_getVertexCoordinateZ(RombexHandle h, std::int32_t vertex);

ROMBEX_API RombexOptionalInt rombex_getFacePropertyRoomSegmentCategory(RombexHandle h, std::int32_t face);
ROMBEX_API RombexOptionalInt rombex_getFacePropertyGroundSoilCategory(RombexHandle h, std::int32_t face);
ROMBEX_API RombexOptionalInt rombex_getFacePropertyBarrierComponentCategory(RombexHandle h, std::int32_t face);
ROMBEX_API RombexOptionalInt rombex_getFacePropertyZoneCategory(RombexHandle h, std::int32_t face);
ROMBEX_API RombexOptionalInt rombex_getFacePropertyLayersCompositionsHash(RombexHandle h, std::int32_t face);
// The category the caller gave (rombex_addFacePropertySegmentCategory).
ROMBEX_API RombexOptionalInt rombex_getFacePropertySegmentCategory(RombexHandle h, std::int32_t face);
ROMBEX_API RombexOptionalInt rombex_getSpacePropertyComponentType(RombexHandle h, std::int32_t space);
ROMBEX_API RombexOptionalInt rombex_getSpacePropertyHeatedCategory(RombexHandle h, std::int32_t space);

ROMBEX_API RombexOptionalDouble rombex_getContainerPropertyMaxHeight(RombexHandle h);
ROMBEX_API RombexOptionalDouble rombex_getContainerPropertyMaxLength(RombexHandle h);
ROMBEX_API RombexOptionalDouble rombex_getContainerPropertyMaxWidth(RombexHandle h);
ROMBEX_API RombexOptionalDouble rombex_getContainerPropertyOuterArea(RombexHandle h);
ROMBEX_API RombexOptionalDouble rombex_getContainerPropertyOuterVolume(RombexHandle h);
ROMBEX_API RombexOptionalDouble rombex_getContainerPropertyGroundSoilHeight(RombexHandle h);
ROMBEX_API RombexOptionalDouble rombex_getFacePropertySignedDistanceToGroundSoil(RombexHandle h, std::int32_t face);
ROMBEX_API RombexOptionalDouble rombex_getSpacePropertySignedDistanceToGroundSoil(RombexHandle h,
                                                                                   std::int32_t space);

ROMBEX_API RombexOptionalVector rombex_getFacePropertyNormal(RombexHandle h, std::int32_t face);
ROMBEX_API RombexOptionalVector rombex_getBoundaryPropertyNormal(RombexHandle h, std::int32_t boundary);

ROMBEX_API RombexText rombex_getSpacePropertyGuid(RombexHandle h, std::int32_t space);
ROMBEX_API RombexText rombex_getFacePropertyLayersMaterialsIds(RombexHandle h, std::int32_t face);
ROMBEX_API RombexText rombex_getBoundaryPropertyLayersMaterialsIds(RombexHandle h, std::int32_t boundary);

ROMBEX_API RombexDoubleList rombex_getFacePropertyLayersThicknesses(RombexHandle h, std::int32_t face);
ROMBEX_API RombexDoubleList rombex_getBoundaryPropertyLayerThicknesses(RombexHandle h, std::int32_t boundary);
ROMBEX_API RombexDoubleList rombex_getSpacePropertyVolumeVariants(RombexHandle h, std::int32_t space);

ROMBEX_API RombexAreaVariants rombex_getSpacePropertyFloorAreaVariants(RombexHandle h, std::int32_t space);
ROMBEX_API RombexAreaVariants rombex_getFacePropertyAreaVariants(RombexHandle h, std::int32_t face);

ROMBEX_API RombexRoomAndComponentIds rombex_getFacePropertyRoomAndComponentIds(RombexHandle h, std::int32_t face);
// variants 0: the room side; the index list has count -1 (no value) for other variants and for
// faces without area geometry.
ROMBEX_API RombexIndexList rombex_getFacePropertyAreaGeometryFacesIds(RombexHandle h, std::int32_t face,
                                                                      std::int32_t variants);

ROMBEX_API RombexJson rombex_serialiseJSONFileFormat(RombexHandle h);
// 1 when the text was read (the object replaced), 0 otherwise.
ROMBEX_API std::int32_t rombex_readFromJSONFileFormatString(RombexHandle h, const char* text);

}  // extern "C"
