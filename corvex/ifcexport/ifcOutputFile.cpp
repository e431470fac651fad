/*
 * Fills the header template, hands out GlobalIds and line digests while records are added, and
 * saves the finished lines. readTemplate must succeed before writeToFile, which refuses to save
 * without a header. In between, addLine appends to the list while claimGuid and recordLineDigest
 * keep the tables that tell later records what has been written. The header is filled in two
 * steps: most placeholders are replaced on reading, but the file name is known only on saving, so
 * its positions are remembered until then.
 */
#include "corvex/ifcexport/ifcOutputFile.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/ifcexport/IfcStringConverter.h"
#include "halvik/QENTARVARS.h"

#include <halcore/CFilePath.h>
#include <halcore/CHashing.h>
#include <halcore/CTranslationModule.h>
#include <halcore/qenStrUtil.h>

#include <cmath>
#include <ctime>

namespace {

// Without a translation module the source text itself is shown, so errorText is never left empty
// for that reason.
CString translated(const char* text)
{
    return pCorvexTranslation ? pCorvexTranslation->TranslateText(text) : CString(text);
}

CString literalOrEmpty(const CString& text)
{
    return text.IsEmpty() ? CString(L"''") : IfcStringConverter::autoencode(text);
}

// Takes off one pair of quotes only when both are there. GlobalIds are compared without quotes
// throughout, so the quoted and the bare form count as the same one.
CString unquoted(const CString& guid)
{
    const std::wstring& s = guid.str();
    if (s.size() >= 2 && s.front() == L'\'' && s.back() == L'\'')
        return CString(s.substr(1, s.size() - 2));
    return guid;
}

// 22 characters of the IFC base-64 alphabet, the first one holding only two bits.
bool isGlobalId(const CString& text)
{
    if (text.GetLength() != 22)
        return false;
    static const std::wstring kAlphabet = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    for (wchar_t c : text.str())
        if (kAlphabet.find(c) == std::wstring::npos)
            return false;
    // 22 characters of six bits make 132 bits, four more than the 128 of a GUID. The first
    // character may therefore only be 0 to 3.
    return text[0] >= L'0' && text[0] <= L'3';
}

}  // namespace

ifcOutputFile::ifcOutputFile(const CString& building, const CString& site, const CString& fingerprintText)
    : buildingName(literalOrEmpty(building)), siteName(literalOrEmpty(site)),
      fingerprint(fingerprintText)
{
}

ifcOutputFile::~ifcOutputFile() = default;

void ifcOutputFile::addLine(const CString& text)
{
    lines.AddTail(text);
}

// The pointer leads into the table itself and shows a later change of that entry; it is not a
// copy.
const CString* ifcOutputFile::findGuid(int instance) const
{
    const auto it = guidTable.find(instance);
    return it == guidTable.end() ? nullptr : &it->second;
}

void ifcOutputFile::recordLineDigest(int instance, const CString& line)
{
    // Starting at '=' leaves the instance number out, so "#120=X" and "#135=X" give the same
    // digest and can be recognised as equal.
    const int eq = line.Find(L'=');
    const CString digest = CHashing::md5(eq < 0 ? CString() : line.Mid(eq));
    guidTable[instance] = digest;
    // emplace does not overwrite, so the digest keeps leading to the first instance that gave it.
    reuseTable.emplace(digest, instance);
}

CString ifcOutputFile::claimGuid(const CString& candidate, const CString& key, int number)
{
    CString guid = unquoted(candidate);
    if (!isGlobalId(guid) || m_writtenGuids.count(guid)) {
        // An empty key is passed over, since every such instance would otherwise start from the
        // same text, the fingerprint alone.
        guid = key.IsEmpty() ? CString() : CreateIFCGuidStringFromString(key + fingerprint);
        if (guid.IsEmpty() || m_writtenGuids.count(guid)) {
            CString own;
            own.Format(L"%i", number);
            guid = CreateIFCGuidStringFromString(own + fingerprint);
            // For number 57 the texts tried are "57", then "57#1", "57#2" and so on, until one
            // gives a GlobalId that is still free.
            for (int count = 1; m_writtenGuids.count(guid); ++count) {
                own.Format(L"%i#%i", number, count);
                guid = CreateIFCGuidStringFromString(own + fingerprint);
            }
        }
    }
    m_writtenGuids.insert(guid);
    return CString(L"'") + guid + CString(L"'");
}

bool ifcOutputFile::lengthUnitPrefix(double unitsPerMillimetre, CString& prefix)
{
    // Drawing units per millimetre of each prefix of the metre.
    static const std::pair<double, const wchar_t*> kPrefixes[] = {
        {1e-6, L".KILO."}, {1e-5, L".HECTO."}, {1e-4, L".DECA."}, {1e-3, L"$"},
        {1e-2, L".DECI."}, {1e-1, L".CENTI."}, {1.0, L".MILLI."}, {1e3, L".MICRO."},
    };
    for (const auto& [units, text] : kPrefixes) {
        // Below 1 the tolerance shrinks with the unit. A fixed 1e-9 would be a tenth of a percent
        // of 1e-6.
        if (std::fabs(unitsPerMillimetre - units) <= 1e-9 * (units < 1.0 ? units : 1.0)) {
            prefix = text;
            return true;
        }
    }
    return false;
}

bool ifcOutputFile::readTemplate(const CString& path)
{
    // Numbering starts once: a second template would reuse the numbers written since.
    if (m_headerRead)
        return false;
    guidTable.reserve(kGuidTableBuckets);
    // Instance 29 lies below the 100 where numbering starts. Its GlobalId is entered in both
    // tables, quoted here and bare below, so that records can refer to it and claimGuid cannot
    // give it away again.
    guidTable[29] = L"'3aEQuURoj8JwCcWGBBhETA'";
    m_writtenGuids.insert(L"3aEQuURoj8JwCcWGBBhETA");
    if (!qenStrUtil::readStringBufferFromFile(header, path, 1252, false))
        return false;
    nextInstance = 100;
    if (!fillHeader())
        return false;
    // The header joins the lines only after it was filled, so a failure leaves the list as it was.
    lines.AddHead(header);
    m_headerRead = true;
    return true;
}

bool ifcOutputFile::fillHeader()
{
    // Without the drawing's variables the unit stays 1.0, which gives the prefix ".MILLI.".
    double unit = 1.0;
    if (QENTARVARS* vars = GetQeNtarVarsPtr())
        vars->get(L"ZEICHNUNGSEINHEIT", unit, eVarSaveDwgOrCfg);
    CString prefix;
    if (!lengthUnitPrefix(unit, prefix)) {
        errorText.Format(translated("Die Zeichnungseinheit %g (ZEICHNUNGSEINHEIT) passt zu keiner IFC-L\xC3\xA4ngeneinheit.")
                             .GetString(),
                         unit);
        return false;
    }

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    CString seconds;
    seconds.Format(L"%i", static_cast<int>(now));

    // The first name that matches wins, so a new name that begins with another one has to stand
    // before it. Some values bring their own quotes, such as the building name; the template must
    // quote the others itself.
    const std::pair<const wchar_t*, CString> values[] = {
        {L"VAR_TIMESTAMP", CString(stamp)},
        {L"VAR_INTTIMESTAMP", seconds},
        {L"VAR_CREATOR", CString()},
        {L"VAR_ORGA", CString(L"QENTAR GmbH")},
        {L"VAR_PREPROCESSOR-VERSION", CString(L"QENTAR CAD Solutions")},
        {L"VAR_ORIGINATING-SYSTEM", CString(L"QENTAR CAD Solutions")},
        {L"VAR_AUTHORIZATION", CString()},
        {L"VAR_PROJECTNAME", CString()},
        {L"VAR_BUILDINGNAME", buildingName},
        {L"VAR_SITENAME", siteName},
        {L"VAR_SITE_DESCRIPTION", CString(L"''")},
        {L"VAR_BUILDING_DESCRIPTION", CString(L"''")},
        {L"VAR_LENGTHUNIT_PREFIX", prefix},
    };
    // One pass: a value is never searched for placeholders again, so a building named
    // "VAR_SITENAME" stays as it is.
    const std::wstring& text = header.str();
    std::wstring out;
    out.reserve(text.size() + 256);
    m_fileNameAt.clear();
    const std::wstring fileName = L"'VAR_FILENAME'";
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (text[i] == L'V') {
            for (const auto& [name, value] : values) {
                if (text.compare(i, std::char_traits<wchar_t>::length(name), name) == 0) {
                    out += value.str();
                    i += std::char_traits<wchar_t>::length(name);
                    replaced = true;
                    break;
                }
            }
        } else if (text[i] == L'\'' && text.compare(i, fileName.size(), fileName) == 0) {
            // The position counts in the filled text, not in the template, as earlier values have
            // already shifted it. Inserting at the front keeps the last position first, which
            // writeToFile relies on.
            m_fileNameAt.insert(m_fileNameAt.begin(), static_cast<int>(out.size()));
            out += fileName;
            i += fileName.size();
            replaced = true;
        }
        if (!replaced)
            out += text[i++];
    }
    // The header is one entry of the lines; the writer ends it.
    while (!out.empty() && (out.back() == L'\n' || out.back() == L'\r'))
        out.pop_back();
    header = CString(std::move(out));
    return true;
}

bool ifcOutputFile::writeToFile(const CString& path)
{
    if (!m_headerRead) {
        errorText = translated("Exportdatei konnte nicht geschrieben werden.");
        return false;
    }
    // The lines already hold the name and the endings, so another save only writes them again.
    // Records must be added before the first successful save, as addLine would put them behind the
    // closing line.
    if (m_closed)
        return writeLines(path);
    // The file name and the closing lines stay only when the file was written, so that a
    // second attempt (another path) starts from the same lines.
    const CString unnamed = lines.GetHead();
    const CString name = IfcStringConverter::autoencode(CFilePath(path).GetFileName());
    std::wstring filled = unnamed.str();
    // 14 is the length of 'VAR_FILENAME' with its quotes. Going from the last position to the
    // first keeps the rest valid when the name is longer or shorter: a change at 200 does not move
    // 50.
    for (int at : m_fileNameAt)
        filled.replace(static_cast<std::size_t>(at), 14, name.str());
    lines.SetHead(CString(std::move(filled)));
    lines.AddTail(CString(L"ENDSEC;"));
    lines.AddTail(CString(L"END-ISO-10303-21;"));
    m_closed = writeLines(path);
    // Takes back exactly the two closing lines and the named header, in step with what was added
    // above.
    if (!m_closed) {
        lines.RemoveTail();
        lines.RemoveTail();
        lines.SetHead(unnamed);
    }
    return m_closed;
}

bool ifcOutputFile::writeLines(const CString& path)
{
    if (lines.writeToFile(path))
        return true;
    errorText = translated("Exportdatei konnte nicht geschrieben werden.");
    return false;
}
