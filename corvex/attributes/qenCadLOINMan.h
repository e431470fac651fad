#pragma once
// The level-of-information-need settings of the current drawing: per parameter an optional
// description, property set and unit (kept only where they differ from the shared parameter
// information and the default property set), and per restriction key ("type|parameter", or
// the parameter alone for every type) a value restriction, exception rows and the positions of
// the LOIs (project phases) in which the parameter is required. One object per process; a
// drawing keeps its settings as a tree text in the drawing variable "LOIN_Settings"; without
// it the user's default file "Basis\User-Standards\UserDefaultParameterSettings.parset" below
// the installation folder is read (seeded once from "Basis\Support\DefaultParameterSettings.parset").
//
// Settings tree (children in this order, map entries in ascending key order):
//   ParamDescs { <parameter>=<description> }  ParamPsets { <parameter>=<set> }
//   ParamUnits { <parameter>=<unit>:<format>:<precision> }
//   ParamValueRestrictions { <key>=<restriction text> }  ParamExceptionRows { <key>=<rows> }
//   ParamToLois { <key>=<pos>:<pos>... }  Lois { Loi=<name> ... }
//   Regex { <description, ':' as U+00AE>=<pattern> }
// Single values are written escaped, so a ':' inside them survives.
#include "corvex/attributes/qenCadValueRestriction.h"
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

class CNode;

// Which part of a parameter's description is asked for.
enum enDescType : int {
    eDescShort = 0,     // short part without unit note; the key when empty
    eDescWithUnit = 1,  // short part with its unit note; the key when empty
    eDescLong = 2,      // long part; the key when empty
    eDescShortOnly = 3  // short part without unit note; may be empty
};

class CORVEX_API qenCadLOINMan {
public:
    struct UnitInfo {
        int unit = 0;
        int format = 0;
        int precision = 0;
        bool operator==(const UnitInfo&) const = default;
    };

    static qenCadLOINMan& instance();

    qenCadLOINMan(const qenCadLOINMan&) = default;
    qenCadLOINMan(qenCadLOINMan&&) noexcept = default;
    qenCadLOINMan& operator=(const qenCadLOINMan&) = default;
    qenCadLOINMan& operator=(qenCadLOINMan&&) noexcept = default;

    // Replaces the content by the drawing's settings or, without them, the user's default file.
    bool deserialiseLOINSettingsFromCurDb();

    const std::vector<CString>& getAvailableLOIs() const { return m_availableLOIs; }
    const std::vector<std::pair<CString, CString>>& getAvailableRegex() const { return m_availableRegex; }
    const std::map<CString, CString>& getParamToPsetMap() const { return m_paramPsets; }

    CString getParamDesc(const CString& parameter, enDescType type) const;
    CString getParamPset(const CString& parameter) const;
    bool getParamUnitInfo(const CString& parameter, int& unit, int& format, int& precision) const;
    CString getParamValueRestriction(const CString& typeKey, const CString& parameter) const;
    void getParamValueRestriction(qenCadValueRestriction& restriction, const CString& typeKey,
                                  const CString& parameter) const;
    CString getParamExceptionRows(const CString& typeKey, const CString& parameter) const;
    bool isParamActiveInLOI(const CString& typeKey, const CString& parameter, int loiPosition) const;
    bool isParamValueValid(const CString& typeKey, const CString& parameter, const CString& value) const;
    // Whether any parameter has a value restriction (else every value is valid).
    bool hasValueRestrictions() const { return !m_valueRestrictions.empty(); }
    static CString getDomain(const CString& parameter);

    // "%s|%s", or the parameter alone for an empty type key.
    static CString getCombinedKey(const CString& typeKey, const CString& parameter);

protected:
    qenCadLOINMan();

    void serialiseLOINSettingsToCurDb() const;
    std::set<int> getCeckedLOIs(const CString& typeKey, const CString& parameter) const;

    void setAvailableLOIs(const std::vector<CString>& names);
    void setAvailableRegex(const std::vector<std::pair<CString, CString>>& pairs);
    void setParamDesc(const CString& parameter, const CString& text);
    void setParamPset(const CString& parameter, const CString& text);
    void setParamUnitInfo(const CString& parameter, int unit, int format, int precision);
    void setParamValueRestriction(const CString& typeKey, const CString& parameter, const CString& text);
    void setParamExceptionRows(const CString& typeKey, const CString& parameter, const CString& text);
    void setLOIs(const CString& typeKey, const CString& parameter, const std::set<int>& positions);

    void clear();
    void readFromNode(CNode& root, bool translate);
    void writeToNode(CNode& root) const;

    // Members, in this order.
    std::vector<CString> m_availableLOIs;
    std::vector<std::pair<CString, CString>> m_availableRegex;
    std::map<CString, CString> m_paramDescs;
    std::map<CString, CString> m_paramPsets;
    std::map<CString, UnitInfo> m_paramUnits;
    std::map<CString, CString> m_valueRestrictions;
    std::map<CString, std::set<int>> m_paramLOIs;
    std::map<CString, CString> m_exceptionRows;
};
