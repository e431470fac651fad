/*
 * Implements the drawing database: it builds the default drawing, hands out ids for new objects,
 * opens the root tables and dictionaries, and keeps the header values and the undo groups. The
 * state lives in AcDbDatabaseImpl, where objects are reached through stubs that ids point to. An
 * object enters through addAcDbObject, which leaves it open for writing until someone closes it.
 * Root tables are found by stored id, while named records and the sub-dictionaries are looked up
 * by name at each call. Header setters check the value, announce the change and only then store
 * it, so that undoLastGroup can put the old header back.
 */
#include <acad/AcDbDatabase.h>

#include <acad/AcDbChangeStamp.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLayout.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbTableStyle.h>
#include <acad/AcTransactionManager.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <random>
#include <string_view>

#include "DbInternal.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDatabase, AcRxObject)

using I = AcDbInternals;

namespace {

// Adds a named record to a table the caller holds open for writing. The table takes over the
// record only on success, so a refused one is deleted and a null id answered. The record is closed
// again; callers that want to set more on it reopen it by id.
template <class Table, class Record>
AcDbObjectId addRecord(Table* table, const wchar_t* name) {
  auto* record = new Record();
  record->setName(name);
  AcDbObjectId id;
  if (table->add(id, record) != Acad::eOk) {
    delete record;
    return {};
  }
  record->close();
  return id;
}

// Leaves the new table open for writing so that the caller can fill it; the caller must close it
// before anything opens it by id.
template <class Table>
AcDbObjectId addTable(AcDbDatabase* db, Table*& table) {
  table = new Table();
  AcDbObjectId id;
  db->addAcDbObject(id, table);
  return id;
}

// The owner must be open for writing. The new dictionary comes back closed, and a null id tells
// that the owner refused it.
AcDbObjectId addDictionary(AcDbDictionary* owner, const wchar_t* key) {
  auto* dict = new AcDbDictionary();
  AcDbObjectId id;
  if (owner->setAt(key, dict, id) != Acad::eOk) {
    delete dict;
    return {};
  }
  dict->close();
  return id;
}

// The id starts out null and stays so when the dictionary cannot be opened, which includes a
// dictionary that is open for writing at that moment.
AcDbObjectId lookup(AcDbObjectId dictId, const wchar_t* key) {
  AcDbDictionary* dict = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(dict, dictId, AcDb::kForRead) == Acad::eOk) {
    dict->getAt(key, id);
    dict->close();
  }
  return id;
}

// Does for symbol tables what lookup does for dictionaries: a table that cannot be opened gives a
// null id, not an error.
template <class Table>
AcDbObjectId recordOf(AcDbObjectId tableId, const wchar_t* name) {
  Table* table = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(table, tableId, AcDb::kForRead) == Acad::eOk) {
    table->getAt(name, id);
    table->close();
  }
  return id;
}

// "ACAD_TABLESTYLE" with the style "Standard", its texts in that text style.
void addStandardTableStyle(AcDbDatabase* db, AcDbObjectId textStyleId) {
  AcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk) return;
  // If the entry is refused the id is null, the open below fails and the function leaves without a
  // style.
  const AcDbObjectId dictId = addDictionary(nod, L"ACAD_TABLESTYLE");
  nod->close();
  AcDbDictionary* styles = nullptr;
  if (acdbOpenObject(styles, dictId, AcDb::kForWrite) != Acad::eOk) return;
  auto* style = new AcDbTableStyle();
  style->setName(L"Standard");
  style->setTextStyle(textStyleId);
  AcDbObjectId styleId;
  if (styles->setAt(L"Standard", style, styleId) == Acad::eOk)
    style->close();
  else
    delete style;
  styles->close();
}

// Clears the pointer before opening, so that a caller who ignores the status finds null and not a
// stale address.
template <class T>
Acad::ErrorStatus openRoot(T*& obj, AcDbObjectId id, AcDb::OpenMode mode) {
  obj = nullptr;
  return acdbOpenObject(obj, id, mode);
}

// "ACAD_LAYOUT" with "Model" for the model space and "Layout1" for the paper space.
void addLayouts(AcDbDatabase* db) {
  AcDbDictionary* nod = nullptr;
  if (acdbOpenObject(nod, db->namedObjectsDictionaryId(), AcDb::kForWrite) != Acad::eOk) return;
  auto* layouts = new AcDbDictionary();
  AcDbObjectId layoutsId;
  nod->setAt(L"ACAD_LAYOUT", layouts, layoutsId);
  nod->close();
  // Tab order follows the list: "Model" gets 0 and "Layout1" gets 1.
  int order = 0;
  for (const auto& [name, space] : {std::pair{L"Model", ACDB_MODEL_SPACE}, std::pair{L"Layout1", ACDB_PAPER_SPACE}}) {
    auto* layout = new AcDbLayout();
    layout->setLayoutName(name);
    layout->setTabOrder(order++);
    // Finds the space through the block table, which must therefore exist and no longer be open
    // for writing.
    layout->setBlockTableRecordId(recordOf<AcDbBlockTable>(db->blockTableId(), space));
    AcDbObjectId id;
    layouts->setAt(name, layout, id);
    layout->close();
  }
  layouts->close();
}

}  // namespace

// Without buildDefaultDrawing no table, dictionary or record is added. Otherwise the steps follow
// their dependencies: linetypes before the layer that uses one, the text style before the table
// style, the block table before the layouts, and the header last, since it refers to all of them.
AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool) : m_impl(std::make_unique<AcDbDatabaseImpl>(this)) {
  if (!buildDefaultDrawing) return;
  AcDbDatabaseImpl& d = *m_impl;
  // Recording is off during the build, so that the default content cannot be undone; the earlier
  // setting is put back at the end.
  const bool disabled = d.undoDisabled;
  d.undoDisabled = true;

  AcDbBlockTable* blocks;
  d.blockTable = addTable(this, blocks);
  addRecord<AcDbBlockTable, AcDbBlockTableRecord>(blocks, ACDB_MODEL_SPACE);
  addRecord<AcDbBlockTable, AcDbBlockTableRecord>(blocks, ACDB_PAPER_SPACE);
  blocks->close();

  AcDbLinetypeTable* linetypes;
  d.linetypeTable = addTable(this, linetypes);
  addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(linetypes, L"ByBlock");
  const AcDbObjectId byLayer = addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(linetypes, L"ByLayer");
  const AcDbObjectId continuous = addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(linetypes, L"Continuous");
  linetypes->close();
  // addRecord closed the record, so it is opened again by id to set the comment.
  if (AcDbLinetypeTableRecord* rec = nullptr; acdbOpenObject(rec, continuous, AcDb::kForWrite) == Acad::eOk) {
    rec->setComments(L"Solid line");
    rec->close();
  }

  AcDbLayerTable* layers;
  d.layerTable = addTable(this, layers);
  auto* zero = new AcDbLayerTableRecord();
  zero->setName(L"0");
  AcCmColor white;
  white.setColorIndex(7);
  zero->setColor(white);
  zero->setLinetypeObjectId(continuous);
  AcDbObjectId zeroId;
  layers->add(zeroId, zero);
  zero->close();
  layers->close();

  AcDbTextStyleTable* styles;
  d.textStyleTable = addTable(this, styles);
  const AcDbObjectId standardStyle = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(styles, L"Standard");
  styles->close();
  if (AcDbTextStyleTableRecord* rec = nullptr; acdbOpenObject(rec, standardStyle, AcDb::kForWrite) == Acad::eOk) {
    rec->setFileName(L"txt");
    rec->setTextSize(0.0);
    rec->close();
  }

  // The view and UCS tables start without records; they are still created so that their getters
  // have something to open.
  AcDbViewTable* views;
  d.viewTable = addTable(this, views);
  views->close();
  AcDbUCSTable* ucss;
  d.ucsTable = addTable(this, ucss);
  ucss->close();
  AcDbViewportTable* viewports;
  d.viewportTable = addTable(this, viewports);
  addRecord<AcDbViewportTable, AcDbViewportTableRecord>(viewports, L"*Active");
  viewports->close();
  AcDbRegAppTable* regapps;
  d.regAppTable = addTable(this, regapps);
  addRecord<AcDbRegAppTable, AcDbRegAppTableRecord>(regapps, L"ACAD");
  regapps->close();
  AcDbDimStyleTable* dimstyles;
  d.dimStyleTable = addTable(this, dimstyles);
  const AcDbObjectId standardDim = addRecord<AcDbDimStyleTable, AcDbDimStyleTableRecord>(dimstyles, L"Standard");
  dimstyles->close();

  AcDbDictionary* nod;
  d.nod = addTable(this, nod);
  nod->setTreatElementsAsHard(true);
  addDictionary(nod, L"ACAD_GROUP");
  // Built here and not with addDictionary, which would close it: it has to stay open for the three
  // materials below.
  auto* materials = new AcDbDictionary();
  AcDbObjectId materialsId;
  nod->setAt(L"ACAD_MATERIAL", materials, materialsId);
  // Must be closed at this point, because addStandardTableStyle and addLayouts open this
  // dictionary for writing themselves.
  nod->close();
  AcDbObjectId byLayerMaterial;
  for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Global"}) {
    auto* material = new AcDbMaterial();
    material->setName(name);
    AcDbObjectId id;
    materials->setAt(name, material, id);
    material->close();
    // Only this id is kept, since the header names it as the current material.
    if (std::wstring(name) == L"ByLayer") byLayerMaterial = id;
  }
  materials->close();
  addStandardTableStyle(this, standardStyle);
  addLayouts(this);

  // The fields are assigned directly, without the checks and the change notice of the setters; the
  // ids were made just above.
  d.header.clayer = zeroId;
  d.header.celtype = byLayer;
  d.header.textstyle = standardStyle;
  d.header.dimstyle = standardDim;
  d.header.cmaterial = byLayerMaterial;
  d.undoDisabled = disabled;
  // Adding the default objects has set the modified flag; a fresh drawing must start out
  // unmodified.
  d.dbmod = 0;
}

AcDbDatabase::~AcDbDatabase() {
  // Runs while the implementation still exists, since m_impl is only destroyed after this body.
  // The working database is cleared next, so that the host services do not keep a pointer to a
  // destroyed database.
  m_impl->sayGoodbye();
  if (acdbHostApplicationServices()->workingDatabase() == this) acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  forgetDatabaseFiles(this);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObject* obj) {
  AcDbObjectId id;
  return addAcDbObject(id, obj);
}

// On success the object has an id and is open for writing with one opener; the caller must close
// it and no longer delete it. On failure nothing has changed and the object still belongs to the
// caller.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& objId, AcDbObject* obj) {
  if (!obj) return Acad::eNullObjectPointer;
  // An object that has a stub already belongs to a database; a second stub would give it two
  // identities.
  if (I::stub(obj)) return Acad::eAlreadyInDb;
  // The new object gets the current handle seed as its handle.
  AcDbStub* stub = m_impl->newStub(m_impl->handseed);
  I::attach(obj, stub);
  I::setMode(obj, OpenState::kWrite);
  I::readers(obj) = 1;
  I::setFlag(obj, kFlagNew, true);
  m_impl->recordNew(stub);
  // Sets only the lowest bit, so other bits placed there by acdbSetDbmod survive.
  m_impl->dbmod |= 1;
  m_impl->changed();
  objId = AcDbObjectId(stub);
  return Acad::eOk;
}

// With createIfNotFound an unknown handle gets a stub with no object attached. The id is then
// valid to store but leads to no object yet, so checkId, for one, refuses it.
Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& retId, bool createIfNotFound, const AcDbHandle& handle,
                                                std::uint32_t) {
  retId.setNull();
  if (handle.isNull()) return Acad::eNullHandle;
  AcDbStub* stub = m_impl->findStub(handle);
  if (!stub) {
    if (!createIfNotFound) return Acad::eUnknownHandle;
    stub = m_impl->newStub(handle);
  }
  retId = AcDbObjectId(stub);
  return Acad::eOk;
}

std::int64_t AcDbDatabase::approxNumObjects() const { return m_impl->objectCount; }
AcDbHandle AcDbDatabase::handseed() const { return m_impl->handseed; }

// The table openers share openRoot: on failure the pointer is null and the status tells why. Each
// successful open must be matched by a close.
Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->blockTable, m); }
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->layerTable, m); }
Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->linetypeTable, m); }
Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->textStyleTable, m); }
Acad::ErrorStatus AcDbDatabase::getViewTable(AcDbViewTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->viewTable, m); }
Acad::ErrorStatus AcDbDatabase::getUCSTable(AcDbUCSTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->ucsTable, m); }
Acad::ErrorStatus AcDbDatabase::getViewportTable(AcDbViewportTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->viewportTable, m); }
Acad::ErrorStatus AcDbDatabase::getRegAppTable(AcDbRegAppTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->regAppTable, m); }
Acad::ErrorStatus AcDbDatabase::getDimStyleTable(AcDbDimStyleTable*& t, AcDb::OpenMode m) { return openRoot(t, m_impl->dimStyleTable, m); }
// The id getters open nothing, so they work even while the table itself is open for writing.
AcDbObjectId AcDbDatabase::blockTableId() const { return m_impl->blockTable; }
AcDbObjectId AcDbDatabase::layerTableId() const { return m_impl->layerTable; }
AcDbObjectId AcDbDatabase::linetypeTableId() const { return m_impl->linetypeTable; }
AcDbObjectId AcDbDatabase::textStyleTableId() const { return m_impl->textStyleTable; }
AcDbObjectId AcDbDatabase::viewTableId() const { return m_impl->viewTable; }
AcDbObjectId AcDbDatabase::UCSTableId() const { return m_impl->ucsTable; }
AcDbObjectId AcDbDatabase::viewportTableId() const { return m_impl->viewportTable; }
AcDbObjectId AcDbDatabase::regAppTableId() const { return m_impl->regAppTable; }
AcDbObjectId AcDbDatabase::dimStyleTableId() const { return m_impl->dimStyleTable; }

Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) {
  return openRoot(dict, m_impl->nod, mode);
}
AcDbObjectId AcDbDatabase::namedObjectsDictionaryId() const { return m_impl->nod; }
// The dictionary is looked up by its key at every call, so one that was removed or renamed gives
// eKeyNotFound. The same status results when the named objects dictionary is open for writing,
// because lookup cannot read it then.
Acad::ErrorStatus AcDbDatabase::getGroupDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) {
  dict = nullptr;
  const AcDbObjectId id = groupDictionaryId();
  return id.isNull() ? Acad::eKeyNotFound : acdbOpenObject(dict, id, mode);
}
AcDbObjectId AcDbDatabase::groupDictionaryId() const { return lookup(m_impl->nod, L"ACAD_GROUP"); }
Acad::ErrorStatus AcDbDatabase::getMaterialDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) {
  dict = nullptr;
  const AcDbObjectId id = materialDictionaryId();
  return id.isNull() ? Acad::eKeyNotFound : acdbOpenObject(dict, id, mode);
}
AcDbObjectId AcDbDatabase::materialDictionaryId() const { return lookup(m_impl->nod, L"ACAD_MATERIAL"); }
Acad::ErrorStatus AcDbDatabase::getTableStyleDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) {
  dict = nullptr;
  const AcDbObjectId id = tableStyleDictionaryId();
  return id.isNull() ? Acad::eKeyNotFound : acdbOpenObject(dict, id, mode);
}
AcDbObjectId AcDbDatabase::tableStyleDictionaryId() const { return lookup(m_impl->nod, L"ACAD_TABLESTYLE"); }

// Nothing is cached here or in the getters below: each call opens the table or dictionary for
// reading and closes it again, and the id is null if that fails.
AcDbObjectId AcDbDatabase::layerZero() const { return recordOf<AcDbLayerTable>(m_impl->layerTable, L"0"); }
AcDbObjectId AcDbDatabase::byBlockLinetype() const { return recordOf<AcDbLinetypeTable>(m_impl->linetypeTable, L"ByBlock"); }
AcDbObjectId AcDbDatabase::byLayerLinetype() const { return recordOf<AcDbLinetypeTable>(m_impl->linetypeTable, L"ByLayer"); }
AcDbObjectId AcDbDatabase::continuousLinetype() const { return recordOf<AcDbLinetypeTable>(m_impl->linetypeTable, L"Continuous"); }
// Takes two lookups, first the material dictionary and then the entry; a null id from the first
// makes the second answer null as well.
AcDbObjectId AcDbDatabase::byBlockMaterial() const { return lookup(materialDictionaryId(), L"ByBlock"); }
AcDbObjectId AcDbDatabase::byLayerMaterial() const { return lookup(materialDictionaryId(), L"ByLayer"); }
AcDbObjectId AcDbDatabase::globalMaterial() const { return lookup(materialDictionaryId(), L"Global"); }
AcDbObjectId AcDbDatabase::currentSpaceId() const { return recordOf<AcDbBlockTable>(m_impl->blockTable, ACDB_MODEL_SPACE); }

// ---- header values ----------------------------------------------------------------------------

namespace {

// The notice has to come before the assignment, while the header still holds the old value that
// undo needs. Both value arguments must have the field's exact type, which is why
// setFingerprintGuid converts its text first. Storing an equal value still counts as a change.
template <class T>
Acad::ErrorStatus setHeader(AcDbDatabaseImpl& d, T& field, const T& value) {
  d.headerWillChange();
  field = value;
  return Acad::eOk;
}

// A header id must name a live object of this database of the class.
Acad::ErrorStatus checkId(AcDbDatabase* db, AcDbObjectId id, AcRxClass* cls) {
  // The tests build on each other: the stub is read only once the id is known to be non-null and
  // of this database. An id whose object was never attached gives eWasErased, as an erased one
  // does.
  if (id.isNull()) return Acad::eNullObjectId;
  if (id.database() != db) return Acad::eWrongDatabase;
  AcDbStub* s = id.stub();
  if (!s->object || s->object->isErased()) return Acad::eWasErased;
  // Objects of derived classes pass, and a null class accepts any object.
  return cls && !s->object->isKindOf(cls) ? Acad::eWrongObjectType : Acad::eOk;
}

}  // namespace

std::wstring newFingerprintGuid() {
  // The engine is shared by all callers and its state changes with every draw, so both numbers are
  // taken under the lock.
  static std::mutex mutex;
  static std::mt19937_64 engine{std::random_device{}()};
  std::uint64_t high, low;
  {
    std::lock_guard lock(mutex);
    high = engine();
    low = engine();
  }
  // Replaces one hex digit, the first of the third group: ABCD becomes 4BCD.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // Forces the top two bits to 10, so the fourth group starts with 8, 9, A or B: F123 becomes
  // B123.
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // RFC 4122 variant
  // The text takes 38 characters (32 digits, four hyphens, two braces) and its terminator, which
  // fits in 40.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  // The text is pure ASCII, so widening it character by character is enough.
  return std::wstring(text, text + std::strlen(text));
}

const ACHAR* AcDbDatabase::fingerprintGuid() const { return m_impl->header.fingerprintGuid.c_str(); }
Acad::ErrorStatus AcDbDatabase::setFingerprintGuid(const ACHAR* guid) {
  if (!isFingerprintGuid(guid)) return Acad::eInvalidInput;
  return setHeader(*m_impl, m_impl->header.fingerprintGuid, std::wstring(guid));
}
bool AcDbDatabase::isFingerprintGuid(const ACHAR* text) {
  if (text == nullptr) return false;
  static constexpr std::wstring_view kShape = L"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  // The length is compared first, so the loop can index both texts together. Digits may be in
  // either case; the 0x7F bound keeps out characters beyond ASCII that a locale might accept as
  // hex digits.
  const std::wstring_view t(text);
  if (t.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (kShape[i] == L'x' ? !std::iswxdigit(t[i]) || t[i] > 0x7F : t[i] != kShape[i]) return false;
  return true;
}

AcDb::UnitsValue AcDbDatabase::insunits() const { return m_impl->header.insunits; }
Acad::ErrorStatus AcDbDatabase::setInsunits(AcDb::UnitsValue units) {
  // Both ends of the range are allowed.
  if (units < AcDb::kUnitsUndefined || units > AcDb::kUnitsMax) return Acad::eInvalidInput;
  return setHeader(*m_impl, m_impl->header.insunits, units);
}
AcDbObjectId AcDbDatabase::clayer() const { return m_impl->header.clayer; }
Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId id) {
  // The layer must be live and in this database; on any refusal the current layer stays as it was.
  // The other setters that take an id follow the same pattern with their own class.
  if (const Acad::ErrorStatus es = checkId(this, id, AcDbLayerTableRecord::desc()); es != Acad::eOk) return es;
  return setHeader(*m_impl, m_impl->header.clayer, id);
}
AcDbObjectId AcDbDatabase::celtype() const { return m_impl->header.celtype; }
Acad::ErrorStatus AcDbDatabase::setCeltype(AcDbObjectId id) {
  if (const Acad::ErrorStatus es = checkId(this, id, AcDbLinetypeTableRecord::desc()); es != Acad::eOk) return es;
  return setHeader(*m_impl, m_impl->header.celtype, id);
}
AcCmColor AcDbDatabase::cecolor() const { return m_impl->header.cecolor; }
Acad::ErrorStatus AcDbDatabase::setCecolor(const AcCmColor& color) {
  if (color.isNone()) return Acad::eInvalidInput;
  return setHeader(*m_impl, m_impl->header.cecolor, color);
}
AcDb::LineWeight AcDbDatabase::celweight() const { return m_impl->header.celweight; }
Acad::ErrorStatus AcDbDatabase::setCelweight(AcDb::LineWeight weight) {
  // Accepts the three symbolic weights and the standard widths; any other number is refused, not
  // rounded.
  if (weight != AcDb::kLnWtByLayer && weight != AcDb::kLnWtByBlock && weight != AcDb::kLnWtByLwDefault &&
      !qenacad::isStandardLineWeight(weight))
    return Acad::eInvalidInput;
  return setHeader(*m_impl, m_impl->header.celweight, weight);
}
AcDbObjectId AcDbDatabase::textstyle() const { return m_impl->header.textstyle; }
Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId id) {
  if (const Acad::ErrorStatus es = checkId(this, id, AcDbTextStyleTableRecord::desc()); es != Acad::eOk) return es;
  return setHeader(*m_impl, m_impl->header.textstyle, id);
}
AcDbObjectId AcDbDatabase::dimstyle() const { return m_impl->header.dimstyle; }
Acad::ErrorStatus AcDbDatabase::setDimstyle(AcDbObjectId id) {
  if (const Acad::ErrorStatus es = checkId(this, id, AcDbDimStyleTableRecord::desc()); es != Acad::eOk) return es;
  return setHeader(*m_impl, m_impl->header.dimstyle, id);
}
AcDbObjectId AcDbDatabase::cmaterial() const { return m_impl->header.cmaterial; }
Acad::ErrorStatus AcDbDatabase::setCmaterial(AcDbObjectId id) {
  if (const Acad::ErrorStatus es = checkId(this, id, AcDbMaterial::desc()); es != Acad::eOk) return es;
  return setHeader(*m_impl, m_impl->header.cmaterial, id);
}
double AcDbDatabase::ltscale() const { return m_impl->header.ltscale; }
Acad::ErrorStatus AcDbDatabase::setLtscale(double v) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  // The other two size setters do the same.
  if (!(v > 0.0)) return Acad::eInvalidInput;
  return setHeader(*m_impl, m_impl->header.ltscale, v);
}
double AcDbDatabase::celtscale() const { return m_impl->header.celtscale; }
Acad::ErrorStatus AcDbDatabase::setCeltscale(double v) {
  if (!(v > 0.0)) return Acad::eInvalidInput;
  return setHeader(*m_impl, m_impl->header.celtscale, v);
}
double AcDbDatabase::textsize() const { return m_impl->header.textsize; }
Acad::ErrorStatus AcDbDatabase::setTextsize(double v) {
  if (!(v > 0.0)) return Acad::eInvalidInput;
  return setHeader(*m_impl, m_impl->header.textsize, v);
}
bool AcDbDatabase::tilemode() const { return m_impl->header.tilemode; }
Acad::ErrorStatus AcDbDatabase::setTilemode(bool v) { return setHeader(*m_impl, m_impl->header.tilemode, v); }
AcGePoint3d AcDbDatabase::insbase() const { return m_impl->header.insbase; }

Acad::ErrorStatus AcDbDatabase::setInsbase(const AcGePoint3d& base) {
  m_impl->headerWillChange();
  m_impl->header.insbase = base;
  return Acad::eOk;
}

AcGePoint3d AcDbDatabase::ucsorg() const { return m_impl->header.ucsorg; }
AcGeVector3d AcDbDatabase::ucsxdir() const { return m_impl->header.ucsxdir; }
AcGeVector3d AcDbDatabase::ucsydir() const { return m_impl->header.ucsydir; }
Acad::ErrorStatus AcDbDatabase::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis) {
  // Checked before the notice, so a refused call leaves no trace. The axes may have any length, as
  // they are stored normalized: (2,0,0) is kept as (1,0,0).
  if (xAxis.isZeroLength() || yAxis.isZeroLength() || !xAxis.isPerpendicularTo(yAxis)) return Acad::eInvalidInput;
  m_impl->headerWillChange();
  m_impl->header.ucsorg = origin;
  m_impl->header.ucsxdir = xAxis.normal();
  m_impl->header.ucsydir = yAxis.normal();
  return Acad::eOk;
}

// ---- undo ---------------------------------------------------------------------------------------

void AcDbDatabase::beginUndoGroup() {
  // Only the outermost call starts a group; nested ones just raise the depth. Begin, begin, end,
  // end thus makes one group, and every begin needs its end.
  if (m_impl->undoDepth++ == 0) m_impl->undoGroups.emplace_back();
}

void AcDbDatabase::endUndoGroup() {
  // An end without a begin is ignored, so the depth cannot become negative.
  if (m_impl->undoDepth == 0) return;
  if (--m_impl->undoDepth == 0) {
    UndoGroup& group = m_impl->undoGroups.back();
    // The set of recorded objects is dropped when the group closes; the records stay for
    // undoLastGroup.
    group.recorded.clear();
    // A group that changed neither an object nor the header is removed, so that an undo does not
    // spend a step on nothing.
    if (group.records.empty() && !group.header) m_impl->undoGroups.pop_back();
  }
}

bool AcDbDatabase::isUndoGroupOpen() const { return m_impl->undoDepth > 0; }
int AcDbDatabase::undoGroupCount() const {
  // A group still open is not counted: three groups with the last one open give 2.
  return static_cast<int>(m_impl->undoGroups.size()) - (m_impl->undoDepth > 0 ? 1 : 0);
}
void AcDbDatabase::disableUndoRecording(bool disable) { m_impl->undoDisabled = disable; }
bool AcDbDatabase::undoRecording() const { return !m_impl->undoDisabled; }

bool AcDbDatabase::undoLastGroup() {
  AcDbDatabaseImpl& d = *m_impl;
  // An open group is still collecting records, so nothing can be undone until it is closed.
  if (d.undoDepth > 0 || d.undoGroups.empty()) return false;
  // The group is taken off the list before any object is touched, and it is used up: undoing it
  // keeps nothing to redo.
  UndoGroup group = std::move(d.undoGroups.back());
  d.undoGroups.pop_back();
  d.undoing = true;
  // Goes from the newest record to the oldest. An object that was created and later changed in the
  // group first gets its state back and is then marked erased.
  for (auto it = group.records.rbegin(); it != group.records.rend(); ++it) {
    AcDbObject* obj = it->stub->object;
    if (!obj) continue;
    // A new object is marked erased and not deleted, so ids and pointers to it do not dangle.
    if (it->isNew) I::setErasedRaw(obj, true);
    else I::restoreState(obj, it->state, it->wasErased);
    I::notify(obj, [obj](AcDbObjectReactor* r) { r->modifyUndone(obj); }, [](AcDbObject*) {});
  }
  // Assigned directly, not through setHeader, which would announce the undo as a fresh change. A
  // group without a saved header leaves the values alone.
  if (group.header) d.header = *group.header;
  d.undoing = false;
  // An undo changes the drawing too, so it counts as modified even if it now matches its earlier
  // state.
  d.dbmod |= 1;
  return true;
}

// Every database answers the same global manager, so transactions are not kept per database.
AcDbTransactionManager* AcDbDatabase::transactionManager() const { return actrTransactionManager; }

long acdbGetDbmod(AcDbDatabase* db) { return db ? db->impl()->dbmod : 0; }

std::uint64_t acdbChangeStamp(const AcDbDatabase* db) { return db ? db->impl()->changeStamp : 0; }

std::uint64_t AcDbDatabaseImpl::nextChangeStamp() {
  // One counter serves all databases, so two of them do not receive the same stamp. The first
  // stamp is 1, which leaves 0 to acdbChangeStamp as its answer for a null database. Relaxed order
  // suffices, because only the number itself matters and no other data is published with it.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Replaces the whole value and answers the previous one, so that a caller can restore it later; a
// null database gives 0.
long acdbSetDbmod(AcDbDatabase* db, long newValue) {
  if (!db) return 0;
  const long old = db->impl()->dbmod;
  db->impl()->dbmod = newValue;
  return old;
}
