/*
 * Implements plot settings, layouts and the lookups that tie a layout to its block, its database
 * and the current viewport. The link is stored on the layout side as a block id, so finding the
 * layout of a space means searching the layout dictionary. Which layout is active is not stored
 * here: it follows from the database's tilemode, which selects model space or paper space. The
 * layout manager and the viewport functions build on these lookups and fall back to the working
 * database when given none.
 */
#include <acad/AcDbLayout.h>
#include <acad/AcDbLayoutManager.h>

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>

#include <cmath>
#include <memory>

#include "DbInternal.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbPlotSettings, AcDbObject, 0, 0, 0, PLOTSETTINGS, ObjectDBX)
ACRX_DXF_DEFINE_MEMBERS(AcDbLayout, AcDbPlotSettings, 0, 0, 0, LAYOUT, ObjectDBX)

namespace {

constexpr const wchar_t* kLayoutDictionary = L"ACAD_LAYOUT";

// The result can still be null when there is no working database, so callers have to check it.
AcDbDatabase* databaseOr(const AcDbDatabase* db) {
  return db != nullptr ? const_cast<AcDbDatabase*>(db) : acdbHostApplicationServices()->workingDatabase();
}

// Calls visit with each layout of the database, open for read, until it answers true; answers
// the id of that layout.
template <class Visit>
AcDbObjectId findLayout(AcDbDatabase* db, Visit visit) {
  AcDbDictionary* dict = nullptr;
  if (db == nullptr || db->getLayoutDictionary(dict, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  // The iterator is used after the dictionary is closed and is freed by the unique_ptr on every
  // return path.
  const std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
  dict->close();
  for (; it && !it->done(); it->next()) {
    AcDbLayout* layout = nullptr;
    // A layout that cannot be opened is skipped and the search goes on.
    if (acdbOpenObject(layout, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
    const bool found = visit(layout);
    // Closing happens here, so visit must not close the layout or keep pointers into it.
    layout->close();
    if (found) return it->objectId();
  }
  return AcDbObjectId::kNull;
}

AcDbObjectId spaceId(AcDbDatabase* db, const wchar_t* name) {
  AcDbBlockTable* table = nullptr;
  AcDbObjectId id;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return id;
  table->getAt(name, id);
  table->close();
  return id;
}

AcDbObjectId layoutOfSpace(AcDbDatabase* db, const AcDbObjectId& space) {
  // Without this check, a null space would match a layout that has no block assigned yet.
  if (space.isNull()) return AcDbObjectId::kNull;
  return findLayout(db, [&](AcDbLayout* layout) { return layout->getBlockTableRecordId() == space; });
}

}  // namespace

// ---- plot settings -------------------------------------------------------------------------

AcDbPlotSettings::AcDbPlotSettings() = default;
AcDbPlotSettings::~AcDbPlotSettings() = default;

Acad::ErrorStatus AcDbPlotSettings::getCustomPrintScale(double& numerator, double& denominator) const {
  assertReadEnabled();
  numerator = m_numerator;
  denominator = m_denominator;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPlotSettings::setCustomPrintScale(double numerator, double denominator) {
  // Writing the test as !(x > 0.0) also rejects NaN, for which each comparison is false; isfinite
  // then rejects infinity.
  if (!(numerator > 0.0) || !(denominator > 0.0) || !std::isfinite(numerator) || !std::isfinite(denominator))
    return Acad::eInvalidInput;
  assertWriteEnabled();
  m_numerator = numerator;
  m_denominator = denominator;
  return Acad::eOk;
}

AcDbPlotSettings::PlotPaperUnits AcDbPlotSettings::plotPaperUnits() const {
  assertReadEnabled();
  return m_units;
}

Acad::ErrorStatus AcDbPlotSettings::setPlotPaperUnits(PlotPaperUnits units) {
  // The range test relies on kInches and kPixels being the lowest and highest unit values.
  if (units < kInches || units > kPixels) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_units = units;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPlotSettings::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(m_numerator);
  filer->writeDouble(m_denominator);
  filer->writeInt16(static_cast<std::int16_t>(m_units));
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbPlotSettings::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  // Values are read into locals and checked first, so a failed read or a bad value leaves the
  // current scale and units untouched.
  double numerator = 1.0, denominator = 1.0;
  std::int16_t units = kMillimeters;
  filer->readDouble(&numerator);
  filer->readDouble(&denominator);
  filer->readInt16(&units);
  if (const Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk) return es;
  if (!(numerator > 0.0) || !(denominator > 0.0) || units < kInches || units > kPixels) {
    // The error is also put on the filer, so code that looks only at the filer's status sees it.
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  m_numerator = numerator;
  m_denominator = denominator;
  m_units = static_cast<PlotPaperUnits>(units);
  return Acad::eOk;
}

// ---- layouts -------------------------------------------------------------------------------

AcDbLayout::AcDbLayout() = default;
AcDbLayout::~AcDbLayout() = default;

Acad::ErrorStatus AcDbLayout::getLayoutName(const ACHAR*& name) const {
  assertReadEnabled();
  // The pointer refers to m_name itself, so it is valid only until the layout is renamed or
  // destroyed. Callers that need the text after close must copy it.
  name = m_name.c_str();
  return Acad::eOk;
}

// Changes only the stored name; the key under which the layout sits in the dictionary is not
// touched here.
Acad::ErrorStatus AcDbLayout::setLayoutName(const ACHAR* name) {
  if (name == nullptr || *name == L'\0') return Acad::eInvalidInput;
  assertWriteEnabled();
  m_name = name;
  return Acad::eOk;
}

int AcDbLayout::getTabOrder() const {
  assertReadEnabled();
  return m_tabOrder;
}

void AcDbLayout::setTabOrder(int order) {
  assertWriteEnabled();
  m_tabOrder = order;
}

AcDbObjectId AcDbLayout::getBlockTableRecordId() const {
  assertReadEnabled();
  return m_block;
}

Acad::ErrorStatus AcDbLayout::setBlockTableRecordId(const AcDbObjectId& id) {
  assertWriteEnabled();
  m_block = id;
  return Acad::eOk;
}

AcDbObjectId AcDbLayout::currentViewportId() const {
  assertReadEnabled();
  return m_currentViewport;
}

Acad::ErrorStatus AcDbLayout::setCurrentViewportId(const AcDbObjectId& id) {
  assertWriteEnabled();
  m_currentViewport = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLayout::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The plot settings come first, then name, tab order, block and viewport; dwgInFields has to
  // read them in this same order.
  if (const Acad::ErrorStatus es = AcDbPlotSettings::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(m_name);
  filer->writeInt32(m_tabOrder);
  filer->writeSoftPointerId(m_block);
  filer->writeSoftPointerId(m_currentViewport);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayout::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = AcDbPlotSettings::dwgInFields(filer); es != Acad::eOk) return es;
  std::wstring name;
  std::int32_t order = 0;
  AcDbSoftPointerId block, viewport;
  filer->readString(name);
  filer->readInt32(&order);
  filer->readSoftPointerId(&block);
  filer->readSoftPointerId(&viewport);
  if (const Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk) return es;
  // The layout's own fields are assigned only once all four reads have succeeded.
  m_name = std::move(name);
  m_tabOrder = order;
  m_block = block;
  m_currentViewport = viewport;
  return Acad::eOk;
}

// ---- the database's and the blocks' side ---------------------------------------------------

Acad::ErrorStatus AcDbDatabase::getLayoutDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) {
  dict = nullptr;
  // A null id covers both a database with no layout dictionary and a named objects dictionary that
  // could not be opened, so either gives eKeyNotFound.
  const AcDbObjectId id = layoutDictionaryId();
  if (id.isNull()) return Acad::eKeyNotFound;
  return acdbOpenObject(dict, id, mode);
}

AcDbObjectId AcDbDatabase::layoutDictionaryId() const {
  AcDbDictionary* nod = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(nod, namedObjectsDictionaryId(), AcDb::kForRead) != Acad::eOk) return id;
  // The id is reset explicitly, so a failed lookup returns null whatever getAt did to it.
  if (nod->getAt(kLayoutDictionary, id) != Acad::eOk) id = AcDbObjectId::kNull;
  nod->close();
  return id;
}

AcDbObjectId AcDbBlockTableRecord::getLayoutId() const {
  assertReadEnabled();
  // The block finds its layout by opening the database's layouts one after another until one
  // refers to it, so the cost grows with their number.
  return layoutOfSpace(database(), objectId());
}

// ---- the layout manager --------------------------------------------------------------------

AcDbLayoutManager* AcDbHostApplicationServices::layoutManager() const { return acdbLayoutManager(); }

AcDbLayoutManager* acdbLayoutManager() {
  static AcDbLayoutManager manager;
  return &manager;
}

Acad::ErrorStatus AcDbLayoutManager::getActiveLayoutName(std::wstring& name, bool allowModel,
                                                         const AcDbDatabase* db) const {
  AcDbDatabase* database = databaseOr(db);
  if (database == nullptr) return Acad::eNoDatabase;
  // With allowModel false, the paper space layout is named even while tilemode is on. With
  // allowModel true, tilemode decides.
  const AcDbObjectId space = spaceId(database, allowModel && database->tilemode() ? ACDB_MODEL_SPACE : ACDB_PAPER_SPACE);
  const AcDbObjectId layoutId = layoutOfSpace(database, space);
  AcDbLayout* layout = nullptr;
  if (layoutId.isNull() || acdbOpenObject(layout, layoutId, AcDb::kForRead) != Acad::eOk) return Acad::eKeyNotFound;
  const ACHAR* text = nullptr;
  layout->getLayoutName(text);
  // The text belongs to the layout, so it is copied into name before the close.
  name = text;
  layout->close();
  return Acad::eOk;
}

AcDbObjectId AcDbLayoutManager::getActiveLayoutBTRId(const AcDbDatabase* db) const {
  AcDbDatabase* database = databaseOr(db);
  if (database == nullptr) return AcDbObjectId::kNull;
  return spaceId(database, database->tilemode() ? ACDB_MODEL_SPACE : ACDB_PAPER_SPACE);
}

// The comparison ignores case, and a null name gives a null id.
AcDbObjectId AcDbLayoutManager::findLayoutNamed(const ACHAR* name, const AcDbDatabase* db) const {
  if (name == nullptr) return AcDbObjectId::kNull;
  return findLayout(databaseOr(db), [&](AcDbLayout* layout) {
    const ACHAR* text = nullptr;
    layout->getLayoutName(text);
    return compareNoCase(text, name) == 0;
  });
}

Acad::ErrorStatus AcDbLayoutManager::setCurrentLayout(const ACHAR* name, AcDbDatabase* db) {
  AcDbDatabase* database = databaseOr(db);
  if (database == nullptr) return Acad::eNoDatabase;
  const AcDbObjectId layoutId = findLayoutNamed(name, database);
  AcDbLayout* layout = nullptr;
  if (layoutId.isNull() || acdbOpenObject(layout, layoutId, AcDb::kForRead) != Acad::eOk) return Acad::eKeyNotFound;
  // Only the block id is needed from here on, so the layout is closed before the database is
  // changed.
  const AcDbObjectId space = layout->getBlockTableRecordId();
  layout->close();
  // Switching works by setting tilemode, which can only choose between the model space and paper
  // space blocks. A layout tied to another block gives eNotApplicable and changes nothing.
  if (space == spaceId(database, ACDB_MODEL_SPACE)) return database->setTilemode(true);
  if (space == spaceId(database, ACDB_PAPER_SPACE)) return database->setTilemode(false);
  return Acad::eNotApplicable;
}

AcDbObjectId acdbCurrentViewportId(const AcDbDatabase* db) {
  AcDbDatabase* database = databaseOr(db);
  // While tilemode is on, the answer is null, even if the paper space layout has a viewport
  // recorded.
  if (database == nullptr || database->tilemode()) return AcDbObjectId::kNull;
  AcDbLayout* layout = nullptr;
  const AcDbObjectId layoutId = layoutOfSpace(database, spaceId(database, ACDB_PAPER_SPACE));
  if (layoutId.isNull() || acdbOpenObject(layout, layoutId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  const AcDbObjectId viewport = layout->currentViewportId();
  layout->close();
  return viewport;
}

AcDbObjectId acedGetCurViewportObjectId() { return acdbCurrentViewportId(nullptr); }

Acad::ErrorStatus acedSetCurrentVPort(const AcDbViewport* viewport) {
  if (viewport == nullptr) return Acad::eNullObjectPointer;
  AcDbDatabase* db = viewport->database();
  if (db == nullptr) return Acad::eNotInDatabase;
  // The viewport's owner is taken as the space, so the viewport is recorded on the layout of the
  // block that holds it, in its own database rather than the working one.
  const AcDbObjectId layoutId = layoutOfSpace(db, viewport->ownerId());
  if (layoutId.isNull()) return Acad::eKeyNotFound;
  AcDbLayout* layout = nullptr;
  // The search above has already closed the layout it opened for read, so it can be reopened here
  // for write.
  if (const Acad::ErrorStatus es = acdbOpenObject(layout, layoutId, AcDb::kForWrite); es != Acad::eOk) return es;
  layout->setCurrentViewportId(viewport->objectId());
  layout->close();
  return Acad::eOk;
}
