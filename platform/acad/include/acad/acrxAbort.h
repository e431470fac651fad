#pragma once
// The host's fatal error: reports a formatted text and ends the process.
#include <acad/AcRx.h>

#include <mfc/Format.h>

#include <functional>

// Reports the text and ends the process; an installed handler runs first (tests install one that
// throws). When the handler returns, the process ends all the same.
[[noreturn]] ACAD_API void acrxAbortText(const ACHAR* text);

// printf-style through the one formatter: acrx_abort(L"Class mismatch").
template <class... A>
[[noreturn]] void acrx_abort(const ACHAR* format, const A&... args)
{
    acrxAbortText(qenmfc::format(format, args...).c_str());
}

// Installs the handler acrxAbortText calls before ending the process; an empty one removes it.
// Answers the previous handler.
ACAD_API std::function<void(const ACHAR*)> acrxSetAbortHandler(std::function<void(const ACHAR*)> handler);
