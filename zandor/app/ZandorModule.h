#pragma once
// Module-wide state of the surface-heating module: its instance handle, translation module,
// drawing variables and the text its classes register with.
#include "zandor/app/ZandorExport.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

class CTranslationModule;
class QENTARVARS;

// The module's instance handle; its declared classes refer to this variable.
ZANDOR_API extern HINSTANCE hZandorInstance;
// Every translated text of the module goes through it (null while it holds none).
extern CTranslationModule* pZandorTranslation;

const wchar_t* zandorAppDescription();
// The drawing variables (null before the module's DllMain ran or without Halvik's store).
QENTARVARS* zandorVars();
// The text of key through the module's translation module; the source text without its context
// while the module holds none.
ZANDOR_API CString zandorTranslate(const wchar_t* key);
