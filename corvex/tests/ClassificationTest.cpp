// Classification callbacks: asked in registration order, the first that answers true wins.
#include "corvex/framework/qenBauteilKlassifizierung.h"

#include <win/Module.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> asked;

bool declines(const AcDbEntity*, CString* trade, CString*, CString*, CString*, CString*, CString*, CString*)
{
    asked.emplace_back("declines");
    if (trade != nullptr)
        *trade = L"declined";
    return false;
}

bool answersTradeOnly(const AcDbEntity*, CString* trade, CString*, CString*, CString*, CString*, CString*,
                      CString*)
{
    asked.emplace_back("answersTradeOnly");
    if (trade != nullptr)
        *trade = L"Lueftung";
    return true;
}

bool answersAll(const AcDbEntity*, CString* trade, CString* partGroup, CString*, CString*, CString*,
                CString*, CString*)
{
    asked.emplace_back("answersAll");
    if (trade != nullptr)
        *trade = L"Heizung";
    if (partGroup != nullptr)
        *partGroup = L"Rohr";
    return true;
}

bool knowsNoTags(const CString&, const CString&, const CString&, const CString&, int&, int&, int&, int&)
{
    asked.emplace_back("knowsNoTags");
    return false;
}

bool knowsTags(const CString& trade, const CString&, const CString&, const CString&, int& partGroupKind,
               int& group, int& kind, int& subType)
{
    asked.emplace_back("knowsTags");
    if (trade != L"Lueftung")
        return false;
    partGroupKind = 7;
    group = 8;
    kind = 9;
    subType = 10;
    return true;
}

class Classification : public ::testing::Test {
protected:
    void SetUp() override { asked.clear(); }
    void TearDown() override { qenBauteilKlassifizierung::removeAllTypeFunctions(); }

    CString trade = L"keep", partGroup = L"keep", partType = L"keep", subType = L"keep";
    CString ifcEntity = L"keep", ifcType = L"keep", ifcPredefinedType = L"keep";
    int codes[4] = {-1, -1, -1, -1};

    bool fromEnt()
    {
        return qenBauteilKlassifizierung::getTypeInfoFromEnt(nullptr, &trade, &partGroup, &partType, &subType,
                                                             &ifcEntity, &ifcType, &ifcPredefinedType);
    }
    bool fromTags(const wchar_t* tradeTag)
    {
        return qenBauteilKlassifizierung::getTypeInfoFromTags(tradeTag, L"Gruppe", L"Art", L"", codes[0],
                                                              codes[1], codes[2], codes[3]);
    }
};

}  // namespace

TEST_F(Classification, WithoutCallbacksNothingIsAnswered)
{
    EXPECT_FALSE(fromEnt());
    EXPECT_FALSE(fromTags(L"Lueftung"));
    EXPECT_EQ(trade, CString(L"keep"));
}

TEST_F(Classification, TheFirstCallbackThatAnswersWinsAndUntouchedOutputsStay)
{
    qenBauteilKlassifizierung::addTypeFunctions(declines, knowsNoTags);
    qenBauteilKlassifizierung::addTypeFunctions(answersTradeOnly, knowsTags);
    qenBauteilKlassifizierung::addTypeFunctions(answersAll, nullptr);

    EXPECT_TRUE(fromEnt());
    EXPECT_EQ(asked, (std::vector<std::string>{"declines", "answersTradeOnly"}));
    EXPECT_EQ(trade, CString(L"Lueftung"));
    for (const CString* untouched : {&partGroup, &partType, &subType, &ifcEntity, &ifcType, &ifcPredefinedType})
        EXPECT_EQ(*untouched, CString(L"keep"));

    asked.clear();
    EXPECT_TRUE(fromTags(L"Lueftung"));
    EXPECT_EQ(asked, (std::vector<std::string>{"knowsNoTags", "knowsTags"}));
    EXPECT_EQ((std::vector<int>(std::begin(codes), std::end(codes))), (std::vector<int>{7, 8, 9, 10}));
}

TEST_F(Classification, WhenNoneAnswersTheOutputsHoldWhatTheCallbacksWrote)
{
    qenBauteilKlassifizierung::addTypeFunctions(declines, knowsNoTags);
    EXPECT_FALSE(fromEnt());
    EXPECT_EQ(trade, CString(L"declined"));
    EXPECT_FALSE(fromTags(L"Sanitaer"));
}

TEST_F(Classification, NullOutputsAreAccepted)
{
    qenBauteilKlassifizierung::addTypeFunctions(answersAll, nullptr);
    EXPECT_TRUE(qenBauteilKlassifizierung::getTypeInfoFromEnt(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr));
}

TEST_F(Classification, RemovingAllOrOneModulesCallbacksEmptiesTheLists)
{
    qenBauteilKlassifizierung::addTypeFunctions(answersAll, knowsTags);
    qenBauteilKlassifizierung::removeTypeFunctionsOf(GetModuleHandleW(L"Corvex_2k25x64.dbx"));
    EXPECT_TRUE(fromEnt()) << "the callbacks are the test program's, not Corvex's";

    qenBauteilKlassifizierung::removeTypeFunctionsOf(qenwin::moduleFromAddress(reinterpret_cast<const void*>(&answersAll)));
    EXPECT_FALSE(fromEnt());
    EXPECT_FALSE(fromTags(L"Lueftung"));

    qenBauteilKlassifizierung::addTypeFunctions(answersAll, knowsTags);
    qenBauteilKlassifizierung::removeAllTypeFunctions();
    EXPECT_FALSE(fromEnt());
    EXPECT_FALSE(fromTags(L"Lueftung"));
}
