#pragma once
// Module-wide state of the duct module: its instance handle, translation module, drawing
// variables and the text every class registers with.
#include "dravik/duct/DravikExport.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

class CTranslationModule;
class QENTARVARS;

extern HINSTANCE hDravikInstance;
extern CTranslationModule* pDravikTranslation;

// The module's translation module (null while it holds none).
DRAVIK_API CTranslationModule* dravikTranslationModule();
// The application description handed to the host with every class.
const wchar_t* dravikAppDescription();
// The drawing variables (null before the module's DllMain ran or without Halvik's store).
QENTARVARS* dravikVars();
// The text of key through the module's translation module; the source text without its context
// while the module holds none.
DRAVIK_API CString dravikTranslate(const wchar_t* key);
// A printf format through the translation module: a translation whose conversions differ from
// the source's (in kind or order) gives way to the source text.
DRAVIK_API CString dravikTranslateFormat(const wchar_t* key);
