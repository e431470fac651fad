#pragma once
// Module-wide state of the building-structure module: its instance handle, translation module,
// drawing variables and the texts its classes register with.
#include "wexlo/app/WexloExport.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

class CTranslationModule;
class QENTARVARS;

// The module's instance handle; its declared classes refer to this variable.
extern HINSTANCE hWexloInstance;
// Every translated text of the module goes through it (null while it holds none).
extern CTranslationModule* pWexloTranslation;

// The application description of the record classes, and the shorter key of the marker classes.
const wchar_t* wexloRecordAppDescription();
const wchar_t* wexloMarkerAppDescription();
// The drawing variables (null before the module's DllMain ran or without Halvik's store).
QENTARVARS* wexloVars();
// The text of key through the module's translation module; the source text without its context
// while the module holds none.
WEXLO_API CString wexloTranslate(const wchar_t* key);
