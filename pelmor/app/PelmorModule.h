#pragma once
// Module-wide state of the pipe module: its instance handle, translation module, drawing
// variables and the texts its classes register with.
#include "pelmor/app/PelmorExport.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

class CTranslationModule;
class QenAppDbx;
class QENTARVARS;

extern HINSTANCE hPelmorInstance;
extern CTranslationModule* pPelmorTranslation;

// The application description handed to the host with the module's part and data classes.
const wchar_t* pelmorAppDescription();
// The application name of the module's representation classes.
constexpr const wchar_t* kPelmorPipeSystems = L"qeNtarPipeSystems";
// The module's application object (null before the module's DllMain ran).
PELMOR_API QenAppDbx* pelmorApp();
// The drawing variables (null before the module's DllMain ran or without Halvik's store).
QENTARVARS* pelmorVars();
// The text of key through the module's translation module; the source text without its context
// while the module holds none.
PELMOR_API CString pelmorTranslate(const wchar_t* key);
