#pragma once
// The system's language from the locale environment (LC_ALL, else LC_MESSAGES, else LANG):
// "de_DE.UTF-8" is 0x0407, "en_US" 0x0409, "ru_RU" 0x0419, ...; unset, "C" or "POSIX" give
// 0x0409, an unknown language too.
#include <win/Export.h>
#include <win/WinTypes.h>

typedef WORD LANGID;

WIN_API LANGID GetSystemDefaultLangID();

// The user's country from the same locale environment, by its territory ("de_AT.UTF-8" is
// Austria): GetUserGeoID(GEOCLASS_NATION) answers its geographic id, GEOID_NOT_AVAILABLE for no
// or an unknown territory; GetGeoInfoW gives GEO_ISO2 / GEO_ISO3 codes of a known id and answers
// the characters written with the closing zero (0 for an unknown id, a small buffer or another
// type; size 0 asks for the length).
typedef LONG GEOID;
typedef DWORD GEOTYPE;
typedef DWORD GEOCLASS;
#define GEOCLASS_NATION 16
#define GEOID_NOT_AVAILABLE (-1)
#define GEO_ISO2 4
#define GEO_ISO3 5

WIN_API GEOID GetUserGeoID(GEOCLASS geoClass);
WIN_API int GetGeoInfoW(GEOID location, GEOTYPE geoType, LPWSTR data, int size, LANGID language);
