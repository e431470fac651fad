#pragma once
// Module-wide state of the Halvik module file, from process attach to detach.
#include <win/WinTypes.h>

class CTranslationModule;

// The module's instance handle.
extern HINSTANCE hHalvikInstance;
// Every translated text of the module goes through it.
extern CTranslationModule* pHalvikTranslation;
