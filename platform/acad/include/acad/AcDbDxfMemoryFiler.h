#pragma once
// The host's DXF filer: a list of (group code, value) items in memory with push-back.
#include <string>
#include <vector>

#include <acad/AcDbDxfFiler.h>

class ACAD_API AcDbDxfMemoryFiler : public AcDbDxfFiler {
public:
  ACRX_DECLARE_MEMBERS(AcDbDxfMemoryFiler);

  explicit AcDbDxfMemoryFiler(AcDb::FilerType type = AcDb::kBagFiler, AcDbDatabase* db = nullptr);
  ~AcDbDxfMemoryFiler() override;
  AcDbDxfMemoryFiler(const AcDbDxfMemoryFiler&) = delete;
  AcDbDxfMemoryFiler& operator=(const AcDbDxfMemoryFiler&) = delete;

  AcDb::FilerType filerType() const override { return m_type; }
  Acad::ErrorStatus filerStatus() const override { return m_status; }
  void resetFilerStatus() override;
  AcDbDatabase* database() const override { return m_db; }

  Acad::ErrorStatus readItem(resbuf* item) override;
  Acad::ErrorStatus writeItem(const resbuf& item) override;
  Acad::ErrorStatus pushBackItem() override;
  bool atSubclassData(const ACHAR* subClassName) override;
  bool atEOF() override { return m_pos >= m_items.size(); }
  bool atEndOfObject() override;
  bool atExtendedData() override;
  using AcDbDxfFiler::setError;
  void setError(Acad::ErrorStatus status, const ACHAR* message) override;
  const ACHAR* errorMessage() const override { return m_message.c_str(); }

  // The items written, as a chain the caller releases with acutRelRb.
  resbuf* items() const;
  // Replaces the items by a copy of the chain and reads from its beginning.
  void setItems(const resbuf* chain);
  int itemCount() const { return static_cast<int>(m_items.size()); }
  // Reads from the beginning again.
  void rewind();

private:
  AcDb::FilerType m_type;
  AcDbDatabase* m_db;
  std::vector<resbuf*> m_items;  // each a single element owned by the filer
  std::size_t m_pos = 0;
  bool m_canPushBack = false;
  Acad::ErrorStatus m_status = Acad::eOk;
  std::wstring m_message;
};
