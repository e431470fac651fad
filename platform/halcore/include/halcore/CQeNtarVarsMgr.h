#pragma once
// Configuration variables: named int, double and text values in two independent stores
// (EVarSaveType 0 and 1), kept in one configuration file. A name is found ignoring case and
// holds one kind of value; asking for another kind finds nothing.
//
// Configuration file (a tree file, see <halcore/TreeItems.h>):
//   QenConfig {
//       Version=1
//       Store0 {
//           Breite=int:500
//           Faktor=double:0.25
//           Titel=string:Haus 1\: Ost
//       }
//       Store1 {
//       }
//   }
// The default file is the setting QEN_CONFIG_FILE; LoadCfgFile makes its path the file that
// SaveCfgFile writes.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

class HALCORE_API CQeNtarVarsMgr {
public:
    // Fixed type: another number is a store that does not exist (refused by every call).
    enum EVarSaveType : int { eCfgStore = 0, eCfgStoreAlt = 1 };

    static CQeNtarVarsMgr* GetInstance();

    // true when the variable exists in the store with this kind; the value is then in value.
    bool get(const CString& name, int& value, EVarSaveType store = eCfgStore) const;
    bool get(const CString& name, double& value, EVarSaveType store = eCfgStore) const;
    bool get(const CString& name, CString& value, EVarSaveType store = eCfgStore) const;
    // Overwrites an existing variable of this kind; false when there is none.
    bool set(const CString& name, const int& value, EVarSaveType store = eCfgStore);
    bool set(const CString& name, const double& value, EVarSaveType store = eCfgStore);
    bool set(const CString& name, const CString& value, EVarSaveType store = eCfgStore);
    // 2 created with value, 1 existed with this kind (kept), 0 failed (empty name, unknown store,
    // or the name holds another kind).
    int make(const CString& name, const int& value, EVarSaveType store = eCfgStore);
    int make(const CString& name, const double& value, EVarSaveType store = eCfgStore);
    int make(const CString& name, const CString& value, EVarSaveType store = eCfgStore);
    bool hasVar(const CString& name, EVarSaveType store = eCfgStore) const;

    // Replaces both stores by the file's content (the empty path: the default file). A missing
    // file gives empty stores and true; a file that is no configuration file leaves the
    // stores unchanged and answers false. Either way the path becomes the file to save.
    bool LoadCfgFile(const CString& path);
    // Writes both stores to the current file (whole or not at all); true when saved.
    bool SaveCfgFile();
    // Drops every variable of both stores.
    void resetVars();

    CString GetCfgFilePath() const;

private:
    CQeNtarVarsMgr();

    using Value = std::variant<int, double, std::wstring>;
    // Transparent, so names are looked up as views without building a key.
    struct NoCaseLess {
        using is_transparent = void;
        bool operator()(std::wstring_view a, std::wstring_view b) const noexcept;
    };
    struct Var {
        std::wstring name;  // as first made
        Value value;
    };
    using Store = std::map<std::wstring, Var, NoCaseLess>;

    template <class T>
    bool getValue(const CString& name, T& value, EVarSaveType store) const;
    template <class T>
    bool setValue(const CString& name, const T& value, EVarSaveType store);
    template <class T>
    int makeValue(const CString& name, const T& value, EVarSaveType store);
    Store* storeOf(EVarSaveType store) noexcept;
    const Store* storeOf(EVarSaveType store) const noexcept;

    mutable std::mutex m_mutex;
    Store m_stores[2];
    CString m_file;
};
