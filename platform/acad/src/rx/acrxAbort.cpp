/*
 * Ends the process with a message: the text goes first to the installed handler, then as UTF-8 to
 * stderr, and std::abort() follows even when the handler returns.
 */
#include <acad/acrxAbort.h>

#include <win/CodePage.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::function<void(const ACHAR*)>& abortHandler()
{
    // Lives until the process ends: an abort may come from static destructors.
    static auto* handler = new std::function<void(const ACHAR*)>();
    return *handler;
}

}  // namespace

void acrxAbortText(const ACHAR* text)
{
    const ACHAR* shown = text != nullptr ? text : L"";
    // The handler is copied before it runs, so one that calls acrxSetAbortHandler() does not
    // destroy itself in mid-call.
    if (std::function<void(const ACHAR*)> handler = abortHandler())
        handler(shown);
    std::string utf8 = qenwin::wideToCodePage(shown, CP_UTF8);
    std::fprintf(stderr, "acrx_abort: %s\n", utf8.c_str());
    std::fflush(stderr);
    std::abort();
}

std::function<void(const ACHAR*)> acrxSetAbortHandler(std::function<void(const ACHAR*)> handler)
{
    std::function<void(const ACHAR*)> previous = std::move(abortHandler());
    abortHandler() = std::move(handler);
    return previous;
}
