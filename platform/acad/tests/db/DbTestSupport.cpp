/*
 * Defines the test object's class data and the helpers that create, store and read such objects.
 * Linking this code in registers the class before any test runs. The helpers leave what they store
 * closed, so a test can open it again in the mode it needs.
 */
#include "DbTestSupport.h"

#include <qentest/TestEnv.h>

ACRX_DXF_DEFINE_MEMBERS(QenDbTestObject, AcDbObject, 0, 0, 0, QENDBTESTOBJECT, QenDbTests)

namespace {
// The comma expression turns a void call into an initial value, so it runs at static
// initialisation.
const bool registered = (registerTestClass(), true);
}

void registerTestClass() {
  QenDbTestObject::rxInit();
  acrxBuildClassHierarchy();
}

AcDbObjectId addTo(AcDbDictionary* dict, const wchar_t* key, AcDbObject* obj) {
  AcDbObjectId id;
  // EXPECT is used because gtest's ASSERT cannot leave a function that returns a value.
  EXPECT_EQ(dict->setAt(key, obj, id), Acad::eOk);
  obj->close();
  return id;
}

AcDbObjectId addTestObject(AcDbDatabase& db, const wchar_t* key, int value) {
  AcDbDictionary* nod = nullptr;
  EXPECT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* obj = new QenDbTestObject();
  obj->setValue(value);
  const AcDbObjectId id = addTo(nod, key, obj);
  nod->close();
  return id;
}

int valueOf(AcDbObjectId id) {
  QenDbTestObject* obj = nullptr;
  if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) return -1;
  const int v = obj->value();
  obj->close();
  return v;
}

std::wstring testFile(const std::string& name) { return qentest::testPath(name).wstring(); }
