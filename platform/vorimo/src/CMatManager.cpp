/*
 * Loads material databases into the one shared MaterialStore and answers questions about their
 * tables and articles. A load reads and parses the file first, then takes the store's mutex and
 * adds the database or replaces the one loaded from the same path. Articles are addressed by
 * handle, which is their position in the store's article list plus one. Tables are addressed by
 * pointer and are read without the mutex once found. The two exploding methods replace entries of
 * an article set by entries for their parts, with the quantities multiplied.
 */
#include <vorimo/CMatManager.h>

#include "MaterialStore.h"

#include <win/Path.h>

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>
#include <vector>

using vorimo::Article;
using vorimo::Database;
using vorimo::MaterialStore;

namespace {

// Raised by the constructor and lowered by the destructor; atomic, so sessions may come and go on
// different threads without the store's mutex.
std::atomic<int> sessions{0};

std::wstring_view view(const CString& s) noexcept
{
    return {s.GetString(), static_cast<std::size_t>(s.GetLength())};
}

bool readWhole(const CString& path, std::string& bytes)
{
    // Binary mode hands the parser the bytes as they are in the file, without line-end
    // translation.
    std::ifstream in(qenwin::toNativePath(view(path)), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return !in.bad();
}

// The folder of a file path, ending with its separator.
std::wstring folderOf(const std::wstring& path)
{
    const std::size_t sep = path.find_last_of(L"\\/");
    return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep + 1);
}

// Appends a relative folder and makes sure the result ends with a separator, so that a file name
// can be added directly. The separator follows the base: "C:\db\" and "bmp" give "C:\db\bmp\",
// while "/db/" and "bmp" give "/db/bmp/". An empty relative part leaves the base as it is.
std::wstring joinFolder(const std::wstring& base, const std::wstring& relative)
{
    if (relative.empty())
        return base;
    const wchar_t sep = base.find(L'\\') == std::wstring::npos && base.find(L'/') != std::wstring::npos ? L'/' : L'\\';
    std::wstring dir = base + relative;
    if (dir.back() != L'\\' && dir.back() != L'/')
        dir += sep;
    return dir;
}

}  // namespace

CMatManager::CMatManager()
{
    ++sessions;
}

CMatManager::~CMatManager()
{
    --sessions;
}

int CMatManager::OpenSessions() noexcept
{
    return sessions.load();
}

// Answers the code of the database in the file, or the empty text when the path is empty or the
// file cannot be read or parsed. Without bReload a path that is already loaded, compared without
// regard to case, is answered from the store and the file is not touched.
CString CMatManager::loadMMDFileAndGetKuerzel(const CString& path, bool bReload)
{
    if (path.IsEmpty())
        return CString();
    MaterialStore& store = MaterialStore::instance();
    const std::wstring pathKey = MaterialStore::upper(view(path));
    {
        std::lock_guard lock(store.mutex);
        if (!bReload)
            for (const Database& db : store.databases)
                if (db.pathKey == pathKey)
                    return CString(db.code);
    }
    // The file is read and parsed with the mutex released and before the store is changed, so a
    // slow file does not block other callers and a bad one leaves the former contents in place.
    std::string bytes;
    vorimo::ParsedDatabase parsed;
    if (!readWhole(path, bytes) || !vorimo::parseDatabase(bytes, parsed))
        return CString();

    std::lock_guard lock(store.mutex);
    // The path is looked up again because another thread may have loaded it while the mutex was
    // released. An index equal to the size means that it is new.
    std::size_t index = store.databases.size();
    for (std::size_t i = 0; i < store.databases.size(); ++i)
        if (store.databases[i].pathKey == pathKey)
            index = i;
    if (index == store.databases.size()) {
        store.databases.push_back({});
    } else {
        // Reloading: the file's former articles go.
        for (std::size_t h = 0; h < store.articles.size(); ++h) {
            Article& a = store.articles[h];
            if (a.live && a.database == index) {
                // The article is only marked, not removed: handles are positions in this list, and
                // erasing an element would shift the handles of all articles after it.
                a.live = false;
                // This needs the former code, so it has to run before db.code is overwritten
                // below.
                const auto it = store.byKey.find(MaterialStore::keyOf(store.databases[index].code, a.number));
                // A later article with the same key may have taken over the entry; it is erased
                // only while it still names this article.
                if (it != store.byKey.end() && it->second == static_cast<long>(h + 1))
                    store.byKey.erase(it);
            }
        }
    }
    Database& db = store.databases[index];
    db.path = std::wstring(view(path));
    db.pathKey = pathKey;
    db.code = parsed.code;
    db.bitmapDir = joinFolder(folderOf(db.path), parsed.bitmapDir);
    // Only the plain pointers go. The former tables are owned by store.tables, so pointers that
    // callers hold stay valid.
    db.tables.clear();
    for (auto& table : parsed.tables) {
        db.tables.push_back(table.get());
        store.tables.push_back(std::move(table));
    }
    for (Article& a : parsed.articles) {
        a.database = index;
        store.articles.push_back(std::move(a));
        const Article& added = store.articles.back();
        // The size after the push is the new article's handle: the first article gets 1, which
        // leaves 0 free to mean none. When a key occurs twice, the later article wins.
        store.byKey[MaterialStore::keyOf(db.code, added.number)] = static_cast<long>(store.articles.size());
    }
    return CString(db.code);
}

namespace {

CMatTable* findExact(CMatTable* parent, const CString& key);

}  // namespace

// Tries the whole key first, so a table whose own key contains a dot is found before the key is
// read as a path. Otherwise "A.B.C" is followed from table A to its child B and on to C. An empty
// part, as in "A..C" or "A.", finds nothing. Without a parent the search starts at the top-level
// tables. Answers 0 when found and 1 with a null table when not.
int CMatManager::FindTable(CMatTable*& table, CMatTable* parent, const CString& key)
{
    table = findExact(parent, key);
    if (table == nullptr && key.Find(L'.') >= 0) {
        CMatTable* at = parent;
        int start = 0;
        for (;;) {
            const int dot = key.Find(L'.', start);
            const CString part = dot < 0 ? key.Mid(start) : key.Mid(start, dot - start);
            at = part.IsEmpty() ? nullptr : findExact(at, part);
            if (at == nullptr || dot < 0)
                break;
            start = dot + 1;
        }
        table = at;
    }
    return table != nullptr ? 0 : 1;
}

CString CMatManager::TableKey(const CMatTable* table)
{
    return table != nullptr ? table->GetKey() : CString();
}

CMatTable* CMatManager::GetOwner(const CMatTable* table)
{
    return table != nullptr ? table->GetOwner() : nullptr;
}

// A position is the child's index plus one stored in the pointer value, so that the first child
// differs from null, which means the end. It is no address and must not be dereferenced.
POSITION CMatManager::GetHeadTab(const CMatTable* table)
{
    if (table == nullptr || table->GetChildCount() == 0)
        return nullptr;
    return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

// Answers the child at the position and moves the position on. With two children, position 1 gives
// child 0 and becomes 2, then gives child 1 and becomes null. A null table or a position outside
// the children gives null and ends the walk.
CMatTable* CMatManager::GetNextTab(POSITION& position, const CMatTable* table)
{
    const auto at = reinterpret_cast<std::uintptr_t>(position);
    if (table == nullptr || at == 0 || at > static_cast<std::uintptr_t>(table->GetChildCount())) {
        position = nullptr;
        return nullptr;
    }
    CMatTable* child = table->GetChild(static_cast<int>(at - 1));
    position = at < static_cast<std::uintptr_t>(table->GetChildCount())
                   ? reinterpret_cast<POSITION>(at + 1)
                   : nullptr;
    return child;
}

// Answers part k, counted from 1, of a column's text. For "10,20,30" with separator ',' and k = 2
// the loop moves start to 3, and the text up to the next separator is "20". Parts are not trimmed.
// Answers 1 with an empty text when the column or the part does not exist.
int CMatManager::GetSubString(CString& text, const CMatTable* table, int row, int column, int k, wchar_t separator)
{
    text.Empty();
    CString value;
    if (k < 1 || GetStringValue(value, table, row, column, 0) != 0)
        return 1;
    int start = 0;
    for (int part = 1; part < k; ++part) {
        start = value.Find(separator, start);
        if (start < 0)
            return 1;
        ++start;
    }
    const int end = value.Find(separator, start);
    text = end < 0 ? value.Mid(start) : value.Mid(start, end - start);
    return 0;
}

int CMatManager::GetSubString(int& value, const CMatTable* table, int row, int column, int k, wchar_t separator)
{
    CString text;
    const int status = GetSubString(text, table, row, column, k, separator);
    // Reads the leading number, so "12mm" gives 12. A text without one, including the empty text
    // of a failed lookup, gives 0; the status tells a failure from a real 0.
    value = static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
    return status;
}

namespace {

// With a parent only its direct children are searched. Without one the top-level tables of the
// databases are searched from the last one back, so a later database hides an equal key in an
// earlier one.
CMatTable* findExact(CMatTable* parent, const CString& key)
{
    CMatTable* table = nullptr;
    if (parent != nullptr) {
        table = parent->FindChild(key);
    } else {
        MaterialStore& store = MaterialStore::instance();
        std::lock_guard lock(store.mutex);
        for (auto db = store.databases.rbegin(); db != store.databases.rend() && table == nullptr; ++db)
            for (CMatTable* top : db->tables)
                if (top->GetKey() == key) {
                    table = top;
                    break;
                }
    }
    return table;
}

}  // namespace

// The answered list is a copy in database order; later loads do not change it, and its tables stay
// valid.
std::vector<CMatTable*> CMatManager::GetTopTables()
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    std::vector<CMatTable*> tables;
    for (const Database& db : store.databases)
        tables.insert(tables.end(), db.tables.begin(), db.tables.end());
    return tables;
}

// Columns count from 0: in the row "a;b;c" column 1 is "b". A row with too few separators answers
// 1 and an empty text, whereas an existing but empty column answers 0. A nonzero trim removes the
// white space at both ends.
int CMatManager::GetStringValue(CString& text, const CMatTable* table, int row, int column, int trim)
{
    text.Empty();
    if (table == nullptr || row < 0 || row >= table->GetRowCount() || column < 0)
        return 1;
    CString value = table->GetRow(row);
    if (table->IsVdiRecord()) {
        // The semicolons of such a record belong to its value string, so it has a single column.
        if (column != 0)
            return 1;
    } else {
        int start = 0;
        for (int k = 0; k < column; ++k) {
            start = value.Find(L';', start);
            if (start < 0)
                return 1;
            ++start;
        }
        const int end = value.Find(L';', start);
        value = end < 0 ? value.Mid(start) : value.Mid(start, end - start);
    }
    if (trim != 0)
        value.Trim();
    text = value;
    return 0;
}

// The answer is an index into the database list, compared without regard to case; the first match
// wins, and -1 means none. It does not outlive UnloadAll.
int CMatManager::FindKatalog(const CString& code)
{
    MaterialStore& store = MaterialStore::instance();
    const std::wstring wanted = MaterialStore::upper(view(code));
    std::lock_guard lock(store.mutex);
    for (std::size_t i = 0; i < store.databases.size(); ++i)
        if (MaterialStore::upper(store.databases[i].code) == wanted)
            return static_cast<int>(i);
    return -1;
}

long CMatManager::KeyToHdl(const CString& key)
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    return store.handleOf(view(key));
}

bool CMatManager::GetKurzText(CString& text, long handle)
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    const Article* a = store.article(handle);
    text = a ? CString(a->shortText) : CString();
    return a != nullptr;
}

bool CMatManager::GetGesamtText(CString& text, long handle)
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    const Article* a = store.article(handle);
    text = a ? CString(a->completeText) : CString();
    return a != nullptr;
}

// A handle other than 0 takes precedence and the key is then ignored. An article without a bitmap
// gets "default.bmp" in its database's bitmap folder. Whether the file exists is not checked.
bool CMatManager::GetBmpFullName(CString& path, const CString& key, long handle)
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    const Article* a = store.article(handle ? handle : store.handleOf(view(key)));
    if (!a) {
        path.Empty();
        return false;
    }
    const Database& db = store.databases[a->database];
    path = CString(db.bitmapDir + (a->bitmap.empty() ? std::wstring(L"default.bmp") : a->bitmap));
    return true;
}

namespace {

// The handles of an article's parts in order; false (the article stays whole) when it has none
// or a part that no loaded database knows.
bool partHandles(const MaterialStore& store, const Article& a, std::vector<long>& handles)
{
    handles.clear();
    if (a.parts.empty())
        return false;
    const std::wstring& code = store.databases[a.database].code;
    for (const vorimo::Part& p : a.parts) {
        // Part numbers are resolved under the code of the article's own database.
        const auto it = store.byKey.find(MaterialStore::keyOf(code, p.number));
        if (it == store.byKey.end())
            return false;
        handles.push_back(it->second);
    }
    return true;
}

// Whether an article that is broken up reaches itself through its parts (a walk over the
// articles reachable from the set, each visited once).
bool reachesItself(const MaterialStore& store, const std::vector<CArtikelSet::Entry>& entries)
{
    // kOpen marks articles on the current path and kDone those whose parts have all been walked.
    // Meeting an open one again closes a cycle; meeting a done one, such as a screw shared by two
    // sets, is harmless.
    enum class Mark { kOpen, kDone };
    std::unordered_map<long, Mark> marks;
    // The walk keeps its own stack of frames instead of recursing, so long chains of parts do not
    // use up the call stack.
    struct Frame {
        std::vector<long> parts;
        std::size_t next = 0;
        long handle = 0;
    };
    for (const CArtikelSet::Entry& e : entries) {
        if (marks.count(e.handle))
            continue;
        std::vector<Frame> path;
        auto enter = [&](long handle) {
            Frame f;
            f.handle = handle;
            const Article* a = store.article(handle);
            if (a)
                partHandles(store, *a, f.parts);
            marks[handle] = Mark::kOpen;
            path.push_back(std::move(f));
        };
        enter(e.handle);
        while (!path.empty()) {
            Frame& top = path.back();
            if (top.next == top.parts.size()) {
                marks[top.handle] = Mark::kDone;
                path.pop_back();
                continue;
            }
            // The frame is advanced before enter is called, because enter grows the path and may
            // leave the reference top dangling.
            const long part = top.parts[top.next++];
            const auto it = marks.find(part);
            if (it == marks.end())
                enter(part);
            else if (it->second == Mark::kOpen)
                return true;
        }
    }
    return false;
}

}  // namespace

// Breaks articles up level by level until a round changes nothing or maxDepth rounds are done.
// Answers the new number of entries, or -1 when an article contains itself or the list grows past
// MaxExplodedEntries. The set is replaced only at the end, so -1 leaves it unchanged.
int CMatManager::ExplodeSet(CArtikelSet& set)
{
    // Deep enough for any real bill of materials.
    constexpr int maxDepth = 16;
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    std::vector<CArtikelSet::Entry> current = set.entries();
    if (reachesItself(store, current))
        return -1;
    std::vector<long> handles;
    for (int depth = 0; depth < maxDepth; ++depth) {
        bool changed = false;
        std::vector<CArtikelSet::Entry> next;
        for (const CArtikelSet::Entry& e : current) {
            const Article* a = store.article(e.handle);
            if (!a || !partHandles(store, *a, handles)) {
                next.push_back(e);
            } else {
                // Quantities multiply down the levels: 2 sets with 3 screws each become 6 screws.
                // The flag is passed on from the entry.
                for (std::size_t i = 0; i < handles.size(); ++i)
                    next.push_back({e.quantity * a->parts[i].quantity, handles[i], e.flag, handles[i]});
                changed = true;
            }
            // Checked after each entry, so that a widely branching set is stopped before the list
            // has grown through the whole round.
            if (next.size() > static_cast<std::size_t>(MaxExplodedEntries))
                return -1;
        }
        current.swap(next);
        if (!changed)
            break;
    }
    set.replaceEntries(std::move(current));
    return set.GetCount();
}

// Breaks entries up by the rows of a table instead of the articles' own parts, and only by one
// level. Each row holds a set's article number, a ';' and its parts. A null table leaves the set
// as it is.
int CMatManager::ExplodeSet(CArtikelSet& set, const CMatTable* table)
{
    if (table == nullptr)
        return set.GetCount();
    const CString& key = table->GetKey();
    const int sep = key.Find(L'\\');
    // The code is the part of the table's key before the backslash, so "AB\Sets" gives "AB".
    const std::wstring tableCode = MaterialStore::upper(view(sep < 0 ? CString() : key.Left(sep)));
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    // The members of each set row by its set's article number.
    std::unordered_map<std::wstring, std::vector<vorimo::Part>> sets;
    for (int row = 0; row < table->GetRowCount(); ++row) {
        const CString text = table->GetRow(row);
        const int first = text.Find(L';');
        CString number = first < 0 ? text : text.Left(first);
        number.Trim();
        std::vector<vorimo::Part> members;
        // Rows without a number or without readable parts are passed over, and their articles stay
        // whole.
        if (number.IsEmpty() || first < 0 || !vorimo::parseParts(view(text.Mid(first + 1)), members) || members.empty())
            continue;
        // When a number occurs in several rows, the first one counts, since emplace keeps the
        // existing entry.
        sets.emplace(std::wstring(view(number)), std::move(members));
    }
    std::vector<CArtikelSet::Entry> next;
    for (const CArtikelSet::Entry& e : set.entries()) {
        // Only articles of a database with the table's code are looked up, as the same number may
        // mean another article elsewhere.
        const Article* a = store.article(e.handle);
        const auto it = a != nullptr && MaterialStore::upper(store.databases[a->database].code) == tableCode
                            ? sets.find(a->number)
                            : sets.end();
        std::vector<CArtikelSet::Entry> members;
        if (it != sets.end()) {
            for (const vorimo::Part& p : it->second) {
                const long handle = store.handleOf(MaterialStore::keyOf(tableCode, p.number));
                if (handle == 0) {
                    // One unknown part drops all members gathered so far, so the entry is kept
                    // whole rather than broken up incompletely.
                    members.clear();
                    break;
                }
                members.push_back({e.quantity * p.quantity, handle, e.flag, handle});
            }
        }
        if (members.empty())
            next.push_back(e);
        else
            next.insert(next.end(), members.begin(), members.end());
    }
    set.replaceEntries(std::move(next));
    return set.GetCount();
}

CString CMatManager::HdlToKey(long handle)
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    const Article* a = store.article(handle);
    return a ? CString(a->number) : CString();
}

bool CMatManager::GetEinheit(CString& unit, long handle)
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    const Article* a = store.article(handle);
    unit = a ? CString(a->unit) : CString();
    return a != nullptr;
}

// Tables stay in store.tables, so pointers to them remain valid although searches from the top no
// longer find them. Article handles start again at 1 with the next load, so handles from before
// must not be used any more.
void CMatManager::UnloadAll()
{
    MaterialStore& store = MaterialStore::instance();
    std::lock_guard lock(store.mutex);
    store.databases.clear();
    store.articles.clear();
    store.byKey.clear();
}
