/*
 * Holds planted failures in file-level variables, which the fail functions set and the planted
 * functions report to the code that asks. The setAt and open faults are used up by a count, while
 * the region limit and solid flags hold until changed. Call reset to return to the fault-free
 * state.
 */
#include <acad/AcDbFaultInjection.h>

#include "DurableFile.h"
#include "FaultInjection.h"

#include <limits>

namespace {

struct Fault {
  Acad::ErrorStatus status = Acad::eOk;
  int count = 0;
};

Fault gSetAt;
AcDbObjectId gOpenId;
Fault gOpen;
double gRegionLimit = std::numeric_limits<double>::infinity();
bool gSolidCreation = false;
bool gSolidBooleans = false;

// With a count of 2, the first two calls return the status and the third returns eOk.
Acad::ErrorStatus consume(Fault& fault) {
  if (fault.count <= 0) return Acad::eOk;
  --fault.count;
  return fault.status;
}

}  // namespace

namespace AcDbFaultInjection {

void failSetAt(Acad::ErrorStatus status, int count) { gSetAt = {status, count}; }

void failOpen(AcDbObjectId id, Acad::ErrorStatus status, int count) {
  gOpenId = id;
  gOpen = {status, count};
}

void failRegionsBeyond(double limit) { gRegionLimit = limit; }

void failSolidOperations(bool creation, bool booleans) {
  gSolidCreation = creation;
  gSolidBooleans = booleans;
}

void failFileWritesAfter(std::uint64_t bytes) { plantFileWriteLimit(bytes); }

void reset() {
  plantFileWriteLimit(std::numeric_limits<std::uint64_t>::max());
  gSolidCreation = false;
  gSolidBooleans = false;
  gRegionLimit = std::numeric_limits<double>::infinity();
  gSetAt = {};
  gOpen = {};
  gOpenId.setNull();
}

}  // namespace AcDbFaultInjection

Acad::ErrorStatus plantedSetAtFault() { return consume(gSetAt); }

Acad::ErrorStatus plantedOpenFault(AcDbObjectId id) {
  // A null gOpenId matches any object. An open of a different object returns early, so it does not
  // use up the count.
  if (gOpen.count <= 0 || (!gOpenId.isNull() && gOpenId != id)) return Acad::eOk;
  return consume(gOpen);
}

double plantedRegionLimit() { return gRegionLimit; }

bool plantedSolidCreationFault() { return gSolidCreation; }
bool plantedSolidBooleanFault() { return gSolidBooleans; }
