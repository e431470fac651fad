#include <win/CRuntime.h>
#include <win/Locale.h>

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
    if (locale.size() >= n && strncasecmp(locale.c_str(), l.code, n) == 0 &&
        (locale.size() == n || locale[n] == '_'))
      return l.id;
  }
  return 0x0409;
}
