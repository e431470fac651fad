/*
 * Checks selection sets as seen through their ads_name handles: creating, adding, indexing,
 * testing membership, removing and freeing. A set is made by the first acedSSAdd, and its name is
 * then passed to each later call until acedSSFree makes it invalid.
 */
#include <acad/acedSelection.h>

#include "EdFixture.h"

namespace {

using SelectionSetTest = EdDocumentTest;

TEST_F(SelectionSetTest, AddLengthNameMembershipAndFree)
{
    ads_name a, b, c;
    ASSERT_EQ(acdbGetAdsName(a, addObject(1)), Acad::eOk);
    ASSERT_EQ(acdbGetAdsName(b, addObject(2)), Acad::eOk);
    ASSERT_EQ(acdbGetAdsName(c, addObject(3)), Acad::eOk);

    ads_name ss;
    // A null set name asks for a new set, here with one member.
    ASSERT_EQ(acedSSAdd(a, nullptr, ss), RTNORM);
    ads_name same;
    EXPECT_EQ(acedSSAdd(b, ss, same), RTNORM);
    // Adding to an existing set gives back the name of that set and makes no copy.
    EXPECT_TRUE(ads_name_equal(ss, same));
    EXPECT_EQ(acedSSAdd(a, ss, ss), RTNORM);  // already a member: kept once
    EXPECT_EQ(acedSSAdd(c, ss, ss), RTNORM);

    std::int32_t len = -1;
    ASSERT_EQ(acedSSLength(ss, &len), RTNORM);
    EXPECT_EQ(len, 3);
    ads_name member;
    // Members are numbered from 0 in the order added, so 1 is b; with three members, 3 is already
    // out of range.
    ASSERT_EQ(acedSSName(ss, 1, member), RTNORM);
    EXPECT_TRUE(ads_name_equal(member, b));
    EXPECT_EQ(acedSSName(ss, 3, member), RTERROR);
    EXPECT_EQ(acedSSName(ss, -1, member), RTERROR);
    AcDbObjectId id;
    ASSERT_EQ(acdbGetObjectId(id, member), Acad::eOk);
    EXPECT_EQ(valueOf(id), 2);

    EXPECT_EQ(acedSSMemb(c, ss), RTNORM);
    EXPECT_EQ(acedSSDel(b, ss), RTNORM);
    EXPECT_EQ(acedSSDel(b, ss), RTERROR);
    EXPECT_EQ(acedSSMemb(b, ss), RTERROR);
    ASSERT_EQ(acedSSLength(ss, &len), RTNORM);
    EXPECT_EQ(len, 2);
    // Removing b closes the gap, and c moves from index 2 to 1.
    ASSERT_EQ(acedSSName(ss, 1, member), RTNORM);
    EXPECT_TRUE(ads_name_equal(member, c));

    EXPECT_EQ(acedSSFree(ss), RTNORM);
    EXPECT_EQ(acedSSFree(ss), RTERROR);
    EXPECT_EQ(acedSSLength(ss, &len), RTERROR);
    EXPECT_EQ(acedSSAdd(a, ss, ss), RTERROR);
}

TEST_F(SelectionSetTest, EmptySetsAreDistinctAndBadNamesAreRefused)
{
    ads_name first, second;
    // With neither entity nor set given, the result is a new empty set.
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, first), RTNORM);
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, second), RTNORM);
    EXPECT_FALSE(ads_name_equal(first, second));
    std::int32_t len = -1;
    ASSERT_EQ(acedSSLength(first, &len), RTNORM);
    EXPECT_EQ(len, 0);

    ads_name nil;
    ads_name_clear(nil);
    EXPECT_TRUE(ads_name_nil(nil));
    EXPECT_EQ(acedSSAdd(second, first, first), RTERROR);  // a set is no entity
    EXPECT_EQ(acedSSLength(nil, &len), RTERROR);
    ads_name copy;
    ads_name_set(first, copy);
    EXPECT_TRUE(ads_name_equal(copy, first));
    EXPECT_EQ(acedSSFree(first), RTNORM);
    EXPECT_EQ(acedSSFree(second), RTNORM);
}

}  // namespace
