#pragma once
// A drawing of chained connected parts for the benchmarks: straight test parts of 1000 along X
// in model space, each joined to the next.
#include <acad/AcDbObjectId.h>

#include <vector>

class AcDbDatabase;

// Registers the base classes and the test part once per process.
void registerConnectedTestClasses();
// Appends count parts to the model space of db and joins them; answers their ids in order.
std::vector<AcDbObjectId> buildConnectedChain(AcDbDatabase& db, int count);
