#pragma once
// Stand-ins for objects whose class is not registered when a drawing is read: they keep the
// class's names and the object's stream and write them back unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include <acad/AcDbEntity.h>

// The class a proxy stands for.
struct AcDbProxyClassInfo {
  std::wstring className;
  std::wstring dxfName;
  std::wstring appName;
  int proxyFlags = 0;
  bool isEntity = false;
};

class ACAD_API AcDbProxyObject : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbProxyObject);
  AcDbProxyObject();
  ~AcDbProxyObject() override;

  const AcDbProxyClassInfo& originalClass() const { return m_class; }
  const ACHAR* originalClassName() const { return m_class.className.c_str(); }
  const ACHAR* originalDxfName() const { return m_class.dxfName.c_str(); }
  int proxyFlags() const { return m_class.proxyFlags; }
  void setOriginalClass(const AcDbProxyClassInfo& info) { m_class = info; }

  // The base fields, then the stream of the original class as it was read.
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& map,
                                 bool isPrimary) const override;
  Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& map,
                                   bool isPrimary) const override;

private:
  AcDbProxyClassInfo m_class;
  std::vector<std::uint8_t> m_data;
};

class ACAD_API AcDbProxyEntity : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbProxyEntity);
  AcDbProxyEntity();
  ~AcDbProxyEntity() override;

  const AcDbProxyClassInfo& originalClass() const { return m_class; }
  const ACHAR* originalClassName() const { return m_class.className.c_str(); }
  const ACHAR* originalDxfName() const { return m_class.dxfName.c_str(); }
  int proxyFlags() const { return m_class.proxyFlags; }
  void setOriginalClass(const AcDbProxyClassInfo& info) { m_class = info; }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& map,
                                 bool isPrimary) const override;
  Acad::ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& map,
                                   bool isPrimary) const override;

private:
  AcDbProxyClassInfo m_class;
  std::vector<std::uint8_t> m_data;
};
