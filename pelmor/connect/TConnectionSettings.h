#pragma once
// The drawing settings outside command modules read to configure a T-connection.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/TConnectionVariants.h"

namespace DrainageConnect {

// "3DP_T_CONNECTION_CONSTRUCTION_METHOD": 0 or less (or missing) the inclined plane, else the
// vertical plane.
PELMOR_API TConnectionVariants::enTConnectionVariant fetchTConnectionConstructionMethod();
// "3DP_USE_ARC_INSTEAD_OF_T_JUNCTION" greater than 0.
PELMOR_API bool fetchUseArcInsteadOfTjunction();

}  // namespace DrainageConnect
