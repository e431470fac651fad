/*
 * Turns the record of a pipe part into parts-list entries and their texts. articles asks handleOf
 * for the library handle, then either keeps the record's own article or lets CMatManager explode
 * it into members. Each resulting qenPipeArticle can then go to setTexts, which runs replace on
 * the dictionary's formats with that article's text handle. No state is kept between calls.
 */
#include "pelmor/base/qenPipePartsListText.h"

#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsDataDict.h"

#include <vorimo/CArtikelSet.h>
#include <vorimo/CMatManager.h>
#include <vorimo/CMatTable.h>

long qenPipePartsListText::handleOf(const CString& manufacturerShortName, const CString& articleNumber)
{
    return CMatManager::KeyToHdl(manufacturerShortName + L"\\" + articleNumber);
}

std::vector<qenPipeArticle> qenPipePartsListText::articles(const CString& manufacturerShortName,
                                                           const CString& articleNumber, double quantity)
{
    const long handle = handleOf(manufacturerShortName, articleNumber);
    // Fallback of one entry, whose own handle also serves as its text handle. It is returned when
    // the handle is 0 or the manufacturer has no set table.
    std::vector<qenPipeArticle> list{{articleNumber, handle, quantity, handle}};
    if (handle == 0)
        return list;
    CArtikelSet set;
    // Exploding a single piece gives member quantities per piece; the wanted quantity comes in
    // below, so 3 pieces with a member amount of 2 give 6.
    set.Add(1.0f, handle, 0);
    CMatTable* table = nullptr;
    CMatManager::FindTable(table, nullptr, manufacturerShortName + L"\\ArtikelSetGruppen");
    if (table == nullptr)
        return list;
    list.clear();
    CMatManager::ExplodeSet(set, table);
    for (int i = 0; i < set.GetCount(); ++i) {
        const CArtikelSet::Entry& item = set.GetAt(i);
        const auto amount = static_cast<float>(item.quantity);
        list.push_back({CMatManager::HdlToKey(item.handle), item.textHandle, static_cast<double>(amount) * quantity, item.handle});
    }
    return list;
}

CString qenPipePartsListText::replace(const CString& format, bool longText, long textHandle,
                                      const CString& manufacturer, const CString& articleNumber,
                                      const std::vector<qenPipePlaceholder>& placeholders)
{
    if (format.Find(L'<') < 0 || format.Find(L'>') < 0)
        return format;
    CString text = format;
    if (text.Find(L"<ARTICLE>") >= 0) {
        CString article;
        if (longText)
            CMatManager::GetGesamtText(article, textHandle);
        else
            CMatManager::GetKurzText(article, textHandle);
        text.Replace(L"<ARTICLE>", article.GetString());
    }
    text.Replace(L"<MANU>", manufacturer.GetString());
    text.Replace(L"<ARTNR>", articleNumber.GetString());
    // Runs last over the text built so far, so a "<DN>" inside the article text put in above is
    // replaced too.
    for (const auto& [key, value] : placeholders)
        text.Replace(key, value.GetString());
    return text;
}

void qenPipePartsListText::setTexts(qenBauteildaten& data, const qenPartsDataDict& dict, const qenPipeArticle& article,
                                    const std::vector<qenPipePlaceholder>& placeholders)
{
    const CString manufacturer = dict.getHerstellerName();
    // longText picks only the source of "<ARTICLE>"; the position and dimension formats therefore
    // get the short text, like the short format.
    auto text = [&](const CString& format, bool longText) {
        return replace(format, longText, article.textHandle, manufacturer, article.number, placeholders);
    };
    const CString shortText = text(dict.getKtextFormat(), false);
    const CString longText = text(dict.getLtextFormat(), true);
    const CString positionText = text(dict.getPlFormat(), false);
    const CString dimensionText = text(dict.getDimtextFormat(), false);
    data.setTextData(shortText, longText, positionText, dimensionText);
}

// Order does not count: "AB" and "BA" both give 65 + 66 = 131, and an empty text gives 0.
int qenPipePartsListText::codeSum(const CString& text)
{
    int sum = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        sum += static_cast<int>(text[i]);
    return sum;
}

CString qenPipePartsListText::number(const wchar_t* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}
