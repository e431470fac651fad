// QENTARVARS: listing and repairing the drawing variables.
#include "halvik/HalvikModule.h"
#include "halvik/QENTARVARS.h"
#include "halvik/QeNtarVarsRecord.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbXrecord.h>
#include <acad/acutPrint.h>
#include <acad/acutWcMatch.h>
#include <halcore/CFilePath.h>
#include <halcore/CTranslationModule.h>
#include <halcore/qenStrUtil.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/CStringList.h>

#include <memory>

namespace {

// Records of one segment longer than this are rewritten in segments.
constexpr int kRepairLength = 256;

// The translated message serves as the format string, so a translation has to keep its single %s
// for the path.
void showError(const wchar_t* message, const CString& path)
{
    const CString text = pHalvikTranslation ? pHalvikTranslation->TranslateText(message) : CString(message);
    AfxMessageBox(CString(qenmfc::format(text.GetString(), path)), MB_OK | MB_ICONERROR);
}

// "name = value" from the record's first element; the name alone for anything else.
CString listLine(const wchar_t* key, const AcDbObject* entry)
{
    const AcDbXrecord* record = AcDbXrecord::cast(entry);
    resbuf* chain = nullptr;
    if (!record || record->rbChain(&chain) != Acad::eOk || !chain)
        return CString(key);
    // The wrapper releases the chain on return, after the line has been copied into a CString. A
    // container record starts with its version as an integer, so it is listed with that number.
    RESBUFCLASS wrapped(chain);
    switch (chain->restype) {
    case qenvars::kStringCode:
        // A null string is shown as empty text, which gives "name = ".
        return CString(qenmfc::format(L"%s = %s", key, chain->resval.rstring ? chain->resval.rstring : L""));
    // Three decimals are printed, so 2.5 appears as 2.500.
    case qenvars::kDoubleCode: return CString(qenmfc::format(L"%s = %.3f", key, chain->resval.rreal));
    case qenvars::kIntCode: return CString(qenmfc::format(L"%s = %d", key, chain->resval.rlong));
    default: return CString(key);
    }
}

}  // namespace

// The result says whether the dictionary holds entries, not whether one matched: a pattern without
// a match gives true and adds nothing. Lines are appended, so what the list held before stays in
// it.
bool QENTARVARS::listVars(const CString& pattern, int withValues, CStringList& list)
{
    AcAxDocLock lock(GetDatabase());
    if (lock.lockStatus() != Acad::eOk)
        return false;
    AcDbDictionary* dict = nullptr;
    if (openDict(dict, AcDb::kForRead) != Acad::eOk)
        return false;
    bool any = false;
    std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
    for (; it && !it->done(); it->next()) {
        any = true;
        const wchar_t* key = it->name();
        if (acutWcMatchEx(key, pattern, true) != RTNORM)
            continue;
        // Names alone need no entry to be opened. With values, an entry that cannot be opened is
        // left out of the list.
        if (!withValues) {
            list.AddTail(CString(key));
            continue;
        }
        AcDbObject* entry = nullptr;
        if (it->getObject(entry, AcDb::kForRead) != Acad::eOk)
            continue;
        list.AddTail(listLine(key, entry));
        entry->close();
    }
    // The iterator is released by hand because it would otherwise outlive the closing of the
    // dictionary it walks.
    it.reset();
    dict->close();
    return any;
}

bool QENTARVARS::listVars(const CString& pattern, int withValues, const CString& path)
{
    CStringList list;
    // An empty dictionary ends here, before the path is looked at, so no file is written.
    if (!listVars(pattern, withValues, list))
        return false;
    if (path.IsEmpty()) {
        // GetNext moves pos on, which is why the loop has no step of its own.
        for (POSITION pos = list.GetHeadPosition(); pos;)
            acutPrintf(L"%s\n", list.GetNext(pos));
        return true;
    }
    if (!CFilePath(path).IsAbsolute()) {
        showError(L"Invalid file path:\n%s", path);
        return false;
    }
    if (!qenStrUtil::writeStringlistToFile(path, list, 65001)) {
        showError(L"Error creating file:\n%s", path);
        return false;
    }
    acutPrintf(L"File successfully created.\n");
    return true;
}

void QENTARVARS::repairVars()
{
    AcDbDictionary* dict = nullptr;
    if (openDict(dict, AcDb::kForRead) != Acad::eOk)
        return;
    std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
    for (; it && !it->done(); it->next()) {
        AcDbObject* entry = nullptr;
        if (it->getObject(entry, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbXrecord* record = AcDbXrecord::cast(entry);
        resbuf* chain = nullptr;
        if (record && record->rbChain(&chain) == Acad::eOk && chain) {
            // The text pointer below points into this chain, so the wrapper has to live until the
            // new segments are built.
            RESBUFCLASS old(chain);
            const wchar_t* text = chain->restype == qenvars::kStringCode ? chain->resval.rstring : nullptr;
            // A text of 256 characters stays as it is; one of 257 is rewritten. The record is
            // upgraded to writing just for these, so the others remain open for reading.
            if (text && CString(text).GetLength() > kRepairLength && record->upgradeOpen() == Acad::eOk) {
                RESBUFCLASS segments;
                // The record is replaced after Add has succeeded, so a failure keeps the old
                // content. The string decode joins string elements in a row, so a segmented text
                // reads back whole.
                if (segments.Add(qenvars::kStringCode, text) == RTNORM)
                    record->setFromRbChain(segments);
            }
        }
        entry->close();
    }
    it.reset();
    dict->close();
}
