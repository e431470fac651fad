#pragma once
// QENTARVARS: named, typed settings of every module (the drawing variables).
//
// A variable lives in one of four stores, chosen per call by a VarSaveType: the drawing (one
// XRecord per variable in the dictionary "qeNtar" of the named-object dictionary), an object
// (one XRecord per variable in "qeNtarObjectDict" of the object's extension dictionary), or
// one of the two stores of the configuration-variables manager (CQeNtarVarsMgr).
//
// Record layouts (a persistent format; other modules read their container records):
//   int        [90: value]                    bool as the int 0 or 1
//   double     [140: value]
//   string     [300: segment] ...             segments of 127 characters, the last with the rest
//                                             (1..127); the empty text is one empty segment
//   container  [90: current version] [the container's own elements ...]
//
// Every drawing or object access holds a document lock of the store's database. No operation
// throws or shows a message: failures are the results false and 0.
#include "halvik/HalvikExport.h"
#include "halvik/qeNtarVarsContainer.h"

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcRxService.h>
#include <acad/AcadErrorStatus.h>
#include <mfc/CString.h>

#include <vector>

class AcDbDatabase;
class AcDbDictionary;
class AcDbObject;
class CStringList;
class QENTARVARS;

// Where get, set and make keep a variable.
enum VarSaveType : int {
    eVarSaveDwg = 0,        // the drawing
    eVarSaveCfg = 1,        // configuration store 0
    eVarSaveDwgOrCfg = 2,   // the drawing, else the configuration store holding it; make does nothing
    eVarSaveCfgAlt = 3,     // configuration store 1
    eVarSaveObject = 4,     // the object given by id
    eVarSaveDwgAndCfg = 5   // get: the drawing only; set: drawing and store 0; make: store 0 seeds the drawing
};

// Makes a module's variables with their defaults.
using VarsInitFunc = void (*)(QENTARVARS*);

class HALVIK_API QENTARVARS : public AcRxService {
public:
    // Each non-null function is registered; with a database the store is bound to it and the
    // drawing init functions run at once.
    explicit QENTARVARS(AcDbDatabase* db = nullptr, VarsInitFunc cfgInit = nullptr, VarsInitFunc dwgInit = nullptr,
                        VarsInitFunc memInit = nullptr);
    ~QENTARVARS() override;
    QENTARVARS(const QENTARVARS&) = delete;
    QENTARVARS& operator=(const QENTARVARS&) = delete;

    static void rxInitClasses() {}
    static void rxDeleteClasses() {}

    // The bound database; unbound, the working database at this moment.
    AcDbDatabase* GetDatabase();
    // Binds the store to db; null unbinds it.
    void SetDatabase(AcDbDatabase* db);

    // Init functions: each at most once, in registration order.
    void AddCfgInitFunc(VarsInitFunc func);
    void AddDwgInitFunc(VarsInitFunc func);
    void AddMemInitFunc(VarsInitFunc func);
    void RemoveCfgInitFunc(VarsInitFunc func);
    void RemoveDwgInitFunc(VarsInitFunc func);
    void RemoveMemInitFunc(VarsInitFunc func);
    // Loads the configuration file and runs the configuration init functions.
    bool initCfg(const CString& path);
    // Runs the drawing init functions when a database is available.
    bool initDwg();
    // Runs the memory init functions.
    bool initMem();

    // Reading: true when the value was found (and stored in value).
    bool get(const CString& name, int& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    bool get(const CString& name, double& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    bool get(const CString& name, CString& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    bool get(const CString& name, qeNtarVarsContainer& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    // The object store of an open object.
    bool get(const CString& name, int& value, const AcDbObject* obj);
    bool get(const CString& name, double& value, const AcDbObject* obj);
    bool get(const CString& name, CString& value, const AcDbObject* obj);
    bool get(const CString& name, qeNtarVarsContainer& value, const AcDbObject* obj);
    // A string into the caller's buffer: at most size - 1 characters and a terminating zero;
    // the empty text when the read fails; nothing for a size below 1.
    bool get(const CString& name, wchar_t* buffer, int size, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    // The value, or def (INT_MAX, DBL_MAX: no default) when nothing is found.
    int getInt(const CString& name, VarSaveType type, int def);
    double getDouble(const CString& name, VarSaveType type, double def);
    // def may be null: the empty text.
    CString getString(const CString& name, VarSaveType type, const wchar_t* def);
    bool getBool(const CString& name, VarSaveType type, bool def);

    // Writing: overwrites an existing variable (never creates one, the object form of the
    // container excepted); true when written. The int of the string forms has no effect.
    bool set(const CString& name, const int& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    bool set(const CString& name, const double& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    bool set(const CString& name, const CString& value, VarSaveType type, int unused = 0,
             const AcDbObjectId& id = AcDbObjectId::kNull);
    bool set(const CString& name, const qeNtarVarsContainer& value, VarSaveType type,
             const AcDbObjectId& id = AcDbObjectId::kNull);
    bool set(const CString& name, const int& value, const AcDbObject* obj);
    bool set(const CString& name, const double& value, const AcDbObject* obj);
    bool set(const CString& name, const CString& value, int unused, const AcDbObject* obj);
    bool set(const CString& name, const qeNtarVarsContainer& value, const AcDbObject* obj);

    // Creating: 0 failed, 1 existed and left unchanged, 2 created with the value.
    int make(const CString& name, const int& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    int make(const CString& name, const double& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    int make(const CString& name, const CString& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    int make(const CString& name, const qeNtarVarsContainer& value, VarSaveType type,
             const AcDbObjectId& id = AcDbObjectId::kNull);
    int make(const CString& name, const int& value, const AcDbObject* obj);
    int make(const CString& name, const double& value, const AcDbObject* obj);
    int make(const CString& name, const CString& value, const AcDbObject* obj);
    int make(const CString& name, const qeNtarVarsContainer& value, const AcDbObject* obj);
    // Creating or overwriting: 2 created, 1 existed and was overwritten, 0 failed.
    int make_set(const CString& name, int value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    int make_set(const CString& name, double value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    int make_set(const CString& name, const CString& value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    int make_set(const CString& name, const qeNtarVarsContainer& value, VarSaveType type,
                 const AcDbObjectId& id = AcDbObjectId::kNull);
    int makeBool(const CString& name, bool value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);
    int makeSetBool(const CString& name, bool value, VarSaveType type, const AcDbObjectId& id = AcDbObjectId::kNull);

    // Erases the drawing's variables and drops the configuration variables (deleting the
    // configuration file); with reinit runs the configuration, memory and drawing init
    // functions, in that order.
    bool reset(bool reinit);
    // Erases the object's variables.
    bool reset(AcDbObjectId id);
    // reset(false) and reset(true) of the process-wide store.
    static void erase();
    static void newInit();
    // Saves the configuration file.
    bool save();

    // The drawing-variables dictionary, created when missing; the caller closes it.
    // eNotApplicable without a database.
    Acad::ErrorStatus openDict(AcDbDictionary*& dict, AcDb::OpenMode mode);
    // The object's variables dictionary; for writing, the extension dictionary and the
    // variables dictionary are created when missing (the object may be open for reading; it
    // is left open for writing when its extension dictionary had to be made).
    Acad::ErrorStatus openWirtDict(AcDbDictionary*& dict, const AcDbObject* obj, AcDb::OpenMode mode);
    Acad::ErrorStatus openWirtDict(AcDbDictionary*& dict, const AcDbObjectId& id, AcDb::OpenMode mode);

    // The drawing variables matching the wildcard pattern (case ignored), with values as
    // "name = value"; false when the dictionary cannot be opened or is empty.
    bool listVars(const CString& pattern, int withValues, CStringList& list);
    // The same to the command line (empty path) or a UTF-8 file (an absolute path).
    bool listVars(const CString& pattern, int withValues, const CString& path);
    // Rewrites string records held as one element of more than 256 characters in segments.
    void repairVars();

private:
    struct Access;
    template <class T>
    bool getValue(const CString& name, T& value, VarSaveType type, const AcDbObjectId& id);
    template <class T>
    bool getObjectValue(const CString& name, T& value, const AcDbObject* obj);
    template <class T>
    bool setValue(const CString& name, const T& value, VarSaveType type, const AcDbObjectId& id);
    template <class T>
    bool setObjectValue(const CString& name, const T& value, const AcDbObject* obj);
    template <class T>
    int makeValue(const CString& name, const T& value, VarSaveType type, const AcDbObjectId& id);
    template <class T>
    int makeObjectValue(const CString& name, const T& value, const AcDbObject* obj);
    // Runs onEntry on the entry name of the dictionary that openDictionary opens in mode, under
    // the document lock; the dictionary is closed before onEntry runs, the entry after.
    template <class OpenDict, class OnEntry>
    Access accessEntry(OpenDict&& openDictionary, const CString& name, AcDb::OpenMode mode, OnEntry&& onEntry);
    template <class T>
    Access readDrawing(const CString& name, T& value);
    template <class T>
    Access writeDrawing(const CString& name, const T& value);
    template <class T>
    int makeInDictionary(AcDbDictionary* dict, const CString& name, const T& value, bool replaceOther);
    template <class T>
    bool cfgFallbackGet(const CString& name, T& value);
    template <class T>
    bool cfgFallbackSet(const CString& name, const T& value);

    static void runAll(const std::vector<VarsInitFunc>& funcs, QENTARVARS* store);

    CString m_dictName;
    CString m_cfgFile;
    AcDbDatabase* m_pDb = nullptr;
    bool m_unbound = true;
    std::vector<VarsInitFunc> m_cfgInitFuncs;
    std::vector<VarsInitFunc> m_dwgInitFuncs;
    std::vector<VarsInitFunc> m_memInitFuncs;
};

// The process-wide store.
HALVIK_API QENTARVARS* GetQeNtarVarsPtr();

// Halvik's library entry makes the process-wide store at process attach and deletes it at
// process detach.
void createQeNtarVars();
void destroyQeNtarVars();
