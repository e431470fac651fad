// Groups of the working drawing.
#include "ContentFixture.h"

#include "halvik/qenGroupUtil.h"

#include <acad/AcDbGroup.h>
#include <acad/AcDbObjectPointer.h>

using contenttest::ContentTest;

TEST_F(ContentTest, CreateGroupNamedAnonymousOrNot) {
  AcDbObjectIdArray none;
  AcDbObjectId group;
  // Without members no group is made: the call returns 0 and the id stays null.
  EXPECT_EQ(CreateGroup(none, L"G", group), 0);
  EXPECT_TRUE(group.isNull());

  AcDbObjectIdArray ids;
  ids.append(addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  // A null name asks for an anonymous group.
  EXPECT_EQ(CreateGroup(ids, nullptr, group), 1);
  AcDbObjectPointer<AcDbGroup> anonymous(group, AcDb::kForRead);
  ASSERT_EQ(anonymous.openStatus(), Acad::eOk);
  EXPECT_TRUE(anonymous->isAnonymous());
  EXPECT_EQ(anonymous->numEntities(), 1u);

  // This overload returns the id directly. The line is already in the anonymous group, and an
  // entity may belong to several groups.
  const AcDbObjectId named = CreateGroup(ids, L"Strang");
  AcDbObjectPointer<AcDbGroup> g(named, AcDb::kForRead);
  ASSERT_EQ(g.openStatus(), Acad::eOk);
  std::wstring name;
  g->getName(name);
  EXPECT_EQ(name, L"Strang");
}

TEST_F(ContentTest, GroupMembersByClassAndTheEntitysGroup) {
  const AcDbObjectId l1 = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  const AcDbObjectId l2 = addLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0));
  const AcDbObjectId c = addCircle(AcGePoint3d(5, 0, 0), 1);
  AcDbObjectIdArray ids;
  ids.append(l1);
  ids.append(c);
  const AcDbObjectId first = CreateGroup(ids, L"Erste");
  // The line is added after creation, so the group now holds two lines and a circle.
  ASSERT_EQ(AppendToGroup(first, l2), 1);
  EXPECT_EQ(AppendToGroup(first, l2), 0);  // already a member

  AcDbObjectIdArray lines;
  EXPECT_EQ(GetGroupObjects(first, AcDbLine::desc(), lines), 1);
  EXPECT_EQ(lines.length(), 2);
  // Results are appended to what the array already holds, so the same two lines make 4. The return
  // value only says whether something was found; it is not the count.
  EXPECT_EQ(GetGroupObjects(first, AcDbLine::desc(), lines), 1);
  EXPECT_EQ(lines.length(), 4);
  AcDbObjectIdArray points;
  EXPECT_EQ(GetGroupObjects(first, AcDbPoint::desc(), points), 0);

  AcDbObjectIdArray justC;
  justC.append(c);
  const AcDbObjectId second = CreateGroup(justC, L"Zweite");
  AcDbObjectId found;
  // The circle is in both groups, and the one it joined first is returned.
  EXPECT_EQ(GetFirstGroupOfEntity(c, found), 1);
  EXPECT_EQ(found, first);
  {
    AcDbObjectPointer<AcDbEntity> circle(c, AcDb::kForRead);
    // Takes an entity that is already open instead of an id, and gives the same group.
    EXPECT_EQ(GetGroupId(circle.object()), first);
  }
  const AcDbObjectId loose = addLine(AcGePoint3d(0, 9, 0), AcGePoint3d(1, 9, 0));
  EXPECT_EQ(GetFirstGroupOfEntity(loose, found), 0);
  EXPECT_FALSE(second.isNull());
}

TEST_F(ContentTest, EraseGroupErasesMembersAndKeepsTheGroup) {
  AcDbObjectIdArray ids;
  ids.append(addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  ids.append(addLine(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)));
  ids.append(addCircle(AcGePoint3d(5, 0, 0), 1));
  const AcDbObjectId group = CreateGroup(ids, L"Weg");
  EraseGroup(group);
  for (const AcDbObjectId& id : ids) EXPECT_TRUE(id.isErased());
  // Opening an erased object this way would fail, so eOk shows that the group itself is still
  // alive.
  AcDbObjectPointer<AcDbGroup> g(group, AcDb::kForRead);
  EXPECT_EQ(g.openStatus(), Acad::eOk);
}
