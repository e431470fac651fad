#pragma once
// The cancel test of the IFC import, run between the steps of a long import on the main
// thread: the user cancels by releasing Esc. Key presses are only noticed between tests, so
// every pending key message is taken out of the thread's queue; the import is cancelled when
// the last one was the release of Esc.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CORVEX_API IfcCancelCheck {
public:
    static constexpr const wchar_t* kCancelText = L"Der IFC-Import wurde abgebrochen.";

    // Removes every pending key message (key-down to key-up); true, with the translated cancel
    // text in text, when the last one removed was the release of Esc; text is left alone otherwise.
    static bool checkCancel(CString& text);
    // Takes every pending message of the thread out of its queue, translates and dispatches it.
    static void pumpMessages();
};
