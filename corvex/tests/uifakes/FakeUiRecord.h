#pragma once
// What the fake user-interface modules were called with; each exports "fakeUiRecord" answering
// its own record.
#include <win/WinTypes.h>

struct FakeUiRecord {
    HINSTANCE registeredInstance = nullptr;  // what BaseUiWrappers::registerModule received
    int registerCalls = 0;
    int orthomode = 0;
    int osnapVal = 0;
    int ucsIcon = 0;
    int deActivateMode = 0;
    int viewDirArgument = 0;
    bool activateArguments[4] = {};        // flag, then the three flags after the end
    const void* activateEnd = nullptr;     // the connection end passed on
    double ucs[4][3] = {};                 // origin, X, Y, Z axis of the last setUCS
    int setUcsCalls = 0;
};

using FakeUiRecordFunction = FakeUiRecord* (*)();
