/*
 * Finds language and edition variants of files and directories by adding suffixes to their names,
 * falling back to the plain path. Language, region and edition come from environment variables
 * that are read again on each call, so a change takes effect at once. DE is the base language and
 * has no suffix. One shared instance serves all callers.
 */
#include <halcore/CLocalizer.h>

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <win/LibraryLifetime.h>

#include "detail/Text.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// An unset variable and an empty one both give an empty string.
CString setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? CString(halcore::detail::fromUtf8(value)) : CString();
}

// The error_code overload reports failures as false instead of throwing, so an unreadable path
// counts as not existing.
bool exists(const CString& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(halcore::detail::nativePath(halcore::detail::view(path)), ec);
}

bool dirExists(const CString& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(halcore::detail::nativePath(halcore::detail::view(path)), ec);
}

}  // namespace

namespace {

qenwin::LibraryLifetime<CLocalizer> localizer;

// Priority 101 runs ahead of constructors without a priority, and atexit handlers run in reverse
// order of registration. Registering this early therefore releases the localizer after objects
// registered later, which may still use it in their destructors.
[[gnu::constructor(101)]] void releaseLocalizerLast()
{
    std::atexit([] { localizer.release(); });
}

}  // namespace

CLocalizer* CLocalizer::instance()
{
    return &localizer.get([] { return new CLocalizer; });
}

CString CLocalizer::GetVersionName() const
{
    return setting("QEN_HOST_EDITION");
}

CString CLocalizer::GetLanguage() const
{
    CString language = setting("QEN_LANGUAGE");
    language.MakeUpper();
    // Only the length is checked: "en" becomes EN, while "eng" or an unset variable gives DE.
    return language.GetLength() == 2 ? language : CString(L"DE");
}

// With language EN, "a/Menu.xml" is looked up as "a/Menu_EN.xml" first.
CString CLocalizer::GetLocalizedFile(const CString& path, bool bMustExist) const
{
    const CString language = GetLanguage();
    if (language != L"DE") {
        const CFilePath file(path);
        CString name = file.GetShortFileName() + L"_" + language;
        const CString ext = file.GetFileExt();
        if (!ext.IsEmpty())
            name += L"." + ext;
        const CFilePath variant = file.GetDirPath().AppendFile(name);
        if (exists(variant.GetPath()))
            return variant.GetPath();
    }
    // Without bMustExist the plain path is returned unchecked and may name no file.
    if (bMustExist && !exists(path))
        return CString();
    return path;
}

CString CLocalizer::GetMyRegionsToken() const
{
    CString region = setting("QEN_REGION");
    region.MakeUpper();
    return region.GetLength() == 3 ? region : CString(L"DEU");
}

// A closing separator is taken off for the lookup and put back afterwards: with EN, "res/" is
// tried as "res_EN" and returned as "res_EN/".
CString CLocalizer::GetLocalizedDirPath(const CString& dir) const
{
    const CString language = GetLanguage();
    if (language == L"DE" || dir.IsEmpty())
        return dir;
    CString base = dir;
    const wchar_t last = base[base.GetLength() - 1];
    const bool closed = last == L'\\' || last == L'/';
    if (closed)
        base = base.Left(base.GetLength() - 1);
    // A lone separator leaves no name to extend.
    if (base.IsEmpty())
        return dir;
    const CString variant = base + L"_" + language;
    if (!dirExists(variant))
        return dir;
    return closed ? variant + CString(last) : variant;
}

CString CLocalizer::GetLocalizedFileWithVersionName(const CString& path, bool bLanguage, bool bMustExist,
                                                    bool bVersionName, bool bPlain) const
{
    const CFilePath file(path);
    const CString ext = file.GetFileExt();
    const CString language = GetLanguage();
    const CString edition = GetVersionName();
    const bool useLanguage = bLanguage && language != L"DE";
    const bool useEdition = bVersionName && !edition.IsEmpty();
    auto variant = [&](const CString& suffix) {
        CString name = file.GetShortFileName() + suffix;
        if (!ext.IsEmpty())
            name += L"." + ext;
        return file.GetDirPath().AppendFile(name).GetPath();
    };
    // Ordered from most to least specific, and the first existing file wins. For "a.txt" with
    // edition X and language EN: a_X_EN.txt, a_X.txt, a_EN.txt, then a.txt if bPlain is set.
    std::vector<CString> candidates;
    if (useEdition && useLanguage)
        candidates.push_back(variant(L"_" + edition + L"_" + language));
    if (useEdition)
        candidates.push_back(variant(L"_" + edition));
    if (useLanguage)
        candidates.push_back(variant(L"_" + language));
    if (bPlain)
        candidates.push_back(path);
    for (const CString& candidate : candidates)
        if (exists(candidate))
            return candidate;
    return bMustExist ? CString() : path;
}
