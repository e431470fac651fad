#pragma once
// Options of revolving profiles into solids. The defaults revolve plainly, without draft or
// twist, and are the only ones the host's revolutions take here.
#include <acad/AcDb.h>

class ACAD_API AcDbRevolveOptions {
public:
  AcDbRevolveOptions() = default;
};
