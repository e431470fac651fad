/*
 * Builds a STEP export in memory as a list of lines and writes it out in one go. readTemplate must
 * come first: it loads the header text, works out the length prefix, fills the placeholders and
 * reads the stored key and GUID pairs. Callers then take instance numbers, append lines and ask
 * guidForKey for GUIDs that stay the same from one export to the next. write completes the header
 * with the file name, adds the closing lines and stores the pairs again.
 */
#include "corvex/step/StpGenerator.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/ifcexport/IfcStringConverter.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "halvik/QENTARVARS.h"

#include <halcore/CFilePath.h>
#include <halcore/CTranslationModule.h>
#include <halcore/qenStrUtil.h>

#include <ctime>

namespace {

CString translated(const char* text)
{
    return pCorvexTranslation ? pCorvexTranslation->TranslateText(text) : CString(text);
}

const wchar_t* const kGuidsVariable = L"STPGUIDS";

}  // namespace

StpGenerator::StpGenerator() = default;

bool StpGenerator::lengthUnitPrefix(double unitsPerMillimetre, CString& unitPrefix)
{
    return ifcOutputFile::lengthUnitPrefix(unitsPerMillimetre, unitPrefix);
}

bool StpGenerator::readTemplate(const CString& path)
{
    if (!qenStrUtil::readStringBufferFromFile(templateText, path, 1252, false)) {
        errorText = translated("Support-Header (base.stp) f\xC3\xBCr STEP-Export nicht gefunden. Export abgebrochen.");
        return false;
    }
    double unit = 1.0;
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(L"ZEICHNUNGSEINHEIT", unit, eVarSaveDwgOrCfg);
    if (!lengthUnitPrefix(unit, prefix)) {
        // The translated text serves as the format string, so a translation has to keep exactly
        // one %g for the unit.
        errorText.Format(
            translated("Die Zeichnungseinheit %g (ZEICHNUNGSEINHEIT) passt zu keiner STEP-L\xC3\xA4ngeneinheit.").GetString(),
            unit);
        return false;
    }
    nextNumber = kFirstNumber;
    // Must follow lengthUnitPrefix, because the header takes the prefix found there.
    fillHeader();

    storedGuidsText.Empty();
    if (QENTARVARS* vars = GetQeNtarVarsPtr()) {
        if (vars->get(kGuidsVariable, storedGuidsText, eVarSaveDwgOrCfg))
            parseGuids();
        else
            vars->make(kGuidsVariable, CString(), eVarSaveDwg);
    }
    // guidsText compares against this count to see whether pairs were added, so it is taken after
    // parsing.
    loadedGuidCount = guids.size();
    return true;
}

void StpGenerator::fillHeader()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    const std::pair<const wchar_t*, CString> values[] = {
        {L"VAR_TIMESTAMP", CString(stamp)},
        {L"VAR_CREATOR", CString(L"zek")},
        {L"VAR_ORGA", CString(L"qeNtar GmbH")},
        {L"VAR_PREPROCESSOR-VERSION", CString(L"qeNtar CAD Solutions")},
        {L"VAR_ORIGINATING-SYSTEM", CString(L"qeNtar CAD Solutions")},
        {L"VAR_AUTHORIZATION", CString(L"zek")},
        {L"VAR_LENGTHUNIT_PREFIX", prefix},
    };
    // Replacing in a copy keeps the placeholders in templateText. 'VAR_FILENAME' stays open here,
    // as the target path is known only in write.
    CString text = templateText;
    for (const auto& [name, value] : values)
        text.Replace(name, value.GetString());
    // The header is one entry of the lines; the writer ends it.
    text.TrimRight(L"\r\n");
    lines.RemoveAll();
    lines.AddTail(text);
}

bool StpGenerator::write(const CString& path)
{
    if (lines.IsEmpty()) {
        errorText = translated("Exportdatei konnte nicht geschrieben werden.");
        return false;
    }
    const CString unnamed = lines.GetHead();
    CString named = unnamed;
    // The quotes belong to the replaced token, so the encoded name has to bring its own.
    named.Replace(L"'VAR_FILENAME'", IfcStringConverter::autoencode(CFilePath(path).GetFileName()).GetString());
    lines.SetHead(named);
    lines.AddTail(std::string_view("ENDSEC;"));
    lines.AddTail(std::string_view("END-ISO-10303-21;"));
    if (!lines.writeToFile(path)) {
        // The lines stay as they were, so that another path can be tried.
        lines.RemoveTail();
        lines.RemoveTail();
        lines.SetHead(unnamed);
        errorText = translated("Exportdatei konnte nicht geschrieben werden.");
        return false;
    }
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->set(kGuidsVariable, guidsText(), eVarSaveDwgOrCfg);
    return true;
}

CString StpGenerator::guidForKey(const CString& key, const CString& newGuid)
{
    if (key.IsEmpty())
        return newGuid;
    // emplace leaves an existing entry alone, so a known key gives back its stored GUID and
    // newGuid is dropped.
    const auto [it, added] = guids.emplace(key, newGuid);
    return it->second;
}

void StpGenerator::parseGuids()
{
    guids.clear();
    std::vector<CString> pieces;
    int start = 0;
    const int length = storedGuidsText.GetLength();
    while (start <= length) {
        // Empty pieces are skipped: ":A:1:B:2:" gives A, 1, B, 2 and so the pairs A=1 and B=2.
        // Keys and GUIDs must therefore hold no colon.
        int colon = storedGuidsText.Find(L':', start);
        if (colon < 0)
            colon = length;
        if (colon > start)
            pieces.push_back(storedGuidsText.Mid(start, colon - start));
        start = colon + 1;
    }
    // A last piece without a partner is ignored, and of a repeated key the first pair counts.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
        guids.emplace(pieces[i], pieces[i + 1]);
}

CString StpGenerator::guidsText() const
{
    // Pairs are only added after loading, so an equal count means nothing changed.
    if (guids.size() == loadedGuidCount)
        return storedGuidsText;
    CString text;
    for (const auto& [key, guid] : guids)
        text += CString(L":") + key + CString(L":") + guid;
    text += L":";
    return text;
}
