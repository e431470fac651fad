// Registers the dimension classes when the library loads. A parent registered later is found
// by its name then, so the order against the other entity classes does not matter.
#include <acad/AcDb2LineAngularDimension.h>
#include <acad/AcDbAlignedDimension.h>

namespace {

struct DimStartup {
  DimStartup() {
    AcDbDimension::rxInit();
    AcDbAlignedDimension::rxInit();
    AcDb2LineAngularDimension::rxInit();
    acrxBuildClassHierarchy();
  }
};

const DimStartup startup;

}  // namespace
