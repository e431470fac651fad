#pragma once
// The message queue of a thread: every thread has its own, created on first use. Messages
// posted with PostMessageW go to the queue of the posting thread (the stand-in's windows all
// belong to the thread that uses them), PostThreadMessageW to a thread by its identifier;
// PeekMessageW takes them out in order, TranslateMessage
// posts the character message of a key press, DispatchMessageW hands a message to the
// dispatcher that the window library installs (none: answered 0).
#include <win/Export.h>
#include <win/WinTypes.h>

#include <functional>

#ifndef WM_KEYDOWN
#define WM_KEYDOWN 0x0100
#endif
#ifndef WM_KEYUP
#define WM_KEYUP 0x0101
#endif
#ifndef WM_CHAR
#define WM_CHAR 0x0102
#endif
#define WM_KEYFIRST 0x0100
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;  // milliseconds since the process started, when the message was posted
};
using LPMSG = MSG*;

// Posts to the calling thread's queue; a null window makes a thread message. Always TRUE.
WIN_API BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a thread message to the queue of another (or this) thread; FALSE for a thread that has
// ended or never asked for its identifier.
WIN_API BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// The calling thread's identifier: small numbers from 1, one per thread of the process.
WIN_API DWORD GetCurrentThreadId();
// The first message of the calling thread's queue whose number lies in [filterMin, filterMax]
// (both 0: every message) and that is for the window hwnd (null: any window and thread
// messages; (HWND)-1: thread messages only); removed with PM_REMOVE. FALSE, msg untouched, when
// there is none.
WIN_API BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// For WM_KEYDOWN (WM_SYSKEYDOWN) of a key that gives a character (letters, digits, space,
// return, back space, tab, escape) posts WM_CHAR (WM_SYSCHAR) with the character and answers
// TRUE; FALSE for every other message.
WIN_API BOOL TranslateMessage(const MSG* msg);
// The dispatcher's answer for the message; 0 without dispatcher or for a null msg.
WIN_API LRESULT DispatchMessageW(const MSG* msg);

namespace qenwin {

using MessageDispatcher = std::function<LRESULT(const MSG&)>;
// The process-wide dispatcher of DispatchMessageW (an empty function removes it); answers the
// one it replaces.
WIN_API MessageDispatcher setMessageDispatcher(MessageDispatcher dispatcher);
// Number of messages waiting in the calling thread's queue.
WIN_API int pendingMessageCount();

}  // namespace qenwin
