// The analysis library on its own: a box room enclosed by six components, openings, rooms side
// by side, copies and JSON.
#include <rombex/Rombex.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests the library through its C interface: helpers build rooms and components from axis-aligned
// boxes, analyse runs the analysis, and the tests read the results by index. Faces, boundaries and
// spaces are addressed by the index returned when they are added, which differs from the id passed
// in. Because boxFaces has a fixed order and rooms are added one after the other, a face's index
// is six times the room's index plus its place in the box. Object destroys its handle when it goes
// out of scope.
struct Deleter {
  void operator()(RombexObject* h) const { rombex_destroy(h); }
};
using Object = std::unique_ptr<RombexObject, Deleter>;

struct P {
  double x, y, z;
};

std::vector<double> defaultSettings() {
  const double pi = std::atan(1.0) * 4.0;
  // Position gives each number its meaning, and only a pointer is passed on, with no count. Keep
  // all 23 values and their order.
  return {1e-6, 5.0, 7.5, pi / 60.0, 12100.0, 0.75, 1e-10, 1500.0, 800.0, 800.0, pi / 8.0, 1e-6,
          5.0,  10.0, 300.0, 60000.0, 0.05, 37.5, 37.5, 100.0, 6000000.0, 7.5, 400.0};
}

int addFace(RombexHandle h, int id, const std::vector<P>& points, const std::vector<int>& cutouts = {}) {
  std::vector<int> v;
  // Each corner becomes a new vertex, even where faces meet, so a box adds 24 vertices.
  for (const P& p : points) v.push_back(rombex_addVertex(h, p.x, p.y, p.z));
  return rombex_addFaceUsingId(h, id, static_cast<int>(v.size()), v.data(), static_cast<int>(cutouts.size()),
                               cutouts.data());
}

// The six faces of the box, outward (counter-clockwise seen from outside).
std::vector<std::vector<P>> boxFaces(P lo, P hi) {
  // The expected indices in the tests depend on this order: 0 bottom, 1 top, 2 to 5 the sides. For
  // the bottom, the first edge runs along +y and the next along +x, and their cross product points
  // to -z, which is outward.
  return {
      {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}},  // bottom, -z
      {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},  // top, +z
      {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},  // -y
      {{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}},  // +y
      {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}},  // -x
      {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},  // +x
  };
}

// A room: every face its own boundary.
int addRoom(RombexHandle h, int id, P lo, P hi, const std::string& guid) {
  std::vector<int> boundaries;
  int n = 0;
  for (const auto& f : boxFaces(lo, hi)) {
    // Face and boundary share an id, so n advances only in the boundary call. Room 7 gets 700 to
    // 705.
    const int face = addFace(h, id * 100 + n, f);
    boundaries.push_back(rombex_addBoundaryUsingId(h, id * 100 + n++, 1, &face));
  }
  const int s = rombex_addSpaceUsingId(h, id, static_cast<int>(boundaries.size()), boundaries.data());
  rombex_addSpacePropertyGuid(h, s, guid.data(), static_cast<std::int64_t>(guid.size()));
  rombex_addSpacePropertyHeatedCategory(h, s, 10);
  return s;
}

// A component: all faces of a box in one boundary.
int addComponent(RombexHandle h, int id, P lo, P hi, int type) {
  // Unlike a room, a component has one boundary, so in an object holding only components the
  // boundary index equals the component index. The returned value is that index: the first
  // component is 0 whatever its id.
  std::vector<int> faces;
  int n = 0;
  for (const auto& f : boxFaces(lo, hi)) faces.push_back(addFace(h, id * 100 + n++, f));
  const int b = rombex_addBoundaryUsingId(h, id, static_cast<int>(faces.size()), faces.data());
  const int s = rombex_addSpaceUsingId(h, id, 1, &b);
  rombex_addSpacePropertyComponentType(h, s, type);
  return s;
}

struct Outcome {
  Object geometry, properties;
};

Outcome analyse(RombexHandle rooms, RombexHandle components, RombexHandle container, std::vector<double>* seen = nullptr) {
  // The callback is a plain function pointer, so its lambda cannot capture and reaches the vector
  // through this static. It is set on every call, also to null, so that no pointer from an earlier
  // test is used. Two runs at the same time would share it.
  static std::vector<double>* progress = nullptr;
  progress = seen;
  const auto settings = defaultSettings();
  RombexAnalysisInput in{settings.data(), rooms, components, container,
                         [](double p) {
                           if (progress) progress->push_back(p);
                         }};
  const RombexAnalysisResult r = rombex_analyzeRoomsAndComponents(&in);
  // The result's two raw handles are owned from here on and are destroyed with the Outcome.
  return {Object(r.geometry), Object(r.properties)};
}

// The six enclosing components of the 4000 x 5000 x 3000 box at the origin.
void addEnclosure(RombexHandle c) {
  // The order gives the component indices 0 to 5, so the slab below is component 0. Each box
  // touches one side of the room exactly, without a gap.
  addComponent(c, 1, {0, 0, -300}, {4000, 5000, 0}, 10);      // slab below
  addComponent(c, 2, {0, 0, 3000}, {4000, 5000, 3300}, 10);   // slab above
  addComponent(c, 3, {0, -240, 0}, {4000, 0, 3000}, 20);      // wall -y
  addComponent(c, 4, {0, 5000, 0}, {4000, 5240, 3000}, 20);   // wall +y
  addComponent(c, 5, {-240, 0, 0}, {0, 5000, 3000}, 20);      // wall -x
  addComponent(c, 6, {4000, 0, 0}, {4240, 5000, 3000}, 20);   // wall +x
}

std::vector<int> categories(RombexHandle h) {
  std::vector<int> out;
  for (int f = 0; f < rombex_getTotalNumberOfFaces(h); ++f) {
    const RombexOptionalInt c = rombex_getFacePropertyRoomSegmentCategory(h, f);
    // A face without a category shows up as -99, so it cannot pass for an expected value.
    out.push_back(c.valid ? c.value : -99);
  }
  return out;
}

TEST(Rombex, ABoxRoomInSixComponentsGivesSixOneComponentSegmentsItsFloorAreaAndVolume) {
  Object rooms(rombex_create()), components(rombex_create()), container(rombex_create());
  addRoom(rooms.get(), 7, {0, 0, 0}, {4000, 5000, 3000}, "Raum_1");
  addEnclosure(components.get());
  rombex_addContainerPropertyGroundSoilHeight(container.get(), 0.0);
  std::vector<double> progress;
  const Outcome run = analyse(rooms.get(), components.get(), container.get(), &progress);
  // Stops here if the analysis returned null, since everything below reads from these handles.
  ASSERT_TRUE(run.properties && run.geometry);
  RombexHandle p = run.properties.get();

  ASSERT_EQ(rombex_getTotalNumberOfSpaces(p), 1);
  EXPECT_EQ(rombex_getTotalNumberOfBoundaries(p), 6);
  EXPECT_EQ(categories(p), std::vector<int>(6, 10));
  const RombexText guid = rombex_getSpacePropertyGuid(p, 0);
  EXPECT_EQ(std::string(guid.chars, static_cast<std::size_t>(guid.length)), "Raum_1");

  const RombexAreaVariants floor = rombex_getSpacePropertyFloorAreaVariants(p, 0);
  ASSERT_TRUE(floor.valid);
  ASSERT_EQ(floor.count, 2);
  // 4000 times 5000 is 2e7. The volume below is that times 3000, or 6e10, with a tolerance of 1
  // for rounding.
  EXPECT_DOUBLE_EQ(floor.variants[0].area, 2e7);
  EXPECT_DOUBLE_EQ(floor.variants[0].width, 4000.0);
  EXPECT_DOUBLE_EQ(floor.variants[0].length, 5000.0);
  EXPECT_TRUE(floor.variants[0].rectangular);
  const RombexDoubleList volume = rombex_getSpacePropertyVolumeVariants(p, 0);
  ASSERT_TRUE(volume.valid);
  EXPECT_NEAR(volume.values[0], 6e10, 1.0);
  EXPECT_NEAR(volume.values[1], 6e10, 1.0);

  // The floor: its normal looks down, the slab below is its barrier, outside, on the ground.
  const RombexOptionalVector n = rombex_getFacePropertyNormal(p, 0);
  EXPECT_TRUE(n.valid);
  EXPECT_DOUBLE_EQ(n.z, -1.0);
  // Face 0 is the floor, at the ground height of 0 set above, and face 1 is the top at 3000.
  EXPECT_EQ(rombex_getFacePropertyGroundSoilCategory(p, 0).value, 10);
  EXPECT_EQ(rombex_getFacePropertyGroundSoilCategory(p, 1).value, 20);
  EXPECT_EQ(rombex_getFacePropertyBarrierComponentCategory(p, 0).value, 20);
  const RombexRoomAndComponentIds ids = rombex_getFacePropertyRoomAndComponentIds(p, 0);
  ASSERT_TRUE(ids.valid);
  ASSERT_EQ(ids.pairCount, 1);
  // This is the component's index, not its id, which is 1 for the slab below.
  EXPECT_EQ(ids.pairs[0].component, 0);
  EXPECT_EQ(ids.triples[0].space, 0);
  // No item in this slot gives -1. In the next test, where an opening sits in a wall, the same
  // slot holds the wall's index.
  EXPECT_EQ(ids.triples[1].space, -1);
  EXPECT_EQ(ids.triples[4].space, 0);

  // Area geometry: room-side variant only.
  const RombexIndexList g = rombex_getFacePropertyAreaGeometryFacesIds(p, 2, 0);
  ASSERT_EQ(g.count, 1);
  EXPECT_EQ(rombex_getFaceVerticesIndices(run.geometry.get(), g.indices[0]).count, 4);
  // A count of -1 says there is no list, as opposed to an empty one.
  EXPECT_EQ(rombex_getFacePropertyAreaGeometryFacesIds(p, 2, 1).count, -1);

  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 100.0);
  // Extents span the components as well as the room: from -300 to 3300 is 3600 in z, and from -240
  // to 4240 is 4480 in x.
  EXPECT_EQ(rombex_getContainerPropertyMaxHeight(p).value, 3600.0);
  EXPECT_EQ(rombex_getContainerPropertyMaxWidth(p).value, 4480.0);
}

TEST(Rombex, CategoriesFollowWhatLiesOpposite) {
  // Two rooms side by side along x: between them a wall with an opening, the -y side open air,
  // the +y side an opening only, the top two slabs side by side.
  Object rooms(rombex_create()), components(rombex_create()), container(rombex_create());
  addRoom(rooms.get(), 1, {0, 0, 0}, {4000, 5000, 3000}, "A");
  addRoom(rooms.get(), 2, {4240, 0, 0}, {8000, 5000, 3000}, "B");
  RombexHandle c = components.get();
  // First component added, so wall is 0 and opening is 1. The opening has the wall's full
  // thickness and lies within its outline.
  const int wall = addComponent(c, 10, {4000, 0, 0}, {4240, 5000, 3000}, 20);
  const int opening = addComponent(c, 11, {4000, 1000, 0}, {4240, 2000, 2000}, 30);
  addComponent(c, 12, {0, 5000, 0}, {4000, 5240, 3000}, 30);
  // The two slabs meet at x = 2000 and together cover the top of room A only.
  addComponent(c, 13, {0, 0, 3000}, {2000, 5000, 3200}, 10);
  addComponent(c, 14, {2000, 0, 3000}, {4000, 5000, 3200}, 10);
  std::vector<double> thick{0.24};
  std::string ids = "7";
  // Boundary 0 is the wall's single boundary. The opening gets no layers, which the hash checks at
  // the end depend on.
  rombex_addBoundaryPropertyLayerThicknesses(c, 0, thick.data(), 1);
  rombex_addBoundaryPropertyLayersMaterialsIds(c, 0, ids.data(), 1);
  const Outcome run = analyse(rooms.get(), components.get(), container.get());
  RombexHandle p = run.properties.get();
  // Faces: bottom, top, -y, +y, -x, +x of room A, then of room B.
  const std::vector<int> got = categories(p);
  // Two rooms of six faces each. The size must hold before the indexed reads below.
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got[0], 20);    // nothing below
  EXPECT_EQ(got[1], 1000);  // two slabs
  EXPECT_EQ(got[2], 20);    // open air
  EXPECT_EQ(got[3], 30);    // an opening only
  EXPECT_EQ(got[5], 30);    // the wall with its opening
  // Room B's faces start at 6 and its -x side is number 4, so this is face 10, looking at the same
  // wall from the other side.
  EXPECT_EQ(got[6 + 4], 30);

  // A's +x face: the opening's wall face is its standard parent, room B its complement, inside.
  const RombexRoomAndComponentIds r = rombex_getFacePropertyRoomAndComponentIds(p, 5);
  EXPECT_EQ(r.triples[1].space, wall);
  // Room B has index 1 although its id is 2.
  EXPECT_EQ(r.triples[3].space, 1);
  EXPECT_EQ(r.triples[3].face, 6 + 4);
  ASSERT_EQ(r.pairCount, 2);
  EXPECT_EQ(r.pairs[0].component, wall);
  EXPECT_EQ(r.pairs[1].component, opening);
  // Three cases: a room behind the component gives 10, open air behind it gives 20, and a face
  // without a component has no value.
  EXPECT_EQ(rombex_getFacePropertyBarrierComponentCategory(p, 5).value, 10);
  EXPECT_EQ(rombex_getFacePropertyBarrierComponentCategory(p, 3).value, 20);
  EXPECT_FALSE(rombex_getFacePropertyBarrierComponentCategory(p, 2).valid);
  // The wall's layers reach the face.
  const RombexText layers = rombex_getFacePropertyLayersMaterialsIds(p, 5);
  EXPECT_EQ(std::string(layers.chars, static_cast<std::size_t>(layers.length)), "7");
  EXPECT_TRUE(rombex_getFacePropertyLayersCompositionsHash(p, 5).valid);
  // Face 3 is covered by an opening that has no layer data, so it gets no hash.
  EXPECT_FALSE(rombex_getFacePropertyLayersCompositionsHash(p, 3).valid);
}

TEST(Rombex, RoomsFaceToFaceWithoutAComponentAreCategory40) {
  Object rooms(rombex_create()), components(rombex_create()), container(rombex_create());
  addRoom(rooms.get(), 1, {0, 0, 0}, {4000, 5000, 3000}, "A");
  // Room B starts at x = 4000, exactly where room A ends, so the two faces lie in one plane with
  // no component between them.
  addRoom(rooms.get(), 2, {4000, 0, 0}, {8000, 5000, 3000}, "B");
  const Outcome run = analyse(rooms.get(), components.get(), container.get());
  const std::vector<int> got = categories(run.properties.get());
  EXPECT_EQ(got[5], 40);
  EXPECT_EQ(got[6 + 4], 40);
  EXPECT_EQ(got[0], 20);
  // The other room is still recorded, in the same slot as when a wall lies between.
  EXPECT_EQ(rombex_getFacePropertyRoomAndComponentIds(run.properties.get(), 5).triples[3].space, 1);
}

TEST(Rombex, InwardFacesAreTurnedOutwards) {
  // The same room given with every face reversed still has a positive volume and a floor.
  Object rooms(rombex_create()), components(rombex_create()), container(rombex_create());
  std::vector<int> boundaries;
  int n = 0;
  for (auto f : boxFaces({0, 0, 0}, {4000, 5000, 3000})) {
    // Reversing the corner order flips the winding, so each normal points into the room.
    std::vector<P> reversed(f.rbegin(), f.rend());
    const int face = addFace(rooms.get(), n, reversed);
    boundaries.push_back(rombex_addBoundaryUsingId(rooms.get(), n++, 1, &face));
  }
  rombex_addSpaceUsingId(rooms.get(), 1, 6, boundaries.data());
  const Outcome run = analyse(rooms.get(), components.get(), container.get());
  // The expected values equal those of the correctly wound box, so neither the sign of the volume
  // nor the choice of the floor may depend on the winding given.
  EXPECT_NEAR(rombex_getSpacePropertyVolumeVariants(run.properties.get(), 0).values[0], 6e10, 1.0);
  EXPECT_DOUBLE_EQ(rombex_getSpacePropertyFloorAreaVariants(run.properties.get(), 0).variants[0].area, 2e7);
}

TEST(Rombex, UnusableInputIsRefused) {
  Object h(rombex_create());
  const int v[3] = {0, 1, 2};
  // The indices 0 to 2 are refused because the object has no vertices at this point. The same call
  // succeeds once three exist.
  EXPECT_EQ(rombex_addFaceUsingId(h.get(), 1, 3, v, 0, nullptr), -1);  // no vertices yet
  // The points (0,0), (1,1) and (2,4) do not lie on one line, so they form a real triangle.
  for (int i = 0; i < 3; ++i) rombex_addVertex(h.get(), i, i * i, 0);
  // Index 0 shows that the refused call left no face behind.
  EXPECT_EQ(rombex_addFaceUsingId(h.get(), 1, 3, v, 0, nullptr), 0);
  EXPECT_EQ(rombex_addFaceUsingId(h.get(), 1, 3, nullptr, 0, nullptr), -1);
  EXPECT_EQ(rombex_addBoundaryUsingId(h.get(), 1, 0, nullptr), -1);
  // No space exists yet. The property call reports refusal with 0, whereas the calls that add
  // items return -1.
  EXPECT_EQ(rombex_addSpacePropertyGuid(h.get(), 0, "x", 1), 0);
  EXPECT_EQ(rombex_getRombexIndices(h.get(), 3).count, -1);
  EXPECT_EQ(rombex_analyzeRoomsAndComponents(nullptr).properties, nullptr);
  RombexAnalysisInput noSettings{nullptr, h.get(), h.get(), h.get(), nullptr};
  EXPECT_EQ(rombex_analyzeRoomsAndComponents(&noSettings).geometry, nullptr);
}

TEST(Rombex, DeepCopyAndJsonRoundTripAnswerAlike) {
  Object rooms(rombex_create()), components(rombex_create()), container(rombex_create());
  // The guid ends in a two-byte UTF-8 character, which has to survive both the copy and the JSON.
  addRoom(rooms.get(), 7, {0, 0, 0}, {4000, 5000, 3000}, "Raum_\xc3\xa4");
  addEnclosure(components.get());
  const Outcome run = analyse(rooms.get(), components.get(), container.get());

  RombexHandle copy = nullptr;
  // Given a null handle, the copy creates a new object, which the caller then owns.
  ASSERT_EQ(rombex_deep_copy(&copy, run.properties.get()), 1);
  Object copied(copy);
  const RombexJson json = rombex_serialiseJSONFileFormat(run.properties.get());
  ASSERT_NE(json.text, nullptr);
  // Copied out at once, because the text handed out is kept in the object itself.
  const std::string text(json.text, static_cast<std::size_t>(json.length));
  Object read(rombex_create());
  ASSERT_EQ(rombex_readFromJSONFileFormatString(read.get(), text.c_str()), 1);

  for (RombexHandle h : {copied.get(), read.get()}) {
    EXPECT_EQ(categories(h), categories(run.properties.get()));
    const RombexText guid = rombex_getSpacePropertyGuid(h, 0);
    EXPECT_EQ(std::string(guid.chars, static_cast<std::size_t>(guid.length)), "Raum_\xc3\xa4");
    EXPECT_EQ(rombex_getSpacePropertyVolumeVariants(h, 0).values[0],
              rombex_getSpacePropertyVolumeVariants(run.properties.get(), 0).values[0]);
    EXPECT_EQ(rombex_getFacePropertyRoomAndComponentIds(h, 3).pairs[0].face,
              rombex_getFacePropertyRoomAndComponentIds(run.properties.get(), 3).pairs[0].face);
    // Comparing whole texts covers the properties not checked one by one. It works because equal
    // objects are written identically.
    EXPECT_EQ(std::string(rombex_serialiseJSONFileFormat(h).text), text);
  }
  // The copy is its own: changing the source leaves it.
  rombex_addVertex(run.properties.get(), 1, 2, 3);
  EXPECT_NE(rombex_getTotalNumberOfSpaces(copied.get()), 0);
  EXPECT_EQ(std::string(rombex_serialiseJSONFileFormat(copied.get()).text), text);

  // A copy into an existing object replaces its contents.
  RombexHandle into = rombex_create();
  // If the copy added to the contents instead of replacing them, this vertex would show up in the
  // text.
  rombex_addVertex(into, 9, 9, 9);
  RombexHandle before = into;
  ASSERT_EQ(rombex_deep_copy(&into, copied.get()), 1);
  // The handle must stay the same, so that others holding it see the new contents.
  EXPECT_EQ(into, before);
  EXPECT_EQ(std::string(rombex_serialiseJSONFileFormat(into).text), text);
  // This handle is not wrapped in an Object, so it is destroyed by hand.
  rombex_destroy(into);

  // Text that is no such JSON leaves the object as it was.
  EXPECT_EQ(rombex_readFromJSONFileFormatString(read.get(), "{\"format\":\"rombex\",\"vertices\":[[1,2]]}"), 0);
  EXPECT_EQ(rombex_readFromJSONFileFormatString(read.get(), "not json"), 0);
  EXPECT_EQ(std::string(rombex_serialiseJSONFileFormat(read.get()).text), text);
}

}  // namespace
