/*
 * Keeps the settings for attribute parameters that differ from shared defaults, and moves them
 * between memory, the drawing variable and a default file. deserialiseLOINSettingsFromCurDb picks
 * the source and passes its tree to readFromNode; serialiseLOINSettingsToCurDb writes the same
 * sections through writeToNode, so the two must agree on section names and value order. The
 * setters drop an entry that says nothing beyond the default, and the getters then fall back to
 * the shared description, property set or unit. Restrictions, exception rows and LOI positions are
 * keyed by type and parameter together. All of it lives in one process-wide object.
 */
#include "corvex/attributes/qenCadLOINMan.h"

#include "corvex/attributes/qenCadAttDefaultPsetNames.h"
#include "corvex/framework/CApp.h"
#include "corvex/framework/CorvexModule.h"
#include "halvik/QENTARVARS.h"

#include <halcore/CDirPath.h>
#include <halcore/CNode.h>
#include <halcore/CSharedParamDescriptions.h>
#include <halcore/CTranslationManager.h>
#include <halcore/TreeItems.h>
#include <win/FileApi.h>

#include <memory>

namespace {

constexpr const wchar_t* kVariable = L"LOIN_Settings";
// Replaces the colon in regex descriptions on writing and is turned back on reading, because ':'
// is the separator passed to WriteToString. Two of the built-in descriptions contain a colon.
constexpr wchar_t kRegexColon = L'\u00AE';

CString dataText(const CString& text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

CString installFolder()
{
    const CApp* app = corvexApplication();
    return app ? app->Get(DllModule::eInstallFolder) : CString();
}

// The three built-in phases go through the same context keys as in clear, so a default file gives
// the same names as the built-in list; a different name is translated by itself.
CString loiName(const CString& name, bool translate)
{
    if (!translate)
        return name;
    if (name == L"Vorentwurf")
        return dataText(L"@Leistungsphase@Vorentwurf");
    if (name == L"Entwurf")
        return dataText(L"@Leistungsphase@Entwurf");
    if (name == L"Ausführung")
        return dataText(L"@Leistungsphase@Ausführung");
    return dataText(name);
}

CString firstValue(CLeaf& leaf)
{
    CString value;
    leaf.GetFirstValue(value);
    return value;
}

void addSingleLeaf(CNode& node, const CString& name, const CString& value)
{
    node.AddLeaf(name)->SetOnlyValue(value);
}

}  // namespace

qenCadLOINMan& qenCadLOINMan::instance()
{
    static qenCadLOINMan* man = new qenCadLOINMan;
    return *man;
}

qenCadLOINMan::qenCadLOINMan()
{
    clear();
}

void qenCadLOINMan::clear()
{
    // Clearing does not leave these lists empty: the three phases and the regexes return to the
    // built-in set. The per-parameter maps further down do become empty.
    m_availableLOIs = {dataText(L"@Leistungsphase@Vorentwurf"), dataText(L"@Leistungsphase@Entwurf"),
                       dataText(L"@Leistungsphase@Ausführung")};
    // The patterns are anchored at both ends, so they describe the whole value: the two-digit room
    // number takes "7" and "07" but not "123", and each part of "07/01/023a" has to begin with a
    // digit. Only the descriptions are translated.
    const std::pair<const wchar_t*, const wchar_t*> regexes[] = {
        {L"Zeichenfolge mit einer Länge von 1 bis 10", L"^.{1,10}$"},
        {L"Zeichenfolge mit einer maximalen Länge von 10", L"^.{0,10}$"},
        {L"Zeichenfolge mit mindestens einem Zeichen", L"^.{1}.*$"},
        {L"URL im Format 'Subdomain.Domain-Name.Top-Level-Domain(optional: Pfad mit '/' getrennt)'",
         L"^[a-zA-Z0-9]+\\.[a-zA-Z0-9]+\\.[a-z]{2,4}(/[a-zA-Z0-9]+)*$"},
        {L"Raumadresse in der Form: 'Geschoss/Wohnung/Raum', z.B. 07/01/023a", L"^\\d{1}.*/\\d{1}.*/\\d{1}.*[A-Za-z]?$"},
        {L"Raumnummer 2-stellig", L"^\\d{1,2}$"},
        {L"Nummer mit beliebig vielen Stellen", L"^\\d+$"},
        {L"Kraftwerk-Kennzeichensystem (KKS) in der Form 'A/N (N)AAANN AANNN(A) AANN' (A steht für einen "
         L"Buchstaben und N für eine Zahl)",
         L"^[+=]?[0-9a-zA-Z]{1}\\s[0-9]?[A-Z]{3}[0-9]{2}\\s[A-Z]{2}[0-9]{3}[A-Z]?\\s[A-Z]{2}[0-9]{2}$"},
    };
    m_availableRegex.clear();
    for (const auto& [description, pattern] : regexes)
        m_availableRegex.emplace_back(dataText(description), CString(pattern));
    m_paramDescs.clear();
    m_paramPsets.clear();
    m_paramUnits.clear();
    m_valueRestrictions.clear();
    m_paramLOIs.clear();
    m_exceptionRows.clear();
}

CString qenCadLOINMan::getCombinedKey(const CString& typeKey, const CString& parameter)
{
    // Type "T1" and parameter "P" give "T1|P"; with an empty type the key is "P" alone, the
    // general entry to which the lookups for restrictions and LOIs fall back.
    if (typeKey.IsEmpty())
        return parameter;
    CString key;
    key.Format(L"%s|%s", typeKey.GetString(), parameter.GetString());
    return key;
}

bool qenCadLOINMan::deserialiseLOINSettingsFromCurDb()
{
    clear();
    std::unique_ptr<CNode> tree;
    bool translate = false;
    CString text;
    // A stored variable goes before the default file. If its text does not parse, the result is
    // false and the defaults set by clear remain; the file is not tried then.
    if (GetQeNtarVarsPtr()->get(kVariable, text, eVarSaveDwgOrCfg)) {
        tree.reset(TreeItems::ReadFromString(text));
    } else {
        const CDirPath folder(installFolder());
        if (folder.IsEmpty())
            return false;
        const CString userFile = folder.AppendFile(L"Basis\\User-Standards\\UserDefaultParameterSettings.parset").GetPath();
        const CString installFile = folder.AppendFile(L"Basis\\Support\\DefaultParameterSettings.parset").GetPath();
        // The user's file is created from the installed one on first use. TRUE makes the copy fail
        // rather than overwrite a file that has appeared meanwhile, and a failed copy shows up in
        // the existence check that follows.
        if (!PathFileExistsW(userFile))
            CopyFileW(installFile, userFile, TRUE);
        if (!PathFileExistsW(userFile))
            return false;
        const DWORD attributes = GetFileAttributesW(userFile);
        // CopyFileW carries the read-only attribute over to the copy, hence the reset.
        // INVALID_FILE_ATTRIBUTES has all bits set and would pass the flag test, so it is excluded
        // first.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(userFile, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        tree.reset(TreeItems::ReadFromFile(CFilePath(userFile)));
        // Only texts from the file are translated; those in the variable are taken as stored.
        translate = true;
    }
    if (!tree)
        return false;
    readFromNode(*tree, translate);
    return true;
}

void qenCadLOINMan::serialiseLOINSettingsToCurDb() const
{
    CNode root(kVariable);
    writeToNode(root);
    CString text;
    root.WriteToString(text, false, false, false, 65001, L':');
    // Once this is stored, the next deserialiseLOINSettingsFromCurDb in this drawing reads the
    // variable and no longer the file.
    GetQeNtarVarsPtr()->make_set(kVariable, text, eVarSaveDwg);
}

void qenCadLOINMan::readFromNode(CNode& root, bool translate)
{
    // Starting from the defaults means that a section absent from the tree leaves them in force;
    // children with unknown names are passed over.
    clear();
    POSITION pos = root.GetFirstChildPos();
    while (pos) {
        CNode* child = root.GetNextChild(pos);
        const CString& name = child->GetName();
        POSITION leafPos = child->GetFirstLeafPos();
        if (name == L"ParamDescs" || name == L"ParamPsets") {
            const bool descs = name == L"ParamDescs";
            while (leafPos) {
                CLeaf* leaf = child->GetNextLeaf(leafPos);
                CString value = firstValue(*leaf);
                if (translate)
                    value = dataText(value);
                if (descs)
                    setParamDesc(leaf->GetName(), value);
                else
                    setParamPset(leaf->GetName(), value);
            }
        } else if (name == L"ParamUnits") {
            while (leafPos) {
                CLeaf* leaf = child->GetNextLeaf(leafPos);
                int unit = 0, format = 0, precision = 0;
                leaf->GetFirstValue(unit);
                leaf->GetNextValue(format);
                leaf->GetNextValue(precision);
                setParamUnitInfo(leaf->GetName(), unit, format, precision);
            }
        } else if (name == L"ParamValueRestrictions" || name == L"ParamExceptionRows") {
            std::map<CString, CString>& target = name == L"ParamValueRestrictions" ? m_valueRestrictions : m_exceptionRows;
            while (leafPos) {
                CLeaf* leaf = child->GetNextLeaf(leafPos);
                // Leaf names are combined keys already, so the maps are filled directly; the
                // setters would need type and parameter apart.
                target[leaf->GetName()] = firstValue(*leaf);
            }
        } else if (name == L"ParamToLois") {
            while (leafPos) {
                CLeaf* leaf = child->GetNextLeaf(leafPos);
                std::set<int> positions;
                int value = 0;
                for (bool more = leaf->GetFirstValue(value); more; more = leaf->GetNextValue(value))
                    positions.insert(value);
                // An empty set must not be stored: for a type-specific key it would hide the
                // general entry in getCeckedLOIs and isParamActiveInLOI.
                if (!positions.empty())
                    m_paramLOIs[leaf->GetName()].insert(positions.begin(), positions.end());
            }
        } else if (name == L"Lois") {
            m_availableLOIs.clear();
            while (leafPos) {
                CLeaf* leaf = child->GetNextLeaf(leafPos);
                m_availableLOIs.push_back(loiName(firstValue(*leaf), translate));
            }
        } else if (name == L"Regex") {
            m_availableRegex.clear();
            while (leafPos) {
                CLeaf* leaf = child->GetNextLeaf(leafPos);
                CString description = leaf->GetName();
                description.Replace(kRegexColon, L':');
                m_availableRegex.emplace_back(description, firstValue(*leaf));
            }
        }
    }
}

void qenCadLOINMan::writeToNode(CNode& root) const
{
    CNode* descs = root.AddChild(L"ParamDescs");
    for (const auto& [key, text] : m_paramDescs)
        addSingleLeaf(*descs, key, text);
    CNode* psets = root.AddChild(L"ParamPsets");
    for (const auto& [key, text] : m_paramPsets)
        addSingleLeaf(*psets, key, text);
    CNode* units = root.AddChild(L"ParamUnits");
    for (const auto& [key, info] : m_paramUnits) {
        CLeaf* leaf = units->AddLeaf(key);
        // The three values have to keep this order, unit, format, precision, since readFromNode
        // tells them apart by position alone.
        leaf->InitSetValues();
        leaf->SetFirstValue(info.unit, L"%i");
        leaf->SetNextValue(info.format, L"%i");
        leaf->SetNextValue(info.precision, L"%i");
        leaf->ExitSetValues();
    }
    CNode* restrictions = root.AddChild(L"ParamValueRestrictions");
    for (const auto& [key, text] : m_valueRestrictions)
        addSingleLeaf(*restrictions, key, text);
    CNode* rows = root.AddChild(L"ParamExceptionRows");
    for (const auto& [key, text] : m_exceptionRows)
        addSingleLeaf(*rows, key, text);
    CNode* lois = root.AddChild(L"ParamToLois");
    for (const auto& [key, positions] : m_paramLOIs) {
        CLeaf* leaf = lois->AddLeaf(key);
        leaf->InitSetValues();
        bool first = true;
        for (int position : positions) {
            if (first)
                leaf->SetFirstValue(position, L"%i");
            else
                leaf->SetNextValue(position, L"%i");
            first = false;
        }
        leaf->ExitSetValues();
    }
    // Phases share the leaf name "Loi"; reading ignores the name and relies on the order of the
    // leaves.
    CNode* loiNames = root.AddChild(L"Lois");
    for (const CString& name : m_availableLOIs)
        addSingleLeaf(*loiNames, L"Loi", name);
    CNode* regex = root.AddChild(L"Regex");
    for (const auto& [description, pattern] : m_availableRegex) {
        CString name = description;
        name.Replace(L':', kRegexColon);
        addSingleLeaf(*regex, name, pattern);
    }
}

void qenCadLOINMan::setAvailableLOIs(const std::vector<CString>& names)
{
    m_availableLOIs.clear();
    // Blank names are left out, which moves up the names behind them: "A", "", "B" ends with B in
    // second place.
    for (const CString& name : names)
        if (!name.IsEmpty())
            m_availableLOIs.push_back(name);
}

void qenCadLOINMan::setAvailableRegex(const std::vector<std::pair<CString, CString>>& pairs)
{
    m_availableRegex.clear();
    for (const auto& pair : pairs)
        if (!pair.first.IsEmpty() && !pair.second.IsEmpty())
            m_availableRegex.push_back(pair);
}

void qenCadLOINMan::setParamDesc(const CString& parameter, const CString& text)
{
    // A text equal to the shared one is not kept, so the parameter follows the shared description
    // if that changes. An empty text that differs is kept, and getParamDesc then answers the
    // parameter name, or nothing for eDescShortOnly.
    if (text != CSharedParamDescriptions::getDescription(parameter, true, true))
        m_paramDescs[parameter] = text;
    else
        m_paramDescs.erase(parameter);
}

void qenCadLOINMan::setParamPset(const CString& parameter, const CString& text)
{
    if (text != dataText(qenCadAttDefaultPsetNames::getPsetName(parameter)))
        m_paramPsets[parameter] = text;
    else
        m_paramPsets.erase(parameter);
}

void qenCadLOINMan::setParamUnitInfo(const CString& parameter, int unit, int format, int precision)
{
    CSharedParamDescriptions::ParamInfo shared;
    const bool known = CSharedParamDescriptions::getParamInfo(parameter, shared);
    // Unit 0 removes the entry, so it cannot hide a shared unit. Otherwise all three values must
    // match to be dropped: with shared 5, 2, 3 the setting 5, 2, 2 is stored. The shared values
    // are looked at only when the parameter is known.
    if (unit == 0 ||
        (known && shared.unit == unit && shared.unitFormat == format && shared.unitPrecision == precision))
        m_paramUnits.erase(parameter);
    else
        m_paramUnits[parameter] = UnitInfo{unit, format, precision};
}

void qenCadLOINMan::setParamValueRestriction(const CString& typeKey, const CString& parameter, const CString& text)
{
    const CString key = getCombinedKey(typeKey, parameter);
    // A text starting with '0' counts as no restriction. After the erase a lookup for this type
    // finds the general entry of the parameter, if there is one.
    if (text.IsEmpty() || text[0] == L'0')
        m_valueRestrictions.erase(key);
    else
        m_valueRestrictions[key] = text;
}

void qenCadLOINMan::setParamExceptionRows(const CString& typeKey, const CString& parameter, const CString& text)
{
    const CString key = getCombinedKey(typeKey, parameter);
    if (text.IsEmpty())
        m_exceptionRows.erase(key);
    else
        m_exceptionRows[key] = text;
}

void qenCadLOINMan::setLOIs(const CString& typeKey, const CString& parameter, const std::set<int>& positions)
{
    const CString key = getCombinedKey(typeKey, parameter);
    // Removing the entry for an empty set likewise makes the general one count again for this
    // type.
    if (positions.empty())
        m_paramLOIs.erase(key);
    else
        m_paramLOIs[key] = positions;
}

CString qenCadLOINMan::getParamDesc(const CString& parameter, enDescType type) const
{
    CString text;
    auto found = m_paramDescs.find(parameter);
    if (found != m_paramDescs.end()) {
        text = found->second;
    } else {
        CSharedParamDescriptions::ParamInfo shared;
        if (CSharedParamDescriptions::getParamInfo(parameter, shared))
            text = shared.description;
    }
    if (!text.IsEmpty()) {
        switch (type) {
        case eDescShort:
        case eDescShortOnly: text = CSharedParamDescriptions::extractDescriptionPart(text, true, true); break;
        case eDescWithUnit: text = CSharedParamDescriptions::extractDescriptionPart(text, true, false); break;
        case eDescLong: text = CSharedParamDescriptions::extractDescriptionPart(text, false, false); break;
        }
    }
    // Tested after the extraction, since the requested part can be empty although a description
    // exists; eDescShortOnly alone passes that emptiness on to the caller.
    if (text.IsEmpty() && type != eDescShortOnly)
        text = parameter;
    return text;
}

CString qenCadLOINMan::getParamPset(const CString& parameter) const
{
    auto found = m_paramPsets.find(parameter);
    return found != m_paramPsets.end() ? found->second : qenCadAttDefaultPsetNames::getPsetName(parameter);
}

bool qenCadLOINMan::getParamUnitInfo(const CString& parameter, int& unit, int& format, int& precision) const
{
    auto found = m_paramUnits.find(parameter);
    if (found != m_paramUnits.end()) {
        unit = found->second.unit;
        format = found->second.format;
        precision = found->second.precision;
        return true;
    }
    CSharedParamDescriptions::ParamInfo shared;
    // A shared unit of 0 counts as no unit; on false the three outputs keep what the caller put
    // in.
    if (CSharedParamDescriptions::getParamInfo(parameter, shared) && shared.unit != 0) {
        unit = shared.unit;
        format = shared.unitFormat;
        precision = shared.unitPrecision;
        return true;
    }
    return false;
}

CString qenCadLOINMan::getParamValueRestriction(const CString& typeKey, const CString& parameter) const
{
    auto found = m_valueRestrictions.find(getCombinedKey(typeKey, parameter));
    if (found == m_valueRestrictions.end())
        found = m_valueRestrictions.find(parameter);
    return found != m_valueRestrictions.end() ? found->second : CString();
}

void qenCadLOINMan::getParamValueRestriction(qenCadValueRestriction& restriction, const CString& typeKey,
                                             const CString& parameter) const
{
    restriction.deSerializeFromSimpleString(getParamValueRestriction(typeKey, parameter));
}

CString qenCadLOINMan::getParamExceptionRows(const CString& typeKey, const CString& parameter) const
{
    // Unlike restrictions and LOIs there is no fallback to the general entry; only the exact key
    // counts.
    auto found = m_exceptionRows.find(getCombinedKey(typeKey, parameter));
    return found != m_exceptionRows.end() ? found->second : CString();
}

std::set<int> qenCadLOINMan::getCeckedLOIs(const CString& typeKey, const CString& parameter) const
{
    auto found = m_paramLOIs.find(getCombinedKey(typeKey, parameter));
    if (found == m_paramLOIs.end())
        found = m_paramLOIs.find(parameter);
    return found != m_paramLOIs.end() ? found->second : std::set<int>();
}

bool qenCadLOINMan::isParamActiveInLOI(const CString& typeKey, const CString& parameter, int loiPosition) const
{
    auto found = m_paramLOIs.find(getCombinedKey(typeKey, parameter));
    if (found == m_paramLOIs.end())
        found = m_paramLOIs.find(parameter);
    // A type-specific entry decides alone and is not joined with the general one: with "T1|P" at 2
    // and "P" at 1 and 2, position 1 is inactive for T1. Without either entry the parameter is
    // active in no LOI.
    return found != m_paramLOIs.end() && found->second.count(loiPosition) != 0;
}

bool qenCadLOINMan::isParamValueValid(const CString& typeKey, const CString& parameter, const CString& value) const
{
    // With no restrictions at all the key lookups are saved; a parameter without one accepts every
    // value.
    if (m_valueRestrictions.empty())
        return true;
    const CString text = getParamValueRestriction(typeKey, parameter);
    if (text.IsEmpty())
        return true;
    qenCadValueRestriction restriction;
    restriction.deSerializeFromSimpleString(text);
    return restriction.isValueValid(value);
}

CString qenCadLOINMan::getDomain(const CString& parameter)
{
    // Characters 4 to 6, counted from 0, decide: "ABC_HT_DN" gives "HT_" and so "HT". The
    // comparison is case-sensitive, and a name too short or with another part gives "*".
    const CString part = parameter.Mid(4, 3);
    static const wchar_t* const kDomains[] = {L"BA_", L"HT_", L"CO_", L"3D_", L"PW_", L"WW_", L"GS_", L"VE_", L"PR_"};
    for (const wchar_t* domain : kDomains)
        if (part == domain)
            return part.Left(2);
    return L"*";
}
