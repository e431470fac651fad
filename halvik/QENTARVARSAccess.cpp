// QENTARVARS: get, set and make in every store.
#include "halvik/QENTARVARS.h"
#include "halvik/QeNtarVarsRecord.h"
#include "halvik/qenVarsLookupCache.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObject.h>
#include <acad/AcDbXrecord.h>
#include <halcore/CQeNtarVarsMgr.h>

#include <algorithm>
#include <cwchar>
#include <type_traits>

// The outcome of one drawing-store access: failed with status, or done (the value found or
// written when hit is set; otherwise the entry holds no such value).
struct QENTARVARS::Access {
    // The braced returns in accessEntry fill these fields by position, so their order must stay. A
    // failed lock, dictionary or entry lookup leaves its code here, and getValue tests it for
    // eKeyNotFound.
    Acad::ErrorStatus status = Acad::eOk;
    bool hit = false;
    bool dictFailed = false;  // the variables dictionary could not be opened

    // An entry that opens but holds another kind of value is no failure: status stays eOk with hit
    // false, which keeps getValue and setValue from falling back to the configuration.
    bool failed() const { return status != Acad::eOk; }
};

namespace {

// dict->getAt(name, entry, mode), the key looked up once per state of the drawing.
Acad::ErrorStatus getEntry(const AcDbDictionary* dict, const CString& name, AcDbObject*& entry, AcDb::OpenMode mode)
{
    entry = nullptr;
    const AcDbDatabase* db = dict->database();
    qenVarsLookupCache& cache = qenVarsLookupCache::instance();
    Acad::ErrorStatus es = Acad::eOk;
    AcDbObjectId id;
    // A remembered failure counts as an answer too: es then holds the earlier code and the
    // dictionary is not asked again. The write and make paths here do not clear the cache, so
    // telling one state of the drawing from the next is left to qenVarsLookupCache.
    if (!cache.entry(db, dict->objectId(), name, es, id)) {
        es = dict->getAt(name, id);
        cache.keepEntry(db, dict->objectId(), name, es, id);
    }
    if (es != Acad::eOk)
        return es;
    // Just the id is cached. The object is opened anew on each call, because the mode differs
    // between reads and writes and the caller closes it.
    return acdbOpenAcDbObject(entry, id, mode);
}

// qenvars::readEntry of an integer, read once per state of the drawing.
bool readIntEntry(const AcDbObject* entry, int& value)
{
    qenVarsLookupCache& cache = qenVarsLookupCache::instance();
    const AcDbDatabase* db = entry->database();
    bool found = false;
    int read = 0;
    // The found flag is cached along with the number, so an entry that is no integer is not
    // decoded again either.
    if (!cache.intOf(db, entry->objectId(), found, read)) {
        found = qenvars::readEntry(entry, read);
        cache.keepIntOf(db, entry->objectId(), found, read);
    }
    // A failed read leaves the value as it was.
    if (found)
        value = read;
    return found;
}

using Store = CQeNtarVarsMgr::EVarSaveType;
constexpr Store kStore0 = CQeNtarVarsMgr::eCfgStore;
constexpr Store kStore1 = CQeNtarVarsMgr::eCfgStoreAlt;

CQeNtarVarsMgr* cfg() { return CQeNtarVarsMgr::GetInstance(); }

// False for containers alone. The configuration calls that take a value sit in branches chosen by
// this constant at compile time, so they are not instantiated for containers.
template <class T>
constexpr bool kTyped = !std::is_same_v<T, qeNtarVarsContainer>;

// Runs the object form on the object of id, open for reading; R{} when it cannot be opened.
template <class R, class F>
R onObject(const AcDbObjectId& id, F&& objectForm)
{
    // The object stays open for reading while objectForm runs and is closed here, so objectForm
    // must neither close it nor keep the pointer. R{} is false for get and set and 0 for make.
    AcDbObject* obj = nullptr;
    if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk)
        return R{};
    const R result = objectForm(obj);
    obj->close();
    return result;
}

}  // namespace

// ---- drawing store ----

template <class OpenDict, class OnEntry>
QENTARVARS::Access QENTARVARS::accessEntry(OpenDict&& openDictionary, const CString& name, AcDb::OpenMode mode,
                                           OnEntry&& onEntry)
{
    // Declared first, the lock is released last, after the dictionary and the entry have been
    // closed.
    AcAxDocLock lock(GetDatabase());
    if (lock.lockStatus() != Acad::eOk)
        return {lock.lockStatus()};
    AcDbDictionary* dict = nullptr;
    // This is the one path that sets dictFailed. It lets setValue tell a dictionary that did not
    // open from a failed lock or a failed entry lookup, where the flag stays false.
    if (Acad::ErrorStatus es = openDictionary(dict); es != Acad::eOk)
        return {es, false, true};
    AcDbObject* entry = nullptr;
    const Acad::ErrorStatus es = getEntry(dict, name, entry, mode);
    // The dictionary is closed before es is tested, so a missing key leaves nothing open. The
    // entry was opened through its own id and stays usable.
    dict->close();
    if (es != Acad::eOk)
        return {es};
    const bool hit = onEntry(entry);
    entry->close();
    return {Acad::eOk, hit};
}

template <class T>
QENTARVARS::Access QENTARVARS::readDrawing(const CString& name, T& value)
{
    return accessEntry([&](AcDbDictionary*& dict) { return openDict(dict, AcDb::kForRead); }, name, AcDb::kForRead,
                       [&](AcDbObject* entry) {
                           // Integers go through the cache; the other types are decoded from the
                           // record on each read.
                           if constexpr (std::is_same_v<T, int>)
                               return readIntEntry(entry, value);
                           else
                               return qenvars::readEntry(entry, value);
                       });
}

template <class T>
QENTARVARS::Access QENTARVARS::writeDrawing(const CString& name, const T& value)
{
    // A missing key ends in eKeyNotFound before writeEntry is reached, so this changes an existing
    // record and does not create one. Creating is the task of makeInDictionary.
    return accessEntry([&](AcDbDictionary*& dict) { return openDict(dict, AcDb::kForWrite); }, name, AcDb::kForWrite,
                       [&](AcDbObject* entry) { return qenvars::writeEntry(entry, value); });
}

// Typed values replace an entry of another class (replaceOther); containers and the object
// store count any entry as existing.
template <class T>
int QENTARVARS::makeInDictionary(AcDbDictionary* dict, const CString& name, const T& value, bool replaceOther)
{
    // The result is 2 for a new record, 1 for an entry that was already there or has been
    // replaced, and 0 for a failure. An existing record counts as present whatever type its value
    // has, and keeps its content.
    AcDbObject* entry = nullptr;
    const Acad::ErrorStatus es = dict->getAt(name, entry, AcDb::kForWrite);
    if (es == Acad::eKeyNotFound)
        return qenvars::addRecord(dict, name, value) == Acad::eOk ? 2 : 0;
    if (es != Acad::eOk)
        return 0;
    const bool isRecord = AcDbXrecord::cast(entry) != nullptr;
    // The id is taken while the entry is open, since the pointer may not be used after close and
    // the old object is needed again below.
    const AcDbObjectId oldId = entry->objectId();
    entry->close();
    if (isRecord || !replaceOther)
        return 1;
    if (qenvars::addRecord(dict, name, value) != Acad::eOk)
        return 0;
    // The dictionary has let go of the old entry: it goes with it.
    AcDbObject* old = nullptr;
    // If the old object cannot be opened, the new record still stands and the result is 1.
    if (acdbOpenObject(old, oldId, AcDb::kForWrite) == Acad::eOk) {
        // The owner test spares an object that still belongs to this dictionary.
        if (old->ownerId() != dict->objectId())
            old->erase();
        old->close();
    }
    return 1;
}

// ---- configuration fallbacks ----

template <class T>
bool QENTARVARS::cfgFallbackGet(const CString& name, T& value)
{
    // When both stores hold the name, kStore0 wins.
    if constexpr (kTyped<T>)
        return cfg()->get(name, value, kStore0) || cfg()->get(name, value, kStore1);
    else
        return false;
}

template <class T>
bool QENTARVARS::cfgFallbackSet(const CString& name, const T& value)
{
    if constexpr (kTyped<T>) {
        // A fallback write changes a variable that hasVar reports and does not create one. The
        // order matches cfgFallbackGet, so with the name in both stores the write goes to the one
        // that is read first. If set fails in kStore0, kStore1 is not tried.
        if (cfg()->hasVar(name, kStore0))
            return cfg()->set(name, value, kStore0);
        if (cfg()->hasVar(name, kStore1))
            return cfg()->set(name, value, kStore1);
    }
    return false;
}

// ---- reading ----

template <class T>
bool QENTARVARS::getValue(const CString& name, T& value, VarSaveType type, const AcDbObjectId& id)
{
    // Containers are read from the drawing or from an object; the other storage types give false
    // without a look at the configuration.
    if constexpr (!kTyped<T>) {
        switch (type) {
        case eVarSaveDwg: return readDrawing(name, value).hit;
        case eVarSaveObject:
            return onObject<bool>(id, [&](const AcDbObject* obj) { return getObjectValue(name, value, obj); });
        default: return false;
        }
    } else {
        switch (type) {
        case eVarSaveCfg: return cfg()->get(name, value, kStore0);
        case eVarSaveCfgAlt: return cfg()->get(name, value, kStore1);
        // Although setValue writes both places for this type, a read asks the drawing alone.
        case eVarSaveDwgAndCfg: return readDrawing(name, value).hit;
        case eVarSaveDwg:
        case eVarSaveDwgOrCfg: {
            const Access a = readDrawing(name, value);
            // Once the entry could be opened, the drawing has the last word. For example, a
            // variable stored as a double and read as an int gives hit false, and the
            // configuration is not asked.
            if (!a.failed())
                return a.hit;
            // With m_pDb set, eVarSaveDwgOrCfg falls back just for eKeyNotFound, so a failed lock
            // gives false. Without m_pDb both types fall back after a failure of any kind.
            if ((type == eVarSaveDwgOrCfg && a.status == Acad::eKeyNotFound) || !m_pDb)
                return cfgFallbackGet(name, value);
            return false;
        }
        default:
            // This branch serves eVarSaveObject and unlisted types. Without m_pDb the
            // configuration is asked first, so a variable found there hides one of the same name
            // on the object.
            if (!m_pDb && cfgFallbackGet(name, value))
                return true;
            if (type != eVarSaveObject)
                return false;
            return onObject<bool>(id, [&](const AcDbObject* obj) { return getObjectValue(name, value, obj); });
        }
    }
}

template <class T>
bool QENTARVARS::getObjectValue(const CString& name, T& value, const AcDbObject* obj)
{
    if (!obj)
        return false;
    // The path is the same as for the drawing; the dictionary comes from the object instead. The
    // key lookup is still cached by getEntry, but an integer is decoded directly, without
    // readIntEntry.
    const auto openObjectDict = [&](AcDbDictionary*& dict) { return openWirtDict(dict, obj, AcDb::kForRead); };
    const auto read = [&](AcDbObject* entry) { return qenvars::readEntry(entry, value); };
    return accessEntry(openObjectDict, name, AcDb::kForRead, read).hit;
}

bool QENTARVARS::get(const CString& name, int& value, VarSaveType type, const AcDbObjectId& id)
{
    return getValue(name, value, type, id);
}
bool QENTARVARS::get(const CString& name, double& value, VarSaveType type, const AcDbObjectId& id)
{
    return getValue(name, value, type, id);
}
bool QENTARVARS::get(const CString& name, CString& value, VarSaveType type, const AcDbObjectId& id)
{
    return getValue(name, value, type, id);
}
bool QENTARVARS::get(const CString& name, qeNtarVarsContainer& value, VarSaveType type, const AcDbObjectId& id)
{
    return getValue(name, value, type, id);
}
// The overloads that take an object pointer expect an object the caller has opened, and leave
// closing it to the caller.
bool QENTARVARS::get(const CString& name, int& value, const AcDbObject* obj) { return getObjectValue(name, value, obj); }
bool QENTARVARS::get(const CString& name, double& value, const AcDbObject* obj) { return getObjectValue(name, value, obj); }
bool QENTARVARS::get(const CString& name, CString& value, const AcDbObject* obj) { return getObjectValue(name, value, obj); }
bool QENTARVARS::get(const CString& name, qeNtarVarsContainer& value, const AcDbObject* obj)
{
    return getObjectValue(name, value, obj);
}

bool QENTARVARS::get(const CString& name, wchar_t* buffer, int size, VarSaveType type, const AcDbObjectId& id)
{
    CString text;
    const bool found = getValue(name, text, type, id);
    // Without a buffer or room for the terminator, the call just reports whether a string was
    // found.
    if (!buffer || size < 1)
        return found;
    // The size includes the terminator: "ABCDE" with size 4 gives n = 3, so the buffer gets "ABC"
    // and the null at index 3. A cut text still returns true. When nothing is found, n is 0 and
    // the buffer becomes an empty string.
    const int n = found ? std::min(text.GetLength(), size - 1) : 0;
    std::wmemcpy(buffer, text.GetString(), static_cast<std::size_t>(n));
    buffer[n] = L'\0';
    return found;
}

int QENTARVARS::getInt(const CString& name, VarSaveType type, int def)
{
    // With the null id no object can be opened, so eVarSaveObject yields a value here just through
    // the configuration fallback, and def otherwise.
    int value = 0;
    return getValue(name, value, type, AcDbObjectId::kNull) ? value : def;
}

double QENTARVARS::getDouble(const CString& name, VarSaveType type, double def)
{
    double value = 0.0;
    return getValue(name, value, type, AcDbObjectId::kNull) ? value : def;
}

CString QENTARVARS::getString(const CString& name, VarSaveType type, const wchar_t* def)
{
    CString value;
    // A stored empty string counts as found and is returned as it is; def replaces a missing
    // value, not an empty one.
    if (getValue(name, value, type, AcDbObjectId::kNull))
        return value;
    return def ? CString(def) : CString();
}

// Any nonzero number is true, so a stored 2 gives true. The default travels through getInt as 1 or
// 0.
bool QENTARVARS::getBool(const CString& name, VarSaveType type, bool def) { return getInt(name, type, def ? 1 : 0) != 0; }

// ---- writing ----

template <class T>
bool QENTARVARS::setValue(const CString& name, const T& value, VarSaveType type, const AcDbObjectId& id)
{
    if constexpr (!kTyped<T>) {
        switch (type) {
        case eVarSaveDwg: return writeDrawing(name, value).hit;
        case eVarSaveDwgAndCfg:
            // The configuration takes no containers.
            writeDrawing(name, value);
            return false;
        case eVarSaveObject:
            return onObject<bool>(id, [&](const AcDbObject* obj) { return setObjectValue(name, value, obj); });
        default: return false;
        }
    } else {
        switch (type) {
        case eVarSaveCfg: return cfg()->set(name, value, kStore0);
        case eVarSaveCfgAlt: return cfg()->set(name, value, kStore1);
        case eVarSaveDwgAndCfg:
            // The outcome of the drawing write is dropped; the returned value speaks for the
            // configuration alone.
            writeDrawing(name, value);
            return cfg()->set(name, value, kStore0);
        case eVarSaveDwg:
        case eVarSaveDwgOrCfg: {
            const Access a = writeDrawing(name, value);
            if (!a.failed())
                return a.hit;
            // Any drawing failure sends eVarSaveDwgOrCfg to the configuration, unlike the read,
            // which wants eKeyNotFound when m_pDb is set. For eVarSaveDwg it takes a missing m_pDb
            // and a failure other than that of opening the dictionary.
            if (type == eVarSaveDwgOrCfg || (!a.dictFailed && !m_pDb))
                return cfgFallbackSet(name, value);
            return false;
        }
        default:
            // Without m_pDb, a variable that exists in the configuration is changed there and the
            // object is left alone.
            if (!m_pDb && cfgFallbackSet(name, value))
                return true;
            if (type != eVarSaveObject)
                return false;
            return onObject<bool>(id, [&](const AcDbObject* obj) { return setObjectValue(name, value, obj); });
        }
    }
}

template <class T>
bool QENTARVARS::setObjectValue(const CString& name, const T& value, const AcDbObject* obj)
{
    if (!obj)
        return false;
    AcAxDocLock lock(GetDatabase());
    if (lock.lockStatus() != Acad::eOk)
        return false;
    AcDbDictionary* dict = nullptr;
    if (openWirtDict(dict, obj, AcDb::kForWrite) != Acad::eOk)
        return false;
    AcDbObject* entry = nullptr;
    // The key is looked up in the open dictionary itself, not through getEntry. A typed value
    // whose key is missing leaves written false, so it has to be created with make first.
    const Acad::ErrorStatus es = dict->getAt(name, entry, AcDb::kForWrite);
    bool written = false;
    if (es == Acad::eOk) {
        written = qenvars::writeEntry(entry, value);
        entry->close();
    } else if (es == Acad::eKeyNotFound && !kTyped<T>) {
        // Containers are created by set on objects.
        written = qenvars::addRecord(dict, name, value) == Acad::eOk;
    }
    // The dictionary stays open until here because addRecord may still put a new record into it.
    dict->close();
    return written;
}

bool QENTARVARS::set(const CString& name, const int& value, VarSaveType type, const AcDbObjectId& id)
{
    return setValue(name, value, type, id);
}
bool QENTARVARS::set(const CString& name, const double& value, VarSaveType type, const AcDbObjectId& id)
{
    return setValue(name, value, type, id);
}
bool QENTARVARS::set(const CString& name, const CString& value, VarSaveType type, int, const AcDbObjectId& id)
{
    return setValue(name, value, type, id);
}
bool QENTARVARS::set(const CString& name, const qeNtarVarsContainer& value, VarSaveType type, const AcDbObjectId& id)
{
    return setValue(name, value, type, id);
}
bool QENTARVARS::set(const CString& name, const int& value, const AcDbObject* obj) { return setObjectValue(name, value, obj); }
bool QENTARVARS::set(const CString& name, const double& value, const AcDbObject* obj)
{
    return setObjectValue(name, value, obj);
}
bool QENTARVARS::set(const CString& name, const CString& value, int, const AcDbObject* obj)
{
    return setObjectValue(name, value, obj);
}
bool QENTARVARS::set(const CString& name, const qeNtarVarsContainer& value, const AcDbObject* obj)
{
    return setObjectValue(name, value, obj);
}

// ---- creating ----

template <class T>
int QENTARVARS::makeValue(const CString& name, const T& value, VarSaveType type, const AcDbObjectId& id)
{
    // The value is a parameter because eVarSaveDwgAndCfg stores its seed instead of the caller's
    // value. Passing kTyped<T> lets an int, double or string replace an entry that is no record,
    // while a container leaves it in place.
    const auto inDrawing = [&](const T& v) {
        AcAxDocLock lock(GetDatabase());
        if (lock.lockStatus() != Acad::eOk)
            return 0;
        AcDbDictionary* dict = nullptr;
        if (openDict(dict, AcDb::kForWrite) != Acad::eOk)
            return 0;
        const int made = makeInDictionary(dict, name, v, kTyped<T>);
        dict->close();
        return made;
    };
    const auto onTheObject = [&] {
        return onObject<int>(id, [&](const AcDbObject* obj) { return makeObjectValue(name, value, obj); });
    };
    if constexpr (!kTyped<T>) {
        switch (type) {
        case eVarSaveDwg: return inDrawing(value);
        case eVarSaveObject: return onTheObject();
        default: return 0;
        }
    } else {
        switch (type) {
        case eVarSaveCfg: return cfg()->make(name, value, kStore0);
        case eVarSaveCfgAlt: return cfg()->make(name, value, kStore1);
        case eVarSaveDwgAndCfg: {
            T seed = value;
            // When make answers 1, the configured value is read back and seeds the drawing. With 5
            // in the configuration and a call for 3, a new drawing record starts with 5. The
            // returned code is that of the drawing.
            if (cfg()->make(name, seed, kStore0) == 1)
                cfg()->get(name, seed, kStore0);
            return inDrawing(seed);
        }
        case eVarSaveDwg: return inDrawing(value);
        case eVarSaveObject: return onTheObject();
        default: return 0;
        }
    }
}

template <class T>
int QENTARVARS::makeObjectValue(const CString& name, const T& value, const AcDbObject* obj)
{
    if (!obj)
        return 0;
    AcAxDocLock lock(GetDatabase());
    if (lock.lockStatus() != Acad::eOk)
        return 0;
    AcDbDictionary* dict = nullptr;
    if (openWirtDict(dict, obj, AcDb::kForWrite) != Acad::eOk)
        return 0;
    // With replaceOther false, an entry of another class is kept and reported as 1.
    const int made = makeInDictionary(dict, name, value, false);
    dict->close();
    return made;
}

int QENTARVARS::make(const CString& name, const int& value, VarSaveType type, const AcDbObjectId& id)
{
    return makeValue(name, value, type, id);
}
int QENTARVARS::make(const CString& name, const double& value, VarSaveType type, const AcDbObjectId& id)
{
    return makeValue(name, value, type, id);
}
int QENTARVARS::make(const CString& name, const CString& value, VarSaveType type, const AcDbObjectId& id)
{
    return makeValue(name, value, type, id);
}
int QENTARVARS::make(const CString& name, const qeNtarVarsContainer& value, VarSaveType type, const AcDbObjectId& id)
{
    return makeValue(name, value, type, id);
}
int QENTARVARS::make(const CString& name, const int& value, const AcDbObject* obj) { return makeObjectValue(name, value, obj); }
int QENTARVARS::make(const CString& name, const double& value, const AcDbObject* obj)
{
    return makeObjectValue(name, value, obj);
}
int QENTARVARS::make(const CString& name, const CString& value, const AcDbObject* obj)
{
    return makeObjectValue(name, value, obj);
}
int QENTARVARS::make(const CString& name, const qeNtarVarsContainer& value, const AcDbObject* obj)
{
    return makeObjectValue(name, value, obj);
}

namespace {

template <class T>
int makeThenSet(QENTARVARS& store, const CString& name, const T& value, VarSaveType type, const AcDbObjectId& id)
{
    const int made = store.make(name, value, type, id);
    // A 1 means the entry existed, so its value still has to be set; 0 and 2 go back unchanged. A
    // failed set turns the 1 into 0.
    if (made != 1)
        return made;
    // The string overload of set has an extra int before the id, hence the separate call.
    if constexpr (std::is_same_v<T, CString>)
        return store.set(name, value, type, 0, id) ? 1 : 0;
    else
        return store.set(name, value, type, id) ? 1 : 0;
}

}  // namespace

int QENTARVARS::make_set(const CString& name, int value, VarSaveType type, const AcDbObjectId& id)
{
    return makeThenSet(*this, name, value, type, id);
}
int QENTARVARS::make_set(const CString& name, double value, VarSaveType type, const AcDbObjectId& id)
{
    return makeThenSet(*this, name, value, type, id);
}
int QENTARVARS::make_set(const CString& name, const CString& value, VarSaveType type, const AcDbObjectId& id)
{
    return makeThenSet(*this, name, value, type, id);
}
int QENTARVARS::make_set(const CString& name, const qeNtarVarsContainer& value, VarSaveType type, const AcDbObjectId& id)
{
    return makeThenSet(*this, name, value, type, id);
}

int QENTARVARS::makeBool(const CString& name, bool value, VarSaveType type, const AcDbObjectId& id)
{
    // The conditional yields an int, so the int overload is chosen and getBool can read the
    // variable back.
    return make(name, value ? 1 : 0, type, id);
}

int QENTARVARS::makeSetBool(const CString& name, bool value, VarSaveType type, const AcDbObjectId& id)
{
    return make_set(name, value ? 1 : 0, type, id);
}
