/*
 * Works on the calling thread's own message queue: one call drains only the key messages and
 * judges the last, the other empties the queue and dispatches.
 */
#include "corvex/ifcimport/IfcCancelCheck.h"

#include "corvex/ifcimport/IfcImportTexts.h"

#include <win/MessageQueue.h>
#include <win/UiService.h>

bool IfcCancelCheck::checkCancel(CString& text)
{
    MSG message;
    MSG last;
    bool any = false;
    while (PeekMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE)) {
        last = message;
        any = true;
    }
    // any is tested first, because last holds nothing when no key message waited.
    if (!any || last.message != WM_KEYUP || last.wParam != VK_ESCAPE)
        return false;
    text = ifcTranslated(kCancelText);
    return true;
}

void IfcCancelCheck::pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
