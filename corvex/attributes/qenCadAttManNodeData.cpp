// The attribute manager: the node data of an object and its type (object variables
// "QEN_ATTR_DATA" and "FmAttribs"), read and written.
#include "corvex/attributes/qenCadAttMan.h"

#include "corvex/attributes/qenCadAttCache.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbObject.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <halcore/CSharedParamDescriptions.h>

#include <cwchar>

namespace {

// ':' separates the fields of a leaf, so a colon inside a stored value has to appear as another
// character; unescaped turns it back.
constexpr wchar_t kColonStandIn = L'\u00AE';

// The value as stored: "&r", "&n" and U+00AE stand for CR, LF and ':', and "&" before U+00AE
// keeps that character itself (the writer's escape, see escaped).
CString unescaped(const CString& value)
{
    // Most work is avoided for a value with neither character, which is returned unchanged.
    if (value.Find(L'&') < 0 && value.Find(kColonStandIn) < 0)
        return value;
    CString text;
    const int length = value.GetLength();
    for (int i = 0; i < length; ++i) {
        const wchar_t c = value[i];
        // Past the last character next is L'\0', so a trailing '&' matches no pair and stays as it
        // is.
        const wchar_t next = i + 1 < length ? value[i + 1] : L'\0';
        if (c == L'&' && (next == L'r' || next == L'n' || next == kColonStandIn)) {
            text += next == L'r' ? L'\r' : (next == L'n' ? L'\n' : kColonStandIn);
            // The second character of a pair is consumed here; otherwise an escaped U+00AE would
            // be read again, as ':'. So "A&®B®C" gives "A®B:C", while the '&' of "R&D" is kept.
            ++i;
        } else {
            text += c == kColonStandIn ? L':' : c;
        }
    }
    return text;
}

// The value to store: a U+00AE of the value itself is escaped, so that it does not read as ':'.
CString escaped(CString value)
{
    // "A®B" is stored as "A&®B", which unescaped reads back as "A®B".
    value.Replace(CString(kColonStandIn), CString(L"&") + kColonStandIn);
    return value;
}

// Older property set names are mapped to the present ones when a leaf is read. Only an exact match
// of the whole name counts; other names, the empty one included, pass through.
CString currentPsetName(const CString& name)
{
    static const wchar_t* const kOld[][2] = {
        {L"AN Potable", L"Analyse Potable Water"}, {L"AN Wastewater", L"Analyse Waste Water"},
        {L"AN Heating", L"Analyse Heating"},       {L"AN Cooling", L"Analyse Cooling"},
        {L"AN Gas", L"Analyse Gas"},               {L"AN Ventilation", L"Analyse Ventilation"},
    };
    for (const auto& pair : kOld)
        if (name == pair[0])
            return pair[1];
    return name;
}

CString decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// A leaf of ten values: key, value, unit, two empty fields, read-only, saved value, property
// set (empty), type-wide flag, edit-has-impact flag.
void addLeaf(CNode& tree, const CString& key, const CString& value, const qenCadAttDef& def, bool typeWide)
{
    // A field is known by its position alone: readLeafData takes the value from index 1, the unit
    // from 2 and the flags from 5, 8 and 9. A field added or dropped here must be matched there.
    CLeaf* leaf = tree.AddLeaf(CString());
    leaf->InitSetValues(L':');
    leaf->SetFirstValue(key, L':');
    leaf->SetNextValue(escaped(value));
    leaf->SetNextValue(decimal(def.m_unit));
    leaf->SetNextValue(CString());
    leaf->SetNextValue(CString());
    leaf->SetNextValue(decimal(def.isReadOnly() ? 1 : 0));
    leaf->SetNextValue(def.m_modified ? def.m_savedValue : CString());
    leaf->SetNextValue(CString());
    leaf->SetNextValue(decimal(typeWide ? 1 : 0));
    leaf->SetNextValue(decimal(def.editHasImpact() ? 1 : 0));
    leaf->ExitSetValues();
}

// Both trees as the object's variables of their names.
void writeTrees(const AcDbObjectId& object, const CNode& fmAttribs, const CNode& attrData)
{
    // The guard lives until the function returns, so it covers both stores; writeNodeData clears
    // the cache itself once everything is written.
    const qenCadAttCache::SuppressClearing suppress;
    for (const CNode* tree : {&fmAttribs, &attrData}) {
        CString text;
        tree->WriteToString(text);
        GetQeNtarVarsPtr()->make_set(tree->GetName(), text, eVarSaveObject, object);
    }
}

// The callers of addLeaf choose between two trees by asking for one type and taking the other tree
// for the rest, so other types must be filtered out by this test first.
bool hasTree(const qenCadAttDef& def)
{
    return def.m_type == eQenCadAttFmAttribs || def.m_type == eQenCadAttData;
}

}  // namespace

// Turns a leaf back into the parts of an attribute. Returns false for a leaf that holds none, and
// then leaves the output arguments untouched, as they are assigned only after the last such check.
bool qenCadAttMan::readLeafData(const CLeaf* leaf, CString& key, CString& aliases, CString& value, CString& savedValue,
                                CString& pset, enUnit& unit, bool& typeWide, bool& ignored, bool& editHasImpact)
{
    if (leaf == nullptr || leaf->GetName() == L"group")
        return false;
    // The ten fields, read once from a copy of the leaf (its raw value is in the leaf's form
    // already).
    CLeaf reader(*leaf);
    CString fields[10];
    int count = 0;
    // count is raised before the next read, so it is the index of the field to fill; stopping at
    // 10 keeps that index inside the array.
    for (bool more = reader.GetFirstValue(fields[0], L':'); more; more = reader.GetNextValue(fields[count]))
        if (++count == 10)
            break;
    static const CString kNone;
    // Fields a shorter leaf lacks read as empty, which makes their flags 0 below.
    auto field = [&](int index) -> const CString& { return index < count ? fields[index] : kNone; };
    CString keyText = field(0);
    // Aliases are written behind the key with ';', as in "K;A;B"; from here on ':' is the only
    // separator.
    keyText.Replace(L';', L':');
    if (keyText.IsEmpty() || keyText.Find(L".fmt") >= 0)
        return false;
    const int colon = keyText.Find(L':');
    const CString first = colon < 0 ? keyText : keyText.Left(colon);
    if (CSharedParamDescriptions::isObsolete(first)) {
        const CString successor = CSharedParamDescriptions::getSuccessor(first);
        if (successor.IsEmpty())
            return false;
        // The successor goes in front and the old name stays as an alias: "Old:A" with successor
        // "New" becomes "New:Old:A".
        if (successor != first)
            keyText = successor + L":" + keyText;
    }
    key = keyText;
    aliases.Empty();
    // Each name behind the first ':' is added with a leading ';', so "K:A:B" gives ";A;B", the
    // form writeNodeData appends to the key.
    for (int pos = keyText.Find(L':'); pos >= 0;) {
        const int next = keyText.Find(L':', pos + 1);
        aliases += L";" + (next < 0 ? keyText.Mid(pos + 1) : keyText.Mid(pos + 1, next - pos - 1));
        pos = next;
    }
    value = unescaped(field(1));
    const CString unitText = field(2);
    unit = count < 3 || unitText.IsEmpty() ? eUnitText
                                           : static_cast<enUnit>(std::wcstol(unitText.GetString(), nullptr, 10));
    ignored = std::wcstol(field(5).GetString(), nullptr, 10) != 0;
    savedValue = field(6);
    pset = currentPsetName(field(7));
    typeWide = std::wcstol(field(8).GetString(), nullptr, 10) != 0;
    editHasImpact = std::wcstol(field(9).GetString(), nullptr, 10) != 0;
    return true;
}

// Stores the attributes in two passes over the map: first the object's own trees, then those of
// its type object. Looking up the type object may create it.
bool qenCadAttMan::writeNodeData(AcDbObjectId object)
{
    qenCadAttDefMap& map = getCadAttributeDefMap(object);

    CNode fmAttribs(L"FmAttribs"), attrData(L"QEN_ATTR_DATA");
    for (auto& [key, def] : map) {
        // An alias copy needs no leaf, since the key field of the main entry already lists the
        // aliases.
        if (def.m_aliasCopy || def.m_removed)
            continue;
        if (def.m_type == eQenCadAttBuiltIn) {
            if (!def.m_modified)
                continue;
            // A changed built-in attribute becomes a stored one. The map entry itself is altered,
            // so the second pass sees the new type too.
            def.m_type = eQenCadAttFmAttribs;
        }
        if (!hasTree(def) || def.m_key.IsEmpty() || def.m_typeWide)
            continue;
        addLeaf(def.m_type == eQenCadAttFmAttribs ? fmAttribs : attrData, def.m_key + def.m_aliases, def.m_value, def,
                false);
    }
    writeTrees(object, fmAttribs, attrData);

    const AcDbObjectId typeObject = getTypeObjectIdFromEnt(object);
    if (!typeObject.isNull()) {
        CNode typeFm(L"FmAttribs"), typeData(L"QEN_ATTR_DATA");
        for (const auto& [key, def] : map) {
            if (def.m_key.IsEmpty() || def.m_removed || !hasTree(def))
                continue;
            // The type object gets type-wide attributes with their value, and unmodified
            // "FmAttribs" ones with an empty value, since that value belongs to the single object.
            const bool wanted = (def.m_type == eQenCadAttFmAttribs && !def.m_modified) || def.m_typeWide;
            if (!wanted || (def.m_value.IsEmpty() && def.m_modified))
                continue;
            addLeaf(def.m_type == eQenCadAttFmAttribs ? typeFm : typeData, def.m_key,
                    def.m_typeWide ? def.m_value : CString(), def, def.m_typeWide);
        }
        writeTrees(typeObject, typeFm, typeData);
    }

    clearDataCacheFor(object);
    const AcAxDocLock lock(object);
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, object, AcDb::kForWrite) == Acad::eOk) {
        // No member of the object changes here; the call marks it as modified, so that closing it
        // notifies its reactors.
        obj->assertWriteEnabled();
        obj->close();
    }
    return true;
}
