#pragma once
// The interface of the building-services module Garvold as its callers bind it: by the
// decorated names below, resolved at run time (qenStrUtil::translateDecoratedName, then
// GetProcAddress), never by linking. Module types, the type record TecInfo and the analysis
// record qenAttribute are laid out in the order the callers read them; fields marked "not read"
// sit between them as in the module's own records. Texts are the class library's CString.
//
// The module answers from a fixture table, a tree file (<halcore/TreeItems.h>) named by the
// setting QEN_GARVOLD_TABLE, read on first use and again by resetProject when the file changed:
//   Garvold {
//       Insert=1:2A:Wandanschluß        module type (0: any):handle text:name known for it
//       TecInfo=7:Kessel:K01:KL1:KL2:Heizkessel:Erzeuger:Kessel:1
//               module type:name:identifier:class key 1:class key 2:type name:group:subgroup:
//               trade number (a record is found by its name or by its identifier)
//       Parameter=2A:10:QEN_AN_FLOW:1::2.5:0:1004:1001:3:1
//               handle text:group:key:value kind (0 text, 1 number, 2 integer):text value:
//               number value:integer value:unit of the number:unit of the attribute:precision:
//               edit-has-impact flag[:base unit:unit:format:precision of a unit setting]
//   }
// A ':' inside a value is written "\:". Records handed out stay valid until the table is read
// again; exportParameter hands out the module's own arrays (the caller frees only its map).
#include <halcore/qenUnits.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <win/Export.h>

#include <cstdint>
#include <map>

#ifndef GARVOLD_API
#define GARVOLD_API QEN_EXPORT
#endif

namespace CADWrapper {
enum enModuletype : std::int32_t {
    eModuleNone = 0,
    eHeating = 1,
    ePotableWater = 2,
    eWasteWater = 3,
    eVentilation = 4,
    eGas = 5,
    eCooling = 7,
};
}  // namespace CADWrapper

// Type record of a component the module knows.
class TecInfo {
public:
    CString identifier;
    CString name;  // the module's own name of the record; not read
    CString classKey1;
    CString classKey2;
    CString typeName;
    CString group;
    CString subgroup;
    std::int32_t symbolCount = 0;  // not read
    std::int32_t tradeNumber = 0;  // 1 HT, 2 PW, 3 WW, 4 VE, 5 GS, 6 BA, 7 CO, 8 SP
};

// One analysis parameter of an object.
class qenAttribute {
public:
    enum enValueKind : std::int32_t { eText = 0, eNumber = 1, eInteger = 2 };

    CString textValue;
    double numberValue = 0;
    std::int32_t intValue = 0;
    std::int32_t valueKind = eText;
    enUnit numberUnit = eUnitNone;
    enUnit unit = eUnitNone;
    std::int32_t precision = 0;
    qenUnitSetting* unitSetting = nullptr;  // may be null; owned by the module
    unsigned char editHasImpact = 0;
    CString key;
    CString propertySet;  // not read
};

class GARVOLD_API CBlockNameMapper {
public:
    // Forgets the last project; reads the fixture table again when its file changed.
    static void resetProject(CADWrapper::enModuletype moduleType);
    // The name under which the module knows the object of that handle text; empty when none.
    static CString getInsertNameOrTecId(CADWrapper::enModuletype moduleType, const CString& handleText);
};

class GARVOLD_API TecUtils {
public:
    // The record of that name (or identifier) for the module type; null when there is none.
    static TecInfo* getTecInfoFor(CADWrapper::enModuletype moduleType, const CString& name);
};

class GARVOLD_API ParameterExport {
public:
    // Puts the object's parameter arrays, by group, into result (replacing entries of the same
    // group); answers the number of parameters handed out.
    static int exportParameter(const CString& handleText, std::map<int, CArray<qenAttribute>*>& result);
};

// Test support of the stand-in, plain C names for GetProcAddress: how often a function was
// called ("resetProject", "getInsertNameOrTecId", "getTecInfoFor", "exportParameter") and the
// last module type given to a function that takes one.
extern "C" {
GARVOLD_API int garvoldCallCount(const char* function);
GARVOLD_API int garvoldLastModuleType();
GARVOLD_API void garvoldResetCounts();
}

// The decorated names (64-bit) of the four functions.
namespace GarvoldNames {
inline constexpr const char* kResetProject = "?resetProject@CBlockNameMapper@@SAXW4enModuletype@CADWrapper@@@Z";
inline constexpr const char* kGetInsertNameOrTecId =
    "?getInsertNameOrTecId@CBlockNameMapper@@SA?AV?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@ATL@@"
    "W4enModuletype@CADWrapper@@AEBV23@@Z";
inline constexpr const char* kGetTecInfoFor =
    "?getTecInfoFor@TecUtils@@SAPEAVTecInfo@@W4enModuletype@CADWrapper@@AEBV?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$"
    "ChTraitsCRT@_W@ATL@@@@@ATL@@@Z";
inline constexpr const char* kExportParameter =
    "?exportParameter@ParameterExport@@SAHAEBV?$CStringT@_WV?$StrTraitMFC_DLL@_WV?$ChTraitsCRT@_W@ATL@@@@@ATL@@AEAV?$"
    "map@HPEAV?$CArray@VqenAttribute@@AEBV1@@@U?$less@H@std@@V?$allocator@U?$pair@$$CBHPEAV?$CArray@VqenAttribute@@"
    "AEBV1@@@@std@@@3@@std@@@Z";
}  // namespace GarvoldNames
