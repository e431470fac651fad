#pragma once
// A dictionary: objects under text keys. Keys compare ignoring case, iteration runs in key order
// ignoring case, and erased elements are no longer found or iterated (they come back when they
// are unerased). The dictionary owns its elements, hard or soft.
#include <memory>
#include <string>
#include <string_view>

#include <acad/AcDbObject.h>

class AcDbDictionary;
class DictionaryEntries;

class ACAD_API AcDbDictionaryIterator {
public:
  ~AcDbDictionaryIterator();
  const ACHAR* name() const;
  AcDbObjectId objectId() const;
  Acad::ErrorStatus getObject(AcDbObject*& obj, AcDb::OpenMode mode = AcDb::kForRead);
  bool done() const;
  bool next();
  // Moves to the entry of this id; false (position unchanged) when it is not in the dictionary.
  bool setPosition(AcDbObjectId id);

private:
  friend class AcDbDictionary;
class DictionaryEntries;
  struct Snapshot;
  explicit AcDbDictionaryIterator(std::unique_ptr<Snapshot> entries);
  void skipErased();
  std::unique_ptr<Snapshot> m_entries;
  std::size_t m_pos = 0;
};

class ACAD_API AcDbDictionary : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbDictionary);
  AcDbDictionary();
  ~AcDbDictionary() override;

  // eKeyNotFound when there is no live entry of the key.
  Acad::ErrorStatus getAt(const ACHAR* key, AcDbObject*& entry, AcDb::OpenMode mode) const;
  Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& entryId) const;
  // The key of the element; eKeyNotFound when it is not an element.
  Acad::ErrorStatus nameAt(AcDbObjectId objId, ACHAR*& name) const;  // name from std::malloc
  Acad::ErrorStatus nameAt(AcDbObjectId objId, std::wstring& name) const;
  bool has(const ACHAR* key) const;
  bool has(AcDbObjectId objId) const;
  int numEntries() const;

  // Adds newValue under key (an object outside any database is added to the dictionary's). An
  // existing live entry of the key is replaced: the old object is erased when the dictionary owns
  // its elements hard, and only released (its owner unset) otherwise. The key "*" (or "*A")
  // makes an anonymous key "*A<n>". eInvalidKey for an empty key or one with characters that keys
  // do not take, eWrongDatabase for an object of another database, eNotOpenForWrite.
  Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* newValue, AcDbObjectId& retObjId);
  // Removes the entry; the object stays in the database, without owner.
  Acad::ErrorStatus remove(const ACHAR* key);
  Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& returnId);
  Acad::ErrorStatus remove(AcDbObjectId objId);
  // Renames an entry: eKeyNotFound, eDuplicateKey.
  bool setName(const ACHAR* oldName, const ACHAR* newName);

  AcDbDictionaryIterator* newIterator() const;

  bool isTreatElementsAsHard() const;
  void setTreatElementsAsHard(bool doIt);
  AcDb::DuplicateRecordCloning mergeStyle() const override;
  void setMergeStyle(AcDb::DuplicateRecordCloning style);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  // Erasing the dictionary erases the elements it owns.
  Acad::ErrorStatus subErase(bool erasing) override;

private:
  friend struct AcDbInternals;

  std::unique_ptr<DictionaryEntries> m_entries;
  bool m_hard = false;
  AcDb::DuplicateRecordCloning m_mergeStyle = AcDb::kDrcIgnore;
  int m_anonymous = 0;

  // Cancel and undo keep a dictionary's fields without its entries, and each entry as it was
  // before its first change, so that a change costs the same in a dictionary of any size.
  Acad::ErrorStatus dwgOutHead(AcDbDwgFiler* filer) const;
  Acad::ErrorStatus dwgInHead(AcDbDwgFiler* filer);
  void entryWillChange(std::wstring_view key);
  void entriesWillBeReplaced(const DictionaryEntries& replacement);
};
