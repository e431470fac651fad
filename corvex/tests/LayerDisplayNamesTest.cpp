// Display names of the layer-part keys.
#include "corvex/framework/CorvexLayers.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Turns a null answer into "<null>", so the table can expect it like a text. The string is a copy,
// which later calls can't change.
std::wstring text(const wchar_t* key) {
  const wchar_t* t = CorvexLayers::GetDisplayString(key);
  return t ? t : L"<null>";
}
}  // namespace

TEST(CorvexLayers, KeysAndShortKeysGiveTheirTexts) {
  // Keys must match exactly: lower case, an unknown key or two endings in a row give null.
  struct Case {
    const wchar_t* key;
    const wchar_t* expected;
  } cases[] = {
      {L"KOMPONENTE_IFC_UNTERLAGE_LKRZ", L"@IFC"},
      {L"KOMPONENTE_IFC_UNTERLAGE", L"IFC-Unterlage (XRef)"},
      {L"KOMPONENTE_ESTRICH", L"Estrich"},
      {L"KOMPONENTE_FLH_ROHR", L"Flächenheizung Rohrverlegung"},
      {L"KOMPONENTE_SYT_LKRZ", L"SYT"},
      {L"KOMPONENTE_SYT_BEZ", L"Symbole Tw"},
      {L"KOMPONENTE_STUETZEN", L"Stützen/Träger"},
      {L"KOMPONENTE_WAENDE_LKRZ", L"WÄNDE"},
      {L"MEDIUM_OHNE_BERECH_LKRZ", L"OB"},
      {L"KOMPONENTE_UNBEKANNT", L"<null>"},
      {L"komponente_estrich", L"<null>"},
      {L"KOMPONENTE_SYT_BEZ_LKRZ", L"<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.key), c.expected) << std::wstring(c.key).c_str();
  // Asked directly, since text() would hide the null pointer.
  EXPECT_EQ(CorvexLayers::GetDisplayString(nullptr), nullptr);
}

TEST(CorvexLayers, AnswerBufferHoldsTheLastAnswer) {
  const wchar_t* first = CorvexLayers::GetDisplayString(L"KOMPONENTE_DECKEN");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::wstring(first), L"Decken");
  // The answer is ignored; the call is there to overwrite the shared buffer. The pointer from
  // before then reads "Fenster", so a caller that needs a text longer must copy it.
  CorvexLayers::GetDisplayString(L"KOMPONENTE_FENSTER");
  EXPECT_EQ(std::wstring(first), L"Fenster");
}
