#pragma once
// Internals shared by the database sources: the object table, open state and undo records.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbObject.h>
#include <acad/AcDbObjectReactor.h>
#include <acad/AcDbDatabaseReactor.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ReadArena.h"

// Case-insensitive ordering and equality of names and keys.
int compareNoCaseFrom(std::wstring_view a, std::wstring_view b, std::size_t from);  // the units before from are equal
inline int compareNoCase(std::wstring_view a, std::wstring_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i < n) {
    // Units that are no letters (digits, most often) order as they are.
    const auto letter = [](wchar_t c) { return c >= 0x80 || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
    if (!letter(a[i]) && !letter(b[i])) return static_cast<std::uint32_t>(a[i]) < static_cast<std::uint32_t>(b[i]) ? -1 : 1;
    return compareNoCaseFrom(a, b, i);
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
struct NoCaseLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const { return compareNoCase(a, b) < 0; }
};
inline bool equalNoCase(const std::wstring& a, const std::wstring& b) { return compareNoCase(a, b) == 0; }

// Whether a number read from a filer is a duplicate-record cloning (merge style) value.
inline bool isMergeStyle(int value) { return value >= AcDb::kDrcNotApplicable && value <= AcDb::kDrcUnmangleName; }

// Owning result-buffer chain.
struct RbChain {
  resbuf* head = nullptr;
  RbChain() = default;
  explicit RbChain(resbuf* rb) : head(rb) {}
  RbChain(RbChain&& other) noexcept : head(other.head) { other.head = nullptr; }
  RbChain& operator=(RbChain&& other) noexcept {
    if (this != &other) {
      acutRelRb(head);
      head = other.head;
      other.head = nullptr;
    }
    return *this;
  }
  ~RbChain() { acutRelRb(head); }
  resbuf* release() {
    resbuf* rb = head;
    head = nullptr;
    return rb;
  }
};

struct AcDbObjectExtras {
  struct App {
    std::wstring name;
    RbChain data;  // the items after the 1001 element
  };
  std::vector<App> xdata;
  AcDbVoidPtrArray reactors;  // transient reactor pointers; persistent ids tagged with bit 0
};

enum class OpenState : std::uint8_t { kClosed = 0, kRead = 1, kWrite = 2, kNotify = 3 };

enum ObjectFlag : std::uint8_t {
  kFlagErased = 1,
  kFlagNew = 2,
  kFlagModified = 4,
  kFlagModifiedXData = 8,
  kFlagEraseToggled = 16,
  kFlagNotifying = 32,
  kFlagUndoing = 64,
  kFlagCancelling = 128
};
enum ObjectMoreFlag : std::uint16_t {
  kMoreTransaction = 1,
  kMoreProxy = 2,
  kMoreClosing = 4,
  kMoreOpenedForModify = 8,
  kMoreValuesInReadMemory = 16,  // its values lie in its database's read memory (records)
  kMoreValuesFiled = 32          // ... and stay as they were filed (readFiledRbChain)
};

// A dictionary's entries before their first change since its state was kept: per key (ignoring
// case) the entry's key as spelled and its id, or a null id where the key had no entry.
using DictionaryEntryLog = std::map<std::wstring, AcDbObjectId, NoCaseLess>;

// What cancel and undo take an object back to. An object keeps its whole state through the undo
// filer; a dictionary keeps its state without the entries, and logs each entry before it changes,
// so that changing a few entries of a large dictionary costs no more than the changes.
struct ObjectState {
  std::vector<std::uint8_t> data;
  std::unique_ptr<DictionaryEntryLog> entries;  // dictionaries only
};

struct UndoRecord {
  AcDbStub* stub;
  bool isNew;
  bool wasErased;
  ObjectState state;
};

// A new random GUID text, "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}" (version 4, upper case).
std::wstring newFingerprintGuid();

struct HeaderVars {
  // FINGERPRINTGUID: made with the database, kept in its file.
  std::wstring fingerprintGuid = newFingerprintGuid();
  AcDb::UnitsValue insunits = AcDb::kUnitsMillimeters;
  AcDbObjectId clayer, celtype, textstyle, dimstyle, cmaterial;
  double ltscale = 1.0, celtscale = 1.0, textsize = 2.5;
  bool tilemode = true;
  AcCmColor cecolor{AcCmEntityColor(AcCmEntityColor::kByLayer)};
  AcDb::LineWeight celweight = AcDb::kLnWtByLayer;
  AcGePoint3d ucsorg;
  AcGePoint3d insbase;
  AcGeVector3d ucsxdir{1, 0, 0}, ucsydir{0, 1, 0};
};

struct UndoGroup {
  std::vector<UndoRecord> records;
  std::unordered_map<AcDbStub*, std::size_t> recorded;  // index in records, while the group is open
  std::unique_ptr<HeaderVars> header;  // the header before the group's first change
};

struct AcDbDatabaseImpl {
  explicit AcDbDatabaseImpl(AcDbDatabase* db) : self(db) {}
  ~AcDbDatabaseImpl();

  AcDbDatabase* self;

  // Object table: stubs in fixed-size chunks; handles to stubs, dense with a sparse overflow.
  static constexpr std::size_t kChunk = 4096;
  std::vector<std::unique_ptr<AcDbStub[]>> chunks;
  std::size_t stubCount = 0;
  std::vector<AcDbStub*> byHandle;
  std::unordered_map<std::uint64_t, AcDbStub*> sparse;
  std::uint64_t handseed = 1;
  std::int64_t objectCount = 0;
  // Set when an object of the database is erased, until the objects are dropped: while it is
  // false, no object is erased and a walk over ids need not look at the objects.
  bool someErased = false;
  // Counts the erasures of the database's objects (for caches that hold while none happens).
  std::uint64_t erasures = 0;
  // While a drawing file is read: reads the object of a stub not read yet, so that an object
  // being read may open one that comes later in the file.
  std::function<void(AcDbStub*)> readPending;
  // The format version of the drawing file being read, 0 when none is.
  std::uint32_t readingFormat = 0;
  // The filers the drawing file's reader reads objects through, while it does.
  std::vector<const AcDbDwgFiler*> readFilers;
  // The bytes of the filer saveAs writes objects through, kept for the next save (fresh memory
  // costs a page fault per page).
  std::vector<std::uint8_t> saveBytes;
  // Memory of the chains of the records the last drawing file read made; it goes when the
  // objects go.
  ReadArena readArena;

  AcDbStub* newStub(std::uint64_t handle);
  AcDbStub* findStub(std::uint64_t handle) const {
    if (handle < byHandle.size() && byHandle[handle]) return byHandle[handle];
    return sparse.empty() ? nullptr : findSparse(handle);
  }
  AcDbStub* findSparse(std::uint64_t handle) const;
  AcDbStub* stubAt(std::size_t i) const { return &chunks[i / kChunk][i % kChunk]; }
  // Deletes every object; stubs stay (their ids are no longer valid).
  void dropObjects();

  // Roots.
  AcDbObjectId blockTable, layerTable, linetypeTable, textStyleTable, viewTable, ucsTable, viewportTable,
      regAppTable, dimStyleTable, nod;
  HeaderVars header;
  long dbmod = 0;
  // Grows with every change of an object (acdbChangeStamp); drawn from one process-wide count, so
  // that no two databases ever show the same stamp.
  std::uint64_t changeStamp = nextChangeStamp();
  void changed() { changeStamp = nextChangeStamp(); }
  static std::uint64_t nextChangeStamp();
  std::wstring filename;

  // Undo.
  std::vector<UndoGroup> undoGroups;
  int undoDepth = 0;
  bool undoDisabled = false;
  bool undoing = false;
  std::unordered_map<AcDbStub*, ObjectState> cancelStates;

  UndoGroup* openGroup() { return undoDepth > 0 && !undoDisabled && !undoing ? &undoGroups.back() : nullptr; }
  void recordNew(AcDbStub* stub);
  void recordState(AcDbObject* obj);
  // The entry logs a dictionary's changes go to: the one kept for cancel and the one kept for the
  // open undo group (also while recording is off: the group takes the dictionary back as it found
  // it). Null where there is none.
  std::array<DictionaryEntryLog*, 2> entryLogs(AcDbStub* stub);
  void headerWillChange();

  // Database reactors (not owned); sayGoodbye tells them the database goes.
  std::vector<AcDbDatabaseReactor*> reactors;
  void sayGoodbye();
};

// Access to AcDbObject's private state for the database sources.
struct AcDbInternals {
  static AcDbStub*& stub(AcDbObject* obj) { return obj->m_stub; }
  static AcDbStub* stub(const AcDbObject* obj) { return obj->m_stub; }
  static OpenState mode(const AcDbObject* obj) { return static_cast<OpenState>(obj->m_mode); }
  static void setMode(AcDbObject* obj, OpenState mode) { obj->m_mode = static_cast<std::uint8_t>(mode); }
  static std::uint16_t& readers(AcDbObject* obj) { return obj->m_readers; }
  static bool flag(const AcDbObject* obj, ObjectFlag f) { return (obj->m_flags & f) != 0; }
  static void setFlag(AcDbObject* obj, ObjectFlag f, bool on) {
    if (f == kFlagErased && on) noteErased(obj);
    obj->m_flags = on ? static_cast<std::uint8_t>(obj->m_flags | f) : static_cast<std::uint8_t>(obj->m_flags & ~f);
  }
  // Tells obj's database that one of its objects is erased (AcDbDatabaseImpl::someErased).
  static void noteErased(const AcDbObject* obj) {
    if (AcDbDatabase* db = obj->m_stub ? obj->m_stub->database : nullptr) {
      db->impl()->someErased = true;
      db->impl()->changed();
      ++db->impl()->erasures;
    }
  }
  static bool more(const AcDbObject* obj, ObjectMoreFlag f) { return (obj->m_more & f) != 0; }
  static void setMore(AcDbObject* obj, ObjectMoreFlag f, bool on) {
    obj->m_more = on ? static_cast<std::uint16_t>(obj->m_more | f) : static_cast<std::uint16_t>(obj->m_more & ~f);
  }
  static AcDbObjectId& owner(AcDbObject* obj) { return obj->m_ownerId; }
  static AcDbObjectId& xDict(AcDbObject* obj) { return obj->m_xDictId; }
  static AcDbObjectExtras& extras(AcDbObject* obj);
  static AcDbObjectExtras* extrasIfAny(const AcDbObject* obj) { return obj->m_extras.get(); }

  static Acad::ErrorStatus open(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased);
  // Places obj in db under stub (reading a file, cloning).
  static void attach(AcDbObject* obj, AcDbStub* stub);
  // Lets the filer read size bytes at data in place; they must outlive the reads.
  static void setView(AcDbDwgMemoryFiler& filer, const std::uint8_t* data, std::size_t size) { filer.setView(data, size); }
  // The read memory of obj's database while its drawing file's reader reads obj through filer;
  // null otherwise.
  static ReadArena* readMemory(AcDbDwgFiler* filer, const AcDbObject* obj);
  // The filer's bytes not read yet (none after a failure), and a move of the read position past
  // n of them.
  static std::pair<const std::uint8_t*, std::size_t> unread(const AcDbDwgMemoryFiler& filer) {
    if (filer.m_status != Acad::eOk || filer.m_pos >= filer.inSize()) return {nullptr, 0};
    return {filer.in() + filer.m_pos, filer.inSize() - filer.m_pos};
  }
  static void skip(AcDbDwgMemoryFiler& filer, std::size_t n) { filer.m_pos += n; }
  // n more bytes at the end of the filer's stream, to be written in place.
  static std::uint8_t* grow(AcDbDwgMemoryFiler& filer, std::size_t n) { return filer.grow(n); }
  // Gives the 32-bit item that begins at byte pos of the filer's written stream another value.
  static void patchUInt32(AcDbDwgMemoryFiler& filer, std::size_t pos, std::uint32_t value) {
    std::memcpy(filer.m_data.data() + pos + 1, &value, sizeof value);
  }
  // The filer's bytes, all of them (the stream and the room after it); the filer is left empty.
  static std::vector<std::uint8_t> takeBytes(AcDbDwgMemoryFiler& filer) {
    filer.own();
    filer.m_size = 0;
    filer.rewind();
    return std::exchange(filer.m_data, {});
  }
  // The filer's stream as it stands, without copying it out.
  static std::pair<const std::uint8_t*, std::size_t> stream(const AcDbDwgMemoryFiler& filer) {
    return {filer.in(), filer.inSize()};
  }
  // The object's whole state through an undo filer, and back.
  static std::vector<std::uint8_t> saveState(const AcDbObject* obj);
  static void restoreState(AcDbObject* obj, const std::vector<std::uint8_t>& state, bool erased);
  // The state kept for cancel and undo (ObjectState), and back.
  static ObjectState keepState(const AcDbObject* obj);
  static void restoreState(AcDbObject* obj, const ObjectState& state, bool erased);
  // Erase flag without notifications or cascades (undo).
  static void setErasedRaw(AcDbObject* obj, bool erased) { setFlag(obj, kFlagErased, erased); }
  static Acad::ErrorStatus subDeepClone(const AcDbObject* obj, AcDbObject* owner, AcDbObject*& clone,
                                        AcDbIdMapping& map, bool isPrimary) {
    return obj->subDeepClone(owner, clone, map, isPrimary);
  }
  // Calls fn for every transient reactor and every open-able persistent reactor.
  template <class Transient, class Persistent>
  static void notify(const AcDbObject* obj, Transient transient, Persistent persistent);
};

// A result-buffer chain packed in one allocation: the elements side by side, linked, then their
// texts and chunks (each in whole 4-byte units). One std::free releases it (never acutRelRb),
// unless a reader's arena holds it (not owned).
struct PackedRbChain {
  resbuf* head = nullptr;
  bool owned = true;
  PackedRbChain() = default;
  explicit PackedRbChain(resbuf* rb, bool own = true) : head(rb), owned(own) {}
  PackedRbChain(PackedRbChain&& other) noexcept : head(std::exchange(other.head, nullptr)), owned(other.owned) {}
  PackedRbChain& operator=(PackedRbChain&& other) noexcept {
    if (this != &other) {
      if (owned) std::free(head);
      head = std::exchange(other.head, nullptr);
      owned = other.owned;
    }
    return *this;
  }
  ~PackedRbChain() {
    if (owned) std::free(head);
  }
  resbuf* release() { return std::exchange(head, nullptr); }
};

// acutResbufKind of the group codes below kResbufKindTable, by table.
constexpr int kResbufKindTable = 1072;
extern const std::array<AcResbufKind, kResbufKindTable> kResbufKinds;
inline AcResbufKind resbufKind(int code) {
  return code >= 0 && code < kResbufKindTable ? kResbufKinds[static_cast<std::size_t>(code)] : acutResbufKind(code);
}

// Result-buffer chains through DWG filers: count, then (code, value) per element; ids of the
// group codes 330-369 go through the filer's id items.
Acad::ErrorStatus writeRbChain(AcDbDwgFiler* filer, const resbuf* chain);
Acad::ErrorStatus readRbChain(AcDbDwgFiler* filer, RbChain& chain);
// readPackedRbChain takes the chain's memory from arena when there is one (the chain is then not
// owned).
Acad::ErrorStatus readPackedRbChain(AcDbDwgFiler* filer, PackedRbChain& chain, ReadArena* arena = nullptr);
// A packed copy of the chain (empty for null); eOutOfMemory when memory is missing.
Acad::ErrorStatus packRbChain(const resbuf* chain, PackedRbChain& packed);

// A chain of plain values kept as filed: a 32-bit size, then the chain's items as writeRbChain
// writes them (count, code and value items; no ids and no text holding a null unit, so that
// writing it out again gives the same items). fileRbChain files a chain of fixed-size values and
// non-null texts, in memory from std::malloc; readFiledRbChain takes the chain at the filer's read
// position, in arena when there is one, else from std::malloc. Both answer null, with nothing
// read, for a chain they do not keep (an empty one too, and when memory is missing).
std::uint8_t* fileRbChain(const resbuf* chain);
std::uint8_t* readFiledRbChain(AcDbDwgMemoryFiler& filer, ReadArena* arena);
// writeRbChain of a filed chain: its items as they are to the host's memory filer.
Acad::ErrorStatus writeFiledRbChain(AcDbDwgFiler* filer, const std::uint8_t* filed);
// The filed chain's elements, packed, or each from acutNewRb.
Acad::ErrorStatus unpackFiledRbChain(const std::uint8_t* filed, PackedRbChain& chain);
Acad::ErrorStatus unpackFiledRbChain(const std::uint8_t* filed, RbChain& chain);

inline AcDbDatabaseImpl* implOf(AcDbDatabase* db) { return db ? db->impl() : nullptr; }

template <class Transient, class Persistent>
void AcDbInternals::notify(const AcDbObject* obj, Transient transient, Persistent persistent) {
  AcDbObjectExtras* extras = obj->m_extras.get();
  if (!extras || extras->reactors.isEmpty()) return;
  // Reactors may remove themselves while being told.
  const AcDbVoidPtrArray reactors = extras->reactors;
  for (void* r : reactors) {
    if (acdbIsPersistentReactor(r)) {
      const AcDbObjectId id = acdbPersistentReactorObjectId(r);
      AcDbStub* s = id.stub();
      if (!s || !s->object || flag(s->object, kFlagErased)) continue;
      AcDbObject* target = s->object;
      const bool wasNotifying = flag(target, kFlagNotifying);
      setFlag(target, kFlagNotifying, true);
      persistent(target);
      setFlag(target, kFlagNotifying, wasNotifying);
    } else {
      transient(static_cast<AcDbObjectReactor*>(r));
    }
  }
}

// Files held by databases (readDwgFile's sharing); a database that goes releases its files.
void forgetDatabaseFiles(AcDbDatabase* db);
// Whether db may write the file of that native path (no other database holds it against it).
bool mayWriteDrawingFile(AcDbDatabase* db, const std::string& nativePath);
// Writes db's drawing file to a temporary file beside nativePath, flushed to disk, runs
// beforeReplace (when given) and renames the file over nativePath. Whatever fails, nativePath
// keeps its old contents and no temporary file is left.
Acad::ErrorStatus writeDrawingFile(AcDbDatabase* db, const std::string& nativePath,
                                   const std::function<Acad::ErrorStatus()>& beforeReplace);
