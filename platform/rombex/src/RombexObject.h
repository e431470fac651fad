#pragma once
// The engine object behind a RombexHandle: plain lists of items with optional properties.
#include <rombex/Rombex.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace rombex {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

struct Cutout {
  std::int32_t id = 0;
  std::vector<std::int32_t> vertices;
};

struct RoomAndComponentIds {
  std::array<RombexIdTriple, 5> triples{};
  std::vector<RombexComponentPair> pairs;
};

struct Face {
  std::int32_t id = 0;
  std::vector<std::int32_t> vertices;
  std::vector<std::int32_t> cutouts;
  std::optional<std::int32_t> segmentCategory;  // the caller's
  // Results of an analysis.
  std::optional<std::int32_t> roomSegmentCategory;
  std::optional<std::int32_t> groundSoilCategory;
  std::optional<std::int32_t> barrierComponentCategory;
  std::optional<std::int32_t> zoneCategory;
  std::optional<std::int32_t> layersCompositionsHash;
  std::optional<Vec3> normal;
  std::optional<double> signedDistanceToGroundSoil;
  std::optional<std::string> layersMaterialsIds;
  std::optional<std::vector<double>> layersThicknesses;
  std::optional<std::vector<RombexAreaVariant>> areaVariants;
  std::optional<RoomAndComponentIds> roomAndComponentIds;
  std::optional<std::vector<std::int32_t>> areaGeometryFaces;
};

struct Boundary {
  std::int32_t id = 0;
  std::vector<std::int32_t> faces;
  std::optional<Vec3> normal;
  std::optional<std::vector<double>> layerThicknesses;
  std::optional<std::string> layersMaterialsIds;
};

struct Space {
  std::int32_t id = 0;
  std::vector<std::int32_t> boundaries;
  std::optional<std::string> guid;
  std::optional<std::int32_t> componentType;
  std::optional<std::int32_t> heatedCategory;
  std::optional<double> signedDistanceToGroundSoil;
  std::optional<std::vector<RombexAreaVariant>> floorAreaVariants;
  std::optional<std::vector<double>> volumeVariants;
};

struct Container {
  std::optional<double> groundSoilHeight;
  std::optional<double> maxHeight, maxLength, maxWidth, outerArea, outerVolume;
};

}  // namespace rombex

struct RombexObject {
  std::vector<rombex::Vec3> vertices;
  std::vector<rombex::Cutout> cutouts;
  std::vector<rombex::Face> faces;
  std::vector<rombex::Boundary> boundaries;
  std::vector<rombex::Space> spaces;
  rombex::Container container;

  // Handed out by the getters and the serialiser.
  std::vector<std::int32_t> spaceIndices;
  std::string json;
};

namespace rombex {

// JSON of the object, and the object of a JSON text (false: not such a text).
std::string toJson(const RombexObject& object);
bool fromJson(const char* text, RombexObject& object);

// The analysis (see <rombex/Rombex.h>).
RombexAnalysisResult analyse(const RombexAnalysisInput& input);

}  // namespace rombex
