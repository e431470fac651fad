#pragma once
// A small filed object class for the database tests, and helpers.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObject.h>
#include <acad/AcDbXrecord.h>

#include <gtest/gtest.h>

#include <string>

// Fields of every filer kind the tests check.
class QenDbTestObject : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(QenDbTestObject);
  QenDbTestObject() = default;

  int value() const {
    assertReadEnabled();
    return m_value;
  }
  void setValue(int v) {
    assertWriteEnabled();
    m_value = v;
  }
  const std::wstring& text() const { return m_text; }
  void setText(const std::wstring& t) {
    assertWriteEnabled();
    m_text = t;
  }
  double real() const { return m_real; }
  void setReal(double r) {
    assertWriteEnabled();
    m_real = r;
  }
  AcGePoint3d point() const { return m_point; }
  void setPoint(const AcGePoint3d& p) {
    assertWriteEnabled();
    m_point = p;
  }
  AcDbObjectId reference() const { return m_reference; }
  void setReference(AcDbObjectId id) {
    assertWriteEnabled();
    m_reference = id;
  }

  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeInt32(3);  // version
    filer->writeInt32(m_value);
    filer->writeString(m_text);
    filer->writeDouble(m_real);
    filer->writePoint3d(m_point);
    filer->writeSoftPointerId(m_reference);
    return filer->filerStatus();
  }
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
    std::int32_t version = 0;
    filer->readInt32(&version);
    if (version > 3) return Acad::eMakeMeProxy;
    filer->readInt32(&m_value);
    filer->readString(m_text);
    filer->readDouble(&m_real);
    filer->readPoint3d(&m_point);
    AcDbSoftPointerId ref;
    filer->readSoftPointerId(&ref);
    m_reference = ref;
    return filer->filerStatus();
  }

private:
  std::int32_t m_value = 0;
  std::wstring m_text;
  double m_real = 0.0;
  AcGePoint3d m_point;
  AcDbObjectId m_reference;
};

// Registers the class (again, after a test removed it).
void registerTestClass();

// Adds obj under key to dict (open for write) and closes obj; answers its id.
AcDbObjectId addTo(AcDbDictionary* dict, const wchar_t* key, AcDbObject* obj);

// Adds a new test object with the value under key to the named-object dictionary.
AcDbObjectId addTestObject(AcDbDatabase& db, const wchar_t* key, int value);

// Value of the test object, -1 when it does not open.
int valueOf(AcDbObjectId id);

// A path below the test folder as text.
std::wstring testFile(const std::string& name);
