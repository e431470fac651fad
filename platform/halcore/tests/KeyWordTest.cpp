// Key words in option items: what is encoded, and that decoding gives the text back.
#include <halcore/LKWM.h>

#include <gtest/gtest.h>

TEST(KeyWord, EncodesTheItemSyntaxAndRoundTrips)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L""},
        {L"Zuluft", L"Zuluft"},
        {L"<ZUL> Zuluft", L"&lt;ZUL&gt; Zuluft"},
        {L"a||b", L"a&#124;&#124;b"},
        {L"R&D &lt;", L"R&amp;D &amp;lt;"},
        {L"Größe: 1/2\"", L"Größe: 1/2\""},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(LKWM::EncodeKeyWord(plain), encoded) << CStringA(plain).GetString();
        EXPECT_EQ(LKWM::DecodeKeyWord(encoded), plain) << CStringA(encoded).GetString();
        const CString item = L"<" + LKWM::EncodeKeyWord(plain) + L"||x>";
        EXPECT_EQ(item.Find(L"||"), item.GetLength() - 4);  // the item's own separator only
    }
    EXPECT_EQ(LKWM::DecodeKeyWord(L"&unknown; & &lt"), L"&unknown; & &lt");
}
