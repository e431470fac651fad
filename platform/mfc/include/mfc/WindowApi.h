#pragma once
// The window functions of the original platform's API over the headless window model: a
// handle is what CWnd::m_hWnd holds (of a dialog or of one of its controls). A handle that is
// not live answers 0 / FALSE / empty text.
#include <mfc/MfcExport.h>
#include <win/WinTypes.h>

MFC_API BOOL IsWindow(HWND window);
MFC_API int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount);
MFC_API int GetWindowTextLengthW(HWND window);
MFC_API BOOL SetWindowTextW(HWND window, LPCWSTR text);
// Both answer the previous state (EnableWindow: nonzero when it was disabled).
MFC_API BOOL EnableWindow(HWND window, BOOL enable);
MFC_API BOOL IsWindowEnabled(HWND window);
MFC_API BOOL ShowWindow(HWND window, int showCommand);
MFC_API BOOL IsWindowVisible(HWND window);
MFC_API HWND GetDlgItem(HWND dialog, int id);
MFC_API int GetDlgCtrlID(HWND control);
MFC_API BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
MFC_API UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount);
MFC_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
MFC_API UINT IsDlgButtonChecked(HWND dialog, int id);
MFC_API BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
