#pragma once
// Completing and relating file paths (Windows or native form; see <halcore/CFilePath.h>).
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

// A relative path is put below folder; a path without extension gets ext (without '.'; an
// empty ext adds none). An empty path stays empty. "Raum" in "C:\Std\" with "dwg" gives
// "C:\Std\Raum.dwg"; an absolute path keeps its folder.
HALCORE_API CString CompleteFilePath(const CString& path, const CString& folder, const CString& ext);

// The path of file relative to folder: the components both share (compared ignoring case)
// are dropped and each remaining component of folder becomes "..\". A path that shares not
// even its first component (drive or root) with folder, or a relative one, is answered unchanged.
HALCORE_API CString CalcRelativePath(const CString& folder, const CString& file);
