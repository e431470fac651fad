// An entity's reactors hear of changes to the objects it owns (its attributes).
#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectReactor.h>

#include "EntTestSupport.h"

#include <string>
#include <vector>

using enttest::EntityTest;

namespace {

// Records, in order, the callbacks it overrides, so that a test can state exactly which events an
// edit caused. Both tests attach it to an object opened for write, close that object, clear the
// list, and then change another object through its own id. An attribute appended to a block
// reference reports to the reference's reactors, while a line in a block table record reports
// nothing to the record's. The reactor lives on the test's stack, so it is detached at the end of
// the test.
struct SubObjectReactor : AcDbObjectReactor {
  std::vector<std::string> events;
  const AcDbObject* lastOwner = nullptr;
  AcDbObjectId lastSub;
  void modified(const AcDbObject*) override { events.push_back("modified"); }
  void subObjModified(const AcDbObject* owner, const AcDbObject* sub) override {
    events.push_back("subObjModified");
    lastOwner = owner;
    lastSub = sub->objectId();
  }
  void objectClosed(const AcDbObjectId) override { events.push_back("closed"); }
  void writeClosed(const AcDbObjectId) override { events.push_back("writeClosed"); }
};

class SubObjectNotification : public EntityTest {};

}  // namespace

TEST_F(SubObjectNotification, AttributeChangeReachesTheBlockReferencesReactors) {
  const AcDbObjectId block = makeBlock(L"Schild", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, block);
  const AcDbObjectId refId = append(reference);
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, refId, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId attId;
  auto* added = new AcDbAttribute(AcGePoint3d::kOrigin, L"R1", L"NR");
  ASSERT_EQ(ref->appendAttribute(attId, added), Acad::eOk);
  added->close();
  SubObjectReactor reactor;
  ref->addReactor(&reactor);
  ref->close();
  // Closing the reference may itself be reported; dropping those events leaves just what the
  // attribute edit causes.
  reactor.events.clear();

  AcDbAttribute* attribute = nullptr;
  ASSERT_EQ(acdbOpenObject(attribute, attId, AcDb::kForWrite), Acad::eOk);
  attribute->setTextString(L"R2");
  attribute->close();
  // Comparing the whole list shows that the reference's own modified, closed and writeClosed
  // callbacks stay silent.
  EXPECT_EQ(reactor.events, std::vector<std::string>{"subObjModified"});
  EXPECT_EQ(reactor.lastSub, attId);
  ASSERT_NE(reactor.lastOwner, nullptr);
  EXPECT_EQ(reactor.lastOwner->objectId(), refId);

  // Opening the attribute for writing without a change tells nobody.
  reactor.events.clear();
  ASSERT_EQ(acdbOpenObject(attribute, attId, AcDb::kForWrite), Acad::eOk);
  attribute->close();
  EXPECT_TRUE(reactor.events.empty());

  ASSERT_EQ(acdbOpenObject(ref, refId, AcDb::kForWrite), Acad::eOk);
  // The drawing outlives this stack reactor, so the reference must forget its address first.
  ref->removeReactor(&reactor);
  ref->close();
}

TEST_F(SubObjectNotification, EntitiesOfABlockAreNoSubObjects) {
  const AcDbObjectId lineId = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  SubObjectReactor spaceReactor;
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite), Acad::eOk);
  space->addReactor(&spaceReactor);
  space->close();
  spaceReactor.events.clear();

  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForWrite), Acad::eOk);
  line->setEndPoint({2, 0, 0});
  line->close();
  // The line is owned by the space record, yet its edit is not passed up as a sub-object change.
  EXPECT_TRUE(spaceReactor.events.empty());

  ASSERT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite), Acad::eOk);
  space->removeReactor(&spaceReactor);
  space->close();
}
