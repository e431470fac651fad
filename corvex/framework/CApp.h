#pragma once
// Corvex's application object.
#include "corvex/framework/QenAppDbx.h"

class CApp : public QenAppDbx {
public:
    explicit CApp(HINSTANCE instance);
};
