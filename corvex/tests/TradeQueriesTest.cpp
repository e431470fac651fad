// The queries of the active trade and the choice of the trade to use.
#include "LayerPartTestSupport.h"

#include <vector>

namespace {

class TradeQueriesTest : public LayerPartTest {
protected:
    qenGewerkeManager* trades = qenGewerkeManager::instance();

    // Adds a trade whose second column equals its key. It starts with one catalog, one parts set
    // and two media, the entries the tests below expect to get back.
    AcDbObjectId addTrade(const wchar_t* key)
    {
        return addRow<qenGewerkRecord>(trades, key, key, [](qenGewerkRecord& r) {
            r.setCatalogActive(L"Kat", false);
            r.setPartsSetActive(L"Satz", false);
            r.setMediumActive(L"VL", false);
            r.setMediumActive(L"RL", false);
        });
    }

    using List = qenGewerkeManager::StringList;

    // Pointers to lists that the manager hands out; the test does not free them. They start as
    // null, so a query that leaves one unset is noticed.
    struct Lists {
        const List* catalogs = nullptr;
        const List* partsSets = nullptr;
        const List* media = nullptr;
    };

    Lists activeLists()
    {
        Lists lists;
        // The queries answer 1 with and without an active trade, so the result does not tell the
        // two apart; the lists do.
        EXPECT_EQ(trades->getActDeActivatedCatalogs(lists.catalogs, db), 1);
        EXPECT_EQ(trades->getActDeActivatedPartsSets(lists.partsSets, db), 1);
        EXPECT_EQ(trades->getActDeActivatedMedia(lists.media, db), 1);
        return lists;
    }
};

}  // namespace

TEST_F(TradeQueriesTest, WithoutTradeTheQueriesHandOutEmptyListsAndNoKeyIsPreferred)
{
    const Lists lists = activeLists();
    ASSERT_NE(lists.catalogs, nullptr);
    ASSERT_NE(lists.partsSets, nullptr);
    ASSERT_NE(lists.media, nullptr);
    EXPECT_TRUE(lists.catalogs->empty());
    EXPECT_TRUE(lists.partsSets->empty());
    EXPECT_TRUE(lists.media->empty());
    // Without an active trade the answer is an empty key, not the requested one.
    EXPECT_STREQ(trades->preferGewerk(L"H"), L"");
    EXPECT_STREQ(trades->preferGewerk(L""), L"");
}

TEST_F(TradeQueriesTest, TheActiveTradesListsAreHandedOut)
{
    addTrade(L"H");
    const AcDbObjectId second = addTrade(L"L");
    ASSERT_TRUE(trades->setActSelection(second, db));
    qenGewerkRecord* trade = nullptr;
    ASSERT_EQ(acdbOpenObject(trade, second, AcDb::kForWrite), Acad::eOk);
    // Changed after the trade was made active: the query has to show the record's present state.
    // It is closed again before the lists are asked for.
    trade->setCatalogActive(L"Nur L", false);
    trade->close();
    const Lists lists = activeLists();
    EXPECT_EQ(*lists.catalogs, (List{L"Kat", L"Nur L"}));
    EXPECT_EQ(*lists.partsSets, (List{L"Satz"}));
    EXPECT_EQ(*lists.media, (List{L"VL", L"RL"}));
}

TEST_F(TradeQueriesTest, AProjectTradeOverridesRequestsAStandardTradeDoesNot)
{
    const AcDbObjectId l = addTrade(L"L");
    const AcDbObjectId x1 = addTrade(L"X1");
    struct Case {
        AcDbObjectId active;
        const wchar_t* requested;
        const wchar_t* answer;
    };
    // With the standard trade L active the request wins, whether it is H or X1. With the project
    // trade X1 active the answer stays X1, even for H.
    for (const Case& c : std::vector<Case>{{l, L"H", L"H"}, {l, L"X1", L"X1"}, {x1, L"H", L"X1"}, {x1, L"X1", L"X1"}}) {
        ASSERT_TRUE(trades->setActSelection(c.active, db));
        EXPECT_STREQ(trades->preferGewerk(c.requested), c.answer) << c.requested;
    }
    for (const wchar_t* key : {L"H", L"S", L"L", L"E", L"A", L"G", L"K"})
        EXPECT_TRUE(qenGewerkeManager::isStandardGewerk(key)) << key;
    // The check is case-sensitive, and an empty key is no standard trade.
    EXPECT_FALSE(qenGewerkeManager::isStandardGewerk(L"h"));
    EXPECT_FALSE(qenGewerkeManager::isStandardGewerk(L""));
}

TEST_F(TradeQueriesTest, TradeFileRoundTripsThroughTheTable)
{
    addTrade(L"H");
    const CString path(qentest::testPath("trades.txt").wstring().c_str());
    ASSERT_TRUE(trades->saveToFile(path, db));
    // Compares the bytes, CR LF included. In the lists a bar follows each entry, the last one too.
    EXPECT_EQ(qentest::readFile(qentest::testPath("trades.txt")),
              "Qentar Velmo Gewerke\r\nGEW:\r\n" + std::string("Unbenannt::H:Kat|:Satz|:VL|RL|\r\nENDE_GEW:\r\n"));
    // Removes the trade, so that finding it afterwards can only come from the file.
    ASSERT_TRUE(trades->removeRec(L"H", db));
    ASSERT_TRUE(trades->loadFromFile(path, db));
    qenGewerkRecord* trade = nullptr;
    ASSERT_EQ(acdbOpenObject(trade, trades->getAtDictkuerzel(L"H", db), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(trade->getDeActivatedMedia(), (List{L"VL", L"RL"}));
    trade->close();
}
