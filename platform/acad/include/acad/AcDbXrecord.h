#pragma once
// A record of tagged values (a result-buffer chain) kept in a dictionary. Every group code kind
// is kept; the ids of the codes 330-369 are filed as soft/hard pointer and ownership ids.
#include <acad/AcDbObject.h>

struct RbChain;

class ACAD_API AcDbXrecord : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbXrecord);
  AcDbXrecord();
  ~AcDbXrecord() override;

  // A copy of the chain the caller releases with acutRelRb (null when the record is empty).
  Acad::ErrorStatus rbChain(resbuf** ppRb, AcDbDatabase* auxDb = nullptr) const;
  // Replaces the chain by a copy of pRb. eInvalidInput for an element of an unknown code.
  Acad::ErrorStatus setFromRbChain(const resbuf* pRb, AcDbDatabase* auxDb = nullptr);
  bool isXlateReferences() const;
  void setXlateReferences(bool translate);
  AcDb::DuplicateRecordCloning mergeStyle() const override;
  void setMergeStyle(AcDb::DuplicateRecordCloning style);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
  resbuf* m_chain = nullptr;  // packed in one allocation
  bool m_xlate = true;
  AcDb::DuplicateRecordCloning m_mergeStyle = AcDb::kDrcIgnore;
};
