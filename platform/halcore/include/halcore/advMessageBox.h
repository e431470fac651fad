#pragma once
// The extended message box: buttons with labels of their own.
#include <halcore/HalcoreExport.h>
#include <win/WinTypes.h>

// buttons: labels separated by ';' ("Ja;Nein;Abbrechen"; empty pieces are passed over); the
// answer is the number of the button chosen, from 1, the default being MB_DEFBUTTONn of style.
// With no label (null or empty) it is a plain message box of style and answers its IDOK,
// IDYES, ... A check box (checkText not empty) starts unticked; *checkResult (may be null)
// receives its state, 0 here. Shown through the message-box service (<win/UiService.h>).
HALCORE_API int advMessageBox(LPCWSTR text, LPCWSTR buttons, UINT style, LPCWSTR title, LPCWSTR checkText,
                              BOOL* checkResult);
