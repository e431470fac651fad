// The C interface: adding items and properties, reading them back, copies and JSON.
#include "RombexObject.h"

#include <new>

using namespace rombex;

namespace {

constexpr std::int32_t kVersion = 1;

// The sign is tested before the cast, so the comparison sees the true index; an empty list has no
// valid index.
template <class T>
bool valid(const std::vector<T>& list, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// The ids as a list, or false when a count or an index is unusable.
bool indexList(std::int32_t count, const std::int32_t* ids, std::size_t limit, std::vector<std::int32_t>& out) {
  // A null pointer is accepted together with a count of zero, which gives an empty list.
  if (count < 0 || (count > 0 && ids == nullptr)) return false;
  out.assign(ids, ids + count);
  // Each index must name an item that is already stored. Objects are therefore built from the
  // bottom up: vertices, cut-outs, faces, boundaries, spaces. On failure out may already be
  // filled, and the callers drop the item that holds it.
  for (std::int32_t i : out)
    if (i < 0 || static_cast<std::size_t>(i) >= limit) return false;
  return true;
}

// The returned index is the item's place in its list, and it is what later calls expect when they
// refer to the item.
template <class T>
std::int32_t append(std::vector<T>& list, T item) {
  list.push_back(std::move(item));
  return static_cast<std::int32_t>(list.size() - 1);
}

// Hands out a view of the vector's own storage, without a copy. The pointer holds only until that
// vector changes or the object is destroyed.
RombexIndexList listOf(const std::vector<std::int32_t>& list) {
  return {static_cast<std::int32_t>(list.size()), list.data()};
}
// A count of -1 says that the item does not exist, while an existing item with nothing in its list
// answers 0.
constexpr RombexIndexList kNoList{-1, nullptr};

// The first field tells whether a value is set. The zero beside an unset flag is only filler and
// must not be read as a value.
RombexOptionalInt optionalInt(const std::optional<std::int32_t>& v) {
  return v ? RombexOptionalInt{1, *v} : RombexOptionalInt{0, 0};
}
RombexOptionalDouble optionalDouble(const std::optional<double>& v) {
  return v ? RombexOptionalDouble{1, *v} : RombexOptionalDouble{0, 0.0};
}
RombexOptionalVector optionalVector(const std::optional<Vec3>& v) {
  return v ? RombexOptionalVector{1, v->x, v->y, v->z} : RombexOptionalVector{0, 0.0, 0.0, 0.0};
}
// Absent text has a null pointer, while text that is set but empty has length 0 and a pointer that
// is not null. The pointer has to be tested, since the length alone cannot tell the two apart.
RombexText textOf(const std::optional<std::string>& text) {
  return text ? RombexText{static_cast<std::int64_t>(text->size()), text->data()} : RombexText{0, nullptr};
}
// An empty list that is set answers flag 1 and count 0; an absent one answers flag 0.
RombexDoubleList doublesOf(const std::optional<std::vector<double>>& v) {
  return v ? RombexDoubleList{1, static_cast<std::int32_t>(v->size()), v->data()} : RombexDoubleList{0, 0, nullptr};
}
RombexAreaVariants areasOf(const std::optional<std::vector<RombexAreaVariant>>& v) {
  return v ? RombexAreaVariants{1, static_cast<std::int32_t>(v->size()), v->data()}
           : RombexAreaVariants{0, 0, nullptr};
}
// The length decides how much is read, so the text needs no terminator and may contain zero bytes.
// Null with length 0 becomes an empty string; a negative length, or null with a positive length,
// gives no value.
std::optional<std::string> textFrom(const char* text, std::int64_t length) {
  if (length < 0 || (length > 0 && text == nullptr)) return std::nullopt;
  return std::string(text ? text : "", static_cast<std::size_t>(length));
}

// These three lookups take the null handle and the index out of range together, so the getters
// need only test one pointer.
const Face* faceOf(RombexHandle h, std::int32_t face) { return h && valid(h->faces, face) ? &h->faces[face] : nullptr; }
const Space* spaceOf(RombexHandle h, std::int32_t s) { return h && valid(h->spaces, s) ? &h->spaces[s] : nullptr; }
const Boundary* boundaryOf(RombexHandle h, std::int32_t b) {
  return h && valid(h->boundaries, b) ? &h->boundaries[b] : nullptr;
}

}  // namespace

extern "C" {

std::int32_t rombex_getVersion() { return kVersion; }

// When the object's memory cannot be had, the caller receives null instead of an exception
// crossing the C boundary.
RombexHandle rombex_create() { return new (std::nothrow) RombexObject(); }

// Deleting null does nothing. Lists, texts and JSON that were read from this handle point into the
// object and end with it.
void rombex_destroy(RombexHandle h) { delete h; }

// A null *target receives a new object that the caller must destroy. An existing target is
// overwritten in place: its handle stays the same, but pointers read from it earlier must be
// fetched again.
std::int32_t rombex_deep_copy(RombexHandle* target, RombexHandle source) {
  if (target == nullptr || source == nullptr) return 0;
  // Copying an object onto itself counts as done.
  if (*target == source) return 1;
  try {
    // *target is assigned only after construction has succeeded, so a failed copy leaves it null.
    if (*target == nullptr)
      *target = new RombexObject(*source);
    else
      **target = *source;
  } catch (...) {
    return 0;
  }
  return 1;
}

// Points are not compared with earlier ones: adding the same coordinates twice gives two vertices
// with different indices.
std::int32_t rombex_addVertex(RombexHandle h, double x, double y, double z) {
  if (!h) return -1;
  return append(h->vertices, Vec3{x, y, z});
}

// The id is stored as given and is not checked for duplicates. References between items use the
// returned index, not this id.
std::int32_t rombex_addCutoutUsingId(RombexHandle h, std::int32_t id, std::int32_t vertexCount,
                                     const std::int32_t* vertices) {
  if (!h) return -1;
  Cutout c;
  c.id = id;
  // Fewer than three corners enclose no area. The return comes before the append, so a refused
  // cut-out leaves the object unchanged.
  if (!indexList(vertexCount, vertices, h->vertices.size(), c.vertices) || c.vertices.size() < 3) return -1;
  return append(h->cutouts, std::move(c));
}

std::int32_t rombex_addFaceUsingId(RombexHandle h, std::int32_t id, std::int32_t vertexCount,
                                   const std::int32_t* vertices, std::int32_t cutoutCount,
                                   const std::int32_t* cutouts) {
  if (!h) return -1;
  Face f;
  f.id = id;
  if (!indexList(vertexCount, vertices, h->vertices.size(), f.vertices) || f.vertices.size() < 3) return -1;
  // A face without cut-outs passes count 0. Cut-outs are named by index, so several faces may name
  // the same one.
  if (!indexList(cutoutCount, cutouts, h->cutouts.size(), f.cutouts)) return -1;
  return append(h->faces, std::move(f));
}

std::int32_t rombex_addBoundaryUsingId(RombexHandle h, std::int32_t id, std::int32_t faceCount,
                                       const std::int32_t* faces) {
  if (!h) return -1;
  Boundary b;
  b.id = id;
  // A boundary needs at least one face, unlike the cut-out list of a face, which may be empty. The
  // same rule holds for the boundaries of a space.
  if (!indexList(faceCount, faces, h->faces.size(), b.faces) || b.faces.empty()) return -1;
  return append(h->boundaries, std::move(b));
}

std::int32_t rombex_addSpaceUsingId(RombexHandle h, std::int32_t id, std::int32_t boundaryCount,
                                    const std::int32_t* boundaries) {
  if (!h) return -1;
  Space s;
  s.id = id;
  if (!indexList(boundaryCount, boundaries, h->boundaries.size(), s.boundaries) || s.boundaries.empty()) return -1;
  return append(h->spaces, std::move(s));
}

// The property setters answer 1 when the value is stored and 0 when the handle or index is
// unusable. Setting a property again replaces its value.
std::int32_t rombex_addFacePropertySegmentCategory(RombexHandle h, std::int32_t face, std::int32_t category) {
  if (!h || !valid(h->faces, face)) return 0;
  h->faces[face].segmentCategory = category;
  return 1;
}

// The vector is kept as given and is not scaled to unit length.
std::int32_t rombex_addBoundaryPropertyNormal(RombexHandle h, std::int32_t boundary, double x, double y, double z) {
  if (!h || !valid(h->boundaries, boundary)) return 0;
  h->boundaries[boundary].normal = Vec3{x, y, z};
  return 1;
}

std::int32_t rombex_addBoundaryPropertyLayerThicknesses(RombexHandle h, std::int32_t boundary,
                                                        const double* thicknesses, std::int32_t count) {
  if (!h || !valid(h->boundaries, boundary) || count < 0 || (count > 0 && !thicknesses)) return 0;
  // A count of 0 stores an empty list, which reads back as set, not as absent.
  h->boundaries[boundary].layerThicknesses = std::vector<double>(thicknesses, thicknesses + count);
  return 1;
}

std::int32_t rombex_addBoundaryPropertyLayersMaterialsIds(RombexHandle h, std::int32_t boundary, const char* text,
                                                          std::int64_t length) {
  if (!h || !valid(h->boundaries, boundary)) return 0;
  auto value = textFrom(text, length);
  // Unusable text is refused before the assignment, so the boundary keeps the value it had.
  if (!value) return 0;
  h->boundaries[boundary].layersMaterialsIds = std::move(value);
  return 1;
}

std::int32_t rombex_addSpacePropertyGuid(RombexHandle h, std::int32_t space, const char* text, std::int64_t length) {
  if (!h || !valid(h->spaces, space)) return 0;
  auto value = textFrom(text, length);
  if (!value) return 0;
  h->spaces[space].guid = std::move(value);
  return 1;
}

std::int32_t rombex_addSpacePropertyComponentType(RombexHandle h, std::int32_t space, std::int32_t type) {
  if (!h || !valid(h->spaces, space)) return 0;
  h->spaces[space].componentType = type;
  return 1;
}

std::int32_t rombex_addSpacePropertyHeatedCategory(RombexHandle h, std::int32_t space, std::int32_t category) {
  if (!h || !valid(h->spaces, space)) return 0;
  h->spaces[space].heatedCategory = category;
  return 1;
}

// The analysis takes its ground level from this value of its container input, and uses 0 when it
// is not set.
std::int32_t rombex_addContainerPropertyGroundSoilHeight(RombexHandle h, double height) {
  if (!h) return 0;
  h->container.groundSoilHeight = height;
  return 1;
}

// On success both pointers are new objects that belong to the caller, and each has to go to
// rombex_destroy. Null input or an exception during the analysis gives two null pointers.
RombexAnalysisResult rombex_analyzeRoomsAndComponents(const RombexAnalysisInput* input) {
  if (!input) return {nullptr, nullptr};
  try {
    return analyse(*input);
  } catch (...) {
    return {nullptr, nullptr};
  }
}

std::int32_t rombex_getTotalNumberOfSpaces(RombexHandle h) { return h ? static_cast<std::int32_t>(h->spaces.size()) : 0; }
std::int32_t rombex_getTotalNumberOfBoundaries(RombexHandle h) {
  return h ? static_cast<std::int32_t>(h->boundaries.size()) : 0;
}
std::int32_t rombex_getTotalNumberOfFaces(RombexHandle h) { return h ? static_cast<std::int32_t>(h->faces.size()) : 0; }

// The list is simply 0 to n - 1, written into a buffer inside the handle so that the returned
// pointer outlives the call. This getter therefore modifies the object, and the next call writes
// to the same buffer.
RombexIndexList rombex_getSpacesIndices(RombexHandle h) {
  if (!h) return kNoList;
  h->spaceIndices.resize(h->spaces.size());
  for (std::size_t i = 0; i < h->spaces.size(); ++i) h->spaceIndices[i] = static_cast<std::int32_t>(i);
  return listOf(h->spaceIndices);
}

// Answers the boundaries of the space, despite the name.
RombexIndexList rombex_getRombexIndices(RombexHandle h, std::int32_t space) {
  const Space* s = spaceOf(h, space);
  return s ? listOf(s->boundaries) : kNoList;
}

RombexIndexList rombex_getBoundaryFacesIndices(RombexHandle h, std::int32_t boundary) {
  const Boundary* b = boundaryOf(h, boundary);
  return b ? listOf(b->faces) : kNoList;
}

RombexIndexList rombex_getFaceVerticesIndices(RombexHandle h, std::int32_t face) {
  const Face* f = faceOf(h, face);
  return f ? listOf(f->vertices) : kNoList;
}

RombexIndexList rombex_getFaceCutoutsIndices(RombexHandle h, std::int32_t face) {
  const Face* f = faceOf(h, face);
  return f ? listOf(f->cutouts) : kNoList;
}

RombexIndexList rombex_getCutoutVerticesIndices(RombexHandle h, std::int32_t cutout) {
  return h && valid(h->cutouts, cutout) ? listOf(h->cutouts[cutout].vertices) : kNoList;
}

// An unusable index also answers 0.0, which cannot be told from a real coordinate of 0, so check
// the index beforehand.
double rombex_getVertexCoordinateX(RombexHandle h, std::int32_t v) { return h && valid(h->vertices, v) ? h->vertices[v].x : 0.0; }
double rombex_getVertexCoordinateY(RombexHandle h, std::int32_t v) { return h && valid(h->vertices, v) ? h->vertices[v].y : 0.0; }
double rombex_getVertexCoordinateZ(RombexHandle h, std::int32_t v) { return h && valid(h->vertices, v) ? h->vertices[v].z : 0.0; }

// Defines one getter for each optional integer of a face. The name argument ends the exported
// function name and member selects the field, so the two have to be kept matching by hand.
#define ROMBEX_FACE_INT(name, member)                                 \
  RombexOptionalInt rombex_getFaceProperty##name(RombexHandle h, std::int32_t face) { \
    const Face* f = faceOf(h, face);                                  \
    return f ? optionalInt(f->member) : RombexOptionalInt{0, 0};      \
  }
ROMBEX_FACE_INT(RoomSegmentCategory, roomSegmentCategory)
ROMBEX_FACE_INT(GroundSoilCategory, groundSoilCategory)
ROMBEX_FACE_INT(BarrierComponentCategory, barrierComponentCategory)
ROMBEX_FACE_INT(ZoneCategory, zoneCategory)
ROMBEX_FACE_INT(LayersCompositionsHash, layersCompositionsHash)
ROMBEX_FACE_INT(SegmentCategory, segmentCategory)
#undef ROMBEX_FACE_INT

RombexOptionalInt rombex_getSpacePropertyComponentType(RombexHandle h, std::int32_t space) {
  const Space* s = spaceOf(h, space);
  return s ? optionalInt(s->componentType) : RombexOptionalInt{0, 0};
}

RombexOptionalInt rombex_getSpacePropertyHeatedCategory(RombexHandle h, std::int32_t space) {
  const Space* s = spaceOf(h, space);
  return s ? optionalInt(s->heatedCategory) : RombexOptionalInt{0, 0};
}

// The container belongs to the object itself, so these getters need no index, and only a null
// handle or an unset field answers flag 0.
#define ROMBEX_CONTAINER_DOUBLE(name, member) \
  RombexOptionalDouble rombex_getContainerProperty##name(RombexHandle h) { \
    return h ? optionalDouble(h->container.member) : RombexOptionalDouble{0, 0.0}; \
  }
ROMBEX_CONTAINER_DOUBLE(MaxHeight, maxHeight)
ROMBEX_CONTAINER_DOUBLE(MaxLength, maxLength)
ROMBEX_CONTAINER_DOUBLE(MaxWidth, maxWidth)
ROMBEX_CONTAINER_DOUBLE(OuterArea, outerArea)
ROMBEX_CONTAINER_DOUBLE(OuterVolume, outerVolume)
ROMBEX_CONTAINER_DOUBLE(GroundSoilHeight, groundSoilHeight)
#undef ROMBEX_CONTAINER_DOUBLE

RombexOptionalDouble rombex_getFacePropertySignedDistanceToGroundSoil(RombexHandle h, std::int32_t face) {
  const Face* f = faceOf(h, face);
  return f ? optionalDouble(f->signedDistanceToGroundSoil) : RombexOptionalDouble{0, 0.0};
}

RombexOptionalDouble rombex_getSpacePropertySignedDistanceToGroundSoil(RombexHandle h, std::int32_t space) {
  const Space* s = spaceOf(h, space);
  return s ? optionalDouble(s->signedDistanceToGroundSoil) : RombexOptionalDouble{0, 0.0};
}

RombexOptionalVector rombex_getFacePropertyNormal(RombexHandle h, std::int32_t face) {
  const Face* f = faceOf(h, face);
  return f ? optionalVector(f->normal) : RombexOptionalVector{0, 0.0, 0.0, 0.0};
}

RombexOptionalVector rombex_getBoundaryPropertyNormal(RombexHandle h, std::int32_t boundary) {
  const Boundary* b = boundaryOf(h, boundary);
  return b ? optionalVector(b->normal) : RombexOptionalVector{0, 0.0, 0.0, 0.0};
}

RombexText rombex_getSpacePropertyGuid(RombexHandle h, std::int32_t space) {
  const Space* s = spaceOf(h, space);
  return s ? textOf(s->guid) : RombexText{0, nullptr};
}

RombexText rombex_getFacePropertyLayersMaterialsIds(RombexHandle h, std::int32_t face) {
  const Face* f = faceOf(h, face);
  return f ? textOf(f->layersMaterialsIds) : RombexText{0, nullptr};
}

RombexText rombex_getBoundaryPropertyLayersMaterialsIds(RombexHandle h, std::int32_t boundary) {
  const Boundary* b = boundaryOf(h, boundary);
  return b ? textOf(b->layersMaterialsIds) : RombexText{0, nullptr};
}

RombexDoubleList rombex_getFacePropertyLayersThicknesses(RombexHandle h, std::int32_t face) {
  const Face* f = faceOf(h, face);
  return f ? doublesOf(f->layersThicknesses) : RombexDoubleList{0, 0, nullptr};
}

RombexDoubleList rombex_getBoundaryPropertyLayerThicknesses(RombexHandle h, std::int32_t boundary) {
  const Boundary* b = boundaryOf(h, boundary);
  return b ? doublesOf(b->layerThicknesses) : RombexDoubleList{0, 0, nullptr};
}

RombexDoubleList rombex_getSpacePropertyVolumeVariants(RombexHandle h, std::int32_t space) {
  const Space* s = spaceOf(h, space);
  return s ? doublesOf(s->volumeVariants) : RombexDoubleList{0, 0, nullptr};
}

RombexAreaVariants rombex_getSpacePropertyFloorAreaVariants(RombexHandle h, std::int32_t space) {
  const Space* s = spaceOf(h, space);
  return s ? areasOf(s->floorAreaVariants) : RombexAreaVariants{0, 0, nullptr};
}

RombexAreaVariants rombex_getFacePropertyAreaVariants(RombexHandle h, std::int32_t face) {
  const Face* f = faceOf(h, face);
  return f ? areasOf(f->areaVariants) : RombexAreaVariants{0, 0, nullptr};
}

RombexRoomAndComponentIds rombex_getFacePropertyRoomAndComponentIds(RombexHandle h, std::int32_t face) {
  RombexRoomAndComponentIds out{};
  // All triples are set to -1 first, so a face that is missing or was not analysed reads as having
  // no references instead of pointing at index 0.
  for (RombexIdTriple& t : out.triples) t = {-1, -1, -1};
  const Face* f = faceOf(h, face);
  if (!f || !f->roomAndComponentIds) return out;
  out.valid = 1;
  for (int i = 0; i < 5; ++i) out.triples[i] = f->roomAndComponentIds->triples[i];
  out.pairCount = static_cast<std::int32_t>(f->roomAndComponentIds->pairs.size());
  // The triples are copied into the result, but the pairs stay in the face, so this pointer is
  // valid only as long as the face's data is.
  out.pairs = f->roomAndComponentIds->pairs.data();
  return out;
}

RombexIndexList rombex_getFacePropertyAreaGeometryFacesIds(RombexHandle h, std::int32_t face, std::int32_t variants) {
  const Face* f = faceOf(h, face);
  // Only variant 0 is answered; any other number is treated like a missing list.
  if (!f || variants != 0 || !f->areaGeometryFaces) return kNoList;
  return listOf(*f->areaGeometryFaces);
}

RombexJson rombex_serialiseJSONFileFormat(RombexHandle h) {
  if (!h) return {0, nullptr};
  try {
    // The text is kept in the handle so that the returned pointer stays valid after the call. The
    // next serialisation of the same handle replaces it. The size does not count the terminating
    // zero.
    h->json = toJson(*h);
  } catch (...) {
    return {0, nullptr};
  }
  return {static_cast<std::int64_t>(h->json.size()), h->json.c_str()};
}

std::int32_t rombex_readFromJSONFileFormatString(RombexHandle h, const char* text) {
  if (!h || !text) return 0;
  try {
    // The text is read into a separate object and moved over only on success, so unreadable text
    // leaves the handle's content as it was. After success, indices and pointers obtained earlier
    // refer to data that has been replaced.
    RombexObject read;
    if (!fromJson(text, read)) return 0;
    *h = std::move(read);
  } catch (...) {
    return 0;
  }
  return 1;
}

}  // extern "C"
