#include <halcore/CLocalizer.h>

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>

#include "detail/Text.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <win/LibraryLifetime.h>

namespace {

CString setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? CString(halcore::detail::fromUtf8(value)) : CString();
}

bool exists(const CString& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(halcore::detail::nativePath(halcore::detail::view(path)), ec);
}

}  // namespace

namespace {

qenwin::LibraryLifetime<CLocalizer> localizer;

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
    return language.GetLength() == 2 ? language : CString(L"DE");
}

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
