#pragma once
// Module-wide state of the cable-tray module: its instance handle, application object,
// translation module, drawing variables and the text its classes register with.
#include "tressa/app/TressaExport.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

class CTranslationModule;
class QENTARVARS;
class QenAppDbx;

// The module's instance handle; its declared classes refer to this variable.
TRESSA_API extern HINSTANCE hTressaInstance;
// Every translated text of the module goes through it (null while it holds none).
extern CTranslationModule* pTressaTranslation;

const wchar_t* tressaAppDescription();
// The application object (null outside the module's DllMain attach and detach).
TRESSA_API QenAppDbx* tressaApp();
// The drawing variables (null before the module's DllMain ran or without Halvik's store).
QENTARVARS* tressaVars();
// The text of key through the module's translation module; the source text without its context
// while the module holds none.
TRESSA_API CString tressaTranslate(const wchar_t* key);
