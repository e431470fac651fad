#pragma once
// The user texts of the IFC import, through Corvex's translation module (the source text when
// none is loaded).
#include "corvex/framework/CorvexModule.h"

#include <halcore/CTranslationModule.h>
#include <mfc/CString.h>

inline CString ifcTranslated(const wchar_t* text)
{
    return pCorvexTranslation ? pCorvexTranslation->TranslateText(text) : CString(text);
}
