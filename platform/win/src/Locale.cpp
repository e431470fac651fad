/*
 * Answers Windows language and country queries from the POSIX locale variables and two fixed
 * tables. The locale is read from the environment on each call and cut at the encoding or
 * modifier. Its language part leads to a LANGID and its territory to a GEOID, which GetGeoInfoW
 * turns back into ISO letters.
 */
#include <win/CRuntime.h>
#include <win/Locale.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

struct Language {
  const char* code;  // language, or language_REGION
  LANGID id;
};

// language_REGION entries before the language alone.
constexpr Language kLanguages[] = {
    {"en_GB", 0x0809}, {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"fr_CH", 0x100C}, {"it_CH", 0x0810},
    {"de", 0x0407},    {"en", 0x0409},    {"fr", 0x040C},    {"it", 0x0410},    {"es", 0x0C0A},
    {"nl", 0x0413},    {"pl", 0x0415},    {"cs", 0x0405},    {"sk", 0x041B},    {"hu", 0x040E},
    {"ru", 0x0419},    {"tr", 0x041F},    {"el", 0x0408},    {"pt", 0x0816},    {"da", 0x0406},
    {"sv", 0x041D},    {"fi", 0x040B},    {"nb", 0x0414},    {"sl", 0x0424},    {"hr", 0x041A},
    {"ro", 0x0418},    {"bg", 0x0402},    {"uk", 0x0422},    {"zh", 0x0804},    {"ja", 0x0411},
};

std::string localeName()
{
  // The usual POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. An empty
  // variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value)
      return value;
  }
  return {};
}

}  // namespace

LANGID GetSystemDefaultLangID()
{
  std::string locale = localeName();
  locale = locale.substr(0, locale.find_first_of(".@"));
  for (const Language& l : kLanguages) {
    const size_t n = std::strlen(l.code);
    // The code must end where the locale ends or at '_', so "de" does not match "den".
    // "de_AT.UTF-8" finds its own entry, while "de_LU" falls through to "de"; this is why the
    // regional entries must come first.
    if (locale.size() >= n && strncasecmp(locale.c_str(), l.code, n) == 0 &&
        (locale.size() == n || locale[n] == '_'))
      return l.id;
  }
  // Reached for an unset locale, for "C" and for languages not in the table; the value equals that
  // of "en".
  return 0x0409;
}

namespace {

struct Nation {
  GEOID id;
  const char* iso2;
  const wchar_t* iso3;
};

constexpr Nation kNations[] = {
    {14, "AT", L"AUT"},  {21, "BE", L"BEL"},  {223, "CH", L"CHE"}, {75, "CZ", L"CZE"},
    {94, "DE", L"DEU"},  {61, "DK", L"DNK"},  {217, "ES", L"ESP"}, {84, "FR", L"FRA"},
    {242, "GB", L"GBR"}, {118, "IT", L"ITA"}, {147, "LU", L"LUX"}, {176, "NL", L"NLD"},
    {191, "PL", L"POL"}, {203, "RU", L"RUS"}, {235, "TR", L"TUR"}, {244, "US", L"USA"},
};

const Nation* nationById(GEOID id)
{
  for (const Nation& n : kNations)
    if (n.id == id)
      return &n;
  return nullptr;
}

}  // namespace

GEOID GetUserGeoID(GEOCLASS geoClass)
{
  if (geoClass != GEOCLASS_NATION)
    return GEOID_NOT_AVAILABLE;
  std::string locale = localeName();
  locale = locale.substr(0, locale.find_first_of(".@"));
  const size_t underscore = locale.find('_');
  // A language alone, such as "de", names no country, and none is assumed. "de_AT@euro" is cut to
  // "de_AT" and gives 14.
  if (underscore == std::string::npos)
    return GEOID_NOT_AVAILABLE;
  const std::string territory = locale.substr(underscore + 1);
  for (const Nation& n : kNations)
    if (strcasecmp(territory.c_str(), n.iso2) == 0)
      return n.id;
  return GEOID_NOT_AVAILABLE;
}

int GetGeoInfoW(GEOID location, GEOTYPE geoType, LPWSTR data, int size, LANGID)
{
  const Nation* n = nationById(location);
  // An unknown location or another kind of information gives 0, the failure result.
  if (!n || (geoType != GEO_ISO2 && geoType != GEO_ISO3))
    return 0;
  // iso2 is a narrow string, so its two letters are widened one by one.
  std::wstring text = geoType == GEO_ISO3 ? std::wstring(n->iso3) : std::wstring(n->iso2, n->iso2 + 2);
  const int needed = static_cast<int>(text.size()) + 1;
  // Size 0 asks for the room needed, terminator included: 3 for GEO_ISO2, 4 for GEO_ISO3. A buffer
  // that is too small gets nothing written and the result is 0.
  if (size == 0)
    return needed;
  if (!data || size < needed)
    return 0;
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = L'\0';
  return needed;
}
