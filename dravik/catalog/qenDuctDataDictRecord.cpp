/*
 * Fills a catalogue record from tree-file leaves, builds its parts-list text and files it, all
 * steered by the layout that the concrete record class returns. A leaf is matched to a layout by
 * level and type text, and its values go in order into the record text, the block path, the base
 * value or fields of the table. The same table then supplies the numbers for the text and the
 * order of the DWG fields. Filing runs base part, table fields and optional tail, and stops at the
 * first error, so reading and writing have to keep the same sequence.
 */
#include "dravik/catalog/qenDuctDataDictRecord.h"

#include "dravik/duct/DravikModule.h"

#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenLayerPartLine.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsSetsManager.h"
#include "halvik/qenLineWeightUtil.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/acutPrint.h>
#include <halcore/CLeaf.h>
#include <mfc/Format.h>
#include <vorimo/CMatManager.h>
#include <win/CRuntime.h>
#include <win/FileApi.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// A block value that names a file outside the block folder: absolute, or with a ".." part.
bool leavesFolder(const CString& value)
{
    const std::wstring& text = value.str();
    if (!text.empty() && (text[0] == L'\\' || text[0] == L'/'))
        return true;
    // A colon in second place marks a drive, so "C:part" is caught as well as "C:\part".
    if (text.size() > 1 && text[1] == L':')
        return true;
    // The text is cut at both kinds of slash and each part is compared whole: "a\..\b.dwg" has the
    // part ".." and is refused, while "a..b.dwg" is one harmless part. After the last part, start
    // becomes size + 1, which ends the loop.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = text.size();
        if (text.compare(start, end - start, L"..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Replaces every occurrence of the placeholder.
void replaceAll(CString& text, const wchar_t* placeholder, const CString& value) { text.Replace(placeholder, value); }

qenmfc::FormatArg textArg(const wchar_t* text)
{
    qenmfc::FormatArg arg;
    arg.kind = qenmfc::FormatArg::Kind::Wide;
    arg.w = text;
    return arg;
}

// The argument kind follows the field's type, so the conversion in the layout's format has to suit
// it: a floating one for a double, an integer one for the rest.
qenmfc::FormatArg numberArg(const qenFieldTable::Slot& slot)
{
    qenmfc::FormatArg arg;
    if (std::holds_alternative<double*>(slot)) {
        arg.kind = qenmfc::FormatArg::Kind::Double;
        arg.d = qenFieldTable::number(slot);
    } else {
        arg.kind = qenmfc::FormatArg::Kind::Signed;
        arg.i = static_cast<long long>(qenFieldTable::number(slot));
    }
    return arg;
}

CString sizeText(double value)
{
    // Rounds to a whole number, so 99.6 gives "100".
    CString text;
    text.Format(L"%.0f", value);
    return text;
}

}  // namespace

qenDuctDataDictRecord::qenDuctDataDictRecord() = default;
qenDuctDataDictRecord::~qenDuctDataDictRecord() = default;

int qenDuctDataDictRecord::BirthVersion() const { return layout().firstVersion; }

CString qenDuctDataDictRecord::blockFilePath(const CString& raw, const CString& blockFolder)
{
    if (raw.IsEmpty())
        return CString();
    CString value = raw;
    // The length test comes first, so a value shorter than the suffix gets it at once: "b1"
    // becomes "b1.dwg".
    if (value.GetLength() < 4 || value.Right(4) != L".dwg")
        value += L".dwg";
    // No separator is put in between, so the folder has to bring its own at the end.
    const CString path = blockFolder + value;
    if (leavesFolder(value) || !PathFileExistsW(path.GetString())) {
        acutPrintf(L"File not found: %s", path);
        return CString();
    }
    return path;
}

bool qenDuctDataDictRecord::readLeaf(int level, CLeaf* leaf, const CString& type, const CString& blockFolder,
                                     qenPartsDataDict* dict)
{
    const qenDuctRecordLayout& rows = layout();
    const qenDuctLeafLayout* found = nullptr;
    // The first match wins, so within a level a layout for a special variant has to stand before
    // one that applies to every type.
    for (const qenDuctLeafLayout& candidate : rows.leaves)
        if (candidate.level == level && candidate.applies(type)) {
            found = &candidate;
            break;
        }
    // Nothing in the record has been touched at this point.
    if (found == nullptr)
        return false;
    assertWriteEnabled();
    bool first = true;
    for (const qenDuctLeafValue& value : found->values) {
        CString text;
        // With a null leaf each text stays empty, and the values are still worked through as empty
        // ones.
        if (leaf != nullptr) {
            if (first)
                leaf->GetFirstValue(text, L':');
            else
                leaf->GetNextValue(text);
        }
        first = false;
        switch (value.target) {
        case qenDuctLeaf::kArtNr: setRecordText(text); break;
        case qenDuctLeaf::kBlock: setBlockFilePath(blockFilePath(text, blockFolder)); break;
        case qenDuctLeaf::kValue: setRecordValue(_wtof(text.GetString())); break;
        // The text was already taken from the leaf above, so the following values stay in step:
        // for "100:x:200" with the middle one skipped, the fields get 100 and 200.
        case qenDuctLeaf::kSkip: break;
        default: {
            // Targets from 0 upwards are indexes into the table's fields; the negative ones were
            // handled above.
            const qenFieldTable::Slot slot = rows.table.fields[static_cast<std::size_t>(value.target)].slot(*this);
            if (value.read == qenDuctLeafValue::Read::Color) {
                if (AcCmColor* const* color = std::get_if<AcCmColor*>(&slot))
                    qenLayerPartLine::readColor(text, **color);
            } else if (value.read == qenDuctLeafValue::Read::LineWeight) {
                qenFieldTable::setNumber(slot, qenLineWeightUtil::getWeight(text));
            } else if (CString* const* field = std::get_if<CString*>(&slot)) {
                **field = text;
            } else if (value.ifEmpty != nullptr && text.IsEmpty()) {
                // The callback sees the field's present number and can hand it back to keep it.
                // Without a callback an empty text goes on to the branches below and reads as 0.
                qenFieldTable::setNumber(slot, value.ifEmpty(type, qenFieldTable::number(slot)));
            } else if (std::holds_alternative<double*>(slot)) {
                qenFieldTable::setNumber(slot, _wtof(text.GetString()));
            } else {
                // Whole-number fields stop at the decimal point, so "12.7" is stored as 12.
                qenFieldTable::setNumber(slot, _wtoi(text.GetString()));
            }
            break;
        }
        }
    }
    // The hook comes before the final check, so numbers it changes are checked too. It must cope
    // with a null leaf.
    if (found->after != nullptr)
        found->after(*this, dict, leaf);
    // A value its field cannot file is refused here, not narrowed when the drawing is saved.
    return qenFieldTable::fitsCurrent(*this, rows.table, getRecordText());
}

CString qenDuctDataDictRecord::getStlText()
{
    assertReadEnabled();
    // The strings are copied inside their own block, so the dictionary is closed again before the
    // text is built. If it does not open, they stay empty and the default text is made with an
    // empty description.
    CString kuerzel, hersteller, format, descr;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(ownerId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            qenPartsSetsManager::ensureMmdFileLoaded(dict.object());
            kuerzel = dict->getHerstellerKuerzel();
            hersteller = dict->getHerstellerName();
            format = dict->getStlFormat();
            descr = dict->getDescr();
        }
    }
    const qenDuctRecordLayout& rows = layout();
    auto field = [&](int index) { return rows.table.fields[static_cast<std::size_t>(index)].slot(*this); };
    if (format.IsEmpty()) {
        const bool other = rows.text.useOther != nullptr && rows.text.useOther(*this);
        // The description is the first argument and the fields follow in layout order, so a format
        // has to begin with the text conversion, as in "%s %.0f x %.0f" for two double fields.
        std::vector<qenmfc::FormatArg> args{textArg(descr.GetString())};
        for (int index : other ? rows.text.otherArgs : rows.text.args)
            args.push_back(numberArg(field(index)));
        CString text;
        // A formatOf callback overrides both fixed formats, but the arguments are still those
        // chosen by useOther.
        if (rows.text.formatOf != nullptr)
            text.FormatArgs(rows.text.formatOf(*this).GetString(), args.data(), args.size());
        else
            text.FormatArgs(other ? rows.text.otherFormat : rows.text.format, args.data(), args.size());
        if (rows.text.suffixKey != nullptr)
            text += dravikTranslate(rows.text.suffixKey);
        return text;
    }
    // A format lacking either bracket cannot hold a placeholder and is returned as it stands.
    if (format.Find(L'<') < 0 || format.Find(L'>') < 0)
        return format;
    CString text = format;
    const CString artNr = getRecordText();
    // The lookup is made only when the text asks for it. The key joins the two parts with a
    // backslash, such as "AB\4711", and the second text is fetched only if the first is empty.
    if (text.Find(L"<ARTICLE>") >= 0) {
        const CMatManager session;
        const long handle = CMatManager::KeyToHdl(kuerzel + L"\\" + artNr);
        CString article;
        CMatManager::GetKurzText(article, handle);
        if (article.IsEmpty())
            CMatManager::GetGesamtText(article, handle);
        replaceAll(text, L"<ARTICLE>", article);
    }
    // Each replacement works on the result of the one before, so an "<ARTNR>" inside the article
    // or manufacturer text is filled in as well. Changing the order would change that.
    replaceAll(text, L"<MANU>", hersteller);
    replaceAll(text, L"<ARTNR>", artNr);
    replaceAll(text, L"<ArtNr>", artNr);
    for (const auto& [placeholder, index] : rows.text.placeholders)
        replaceAll(text, placeholder, sizeText(qenFieldTable::number(field(index))));
    return text;
}

Acad::ErrorStatus qenDuctDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenPartsDataDictRecord::dwgOutFields(filer);
    const qenDuctRecordLayout& rows = layout();
    if (es != Acad::eOk || (es = qenFieldTable::writeCurrent(*this, filer, rows.table)) != Acad::eOk)
        return es;
    // The tail follows the table fields directly, so a layout's writeTail and readTail have to
    // agree on what it contains.
    if (rows.writeTail != nullptr && (es = rows.writeTail(*this, filer)) != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDuctDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenPartsDataDictRecord::dwgInFields(filer);
    const qenDuctRecordLayout& rows = layout();
    if (es != Acad::eOk || (es = qenFieldTable::readVersioned(*this, filer, rows.table, m_version)) != Acad::eOk)
        return es;
    // The tail reader relies on m_version having just been set by readVersioned, so it cannot be
    // moved ahead of that call.
    if (rows.readTail != nullptr && (es = rows.readTail(*this, filer, m_version)) != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDuctDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The class-qualified call in the lambda is needed: an unqualified one would be virtual and
    // come back to this override.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDictRecord::dxfOutFields(f); }, isA()->name(),
        CurrentVersion());
}

Acad::ErrorStatus qenDuctDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenPartsDataDictRecord::dxfInFields(f); }, isA()->name(),
        CurrentVersion(), m_version);
}
