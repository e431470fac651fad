/*
 * Implements the Win32 registry calls on top of a store with a user and a machine hive. Nearly
 * every call builds a Session, which locks the shared state and syncs the store, then turns the
 * handle into a path and the path into the keys that exist there. HKEY_CLASSES_ROOT is a merged
 * view of Software\Classes in both hives, so a path may lead to two keys, the user's first. Writes
 * change the keys in memory and mark the store as changed. They reach the file when a Session ends
 * with no handle of the current generation open, on an explicit flush or at exit.
 */
#include <win/Registry.h>

#include "PathDetail.h"
#include "RegistryStore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <win/LibraryLifetime.h>
#include <cstdlib>

using qenwin::detail::foldName;
using qenwin::detail::Hive;
using qenwin::detail::RegKey;
using qenwin::detail::RegValue;

namespace {

enum class Root { Machine, User, Classes };

// An open handle stores a path, not a pointer to a key. Deleting the key therefore leaves nothing
// dangling: the next use looks the path up again and reports ERROR_KEY_DELETED, or finds a key
// created there since.
struct Handle {
  Root root = Root::Machine;
  std::vector<std::wstring> path;
  // The store generation the handle was made in; resolve rejects the handle once the store has
  // moved to another.
  uint64_t generation = 0;
};

struct State {
  std::mutex mutex;
  qenwin::detail::RegistryStore store;
  std::map<uintptr_t, Handle> handles;
  // Open handles by generation. While the current generation has some, Session leaves changes
  // unflushed.
  std::map<uint64_t, int> openPerGeneration;
  uintptr_t next = 0x40000000;  // handle values are never reused
  // Writes left until one is made to fail; 0 turns this off.
  int failIn = 0;
  // The merged sub-keys and values of keys enumerated since the last change.
  struct Listing {
    std::vector<const RegKey*> children;
    std::vector<const RegValue*> values;
  };
  // Keyed by the exact layers of a key. The listings point into the live keys, so they must be
  // dropped after a change, when a value may have moved or a child may be gone.
  std::map<std::vector<RegKey*>, Listing> listings;
  uint64_t listingsAt = ~0ULL;
};

qenwin::LibraryLifetime<State> registryState;

// Exit handlers run in reverse order of registration. Priority 101 registers this one ahead of
// ordinary static initializers, so the state is released after g_flushAtExit has used it.
[[gnu::constructor(101)]] void releaseRegistryStateLast() {
  std::atexit([] { registryState.release(); });
}

State& state() { return registryState.get(); }

// Changes still waiting for a handle to close reach the file when the process ends.
struct FlushAtExit {
  // Locks the state directly instead of building a Session, so no sync comes before the flush, and
  // open handles don't hold it back.
  ~FlushAtExit() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.store.flush();
  }
} g_flushAtExit;

std::optional<Root> predefined(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return Root::Machine;
  if (key == HKEY_CURRENT_USER) return Root::User;
  if (key == HKEY_CLASSES_ROOT) return Root::Classes;
  return std::nullopt;
}

// Splits a sub-key path; one trailing '\' is allowed.
LONG splitPath(LPCWSTR subKey, std::vector<std::wstring>& parts) {
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::wstring text(subKey);
  if (text.back() == L'\\') text.pop_back();
  size_t start = 0;
  while (true) {
    const size_t slash = text.find(L'\\', start);
    const std::wstring part = text.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > 255) return ERROR_INVALID_PARAMETER;
    parts.push_back(part);
    if (slash == std::wstring::npos) return ERROR_SUCCESS;
    start = slash + 1;
  }
}

// Holds the state's mutex for the length of one registry call. The mutex isn't recursive, so code
// with a live Session must not call a public registry function; helpers take the Session by
// reference instead.
class Session {
public:
  Session() : m_state(state()), m_lock(m_state.mutex) { m_ok = m_state.store.sync(); }
  // The lock is a member and is released after this body, so the flush still runs under it. With
  // no handle open, a write through a predefined key is flushed as soon as its call ends;
  // otherwise closing the last handle does it.
  ~Session() {
    if (m_state.store.dirty() && m_state.openPerGeneration[m_state.store.generation()] <= 0) m_state.store.flush();
  }
  bool ok() const { return m_ok; }
  State& s() { return m_state; }

  // The key a handle names, with the sub-key appended.
  LONG resolve(HKEY key, LPCWSTR subKey, Handle& out) {
    if (const auto root = predefined(key)) {
      out.root = *root;
    } else {
      const auto it = m_state.handles.find(reinterpret_cast<uintptr_t>(key));
      if (it == m_state.handles.end() || it->second.generation != m_state.store.generation())
        return ERROR_INVALID_HANDLE;
      out = it->second;
    }
    out.generation = m_state.store.generation();
    return splitPath(subKey, out.path);
  }

  // The existing keys of a path, the one that wins first.
  std::vector<RegKey*> layers(const Handle& h) {
    // At most two keys for HKEY_CLASSES_ROOT and one for the other roots. An empty result means
    // the path doesn't exist.
    std::vector<RegKey*> found;
    if (h.root == Root::Classes) {
      for (Hive hive : {Hive::User, Hive::Machine}) {
        std::vector<std::wstring> full{L"Software", L"Classes"};
        full.insert(full.end(), h.path.begin(), h.path.end());
        if (RegKey* k = walk(m_state.store.root(hive), full)) found.push_back(k);
      }
    } else if (RegKey* k = walk(m_state.store.root(h.root == Root::Machine ? Hive::Machine : Hive::User), h.path)) {
      found.push_back(k);
    }
    return found;
  }

  // The key a new key or value of the path goes to, created when missing.
  RegKey* createTarget(const Handle& h, bool& created) {
    created = false;
    std::vector<std::wstring> full = h.path;
    // New keys under HKEY_CLASSES_ROOT go to the machine hive, although the user hive wins when
    // reading.
    Hive hive = h.root == Root::User ? Hive::User : Hive::Machine;
    if (h.root == Root::Classes) full.insert(full.begin(), {L"Software", L"Classes"});
    RegKey* key = &m_state.store.root(hive);
    for (const std::wstring& part : full) {
      RegKey* child = key->child(part);
      if (!child) {
        auto fresh = std::make_unique<RegKey>();
        fresh->name = part;
        fresh->touch();
        child = fresh.get();
        // The map key is the folded name, which lookups and sorting use, while the key itself
        // keeps the case it was created with.
        key->children.emplace(foldName(part), std::move(fresh));
        // The parent gained a sub-key, so its write time moves too. Keys that already existed
        // higher up are left alone.
        key->touch();
        created = true;
      }
      key = child;
    }
    return key;
  }

  // Counts a write against the test hook.
  bool writeAllowed() {
    // With failIn at 2 the first write passes and leaves 1, the second fails and leaves 0, and
    // later ones pass again. Callers ask once per operation and before changing anything, so a
    // refused write leaves the keys untouched.
    if (m_state.failIn > 0 && --m_state.failIn == 0) return false;
    return true;
  }

  HKEY newHandle(const Handle& h) {
    m_state.next += 4;
    m_state.handles[m_state.next] = h;
    ++m_state.openPerGeneration[h.generation];
    return reinterpret_cast<HKEY>(m_state.next);
  }

private:
  static RegKey* walk(RegKey& root, const std::vector<std::wstring>& path) {
    RegKey* key = &root;
    for (const std::wstring& part : path)
      if (!(key = key->child(part))) return nullptr;
    return key;
  }

  State& m_state;
  std::lock_guard<std::mutex> m_lock;
  bool m_ok = false;
};

// The key of a handle: its layers, or an error.
LONG keyLayers(Session& session, HKEY key, LPCWSTR subKey, Handle& h, std::vector<RegKey*>& found) {
  if (!session.ok()) return ERROR_REGISTRY_CORRUPT;
  if (const LONG r = session.resolve(key, subKey, h)) return r;
  found = session.layers(h);
  if (found.empty()) return (subKey && *subKey) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}

// Values of the key, the winning layer's first.
std::vector<const RegValue*> mergedValues(const std::vector<RegKey*>& layers) {
  std::vector<const RegValue*> out;
  std::set<std::wstring> seen;
  for (const RegKey* k : layers)
    for (const RegValue& v : k->values)
      if (seen.insert(foldName(v.name)).second) out.push_back(&v);
  return out;
}

std::vector<const RegKey*> mergedChildren(const std::vector<RegKey*>& layers) {
  std::map<std::wstring, const RegKey*> all;
  // emplace keeps an entry that is already there, so the first layer wins. The map also puts the
  // children in order of folded name.
  for (const RegKey* k : layers)
    for (const auto& [folded, child] : k->children) all.emplace(folded, child.get());
  std::vector<const RegKey*> out;
  for (const auto& [folded, child] : all) out.push_back(child);
  return out;
}

// The merged listing of a key, computed once per key and change.
const State::Listing& listingOf(State& s, const std::vector<RegKey*>& layers) {
  if (s.listingsAt != s.store.changes()) {
    s.listings.clear();
    s.listingsAt = s.store.changes();
  }
  const auto it = s.listings.find(layers);
  if (it != s.listings.end()) return it->second;
  return s.listings[layers] = State::Listing{mergedChildren(layers), mergedValues(layers)};
}

// A null buffer asks for the size alone and succeeds. A buffer that is too small gets no data, but
// size then tells how much is needed.
LONG copyData(const std::vector<BYTE>& data, LPBYTE out, LPDWORD size) {
  const DWORD needed = static_cast<DWORD>(data.size());
  if (!out) {
    if (size) *size = needed;
    return ERROR_SUCCESS;
  }
  if (!size) return ERROR_INVALID_PARAMETER;
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(out, data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

FILETIME fileTime(uint64_t t) {
  // The low 32 bits go first: 0x100000002 becomes low 2 and high 1.
  return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

}  // namespace

// The options and access mask are ignored. The result is cleared first, so a failed open leaves a
// null handle, which storedPath relies on.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Session session;
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, subKey, h, found)) return r;
  *result = session.newHandle(h);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, HKEY* result,
                     LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Session session;
  if (!session.ok()) return ERROR_REGISTRY_CORRUPT;
  Handle base;
  if (const LONG r = session.resolve(key, nullptr, base)) return r;
  // A predefined root is let through even without any layer, so the first key under
  // HKEY_CLASSES_ROOT can be made before Software\Classes exists in either hive.
  if (!base.path.empty() && session.layers(base).empty()) return ERROR_KEY_DELETED;
  Handle h = base;
  if (const LONG r = splitPath(subKey, h.path)) return r;
  // For HKEY_CLASSES_ROOT a key in either hive counts as existing, and then nothing is written.
  const bool exists = !session.layers(h).empty();
  if (!exists) {
    if (!session.writeAllowed()) return ERROR_WRITE_FAULT;
    bool created = false;
    // Creates missing parents along the way as well.
    session.createTarget(h, created);
    session.s().store.changed();
  }
  if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = session.newHandle(h);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (predefined(key)) return ERROR_SUCCESS;
  Session session;
  State& s = session.s();
  // The generation isn't checked here, so a handle from an earlier one can still be closed and is
  // taken off that generation's count. If it was the last current handle, the Session flushes on
  // leaving.
  const auto it = s.handles.find(reinterpret_cast<uintptr_t>(key));
  if (it == s.handles.end()) return ERROR_INVALID_HANDLE;
  --s.openPerGeneration[it->second.generation];
  s.handles.erase(it);
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
  Session session;
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, nullptr, h, found)) return r;
  // Writes the whole store, not just this key; the handle only has to be valid.
  return session.s().store.flush() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  Session session;
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, nullptr, h, found)) return r;
  if (!session.writeAllowed()) return ERROR_WRITE_FAULT;
  // The value goes to the winning key that already exists: the user's side of HKEY_CLASSES_ROOT if
  // there is one, otherwise the machine's.
  RegKey* target = found.front();
  const std::wstring name = valueName ? valueName : L"";
  RegValue* v = target->value(name);
  if (!v) {
    target->values.push_back(RegValue{name, 0, {}});
    // Taken after push_back, which may move the whole array.
    v = &target->values.back();
  }
  v->type = type;
  v->data.assign(data, data + size);
  target->touch();
  session.s().store.changed();
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  Session session;
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, nullptr, h, found)) return r;
  const std::wstring name = valueName ? valueName : L"";
  for (RegKey* k : found) {
    if (const RegValue* v = k->value(name)) {
      // Set before the copy, so the type is known even when the buffer turns out too small.
      if (type) *type = v->type;
      return copyData(v->data, data, size);
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptor, FILETIME* lastWriteTime) {
  Session session;
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, nullptr, h, found)) return r;
  const State::Listing& listing = listingOf(session.s(), found);
  const auto& children = listing.children;
  const auto& vals = listing.values;
  // Name lengths are in characters without the terminator, so callers add one for their buffers;
  // the data length is in bytes.
  DWORD longestKey = 0, longestName = 0, longestData = 0;
  for (const RegKey* c : children) longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(c->name.size()));
  for (const RegValue* v : vals) {
    longestName = std::max<DWORD>(longestName, static_cast<DWORD>(v->name.size()));
    longestData = std::max<DWORD>(longestData, static_cast<DWORD>(v->data.size()));
  }
  if (keyClass && classLength && *classLength) keyClass[0] = L'\0';
  if (classLength) *classLength = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(children.size());
  if (maxSubKeyLength) *maxSubKeyLength = longestKey;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = static_cast<DWORD>(vals.size());
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueLength) *maxValueLength = longestData;
  if (securityDescriptor) *securityDescriptor = 0;
  if (lastWriteTime) {
    uint64_t latest = 0;
    // A key merged from two hives reports the later of the two write times.
    for (const RegKey* k : found) latest = std::max(latest, k->lastWrite);
    *lastWriteTime = fileTime(latest);
  }
  return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR keyClass,
                   LPDWORD classLength, FILETIME* lastWriteTime) {
  if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
  Session session;
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, nullptr, h, found)) return r;
  const auto& children = listingOf(session.s(), found).children;
  // An index refers to the merged list as it is now. After a child is deleted the later ones move
  // down, so a loop that deletes index 0 must ask for 0 again.
  if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
  const RegKey* child = children[index];
  // On input the length counts the terminator, on success it doesn't. When the name doesn't fit,
  // the length is left unchanged.
  if (child->name.size() + 1 > *nameLength) return ERROR_MORE_DATA;
  std::wmemcpy(name, child->name.c_str(), child->name.size() + 1);
  *nameLength = static_cast<DWORD>(child->name.size());
  if (keyClass && classLength && *classLength) keyClass[0] = L'\0';
  if (classLength) *classLength = 0;
  if (lastWriteTime) *lastWriteTime = fileTime(child->lastWrite);
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD size) {
  if (!name || !nameLength || (data && !size)) return ERROR_INVALID_PARAMETER;
  Session session;
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, nullptr, h, found)) return r;
  const auto& vals = listingOf(session.s(), found).values;
  if (index >= vals.size()) return ERROR_NO_MORE_ITEMS;
  const RegValue* v = vals[index];
  if (v->name.size() + 1 > *nameLength) return ERROR_MORE_DATA;
  std::wmemcpy(name, v->name.c_str(), v->name.size() + 1);
  *nameLength = static_cast<DWORD>(v->name.size());
  if (type) *type = v->type;
  // If the data doesn't fit, the name and type have already been written.
  return copyData(v->data, data, size);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  Session session;
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, nullptr, h, found)) return r;
  const std::wstring folded = foldName(valueName ? valueName : L"");
  for (RegKey* k : found) {
    const auto it = std::find_if(k->values.begin(), k->values.end(),
                                 [&](const RegValue& v) { return foldName(v.name) == folded; });
    // Only the first layer holding the value loses it. A machine value of the same name, hidden
    // until then, becomes visible.
    if (it == k->values.end()) continue;
    if (!session.writeAllowed()) return ERROR_WRITE_FAULT;
    k->values.erase(it);
    k->touch();
    session.s().store.changed();
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_NOT_FOUND;
}

namespace {

// Removes the key of the path from every layer whose parent holds it; `leafOnly` refuses keys
// with sub-keys.
LONG removeKey(Session& session, HKEY key, LPCWSTR subKey, bool leafOnly) {
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, subKey, h, found)) return r;
  if (h.path.empty()) return ERROR_ACCESS_DENIED;  // a hive
  // Both layers are checked, so sub-keys on the machine side also block deleting the user's key.
  if (leafOnly)
    for (const RegKey* k : found)
      if (!k->children.empty()) return ERROR_ACCESS_DENIED;
  Handle parent = h;
  parent.path.pop_back();
  std::vector<RegKey*> parents = session.layers(parent);
  if (!session.writeAllowed()) return ERROR_WRITE_FAULT;
  const std::wstring folded = foldName(h.path.back());
  for (RegKey* p : parents) {
    // Erasing the entry destroys the key with everything below it. A parent that doesn't hold the
    // key is passed over without a new write time.
    if (!p->children.erase(folded)) continue;
    p->touch();
    if (leafOnly) break;  // HKEY_CLASSES_ROOT: the winning side only
  }
  session.s().store.changed();
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  // Null is refused, but an empty sub-key is accepted and deletes the key the handle itself names.
  if (!subKey) return ERROR_INVALID_PARAMETER;
  Session session;
  return removeKey(session, key, subKey, true);
}

LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  Session session;
  // A named sub-key is removed along with its contents. Without one, the code below empties the
  // handle's key in every layer but keeps the key itself.
  if (subKey && *subKey) return removeKey(session, key, subKey, false);
  Handle h;
  std::vector<RegKey*> found;
  if (const LONG r = keyLayers(session, key, nullptr, h, found)) return r;
  if (h.path.empty()) return ERROR_ACCESS_DENIED;  // never a whole hive
  if (!session.writeAllowed()) return ERROR_WRITE_FAULT;
  for (RegKey* k : found) {
    k->children.clear();
    k->values.clear();
    k->touch();
  }
  session.s().store.changed();
  return ERROR_SUCCESS;
}

namespace qenwin {

// Makes the n-th write from now fail, so 1 hits the next one; zero or less cancels it.
void failRegistryWrite(int n) noexcept {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.failIn = n > 0 ? n : 0;
}

}  // namespace qenwin
