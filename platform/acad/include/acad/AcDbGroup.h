#pragma once
// A named, ordered selection of entities, kept in the group dictionary ("ACAD_GROUP"). The group
// is a persistent reactor of each member.
#include <string>
#include <vector>

#include <acad/AcDbObject.h>

class ACAD_API AcDbGroup : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbGroup);
  AcDbGroup();
  explicit AcDbGroup(const ACHAR* description, bool selectable = true);
  ~AcDbGroup() override;

  // Appends the entity (opened for writing to take the group as its reactor). eDuplicateKey
  // when it is a member, eWrongDatabase, eNullObjectId, eNotOpenForWrite.
  Acad::ErrorStatus append(AcDbObjectId id);
  Acad::ErrorStatus append(const AcDbObjectIdArray& ids);
  Acad::ErrorStatus prepend(AcDbObjectId id);
  Acad::ErrorStatus insertAt(unsigned int index, AcDbObjectId id);
  Acad::ErrorStatus remove(AcDbObjectId id);
  Acad::ErrorStatus removeAt(unsigned int index);
  Acad::ErrorStatus clear();
  bool has(const AcDbObject* entity) const;
  bool has(AcDbObjectId id) const;
  unsigned int numEntities() const;
  // Members in order (erased members left out); answers their number.
  unsigned int allEntityIds(AcDbObjectIdArray& ids) const;
  Acad::ErrorStatus getIndex(AcDbObjectId id, unsigned int& index) const;

  const ACHAR* description() const;
  Acad::ErrorStatus setDescription(const ACHAR* description);
  bool isSelectable() const;
  Acad::ErrorStatus setSelectable(bool selectable);
  // The group's key in its dictionary; anonymous groups have "*A<n>" keys.
  Acad::ErrorStatus getName(std::wstring& name) const;
  Acad::ErrorStatus getName(ACHAR*& name) const;  // from std::malloc
  bool isAnonymous() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

  // A member that is erased drops out of numEntities and allEntityIds by itself.
  void erased(const AcDbObject* /*dbObj*/, bool /*erasing*/ = true) override {}

private:
  std::vector<AcDbObjectId> m_ids;
  std::wstring m_description;
  bool m_selectable = true;
};
