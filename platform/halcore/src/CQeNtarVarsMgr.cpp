/*
 * Keeps named int, double and string variables in two stores and loads them from or saves them to
 * a configuration file. The public get, set and make overloads forward to one template each, which
 * locks m_mutex, picks the store and checks the held type. LoadCfgFile remembers the path that
 * SaveCfgFile later writes to; while none is remembered, the QEN_CONFIG_FILE environment variable
 * supplies it. File reading and writing happen outside the lock, on a local copy of the data.
 */
#include <halcore/CQeNtarVarsMgr.h>

#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>
#include <halcore/TreeItems.h>

#include "detail/Text.h"

#include <win/CRuntime.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <win/LibraryLifetime.h>

using halcore::detail::view;

namespace {

const wchar_t* const kStoreNames[2] = {L"Store0", L"Store1"};

std::wstring key(const CString& name)
{
    return std::wstring(view(name));
}

CString defaultFile()
{
    const char* setting = std::getenv("QEN_CONFIG_FILE");
    return setting && *setting ? CString(halcore::detail::fromUtf8(setting)) : CString();
}

}  // namespace

// Orders names without regard to case, and a name that is a prefix of another comes first. "Speed"
// and "SPEED" compare as neither less, so a store treats them as one variable.
bool CQeNtarVarsMgr::NoCaseLess::operator()(std::wstring_view a, std::wstring_view b) const noexcept
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const wchar_t x = qenwin::lowerChar(a[i]);
        const wchar_t y = qenwin::lowerChar(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

CQeNtarVarsMgr::CQeNtarVarsMgr() = default;

namespace {

qenwin::LibraryLifetime<CQeNtarVarsMgr> manager;

// Priority 101 runs this before ordinary static initialisers. Exit handlers run in reverse order
// of registration, so the manager is released after the handlers and static destructors registered
// later, which may still use it.
[[gnu::constructor(101)]] void releaseManagerLast()
{
    std::atexit([] { manager.release(); });
}

}  // namespace

CQeNtarVarsMgr* CQeNtarVarsMgr::GetInstance()
{
    return &manager.get([] { return new CQeNtarVarsMgr; });
}

// Gives null for a value other than the two store types, so callers must test the result before
// use. The enum value itself is the index into m_stores. Callers hold m_mutex while they use the
// pointer.
CQeNtarVarsMgr::Store* CQeNtarVarsMgr::storeOf(EVarSaveType store) noexcept
{
    return store == eCfgStore || store == eCfgStoreAlt ? &m_stores[store] : nullptr;
}

const CQeNtarVarsMgr::Store* CQeNtarVarsMgr::storeOf(EVarSaveType store) const noexcept
{
    return store == eCfgStore || store == eCfgStoreAlt ? &m_stores[store] : nullptr;
}

// Succeeds only if the variable exists and holds exactly type T: an int variable read as double
// returns false, with no conversion. On failure the caller's value stays as it was.
template <class T>
bool CQeNtarVarsMgr::getValue(const CString& name, T& value, EVarSaveType store) const
{
    std::lock_guard lock(m_mutex);
    const Store* s = storeOf(store);
    if (!s)
        return false;
    const auto it = s->find(view(name));
    if (it == s->end())
        return false;
    // Strings are held as std::wstring, not CString, so they need their own branch here and in the
    // two templates below.
    if constexpr (std::is_same_v<T, CString>) {
        if (const auto* v = std::get_if<std::wstring>(&it->second.value)) {
            value = CString(*v);
            return true;
        }
    } else {
        if (const auto* v = std::get_if<T>(&it->second.value)) {
            value = *v;
            return true;
        }
    }
    return false;
}

// Changes an existing variable only; it neither creates one nor changes its type. New names must
// go through makeValue first.
template <class T>
bool CQeNtarVarsMgr::setValue(const CString& name, const T& value, EVarSaveType store)
{
    std::lock_guard lock(m_mutex);
    Store* s = storeOf(store);
    if (!s)
        return false;
    const auto it = s->find(view(name));
    if (it == s->end())
        return false;
    if constexpr (std::is_same_v<T, CString>) {
        if (auto* v = std::get_if<std::wstring>(&it->second.value)) {
            *v = std::wstring(view(value));
            return true;
        }
    } else {
        if (auto* v = std::get_if<T>(&it->second.value)) {
            *v = value;
            return true;
        }
    }
    return false;
}

// Returns 2 when the variable was created, 1 when it already exists with the same type, and 0 for
// an unknown store, an empty name or a type clash. An existing variable keeps its value: making
// "n" with 5 and then with 7 returns 2, then 1, and "n" is still 5.
template <class T>
int CQeNtarVarsMgr::makeValue(const CString& name, const T& value, EVarSaveType store)
{
    std::lock_guard lock(m_mutex);
    Store* s = storeOf(store);
    if (!s || name.IsEmpty())
        return 0;
    using Held = std::conditional_t<std::is_same_v<T, CString>, std::wstring, T>;
    const auto it = s->find(view(name));
    if (it != s->end())
        return std::holds_alternative<Held>(it->second.value) ? 1 : 0;
    Value v;
    if constexpr (std::is_same_v<T, CString>)
        v = std::wstring(view(value));
    else
        v = value;
    // The name is stored in the Var as well, and SaveCfgFile writes that spelling, the one used at
    // creation.
    s->emplace(key(name), Var{key(name), std::move(v)});
    return 2;
}

bool CQeNtarVarsMgr::get(const CString& name, int& value, EVarSaveType store) const { return getValue(name, value, store); }
bool CQeNtarVarsMgr::get(const CString& name, double& value, EVarSaveType store) const { return getValue(name, value, store); }
bool CQeNtarVarsMgr::get(const CString& name, CString& value, EVarSaveType store) const { return getValue(name, value, store); }
bool CQeNtarVarsMgr::set(const CString& name, const int& value, EVarSaveType store) { return setValue(name, value, store); }
bool CQeNtarVarsMgr::set(const CString& name, const double& value, EVarSaveType store) { return setValue(name, value, store); }
bool CQeNtarVarsMgr::set(const CString& name, const CString& value, EVarSaveType store) { return setValue(name, value, store); }
int CQeNtarVarsMgr::make(const CString& name, const int& value, EVarSaveType store) { return makeValue(name, value, store); }
int CQeNtarVarsMgr::make(const CString& name, const double& value, EVarSaveType store) { return makeValue(name, value, store); }
int CQeNtarVarsMgr::make(const CString& name, const CString& value, EVarSaveType store) { return makeValue(name, value, store); }

bool CQeNtarVarsMgr::hasVar(const CString& name, EVarSaveType store) const
{
    std::lock_guard lock(m_mutex);
    const Store* s = storeOf(store);
    return s && s->count(view(name)) > 0;
}

void CQeNtarVarsMgr::resetVars()
{
    std::lock_guard lock(m_mutex);
    m_stores[0].clear();
    m_stores[1].clear();
}

CString CQeNtarVarsMgr::GetCfgFilePath() const
{
    std::lock_guard lock(m_mutex);
    return m_file.IsEmpty() ? defaultFile() : m_file;
}

bool CQeNtarVarsMgr::LoadCfgFile(const CString& path)
{
    const CString file = path.IsEmpty() ? defaultFile() : path;
    {
        std::lock_guard lock(m_mutex);
        // The path is remembered before the file is examined, so a later save goes there even if
        // the file does not exist yet or this load fails.
        m_file = file;
    }
    std::error_code ec;
    if (file.IsEmpty() || !std::filesystem::exists(halcore::detail::nativePath(view(file)), ec)) {
        // A file that does not exist counts as an empty configuration: both stores are cleared and
        // the load succeeds.
        resetVars();
        return true;
    }
    std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(file), true));
    // A file with the wrong root is refused before the stores are touched, so the current
    // variables survive.
    if (!root || !halcore::detail::equalsNoCase(view(root->GetName()), L"QenConfig")) {
        CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__, CString(L"No configuration file: ") + file);
        return false;
    }
    // Everything is collected here first and moved in at the end, so other threads do not see
    // half-loaded stores.
    Store loaded[2];
    for (int i = 0; i < 2; ++i) {
        const CNode* node = root->FindChild(kStoreNames[i]);
        if (!node)
            continue;
        POSITION pos = node->GetFirstLeafPos();
        while (pos) {
            // GetNextLeaf advances pos, so the continue statements below move on to the next leaf.
            // One unreadable entry is skipped without failing the load.
            CLeaf* leaf = node->GetNextLeaf(pos);
            CString kind;
            CString text;
            // Value 1 is the type word and value 2 the content, in the order SaveCfgFile writes
            // them.
            if (leaf->GetName().IsEmpty() || !leaf->GetValue(1, kind) || !leaf->GetValue(2, text))
                continue;
            Value value;
            if (kind == L"int") {
                int v = 0;
                if (!halcore::detail::parseInt(view(text), v))
                    continue;
                value = v;
            } else if (kind == L"double") {
                double v = 0;
                if (!halcore::detail::parseDouble(view(text), v))
                    continue;
                value = v;
            } else if (kind == L"string") {
                value = std::wstring(view(text));
            } else {
                continue;
            }
            // emplace does not replace, so of two names that differ only in case the first in the
            // file wins.
            loaded[i].emplace(key(leaf->GetName()), Var{key(leaf->GetName()), std::move(value)});
        }
    }
    // Both stores change under a single lock; a store whose node is absent from the file ends up
    // empty.
    std::lock_guard lock(m_mutex);
    m_stores[0] = std::move(loaded[0]);
    m_stores[1] = std::move(loaded[1]);
    return true;
}

bool CQeNtarVarsMgr::SaveCfgFile()
{
    CNode root(L"QenConfig");
    root.AddLeaf(L"Version")->SetOnlyValue(L"1");
    CString file;
    {
        std::lock_guard lock(m_mutex);
        // The path and the values are taken under the same lock, so they belong together; the file
        // is written after the lock is released.
        file = m_file.IsEmpty() ? defaultFile() : m_file;
        for (int i = 0; i < 2; ++i) {
            CNode* node = root.AddChild(kStoreNames[i]);
            for (const auto& [k, var] : m_stores[i]) {
                CLeaf* leaf = node->AddLeaf(CString(var.name));
                if (const auto* v = std::get_if<int>(&var.value)) {
                    // The type word must match one LoadCfgFile knows, or the entry is dropped on
                    // the next load.
                    leaf->SetFirstValue(L"int");
                    leaf->SetNextValue(*v);
                } else if (const auto* d = std::get_if<double>(&var.value)) {
                    leaf->SetFirstValue(L"double");
                    leaf->SetNextValue(*d);
                } else {
                    leaf->SetFirstValue(L"string");
                    leaf->SetNextValue(CString(std::get<std::wstring>(var.value)));
                }
                leaf->ExitSetValues();
            }
        }
    }
    if (file.IsEmpty()) {
        CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__, L"No configuration file to save to");
        return false;
    }
    return root.WriteToFile(CFilePath(file));
}
