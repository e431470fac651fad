/*
 * Looks up language and region codes in fixed tables, ignoring case. The language queries share
 * one search and differ in the field they return and in what they give for an unknown code.
 */
#include <halcore/LocalizedNames.h>

#include <cwchar>

namespace {

struct Language {
    const wchar_t* code;
    const wchar_t* name;
    DWORD lcid;
    UINT codePage;
};

// Names are written in the language itself. The code page must suit the script of the row: Russian
// has 1251, for instance, and Greek 1253.
constexpr Language kLanguages[] = {
    {L"DE", L"Deutsch", 1031, 1252},    {L"EN", L"English", 1033, 1252},     {L"FR", L"Français", 1036, 1252},
    {L"IT", L"Italiano", 1040, 1252},   {L"ES", L"Español", 1034, 1252},     {L"NL", L"Nederlands", 1043, 1252},
    {L"DA", L"Dansk", 1030, 1252},      {L"SV", L"Svenska", 1053, 1252},     {L"NO", L"Norsk", 1044, 1252},
    {L"FI", L"Suomi", 1035, 1252},      {L"PT", L"Português", 2070, 1252},   {L"PL", L"Polski", 1045, 1250},
    {L"CS", L"Čeština", 1029, 1250},    {L"SK", L"Slovenčina", 1051, 1250},  {L"HU", L"Magyar", 1038, 1250},
    {L"SL", L"Slovenščina", 1060, 1250}, {L"HR", L"Hrvatski", 1050, 1250},   {L"RO", L"Română", 1048, 1250},
    {L"RU", L"Русский", 1049, 1251},    {L"UK", L"Українська", 1058, 1251}, {L"BG", L"Български", 1026, 1251},
    {L"EL", L"Ελληνικά", 1032, 1253},   {L"TR", L"Türkçe", 1055, 1254},
};

// The pointer leads into the static table, so it stays valid and must not be freed; null means an
// unknown code.
const Language* find(const CString& language)
{
    for (const Language& l : kLanguages)
        if (language.CompareNoCase(l.code) == 0)
            return &l;
    return nullptr;
}

}  // namespace

bool LocalizedNames::IsKnownLanguage(const CString& language)
{
    return find(language) != nullptr;
}

CString LocalizedNames::GetLanguageName(const CString& language)
{
    const Language* l = find(language);
    return l ? CString(l->name) : CString();
}

DWORD LocalizedNames::GetLcid(const CString& language)
{
    const Language* l = find(language);
    // Zero marks an unknown language, as no row uses it.
    return l ? l->lcid : 0;
}

UINT LocalizedNames::GetCodePage(const CString& language)
{
    const Language* l = find(language);
    // An unknown language gets the Western code page, so this result alone does not show that the
    // code was found.
    return l ? l->codePage : 1252;
}

// Region names are German, unlike the language names above. An unknown code comes back unchanged,
// so the caller still has something to show.
CString LocalizedNames::GetRegionName(const CString& region)
{
    static const struct {
        const wchar_t* code;
        const wchar_t* name;
    } kRegions[] = {{L"DEU", L"Deutschland"}, {L"OES", L"Österreich"},  {L"SUI", L"Schweiz"},
                    {L"INT", L"International"}, {L"FRA", L"Frankreich"}, {L"ITA", L"Italien"},
                    {L"NED", L"Niederlande"},  {L"RUS", L"Russland"},    {L"TUR", L"Türkei"},
                    {L"POL", L"Polen"},        {L"CZE", L"Tschechien"}};
    for (const auto& r : kRegions)
        if (region.CompareNoCase(r.code) == 0)
            return r.name;
    return region;
}
