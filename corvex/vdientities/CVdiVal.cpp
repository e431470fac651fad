/*
 * Evaluates the VDI number texts against the drawing's variable map and writes numbers back as
 * short texts. examineVariables reads the current map's content, parses it again if it changed,
 * and evaluates the text found through another CVdiVal, which may come back to examineVariables
 * for further names. The levels of such a chain share one process-wide cache, whose active list
 * and cycle flag end circular definitions.
 */
#include "corvex/vdientities/CVdiVal.h"

#include "halvik/QENTARVARS.h"

#include <halcore/CQenSubStr.h>
#include <mfc/CMap.h>

#include <algorithm>
#include <vector>

namespace {

// The last content read and its map; the names being looked up, outermost first.
struct VariableMapCache {
    CString content;
    CMapStringToString map{10};
    std::vector<CString> active;
    bool cycle = false;  // a lookup of the current chain met a name already being looked up
};

VariableMapCache& variableMapCache()
{
    static VariableMapCache cache;
    return cache;
}

// Reads alternating names and values: "a:5:b:a" gives a = 5 and b = a. A repeated name keeps its
// last value, and a last name without a value is dropped.
void parseContent(VariableMapCache& cache, const CString& content)
{
    cache.content = content;
    cache.map.RemoveAll();
    CQenSubStr parts;
    parts.GetInit(content, L':');
    CString name, value;
    while (parts.Get(name) && parts.Get(value))
        cache.map.SetAt(name, value);
}

// The early return protects whole numbers: "100" keeps its zeros, while "3.0000000000" becomes
// "3." and then "3".
void trimDecimals(CString& text)
{
    if (text.Find(L'.') < 0)
        return;
    text.TrimRight(L'0');
    if (!text.IsEmpty() && text[text.GetLength() - 1] == L'.')
        text.Delete(text.GetLength() - 1);
}

}  // namespace

CVdiVal::CVdiVal() : CNumString(CString(), L"%.10f") {}

CVdiVal& CVdiVal::operator=(const CString& text)
{
    CNumString::operator=(text);
    return *this;
}

CVdiVal& CVdiVal::operator=(const wchar_t* text)
{
    CNumString::operator=(text);
    return *this;
}

CVdiVal& CVdiVal::operator=(int value)
{
    CNumString::operator=(value);
    return *this;
}

CVdiVal& CVdiVal::operator=(double value)
{
    CNumString::operator=(value);
    return *this;
}

int CVdiVal::examineVariables(double& value, const wchar_t* name) const
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    int current = 0;
    if (vars == nullptr || !vars->get(L"VDIEDIT_CUR_VARMAP", current, eVarSaveDwgOrCfg))
        return 0;
    CString key;
    key.Format(L"VDIEDIT_VARMAP_%i_CONTENT", current);
    CString content;
    vars->get(key, content, eVarSaveDwgOrCfg);

    VariableMapCache& cache = variableMapCache();
    if (content != cache.content)
        parseContent(cache, content);
    // Lookup fills a copy, so a nested lookup that parses the map again does not disturb this
    // text.
    CString text;
    if (name == nullptr || !cache.map.Lookup(name, text))
        return 0;

    const CString asked(name);
    if (cache.active.empty())
        cache.cycle = false;
    // With a = b and b = a, looking up a makes the list a, b; the second request for a is found
    // here and sets the flag.
    if (std::find(cache.active.begin(), cache.active.end(), asked) != cache.active.end()) {
        cache.cycle = true;
        return 0;
    }
    cache.active.push_back(asked);
    CVdiVal inner;
    inner = text;
    const double result = inner.Value();
    cache.active.pop_back();
    // The evaluation above may still have produced a number from the failed inner lookup, so the
    // flag discards it on each level. value is then left unchanged.
    if (cache.cycle)
        return 0;
    value = result;
    return 1;
}

bool isPlainNumberText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (!(c >= L'0' && c <= L'9') && c != L'.' && c != L',' && c != L'-')
            return false;
    }
    return true;
}

CString toVdiText(const CVdiVal& value, bool evaluate)
{
    // With the text "2.50" this returns "2.50"; with evaluate set, the default format gives
    // "2.5000000000" and so "2.5".
    if (!evaluate && isPlainNumberText(value.GetExpression()))
        return value.GetExpression();
    CString text;
    text.Format(value.GetFormat().GetString(), value.GetValue());
    trimDecimals(text);
    return text;
}

qenVdiValueParam makeValueParam(const CString& name, double value)
{
    CString text;
    text.Format(L"%.10f", value);
    trimDecimals(text);
    return {name, text};
}
