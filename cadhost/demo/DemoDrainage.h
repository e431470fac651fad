#pragma once
// The demo's drainage run: three basins beside a foul-water pipe ("SW") joined to it by the pipe
// module's drainage connection engine with end bends, which builds the tees and the bend between
// them. The drawing's layer key gives the pipe its medium from its layer; the engine builds in
// the drawing's unit, which is the demo's (kUnit) for the run.
#include <acad/AcadErrorStatus.h>

class AcDbDatabase;

namespace demo {

// Lays out the pipe and the consumers and runs the engine; the report lines after before (null
// stays null), or null when the run did not connect every consumer. Model space must be closed.
const wchar_t* addDrainageRun(AcDbDatabase* db, const wchar_t* before);
// The drainage run's parts (its consumers, pipes, tees and bends) read back with the same
// joints; how many, or -1 when they differ.
int compareDrainageRun(AcDbDatabase* saved, AcDbDatabase* read);

}  // namespace demo
