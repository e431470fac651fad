#pragma once
// Debugging output of the layout library; the layout takes an optional one and writes nothing
// to it here.
#include <lorvane/LorvaneExport.h>

class LORVANE_API CDebugging {
public:
    virtual ~CDebugging();
};
