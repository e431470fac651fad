// Drawing files in this host's format:
//   "QENDWG\r\n"  magic
//   u32 format version (1), i32 DWG version, i32 maintenance version, i32 release year
//   u32 length + DWG stream of the header (root ids, header values), file filer
//   u32 class count, per class: name, DXF name, application name (u32 count + 32-bit code
//       units each), i32 proxy flags, u8 entity flag
//   u64 object count, per object: u32 class index, u64 handle, u64 owner handle,
//       u32 length + the object's DWG stream (file filer)
//   u32 CRC-32 of everything before it
// Integers are little-endian. A file that does not follow this layout is refused whole.
#include <acad/AcDbDatabase.h>

#include <acad/AcDbEntity.h>
#include <acad/AcDbProxyObject.h>
#include <acad/AcHostRelease.h>

#include <win/Path.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "DbInternal.h"

using I = AcDbInternals;

namespace {

constexpr char kMagic[8] = {'Q', 'E', 'N', 'D', 'W', 'G', '\r', '\n'};
constexpr std::uint32_t kFormatVersion = 1;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

class Writer {
public:
  std::vector<std::uint8_t> bytes;
  template <class T>
  void put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void text(const std::wstring& s) {
    put(static_cast<std::uint32_t>(s.size()));
    for (wchar_t c : s) put(static_cast<std::uint32_t>(c));
  }
  void block(const std::vector<std::uint8_t>& b) {
    put(static_cast<std::uint32_t>(b.size()));
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
};

class Reader {
public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool ok() const { return m_ok; }
  template <class T>
  T get() {
    T value{};
    if (m_size - m_pos < sizeof(T)) {
      m_ok = false;
      return value;
    }
    std::memcpy(&value, m_data + m_pos, sizeof(T));
    m_pos += sizeof(T);
    return value;
  }
  std::wstring text() {
    const std::uint32_t n = get<std::uint32_t>();
    if (!m_ok || (m_size - m_pos) / 4 < n) {
      m_ok = false;
      return {};
    }
    std::wstring s(n, L'\0');
    for (std::uint32_t i = 0; i < n; ++i) s[i] = static_cast<wchar_t>(get<std::uint32_t>());
    return s;
  }
  std::vector<std::uint8_t> block() {
    const std::uint32_t n = get<std::uint32_t>();
    if (!m_ok || m_size - m_pos < n) {
      m_ok = false;
      return {};
    }
    std::vector<std::uint8_t> b(m_data + m_pos, m_data + m_pos + n);
    m_pos += n;
    return b;
  }
  bool atEnd() const { return m_pos == m_size; }

private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

// ---- files held by databases --------------------------------------------------------------------

struct Holder {
  AcDbDatabase* db;
  AcDbDatabase::OpenMode mode;
};
std::mutex gFilesMutex;
std::map<std::string, std::vector<Holder>>& heldFiles() {
  static std::map<std::string, std::vector<Holder>> files;
  return files;
}

std::string fileKey(const std::string& native) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(native, ec);
  return (ec ? std::filesystem::path(native) : p).lexically_normal().string();
}

bool mayOpen(const std::string& key, AcDbDatabase* db, AcDbDatabase::OpenMode mode, bool writing) {
  std::lock_guard lock(gFilesMutex);
  auto it = heldFiles().find(key);
  if (it == heldFiles().end()) return true;
  for (const Holder& h : it->second) {
    if (h.db == db) continue;
    if (h.mode == AcDbDatabase::kForReadAndWriteNoShare) return false;
    if (writing && h.mode != AcDbDatabase::kForReadAndAllShare) return false;
    if (!writing && mode == AcDbDatabase::kForReadAndWriteNoShare) return false;
  }
  return true;
}

void hold(const std::string& key, AcDbDatabase* db, AcDbDatabase::OpenMode mode) {
  forgetDatabaseFiles(db);
  std::lock_guard lock(gFilesMutex);
  heldFiles()[key].push_back({db, mode});
}

// ---- the header -----------------------------------------------------------------------------------

void writeHeader(AcDbDatabaseImpl& d, AcDbDwgFiler& f) {
  for (const AcDbObjectId* id : {&d.blockTable, &d.layerTable, &d.linetypeTable, &d.textStyleTable, &d.viewTable,
                                 &d.ucsTable, &d.viewportTable, &d.regAppTable, &d.dimStyleTable, &d.nod})
    f.writeHardOwnershipId(*id);
  const HeaderVars& h = d.header;
  f.writeInt16(static_cast<std::int16_t>(h.insunits));
  for (const AcDbObjectId* id : {&h.clayer, &h.celtype, &h.textstyle, &h.dimstyle, &h.cmaterial}) f.writeHardPointerId(*id);
  f.writeDouble(h.ltscale);
  f.writeDouble(h.celtscale);
  f.writeDouble(h.textsize);
  f.writeBool(h.tilemode);
  f.writePoint3d(h.ucsorg);
  f.writeVector3d(h.ucsxdir);
  f.writeVector3d(h.ucsydir);
  h.cecolor.dwgOut(&f);
  f.writeInt16(static_cast<std::int16_t>(h.celweight));
}

Acad::ErrorStatus readHeader(AcDbDatabaseImpl& d, AcDbDwgFiler& f) {
  for (AcDbObjectId* id : {&d.blockTable, &d.layerTable, &d.linetypeTable, &d.textStyleTable, &d.viewTable, &d.ucsTable,
                           &d.viewportTable, &d.regAppTable, &d.dimStyleTable, &d.nod}) {
    AcDbHardOwnershipId x;
    f.readHardOwnershipId(&x);
    *id = x;
  }
  HeaderVars h;
  std::int16_t units = 0;
  f.readInt16(&units);
  if (units < AcDb::kUnitsUndefined || units > AcDb::kUnitsMax) f.setFilerStatus(Acad::eFilerError);
  else h.insunits = static_cast<AcDb::UnitsValue>(units);
  for (AcDbObjectId* id : {&h.clayer, &h.celtype, &h.textstyle, &h.dimstyle, &h.cmaterial}) {
    AcDbHardPointerId x;
    f.readHardPointerId(&x);
    *id = x;
  }
  f.readDouble(&h.ltscale);
  f.readDouble(&h.celtscale);
  f.readDouble(&h.textsize);
  f.readBool(&h.tilemode);
  f.readPoint3d(&h.ucsorg);
  f.readVector3d(&h.ucsxdir);
  f.readVector3d(&h.ucsydir);
  h.cecolor.dwgIn(&f);
  std::int16_t weight = 0;
  f.readInt16(&weight);
  h.celweight = static_cast<AcDb::LineWeight>(weight);
  if (f.filerStatus() == Acad::eOk) d.header = h;
  return f.filerStatus();
}

struct ClassEntry {
  AcDbProxyClassInfo info;
};

struct ObjectRecord {
  std::uint32_t classIndex;
  std::uint64_t handle;
  std::uint64_t owner;
  std::vector<std::uint8_t> stream;
};

// The class an object is filed under: a proxy's original class, else its own. False for an
// object whose class is no longer registered (nothing could read it back).
bool classInfoOf(const AcDbObject* obj, AcDbProxyClassInfo& info) {
  if (const auto* p = AcDbProxyObject::cast(obj)) {
    info = p->originalClass();
    return true;
  }
  if (const auto* p = AcDbProxyEntity::cast(obj)) {
    info = p->originalClass();
    return true;
  }
  const AcRxClass* cls = obj->isA();
  if (!cls) return false;
  info.className = cls->name();
  info.dxfName = cls->dxfName() ? cls->dxfName() : L"";
  info.appName = cls->appName() ? cls->appName() : L"";
  info.proxyFlags = cls->proxyFlags();
  info.isEntity = obj->isKindOf(AcDbEntity::desc());
  return true;
}

// Reads an object of the class into a new object; null when the class is missing or refuses.
// The owner is known before the object reads its fields.
AcDbObject* readObject(AcDbDatabase* db, AcDbStub* stub, const AcDbProxyClassInfo& info, const ObjectRecord& rec,
                       AcDbObjectId owner) {
  const AcRxClass* cls = acrxFindAcRxClass(info.className.c_str());
  AcRxObject* made = cls ? cls->create() : nullptr;
  AcDbObject* obj = AcDbObject::cast(made);
  if (!obj) {
    delete made;
    return nullptr;
  }
  I::attach(obj, stub);
  I::owner(obj) = owner;
  AcDbDwgMemoryFiler filer(AcDb::kFileFiler, db);
  filer.setData(rec.stream);
  I::setFlag(obj, kFlagUndoing, true);
  const Acad::ErrorStatus es = obj->dwgInFields(&filer);
  I::setFlag(obj, kFlagUndoing, false);
  if (es == Acad::eOk && filer.atEnd()) return obj;
  stub->object = nullptr;
  I::stub(obj) = nullptr;
  --implOf(db)->objectCount;
  if (AcRxClass* c = obj->isA()) c->releaseLiveObject();
  delete obj;
  return nullptr;
}

AcDbObject* readProxy(AcDbDatabase* db, AcDbStub* stub, const AcDbProxyClassInfo& info, const ObjectRecord& rec,
                      AcDbObjectId owner) {
  AcDbObject* obj;
  if (info.isEntity) {
    auto* p = new AcDbProxyEntity();
    p->setOriginalClass(info);
    obj = p;
  } else {
    auto* p = new AcDbProxyObject();
    p->setOriginalClass(info);
    obj = p;
  }
  I::attach(obj, stub);
  I::owner(obj) = owner;
  AcDbDwgMemoryFiler filer(AcDb::kFileFiler, db);
  filer.setData(rec.stream);
  I::setFlag(obj, kFlagUndoing, true);
  obj->dwgInFields(&filer);
  I::setFlag(obj, kFlagUndoing, false);
  return obj;
}

}  // namespace

void forgetDatabaseFiles(AcDbDatabase* db) {
  std::lock_guard lock(gFilesMutex);
  for (auto it = heldFiles().begin(); it != heldFiles().end();) {
    std::erase_if(it->second, [db](const Holder& h) { return h.db == db; });
    it = it->second.empty() ? heldFiles().erase(it) : std::next(it);
  }
}

Acad::ErrorStatus AcDbDatabase::getFilename(const ACHAR*& fileName) const {
  fileName = m_impl->filename.empty() ? nullptr : m_impl->filename.c_str();
  return fileName ? Acad::eOk : Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName) {
  if (!fileName || !*fileName) return Acad::eInvalidInput;
  AcDbDatabaseImpl& d = *m_impl;
  const std::string native = qenwin::toNativePath(fileName);
  if (!mayOpen(fileKey(native), this, kForReadAndReadShare, true)) return Acad::eFileSharingViolation;

  Writer w;
  w.bytes.insert(w.bytes.end(), kMagic, kMagic + 8);
  const AcHostRelease& release = acHostRelease();
  w.put(kFormatVersion);
  w.put(static_cast<std::int32_t>(release.dwgVersion));
  w.put(static_cast<std::int32_t>(release.maintenanceVersion));
  w.put(static_cast<std::int32_t>(release.year));
  {
    AcDbDwgMemoryFiler header(AcDb::kFileFiler, this);
    writeHeader(d, header);
    w.block(header.data());
  }

  std::vector<AcDbProxyClassInfo> classes;
  std::unordered_map<std::wstring, std::uint32_t> classIndex;
  Writer objects;
  std::uint64_t count = 0;
  AcDbDwgMemoryFiler filer(AcDb::kFileFiler, this);
  // Objects go in handle order, so that reading and saving again gives the same file.
  std::vector<AcDbStub*> stubs;
  stubs.reserve(static_cast<std::size_t>(d.objectCount));
  for (std::size_t i = 0; i < d.stubCount; ++i)
    if (AcDbStub* stub = d.stubAt(i); stub->object && !stub->object->isErased()) stubs.push_back(stub);
  std::sort(stubs.begin(), stubs.end(), [](const AcDbStub* a, const AcDbStub* b) { return a->handle < b->handle; });
  for (AcDbStub* stub : stubs) {
    AcDbObject* obj = stub->object;
    AcDbProxyClassInfo info;
    if (!classInfoOf(obj, info)) return Acad::eNotThatKindOfClass;
    auto [it, added] = classIndex.try_emplace(info.className, static_cast<std::uint32_t>(classes.size()));
    if (added) classes.push_back(info);
    filer.clear();
    const OpenState mode = I::mode(obj);
    if (mode == OpenState::kClosed) I::setMode(obj, OpenState::kRead);
    const Acad::ErrorStatus es = obj->dwgOutFields(&filer);
    I::setMode(obj, mode);
    if (es != Acad::eOk) return es;
    objects.put(it->second);
    objects.put(stub->handle);
    const AcDbObjectId owner = obj->ownerId();
    objects.put(static_cast<std::uint64_t>(owner.database() == this ? owner.handle() : AcDbHandle()));
    objects.block(filer.data());
    ++count;
  }
  w.put(static_cast<std::uint32_t>(classes.size()));
  for (const AcDbProxyClassInfo& c : classes) {
    w.text(c.className);
    w.text(c.dxfName);
    w.text(c.appName);
    w.put(static_cast<std::int32_t>(c.proxyFlags));
    w.put(static_cast<std::uint8_t>(c.isEntity ? 1 : 0));
  }
  w.put(count);
  w.bytes.insert(w.bytes.end(), objects.bytes.begin(), objects.bytes.end());
  w.put(crc32(w.bytes.data(), w.bytes.size()));

  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  if (!out) return Acad::eFileAccessErr;
  out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
  out.close();
  if (!out) return Acad::eFileAccessErr;
  d.filename = fileName;
  d.dbmod = 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, OpenMode openMode, bool, const wchar_t*) {
  if (!fileName || !*fileName) return Acad::eInvalidInput;
  AcDbDatabaseImpl& d = *m_impl;
  const std::string native = qenwin::toNativePath(fileName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(native, ec)) return Acad::eFileNotFound;
  const std::string key = fileKey(native);
  if (!mayOpen(key, this, openMode, false)) return Acad::eFileSharingViolation;
  for (std::size_t i = 0; i < d.stubCount; ++i)
    if (AcDbObject* obj = d.stubAt(i)->object; obj && I::mode(obj) != OpenState::kClosed)
      return I::mode(obj) == OpenState::kRead ? Acad::eWasOpenForRead : Acad::eWasOpenForWrite;

  std::ifstream in(native, std::ios::binary | std::ios::ate);
  if (!in) return Acad::eFileAccessErr;
  const std::streamoff size = in.tellg();
  if (size < 0) return Acad::eFileAccessErr;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return Acad::eFileAccessErr;

  // The whole layout is checked before the database changes.
  if (bytes.size() < 8 + 16 + 4 || std::memcmp(bytes.data(), kMagic, 8) != 0) return Acad::eBadDwgHeader;
  std::uint32_t storedCrc;
  std::memcpy(&storedCrc, bytes.data() + bytes.size() - 4, 4);
  if (crc32(bytes.data(), bytes.size() - 4) != storedCrc) return Acad::eBadDwgHeader;
  Reader r(bytes.data() + 8, bytes.size() - 8 - 4);
  const auto version = r.get<std::uint32_t>();
  const auto dwgVersion = r.get<std::int32_t>();
  r.get<std::int32_t>();
  r.get<std::int32_t>();
  if (!r.ok() || version != kFormatVersion) return Acad::eBadDwgHeader;
  if (dwgVersion > acHostRelease().dwgVersion) return Acad::eNotImplementedYet;
  const std::vector<std::uint8_t> header = r.block();
  const auto classCount = r.get<std::uint32_t>();
  std::vector<AcDbProxyClassInfo> classes;
  for (std::uint32_t i = 0; i < classCount && r.ok(); ++i) {
    AcDbProxyClassInfo c;
    c.className = r.text();
    c.dxfName = r.text();
    c.appName = r.text();
    c.proxyFlags = r.get<std::int32_t>();
    c.isEntity = r.get<std::uint8_t>() != 0;
    classes.push_back(std::move(c));
  }
  const auto objectCount = r.get<std::uint64_t>();
  if (!r.ok() || objectCount > bytes.size()) return Acad::eBadDwgHeader;
  std::vector<ObjectRecord> records;
  records.reserve(static_cast<std::size_t>(objectCount));
  std::unordered_set<std::uint64_t> handles;
  for (std::uint64_t i = 0; i < objectCount && r.ok(); ++i) {
    ObjectRecord rec;
    rec.classIndex = r.get<std::uint32_t>();
    rec.handle = r.get<std::uint64_t>();
    rec.owner = r.get<std::uint64_t>();
    rec.stream = r.block();
    if (!r.ok() || rec.classIndex >= classes.size() || rec.handle == 0 || !handles.insert(rec.handle).second ||
        !AcDbDwgMemoryFiler::isWellFormed(rec.stream.data(), rec.stream.size()))
      return Acad::eBadDwgHeader;
    records.push_back(std::move(rec));
  }
  if (!r.ok() || !r.atEnd() || !AcDbDwgMemoryFiler::isWellFormed(header.data(), header.size()))
    return Acad::eBadDwgHeader;
  {
    // The header's types and values are checked on the side (ids read as null).
    AcDbDatabaseImpl scratch(nullptr);
    AcDbDwgMemoryFiler check(AcDb::kFileFiler, nullptr);
    check.setData(header);
    if (readHeader(scratch, check) != Acad::eOk || !check.atEnd()) return Acad::eBadDwgHeader;
  }

  // Replace the contents.
  d.dropObjects();
  d.handseed = 1;
  d.filename.clear();
  const bool disabled = d.undoDisabled;
  d.undoDisabled = true;
  {
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler, this);
    filer.setData(header);
    readHeader(d, filer);
  }
  // Every object has its id before the first is read; an object opened while another is being
  // read is read at once.
  std::unordered_map<AcDbStub*, const ObjectRecord*> pending;
  std::vector<AcDbStub*> stubs;
  stubs.reserve(records.size());
  for (const ObjectRecord& rec : records) {
    AcDbObjectId id;
    getAcDbObjectId(id, true, AcDbHandle(rec.handle));
    stubs.push_back(id.stub());
    pending.emplace(id.stub(), &rec);
  }
  auto read = [&](AcDbStub* stub) {
    const auto it = pending.find(stub);
    if (it == pending.end()) return;
    const ObjectRecord& rec = *it->second;
    pending.erase(it);
    AcDbObjectId owner;
    if (rec.owner) getAcDbObjectId(owner, true, AcDbHandle(rec.owner));
    const AcDbProxyClassInfo& info = classes[rec.classIndex];
    if (!readObject(this, stub, info, rec, owner)) readProxy(this, stub, info, rec, owner);
  };
  {
    d.readPending = read;
    struct Unset {
      AcDbDatabaseImpl& d;
      ~Unset() { d.readPending = nullptr; }
    } unset{d};
    for (AcDbStub* stub : stubs) read(stub);
  }
  d.undoDisabled = disabled;
  d.filename = fileName;
  d.dbmod = 0;
  hold(key, this, openMode);
  return Acad::eOk;
}
