// Drawing files in this host's format:
//   "QENDWG\r\n"  magic
//   u32 format version (4; 1 to 3 are read too: the header of 1 has no fingerprint GUID), i32 DWG version, i32 maintenance version, i32 release year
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
#include <cstdio>
#include <filesystem>
#include <map>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <acad/AcEditorReactor.h>

#include "Crc32.h"
#include "DbInternal.h"
#include "DurableFile.h"
#include "../ent/EntFiling.h"

using I = AcDbInternals;

namespace {

constexpr char kMagic[8] = {'Q', 'E', 'N', 'D', 'W', 'G', '\r', '\n'};
// 2: viewports keep their lock state; 3: viewport table records their view; 4: viewports and
// viewport table records their front and back clipping, and the header keeps INSBASE.
constexpr std::uint32_t kFormatVersion = 4;
constexpr std::uint32_t kFirstFormatVersion = 1;

// The memory a closed drawing frees stays with the process for the next one. By default glibc
// gives the top of its heap back to the system after a large free, and the next drawing read
// then takes a page fault for every page again (about a third of reading a drawing of 100,000
// small objects); allocations up to 32 MB come from the heap, so that they are kept too.
[[maybe_unused]] const bool gKeepFreedMemory = [] {
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  return true;
}();

// Large buffers of drawing files kept for the next save or read: fresh memory costs a page
// fault per page on its first touch. At most kSpareBytes are kept, for the process.
class SpareBuffers {
public:
  struct Buffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
  };
  // A buffer of at least size bytes (contents undefined).
  static Buffer take(std::size_t size) {
    {
      std::lock_guard lock(s_mutex);
      auto best = s_spare.end();
      for (auto it = s_spare.begin(); it != s_spare.end(); ++it)
        if (it->capacity >= size && (best == s_spare.end() || it->capacity < best->capacity)) best = it;
      if (best != s_spare.end()) {
        Buffer b = std::move(*best);
        s_spare.erase(best);
        s_bytes -= b.capacity;
        return b;
      }
    }
    return {std::make_unique_for_overwrite<std::uint8_t[]>(size > 0 ? size : 1), size > 0 ? size : 1};
  }
  static void give(Buffer b) {
    if (!b.bytes) return;
    std::lock_guard lock(s_mutex);
    if (s_bytes + b.capacity > kSpareBytes) return;
    s_bytes += b.capacity;
    s_spare.push_back(std::move(b));
  }

private:
  static constexpr std::size_t kSpareBytes = std::size_t{64} << 20;
  static inline std::mutex s_mutex;
  static inline std::vector<Buffer> s_spare;
  static inline std::size_t s_bytes = 0;
};

// A buffer taken for one read, given back when it goes.
struct SpareBuffer {
  SpareBuffers::Buffer buffer;
  explicit SpareBuffer(std::size_t size) : buffer(SpareBuffers::take(size)) {}
  ~SpareBuffer() { SpareBuffers::give(std::move(buffer)); }
  SpareBuffer(const SpareBuffer&) = delete;
  SpareBuffer& operator=(const SpareBuffer&) = delete;
  std::uint8_t* data() { return buffer.bytes.get(); }
};

// The bytes of a file being written, in blocks that never move as the file grows. Their CRC is
// taken as they come, a step at a time, while the bytes are still in the cache.
class Writer {
public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() {
    for (Block& b : m_blocks) SpareBuffers::give(std::move(b.buffer));
  }
  template <class T>
  void put(T value) {
    append(&value, sizeof(T));
  }
  void append(const void* data, std::size_t n) {
    if (m_blocks.empty() || m_blocks.back().buffer.capacity - m_blocks.back().size < n) addBlock(n);
    Block& block = m_blocks.back();
    std::memcpy(block.buffer.bytes.get() + block.size, data, n);
    block.size += n;
    if (block.size - m_crcDone >= kCrcStep) crcTail();
  }
  void text(const std::wstring& s) {
    put(static_cast<std::uint32_t>(s.size()));
    for (wchar_t c : s) put(static_cast<std::uint32_t>(c));
  }
  void block(const std::vector<std::uint8_t>& b) {
    put(static_cast<std::uint32_t>(b.size()));
    append(b.data(), b.size());
  }
  // The CRC of everything appended, and its size.
  std::uint32_t crc() {
    crcTail();
    return m_crc;
  }
  std::size_t size() const { return m_size; }
  bool writeTo(DurableFile& f) const {
    for (const Block& b : m_blocks)
      if (b.size > 0 && !f.write(b.buffer.bytes.get(), b.size)) return false;
    return true;
  }

private:
  static constexpr std::size_t kBlock = std::size_t{4} << 20;
  static constexpr std::size_t kCrcStep = std::size_t{64} << 10;
  [[gnu::noinline]] void addBlock(std::size_t n) {
    crcTail();
    m_blocks.push_back({SpareBuffers::take(std::max(n, kBlock)), 0});
    m_crcDone = 0;
  }
  // Takes the bytes of the last block not in the CRC yet.
  void crcTail() {
    if (m_blocks.empty()) return;
    const Block& b = m_blocks.back();
    m_crc = crc32Update(m_crc, b.buffer.bytes.get() + m_crcDone, b.size - m_crcDone);
    m_size += b.size - m_crcDone;
    m_crcDone = b.size;
  }
  struct Block {
    SpareBuffers::Buffer buffer;
    std::size_t size;
  };
  std::vector<Block> m_blocks;
  std::uint32_t m_crc = 0;
  std::size_t m_crcDone = 0;  // bytes of the last block in m_crc
  std::size_t m_size = 0;     // bytes in m_crc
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
  // A length-prefixed block, read in place.
  std::pair<const std::uint8_t*, std::uint32_t> block() {
    const std::uint32_t n = get<std::uint32_t>();
    if (!m_ok || m_size - m_pos < n) {
      m_ok = false;
      return {nullptr, 0};
    }
    const std::uint8_t* b = m_data + m_pos;
    m_pos += n;
    return {b, n};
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
  f.writeString(h.fingerprintGuid);
  f.writePoint3d(h.insbase);
}

// A version-1 header gets a new fingerprint GUID.
Acad::ErrorStatus readHeader(AcDbDatabaseImpl& d, AcDbDwgFiler& f, std::uint32_t version) {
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
  if (version >= 2) {
    std::wstring guid;
    f.readString(guid);
    if (f.filerStatus() == Acad::eOk && !AcDbDatabase::isFingerprintGuid(guid.c_str())) f.setFilerStatus(Acad::eFilerError);
    else h.fingerprintGuid = guid;
  }
  if (version >= 4) f.readPoint3d(&h.insbase);
  if (f.filerStatus() == Acad::eOk) d.header = h;
  return f.filerStatus();
}

// An object of the file: its stream is read in place from the file's bytes.
struct ObjectRecord {
  std::uint32_t classIndex;
  std::uint64_t handle;
  std::uint64_t owner;
  const std::uint8_t* stream;
  std::uint32_t size;
};

// The classes of a file being written, each once, in the order of their first object.
class ClassTable {
public:
  static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

  // The index of the class the object is filed under: a proxy's original class, else its own;
  // kMissing for an object whose class is no longer registered (nothing could read it back).
  std::uint32_t indexOf(const AcDbObject* obj) {
    const AcRxClass* cls = obj->isA();
    if (!cls) return kMissing;
    // Objects of one class tend to come together.
    if (cls == m_lastClass) return m_lastIndex;
    auto cached = m_byClass.find(cls);
    if (cached == m_byClass.end()) {
      const bool proxy = cls->isDerivedFrom(AcDbProxyObject::desc()) || cls->isDerivedFrom(AcDbProxyEntity::desc());
      std::uint32_t index = kProxy;
      if (!proxy) {
        AcDbProxyClassInfo info;
        info.className = cls->name();
        info.dxfName = cls->dxfName() ? cls->dxfName() : L"";
        info.appName = cls->appName() ? cls->appName() : L"";
        info.proxyFlags = cls->proxyFlags();
        info.isEntity = cls->isDerivedFrom(AcDbEntity::desc());
        index = add(info);
      }
      cached = m_byClass.emplace(cls, index).first;
    }
    if (cached->second != kProxy) {
      m_lastClass = cls;
      m_lastIndex = cached->second;
      return cached->second;
    }
    if (const auto* p = AcDbProxyObject::cast(obj)) return add(p->originalClass());
    return add(AcDbProxyEntity::cast(obj)->originalClass());
  }
  const std::vector<AcDbProxyClassInfo>& classes() const { return m_classes; }

private:
  static constexpr std::uint32_t kProxy = 0xFFFFFFFEu;

  std::uint32_t add(const AcDbProxyClassInfo& info) {
    auto [it, added] = m_byName.try_emplace(info.className, static_cast<std::uint32_t>(m_classes.size()));
    if (added) m_classes.push_back(info);
    return it->second;
  }

  std::vector<AcDbProxyClassInfo> m_classes;
  std::unordered_map<std::wstring, std::uint32_t> m_byName;
  std::unordered_map<const AcRxClass*, std::uint32_t> m_byClass;
  // The last class looked up that is no proxy class, and its index; null before the first.
  const AcRxClass* m_lastClass = nullptr;
  std::uint32_t m_lastIndex = 0;
};

// Reads the object's stream through the file filer of db into a new object of the class; null
// when the class is missing or refuses. The owner is known before the object reads its fields.
AcDbObject* readObject(AcDbDatabase* db, AcDbDwgMemoryFiler& filer, AcDbStub* stub, const AcRxClass* cls,
                       const ObjectRecord& rec, AcDbObjectId owner) {
  AcRxObject* made = cls ? cls->create() : nullptr;
  // A class of database objects makes objects of its own (else it is asked whether it does).
  AcDbObject* obj = made && made->isA() == cls ? static_cast<AcDbObject*>(made) : AcDbObject::cast(made);
  if (!obj) {
    delete made;
    return nullptr;
  }
  I::attach(obj, stub);
  I::owner(obj) = owner;
  I::setView(filer, rec.stream, rec.size);
  I::setFlag(obj, kFlagUndoing, true);
  // Open for write while it reads itself, as the host does: an object may erase itself on input.
  const OpenState mode = I::mode(obj);
  I::setMode(obj, OpenState::kWrite);
  const Acad::ErrorStatus es = obj->dwgInFields(&filer);
  I::setMode(obj, mode);
  I::setFlag(obj, kFlagUndoing, false);
  if (es == Acad::eOk && filer.atEnd()) return obj;
  stub->object = nullptr;
  I::stub(obj) = nullptr;
  --implOf(db)->objectCount;
  if (AcRxClass* c = obj->isA()) c->releaseLiveObject();
  delete obj;
  return nullptr;
}

AcDbObject* readProxy(AcDbDwgMemoryFiler& filer, AcDbStub* stub, const AcDbProxyClassInfo& info,
                      const ObjectRecord& rec, AcDbObjectId owner) {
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
  I::setView(filer, rec.stream, rec.size);
  I::setFlag(obj, kFlagUndoing, true);
  obj->dwgInFields(&filer);
  I::setFlag(obj, kFlagUndoing, false);
  return obj;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::uint32_t qenacad::ent::drawingFileFormat(const AcDbDwgFiler* filer) {
  if (filer->filerType() != AcDb::kFileFiler) return kFormatVersion;
  const AcDbDatabaseImpl* d = implOf(filer->database());
  return d && d->readingFormat ? d->readingFormat : kFormatVersion;
}

void forgetDatabaseFiles(AcDbDatabase* db) {
  std::lock_guard lock(gFilesMutex);
  for (auto it = heldFiles().begin(); it != heldFiles().end();) {
    std::erase_if(it->second, [db](const Holder& h) { return h.db == db; });
    it = it->second.empty() ? heldFiles().erase(it) : std::next(it);
  }
}

bool mayWriteDrawingFile(AcDbDatabase* db, const std::string& nativePath) {
  return mayOpen(fileKey(nativePath), db, AcDbDatabase::kForReadAndReadShare, true);
}

Acad::ErrorStatus AcDbDatabase::getFilename(const ACHAR*& fileName) const {
  fileName = m_impl->filename.empty() ? nullptr : m_impl->filename.c_str();
  return fileName ? Acad::eOk : Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName) {
  if (!fileName || !*fileName) return Acad::eInvalidInput;
  const std::string native = qenwin::toNativePath(fileName);
  if (!mayOpen(fileKey(native), this, kForReadAndReadShare, true)) return Acad::eFileSharingViolation;
  if (const Acad::ErrorStatus es = writeDrawingFile(this, native, nullptr); es != Acad::eOk) return es;
  m_impl->filename = fileName;
  m_impl->dbmod = 0;
  return Acad::eOk;
}

Acad::ErrorStatus writeDrawingFile(AcDbDatabase* db, const std::string& native,
                                   const std::function<Acad::ErrorStatus()>& beforeReplace) {
  AcDbDatabaseImpl& d = *implOf(db);
  Writer head;
  head.append(kMagic, 8);
  const AcHostRelease& release = acHostRelease();
  head.put(kFormatVersion);
  head.put(static_cast<std::int32_t>(release.dwgVersion));
  head.put(static_cast<std::int32_t>(release.maintenanceVersion));
  head.put(static_cast<std::int32_t>(release.year));
  {
    AcDbDwgMemoryFiler header(AcDb::kFileFiler, db);
    writeHeader(d, header);
    head.block(header.data());
  }

  // Objects go in handle order, so that reading and saving again gives the same file.
  std::vector<AcDbStub*> stubs;
  stubs.reserve(static_cast<std::size_t>(d.objectCount));
  for (std::size_t i = 0; i < d.stubCount; ++i)
    if (AcDbStub* stub = d.stubAt(i); stub->object) stubs.push_back(stub);
  const auto byHandle = [](const AcDbStub* a, const AcDbStub* b) { return a->handle < b->handle; };
  if (!std::is_sorted(stubs.begin(), stubs.end(), byHandle)) std::sort(stubs.begin(), stubs.end(), byHandle);

  ClassTable classes;
  Writer objects;
  AcDbDwgMemoryFiler filer(AcDb::kFileFiler, db);
  filer.setData(std::move(d.saveBytes));
  struct KeepBytes {
    AcDbDwgMemoryFiler& filer;
    std::vector<std::uint8_t>& bytes;
    ~KeepBytes() { bytes = I::takeBytes(filer); }
  } keep{filer, d.saveBytes};
  std::uint64_t count = 0;
  for (AcDbStub* stub : stubs) {
    AcDbObject* obj = stub->object;
    if (I::flag(obj, kFlagErased)) continue;
    const std::uint32_t classIndex = classes.indexOf(obj);
    if (classIndex == ClassTable::kMissing) return Acad::eNotThatKindOfClass;
    filer.clear();
    const OpenState mode = I::mode(obj);
    if (mode == OpenState::kClosed) I::setMode(obj, OpenState::kRead);
    const Acad::ErrorStatus es = obj->dwgOutFields(&filer);
    I::setMode(obj, mode);
    if (es != Acad::eOk) return es;
    const auto [stream, streamSize] = I::stream(filer);
    const AcDbStub* owner = I::owner(obj).stub();
    const std::uint64_t ownerHandle = owner && owner->database == db ? owner->handle : 0;
    const auto size = static_cast<std::uint32_t>(streamSize);
    std::uint8_t record[24];
    std::memcpy(record, &classIndex, 4);
    std::memcpy(record + 4, &stub->handle, 8);
    std::memcpy(record + 12, &ownerHandle, 8);
    std::memcpy(record + 20, &size, 4);
    objects.append(record, sizeof record);
    objects.append(stream, streamSize);
    ++count;
  }
  head.put(static_cast<std::uint32_t>(classes.classes().size()));
  for (const AcDbProxyClassInfo& c : classes.classes()) {
    head.text(c.className);
    head.text(c.dxfName);
    head.text(c.appName);
    head.put(static_cast<std::int32_t>(c.proxyFlags));
    head.put(static_cast<std::uint8_t>(c.isEntity ? 1 : 0));
  }
  head.put(count);
  const std::uint32_t objectsCrc = objects.crc();
  const std::uint32_t crc = crc32Combine(head.crc(), objectsCrc, objects.size());

  // Written beside the target and renamed over it: the old file stays until the new one is whole.
  DurableFile out(native);
  if (!out.open() || !head.writeTo(out) || !objects.writeTo(out) || !out.write(&crc, 4)) return Acad::eFileAccessErr;
  if (beforeReplace)
    if (const Acad::ErrorStatus es = beforeReplace(); es != Acad::eOk) return es;
  return out.commit() ? Acad::eOk : Acad::eFileAccessErr;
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

  std::optional<SpareBuffer> data;
  std::size_t size = 0;
  {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(native.c_str(), "rb"));
    if (!in || std::fseek(in.get(), 0, SEEK_END) != 0) return Acad::eFileAccessErr;
    const long end = std::ftell(in.get());
    if (end < 0 || std::fseek(in.get(), 0, SEEK_SET) != 0) return Acad::eFileAccessErr;
    size = static_cast<std::size_t>(end);
    // The header is checked before the file is read whole: another file of any size is refused
    // at once.
    std::uint8_t start[8 + 8];
    if (size < 8 + 16 + 4 || std::fread(start, 1, sizeof start, in.get()) != sizeof start) return Acad::eBadDwgHeader;
    std::uint32_t startVersion;
    std::int32_t startDwgVersion;
    std::memcpy(&startVersion, start + 8, 4);
    std::memcpy(&startDwgVersion, start + 12, 4);
    if (std::memcmp(start, kMagic, 8) != 0 || startVersion < kFirstFormatVersion || startVersion > kFormatVersion)
      return Acad::eBadDwgHeader;
    if (startDwgVersion > acHostRelease().dwgVersion) return Acad::eNotImplementedYet;
    if (std::fseek(in.get(), 0, SEEK_SET) != 0) return Acad::eFileAccessErr;
    data.emplace(size);
    if (std::fread(data->data(), 1, size, in.get()) != size) return Acad::eFileAccessErr;
  }
  const std::uint8_t* bytes = data->data();

  // The whole layout and the CRC are checked before the database changes, in one walk: the CRC
  // follows the walk a block behind, over bytes still in the cache.
  if (size < 8 + 16 + 4 || std::memcmp(bytes, kMagic, 8) != 0) return Acad::eBadDwgHeader;
  std::uint32_t storedCrc;
  std::memcpy(&storedCrc, bytes + size - 4, 4);
  std::uint32_t crc = 0;
  std::size_t crcDone = 0;
  const auto crcUpTo = [&](std::size_t end) {
    crc = crc32Update(crc, bytes + crcDone, end - crcDone);
    crcDone = end;
  };
  constexpr std::size_t kCrcBlock = std::size_t{64} << 10;
  Reader r(bytes + 8, size - 8 - 4);
  const auto version = r.get<std::uint32_t>();
  const auto dwgVersion = r.get<std::int32_t>();
  r.get<std::int32_t>();
  r.get<std::int32_t>();
  if (!r.ok() || version < kFirstFormatVersion || version > kFormatVersion) return Acad::eBadDwgHeader;
  if (dwgVersion > acHostRelease().dwgVersion) return Acad::eNotImplementedYet;
  const auto [header, headerSize] = r.block();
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
  // An object takes at least its class index, handle, owner and stream length.
  if (!r.ok() || objectCount > size / 24) return Acad::eBadDwgHeader;
  std::vector<ObjectRecord> records;
  records.reserve(static_cast<std::size_t>(objectCount));
  bool sorted = true;
  for (std::uint64_t i = 0; i < objectCount && r.ok(); ++i) {
    ObjectRecord rec;
    rec.classIndex = r.get<std::uint32_t>();
    rec.handle = r.get<std::uint64_t>();
    rec.owner = r.get<std::uint64_t>();
    std::tie(rec.stream, rec.size) = r.block();
    if (!r.ok() || rec.classIndex >= classes.size() || rec.handle == 0 ||
        !AcDbDwgMemoryFiler::isWellFormed(rec.stream, rec.size))
      return Acad::eBadDwgHeader;
    if (!records.empty() && rec.handle <= records.back().handle) sorted = false;
    records.push_back(rec);
    if (const std::size_t walked = static_cast<std::size_t>(rec.stream + rec.size - bytes); walked - crcDone >= kCrcBlock)
      crcUpTo(walked);
  }
  if (!r.ok() || !r.atEnd()) return Acad::eBadDwgHeader;
  crcUpTo(size - 4);
  if (crc != storedCrc || !AcDbDwgMemoryFiler::isWellFormed(header, headerSize)) return Acad::eBadDwgHeader;
  {
    // The header's types and values are checked on the side (ids read as null).
    AcDbDatabaseImpl scratch(nullptr);
    AcDbDwgMemoryFiler check(AcDb::kFileFiler, nullptr);
    I::setView(check, header, headerSize);
    if (readHeader(scratch, check, version) != Acad::eOk || !check.atEnd()) return Acad::eBadDwgHeader;
  }
  // Records by handle (each handle once): the records themselves when the file has them in
  // handle order, as written.
  std::vector<std::uint32_t> order;
  const auto handleAt = [&](std::size_t i) { return records[sorted ? i : order[i]].handle; };
  if (!sorted) {
    order.resize(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return records[a].handle < records[b].handle; });
    for (std::size_t i = 1; i < order.size(); ++i)
      if (handleAt(i) == handleAt(i - 1)) return Acad::eBadDwgHeader;
  }
  // The registered class of each class of the file; null for a missing class and for one of no
  // database objects.
  std::vector<const AcRxClass*> registered;
  registered.reserve(classes.size());
  for (const AcDbProxyClassInfo& c : classes) {
    const AcRxClass* cls = acrxFindAcRxClass(c.className.c_str());
    registered.push_back(cls && cls->isDerivedFrom(AcDbObject::desc()) ? cls : nullptr);
  }

  // Replace the contents.
  d.dropObjects();
  d.handseed = 1;
  d.filename.clear();
  const bool disabled = d.undoDisabled;
  d.undoDisabled = true;
  {
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler, this);
    I::setView(filer, header, headerSize);
    readHeader(d, filer, version);
  }
  // Every object has its id before the first is read; an object opened while another is being
  // read is read at once.
  std::vector<AcDbStub*> stubs;
  stubs.reserve(records.size());
  // The handle index takes the file's handles at once, as newStub would take them one by one.
  if (!records.empty())
    if (const std::uint64_t last = handleAt(records.size() - 1);
        last < 2 * (d.stubCount + records.size()) + 65536 && last >= d.byHandle.size())
      d.byHandle.resize(static_cast<std::size_t>(last) + 1, nullptr);
  d.chunks.reserve((d.stubCount + records.size()) / AcDbDatabaseImpl::kChunk + 1);
  for (const ObjectRecord& rec : records) {
    AcDbStub* stub = d.findStub(rec.handle);
    stubs.push_back(stub ? stub : d.newStub(rec.handle));
  }
  std::vector<std::uint8_t> taken(records.size(), 0);
  // One filer for the objects read in turn; an object read while another is being read gets its own.
  // Objects of one owner tend to come together: the last owner looked up (none while 0).
  std::uint64_t lastOwner = 0;
  AcDbObjectId lastOwnerId;
  auto read = [&](std::size_t i, AcDbDwgMemoryFiler& filer) {
    if (taken[i]) return;
    taken[i] = 1;
    const ObjectRecord& rec = records[i];
    AcDbObjectId owner;
    if (rec.owner && rec.owner == lastOwner) {
      owner = lastOwnerId;
    } else if (rec.owner) {
      getAcDbObjectId(owner, true, AcDbHandle(rec.owner));
      lastOwner = rec.owner;
      lastOwnerId = owner;
    }
    if (!readObject(this, filer, stubs[i], registered[rec.classIndex], rec, owner))
      readProxy(filer, stubs[i], classes[rec.classIndex], rec, owner);
  };
  {
    d.readPending = [&](AcDbStub* stub) {
      std::size_t lo = 0, hi = records.size();
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (handleAt(mid) < stub->handle) lo = mid + 1;
        else hi = mid;
      }
      if (lo == records.size() || handleAt(lo) != stub->handle) return;
      const std::size_t i = sorted ? lo : order[lo];
      if (stubs[i] != stub) return;
      AcDbDwgMemoryFiler nested(AcDb::kFileFiler, this);
      d.readFilers.push_back(&nested);
      read(i, nested);
      d.readFilers.pop_back();
    };
    d.readingFormat = version;
    struct Unset {
      AcDbDatabaseImpl& d;
      ~Unset() {
        d.readPending = nullptr;
        d.readingFormat = 0;
        d.readFilers.clear();
      }
    } unset{d};
    AcDbDwgMemoryFiler filer(AcDb::kFileFiler, this);
    d.readFilers.push_back(&filer);
    for (std::size_t i = 0; i < records.size(); ++i) read(i, filer);
  }
  d.undoDisabled = disabled;
  d.filename = fileName;
  d.dbmod = 0;
  hold(key, this, openMode);
  acedEditor->notifyDwgFileOpened(this, fileName);
  return Acad::eOk;
}
