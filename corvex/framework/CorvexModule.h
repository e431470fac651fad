#pragma once
// Module-wide state of the Corvex module file, from process attach to detach.
#include <win/WinTypes.h>

class CTranslationModule;
class QENTARVARS;

// The module's instance handle; its declared classes refer to this variable.
extern HINSTANCE hCorvexInstance;
// Every translated text of the module goes through it (null while unloaded).
extern CTranslationModule* pCorvexTranslation;
// The process-wide drawing variables, fetched when the application object is made.
extern QENTARVARS* pQeNtarVars;
