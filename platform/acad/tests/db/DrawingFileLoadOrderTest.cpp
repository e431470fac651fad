#include <acad/AcDbObjectPointer.h>

#include "DbTestSupport.h"

namespace {

// Looks, while it is read from a file, at its own owner and at the owner of the object it
// refers to (as entities do that derive ids from owners and check what they refer to).
class QenDbLookingObject : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(QenDbLookingObject);

  AcDbObjectId target;
  AcDbObjectId ownSeenOwner, targetSeenOwner;
  Acad::ErrorStatus targetOpen = Acad::eOk;

  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeHardPointerId(target);
    return filer->filerStatus();
  }
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
    AcDbHardPointerId id;
    filer->readHardPointerId(&id);
    target = id;
    if (filer->filerType() == AcDb::kFileFiler) {
      ownSeenOwner = ownerId();
      AcDbObject* obj = nullptr;
      targetOpen = acdbOpenAcDbObject(obj, target, AcDb::kForRead);
      if (targetOpen == Acad::eOk) {
        targetSeenOwner = obj->ownerId();
        obj->close();
      }
    }
    return filer->filerStatus();
  }
};

ACRX_DXF_DEFINE_MEMBERS(QenDbLookingObject, AcDbObject, 0, 0, 0, QENDBLOOKINGOBJECT, QenDbTests)

const bool registered = (QenDbLookingObject::rxInit(), acrxBuildClassHierarchy(), true);

}  // namespace

// Objects are read in handle order; one read earlier than what it refers to still finds that
// object, with its owner, and knows its own owner.
TEST(DrawingFileTest, ObjectReadFromFileSeesOwnersAndLaterObjects) {
  const std::wstring path = testFile("order.dwg");
  AcDbObjectId lookerDictId, targetDictId;
  {
    AcDbDatabase db(true, false);
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* lookers = new AcDbDictionary();
    nod->setAt(L"LOOKERS", lookers, lookerDictId);
    auto* looker = new QenDbLookingObject();
    const AcDbObjectId lookerId = addTo(lookers, L"looker", looker);
    lookers->close();
    auto* targets = new AcDbDictionary();
    nod->setAt(L"TARGETS", targets, targetDictId);
    nod->close();
    const AcDbObjectId targetId = addTo(targets, L"target", new QenDbTestObject());
    targets->close();
    ASSERT_LT(lookerId.handle(), targetId.handle());
    AcDbObjectPointer<QenDbLookingObject> obj(lookerId, AcDb::kForWrite);
    ASSERT_EQ(obj.openStatus(), Acad::eOk);
    obj->target = targetId;
    obj.close();
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  AcDbObjectId lookersId, targetsId;
  ASSERT_EQ(nod->getAt(L"LOOKERS", lookersId), Acad::eOk);
  ASSERT_EQ(nod->getAt(L"TARGETS", targetsId), Acad::eOk);
  nod->close();
  AcDbDictionary* lookers = nullptr;
  ASSERT_EQ(acdbOpenObject(lookers, lookersId, AcDb::kForRead), Acad::eOk);
  AcDbObject* entry = nullptr;
  ASSERT_EQ(lookers->getAt(L"looker", entry, AcDb::kForRead), Acad::eOk);
  lookers->close();
  auto* looker = QenDbLookingObject::cast(entry);
  ASSERT_NE(looker, nullptr);
  EXPECT_EQ(looker->ownSeenOwner, lookersId);
  EXPECT_EQ(looker->targetOpen, Acad::eOk);
  EXPECT_EQ(looker->targetSeenOwner, targetsId);
  looker->close();
  // The target was read once, and is the same object as its dictionary's entry.
  AcDbDictionary* targets = nullptr;
  ASSERT_EQ(acdbOpenObject(targets, targetsId, AcDb::kForRead), Acad::eOk);
  AcDbObjectId targetId;
  ASSERT_EQ(targets->getAt(L"target", targetId), Acad::eOk);
  targets->close();
  EXPECT_EQ(targetId, looker->target);
  EXPECT_EQ(valueOf(targetId), 0);
}
