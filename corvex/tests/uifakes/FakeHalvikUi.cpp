// The fallback user-interface module: the object-snap value, which the user-interface module
// lacks, and a few functions both have. Corvex registers with the user-interface module only.
#include "FakeUiRecord.h"

#define FAKE_UI_EXPORT __attribute__((visibility("default")))

namespace {

FakeUiRecord record;

}  // namespace

extern "C" FAKE_UI_EXPORT FakeUiRecord* fakeUiRecord()
{
    return &record;
}

namespace BaseUiWrappers {
FAKE_UI_EXPORT void registerModule(HINSTANCE instance)
{
    record.registeredInstance = instance;
    ++record.registerCalls;
}
}  // namespace BaseUiWrappers

FAKE_UI_EXPORT int getOsnapVal()
{
    return record.osnapVal;
}

FAKE_UI_EXPORT void setOsnapVal(int value)
{
    record.osnapVal = value;
}

FAKE_UI_EXPORT int getOrthomode()
{
    return 5;
}

FAKE_UI_EXPORT bool isAnschlussOsnapActive()
{
    return true;
}
