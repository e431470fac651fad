// The JSON form of an object (see <rombex/Rombex.h>).
#include "RombexObject.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace rombex {

namespace {

// Converts an object to JSON text and back, with toJson and fromJson as mirror images that share
// the small helpers here. Lists are written in their stored order, because items refer to each
// other by position in a list, not by id. An optional that is unset gets no key, and a missing key
// leaves the optional unset, so absent and empty stay distinct. On reading, helpers throw on a bad
// shape or index, and the catch in fromJson turns that into false. Lists must be read in the order
// vertices, cutouts, faces, boundaries, spaces, since each is checked against the ones before.
json vec(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
Vec3 vecOf(const json& j) {
  if (!j.is_array() || j.size() != 3) throw std::invalid_argument("vector");
  return {j.at(0).get<double>(), j.at(1).get<double>(), j.at(2).get<double>()};
}

// Starts from an explicit array so that an empty list is written as [] and not as null.
json areas(const std::vector<RombexAreaVariant>& list) {
  json out = json::array();
  for (const RombexAreaVariant& a : list)
    out.push_back({{"area", a.area}, {"width", a.width}, {"length", a.length}, {"rectangular", a.rectangular != 0}});
  return out;
}
// The flag must be a JSON boolean, as areas writes it: a number such as 1 makes get<bool> throw.
// It goes back to 0 or 1 in the byte field.
std::vector<RombexAreaVariant> areasOf(const json& j) {
  std::vector<RombexAreaVariant> out;
  for (const json& a : j)
    out.push_back({a.at("area").get<double>(), a.at("width").get<double>(), a.at("length").get<double>(),
                   static_cast<std::uint8_t>(a.at("rectangular").get<bool>() ? 1 : 0)});
  return out;
}

json ids(const RoomAndComponentIds& r) {
  // Inner items are positional arrays, [space, boundary, face] and [component, face], so their
  // order here must match the at(0), at(1), at(2) reads in idsOf.
  json triples = json::array();
  for (const RombexIdTriple& t : r.triples) triples.push_back({t.space, t.boundary, t.face});
  json pairs = json::array();
  for (const RombexComponentPair& p : r.pairs) pairs.push_back({p.component, p.face});
  return {{"triples", triples}, {"pairs", pairs}};
}
RoomAndComponentIds idsOf(const json& j) {
  RoomAndComponentIds r;
  const json& triples = j.at("triples");
  // The target is a fixed array of five, so any other count is refused before the loop indexes it.
  if (triples.size() != 5) throw std::invalid_argument("triples");
  for (std::size_t i = 0; i < 5; ++i)
    r.triples[i] = {triples[i].at(0).get<std::int32_t>(), triples[i].at(1).get<std::int32_t>(),
                    triples[i].at(2).get<std::int32_t>()};
  for (const json& p : j.at("pairs")) r.pairs.push_back({p.at(0).get<std::int32_t>(), p.at(1).get<std::int32_t>()});
  return r;
}

template <class T>
void put(json& j, const char* key, const std::optional<T>& v) {
  // An engaged but empty vector is still written, as [], and reads back as engaged.
  if (v) j[key] = *v;
}
template <class T>
void take(const json& j, const char* key, std::optional<T>& v) {
  // A present key with a value of the wrong type throws instead of counting as missing.
  if (const auto it = j.find(key); it != j.end()) v = it->get<T>();
}

// Every index of the list below limit.
std::vector<std::int32_t> indices(const json& j, std::size_t limit) {
  auto out = j.get<std::vector<std::int32_t>>();
  // With limit 8, index 7 passes while 8 and -1 throw. The limit is the size of the list already
  // read, so a later item cannot be referred to.
  for (std::int32_t i : out)
    if (i < 0 || static_cast<std::size_t>(i) >= limit) throw std::out_of_range("index");
  return out;
}

}  // namespace

std::string toJson(const RombexObject& o) {
  json root;
  root["format"] = "rombex";
  root["version"] = 1;
  // The reference stays valid while further keys are added to root, because the library's default
  // object is a std::map. That map also sorts the keys, so equal objects give equal text.
  json& vertices = root["vertices"] = json::array();
  for (const Vec3& v : o.vertices) vertices.push_back(vec(v));
  json& cutouts = root["cutouts"] = json::array();
  for (const Cutout& c : o.cutouts) cutouts.push_back({{"id", c.id}, {"vertices", c.vertices}});
  json& faces = root["faces"] = json::array();
  for (const Face& f : o.faces) {
    json j{{"id", f.id}, {"vertices", f.vertices}, {"cutouts", f.cutouts}};
    put(j, "SegmentCategory", f.segmentCategory);
    put(j, "RoomSegmentCategory", f.roomSegmentCategory);
    put(j, "GroundSoilCategory", f.groundSoilCategory);
    put(j, "BarrierComponentCategory", f.barrierComponentCategory);
    put(j, "ZoneCategory", f.zoneCategory);
    put(j, "LayersCompositionsHash", f.layersCompositionsHash);
    // Normal, the area variants and the id record go through their own helpers, since put only
    // suits types the library converts by itself.
    if (f.normal) j["Normal"] = vec(*f.normal);
    put(j, "SignedDistanceToGroundSoil", f.signedDistanceToGroundSoil);
    put(j, "LayersMaterialsIds", f.layersMaterialsIds);
    put(j, "LayersThicknesses", f.layersThicknesses);
    if (f.areaVariants) j["AreaVariants"] = areas(*f.areaVariants);
    if (f.roomAndComponentIds) j["RoomAndComponentIds"] = ids(*f.roomAndComponentIds);
    put(j, "AreaGeometryFacesIds", f.areaGeometryFaces);
    faces.push_back(std::move(j));
  }
  json& boundaries = root["boundaries"] = json::array();
  for (const Boundary& b : o.boundaries) {
    json j{{"id", b.id}, {"faces", b.faces}};
    if (b.normal) j["Normal"] = vec(*b.normal);
    put(j, "LayerThicknesses", b.layerThicknesses);
    put(j, "LayersMaterialsIds", b.layersMaterialsIds);
    boundaries.push_back(std::move(j));
  }
  json& spaces = root["spaces"] = json::array();
  for (const Space& s : o.spaces) {
    json j{{"id", s.id}, {"boundaries", s.boundaries}};
    put(j, "Guid", s.guid);
    put(j, "ComponentType", s.componentType);
    put(j, "HeatedCategory", s.heatedCategory);
    put(j, "SignedDistanceToGroundSoil", s.signedDistanceToGroundSoil);
    if (s.floorAreaVariants) j["FloorAreaVariants"] = areas(*s.floorAreaVariants);
    put(j, "VolumeVariants", s.volumeVariants);
    spaces.push_back(std::move(j));
  }
  // Written even when no value is set, because fromJson requires the key and would refuse a text
  // without it.
  json& container = root["container"] = json::object();
  put(container, "GroundSoilHeight", o.container.groundSoilHeight);
  put(container, "MaxHeight", o.container.maxHeight);
  put(container, "MaxLength", o.container.maxLength);
  put(container, "MaxWidth", o.container.maxWidth);
  put(container, "OuterArea", o.container.outerArea);
  put(container, "OuterVolume", o.container.outerVolume);
  // Compact output with non-ASCII characters kept as UTF-8. Bytes that are not valid UTF-8, for
  // instance in a guid, become the replacement character instead of making dump throw.
  return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool fromJson(const char* text, RombexObject& o) {
  // With exceptions off, a syntax error yields a discarded value, tested next. The is_object test
  // must come before value(), which throws on anything but an object.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object() || root.value("format", std::string()) != "rombex") return false;
  try {
    // Items are appended and o is not cleared, and the index limits below are the sizes of its
    // lists. Pass an empty object, or positions in the text would no longer match.
    for (const json& v : root.at("vertices")) o.vertices.push_back(vecOf(v));
    for (const json& c : root.at("cutouts"))
      o.cutouts.push_back({c.at("id").get<std::int32_t>(), indices(c.at("vertices"), o.vertices.size())});
    for (const json& j : root.at("faces")) {
      Face f;
      f.id = j.at("id").get<std::int32_t>();
      f.vertices = indices(j.at("vertices"), o.vertices.size());
      f.cutouts = indices(j.at("cutouts"), o.cutouts.size());
      take(j, "SegmentCategory", f.segmentCategory);
      take(j, "RoomSegmentCategory", f.roomSegmentCategory);
      take(j, "GroundSoilCategory", f.groundSoilCategory);
      take(j, "BarrierComponentCategory", f.barrierComponentCategory);
      take(j, "ZoneCategory", f.zoneCategory);
      take(j, "LayersCompositionsHash", f.layersCompositionsHash);
      if (j.contains("Normal")) f.normal = vecOf(j.at("Normal"));
      take(j, "SignedDistanceToGroundSoil", f.signedDistanceToGroundSoil);
      take(j, "LayersMaterialsIds", f.layersMaterialsIds);
      take(j, "LayersThicknesses", f.layersThicknesses);
      if (j.contains("AreaVariants")) f.areaVariants = areasOf(j.at("AreaVariants"));
      if (j.contains("RoomAndComponentIds")) f.roomAndComponentIds = idsOf(j.at("RoomAndComponentIds"));
      // Not range-checked: the tests use these as face indices of the separate geometry result,
      // which this text does not contain.
      take(j, "AreaGeometryFacesIds", f.areaGeometryFaces);
      o.faces.push_back(std::move(f));
    }
    for (const json& j : root.at("boundaries")) {
      Boundary b;
      b.id = j.at("id").get<std::int32_t>();
      b.faces = indices(j.at("faces"), o.faces.size());
      if (j.contains("Normal")) b.normal = vecOf(j.at("Normal"));
      take(j, "LayerThicknesses", b.layerThicknesses);
      take(j, "LayersMaterialsIds", b.layersMaterialsIds);
      o.boundaries.push_back(std::move(b));
    }
    for (const json& j : root.at("spaces")) {
      Space s;
      s.id = j.at("id").get<std::int32_t>();
      s.boundaries = indices(j.at("boundaries"), o.boundaries.size());
      take(j, "Guid", s.guid);
      take(j, "ComponentType", s.componentType);
      take(j, "HeatedCategory", s.heatedCategory);
      take(j, "SignedDistanceToGroundSoil", s.signedDistanceToGroundSoil);
      if (j.contains("FloorAreaVariants")) s.floorAreaVariants = areasOf(j.at("FloorAreaVariants"));
      take(j, "VolumeVariants", s.volumeVariants);
      o.spaces.push_back(std::move(s));
    }
    // The key itself is required, but each value in it may be missing.
    const json& c = root.at("container");
    take(c, "GroundSoilHeight", o.container.groundSoilHeight);
    take(c, "MaxHeight", o.container.maxHeight);
    take(c, "MaxLength", o.container.maxLength);
    take(c, "MaxWidth", o.container.maxWidth);
    take(c, "OuterArea", o.container.outerArea);
    take(c, "OuterVolume", o.container.outerVolume);
  } catch (const std::exception&) {
    // Whatever was read before the error is still in o, so the caller has to discard it.
    return false;
  }
  return true;
}

}  // namespace rombex
