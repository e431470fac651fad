/*
 * Brings block definitions and materials from drawing files into an open drawing. Block requests
 * that need a file go through DwgLoad, which fetches an address if necessary, locks the document,
 * reads the file into a temporary database and inserts that as a block; BlockDefLoad and
 * BlockVerpacken look for an existing block first. Materials take another way: LoadMaterialFromDwg
 * reads the file itself, and LoadMaterialFromDb clones the dictionary entry and then adjusts its
 * texture path. The block lookup separates "missing" from "could not be opened", so that an
 * unreadable table is not taken for a missing block.
 */
#include "halvik/qenDwgLoad.h"

#include "halvik/HalvikModule.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CCabinetHandling.h>
#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CTranslationModule.h>
#include <halcore/qenCurlManager.h>
#include <mfc/AfxMessageBox.h>
#include <mfc/Format.h>
#include <win/FileApi.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Its 8 characters are counted out in isAddress and lastSegment, which must change together with
// this prefix.
const wchar_t kHttps[] = L"https://";

CString translated(const wchar_t* text)
{
    return pHalvikTranslation ? pHalvikTranslation->TranslateText(text) : CString(text);
}

void show(const wchar_t* message, const CString& detail, UINT icon)
{
    const CString text(qenmfc::format(L"%s\n\n%s", translated(message).GetString(), detail.GetString()).c_str());
    AfxMessageBox(text, MB_OK | icon);
}

bool isAddress(const CString& file) { return file.Left(8) == kHttps; }

// The last path segment of the address (query and fragment cut), as a safe file name.
CString lastSegment(const CString& address)
{
    // After the prefix, "host/plans/door%20A.dwg?v=2" is cut to "host/plans/door%20A.dwg", then to
    // "door%20A.dwg", and comes out as "door_20A.dwg". A host alone has no slash and ends as
    // "download".
    CString rest = address.Mid(8);
    const int cut = rest.FindOneOf(L"?#");
    if (cut >= 0)
        rest = rest.Left(cut);
    const int slash = rest.ReverseFind(L'/');
    CString segment = slash >= 0 ? rest.Mid(slash + 1) : CString();
    CString safe;
    for (int i = 0; i < segment.GetLength(); ++i) {
        const wchar_t c = segment[i];
        const bool bad = c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' ||
                         c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'%';
        safe += bad ? L'_' : c;
    }
    // Trimming turns a segment such as ".." into the empty text, so the result cannot name a
    // parent folder.
    safe.Trim(L" .");
    return safe.IsEmpty() ? CString(L"download") : safe;
}

CString hashText(const CString& text)
{
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
    for (int i = 0; i < text.GetLength(); ++i) {
        h ^= static_cast<std::uint16_t>(text[i]);
        h *= 1099511628211ull;
    }
    return CString(qenmfc::format(L"%016I64X", static_cast<unsigned long long>(h)).c_str());
}

// Opens db's block table for reading and looks the name up.
Acad::ErrorStatus lookUpBlock(AcDbDatabase* db, const CString& name, AcDbObjectId& id, AcDb::OpenMode mode)
{
    id.setNull();
    AcDbBlockTable* table = nullptr;
    if (db == nullptr)
        return Acad::eNoDatabase;
    // Every failure to open the table becomes one code that lookupMissing does not accept, so
    // callers stop instead of loading.
    if (const Acad::ErrorStatus es = db->getBlockTable(table, mode); es != Acad::eOk)
        return Acad::eInvalidOpenState;
    const Acad::ErrorStatus es = table->getAt(name.GetString(), id);
    table->close();
    return es;
}

bool lookupMissing(Acad::ErrorStatus es) { return es == Acad::eKeyNotFound || es == Acad::eWasErased; }

AcDbObjectId materialIn(AcDbDatabase* db, const CString& name, AcDb::OpenMode mode, bool& opened)
{
    AcDbDictionary* dict = nullptr;
    // An unopened dictionary and a missing name both give the null id; opened tells them apart for
    // LoadMaterialFromDb.
    opened = db != nullptr && db->getMaterialDictionary(dict, mode) == Acad::eOk;
    if (!opened)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (dict->getAt(name.GetString(), id) != Acad::eOk)
        id.setNull();
    dict->close();
    return id;
}

CString afterLastSeparator(const CString& path)
{
    // ReverseFind gives -1 for an absent separator, so max picks the later of the two kinds:
    // "tex/wood\oak.png" has them at 3 and 8, which leaves "oak.png".
    const int at = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return at >= 0 ? path.Mid(at + 1) : path;
}

CString beforeLastSeparator(const CString& path)
{
    const int at = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return at >= 0 ? path.Left(at) : CString();
}

// Points a copied image texture whose file is missing at the file of that name beside source.
void repointTexture(const AcDbObjectId& materialId, AcDbDatabase* source)
{
    AcDbObjectPointer<AcDbMaterial> material(materialId, AcDb::kForRead);
    if (material.openStatus() != Acad::eOk)
        return;
    AcGiMaterialColor color;
    AcGiMaterialMap map;
    material->diffuse(color, map);
    const AcGiImageFileTexture* image = AcGiImageFileTexture::cast(map.texture());
    if (image == nullptr)
        return;
    const CString stored(image->sourceFileName());
    if (stored.IsEmpty() || CCabinetHandling::accessFile(stored, 0))
        return;
    const ACHAR* sourceName = nullptr;
    if (source->getFilename(sourceName) != Acad::eOk || sourceName == nullptr)
        return;
    const CString moved = beforeLastSeparator(CString(sourceName)) + L"\\" + afterLastSeparator(stored);
    // The texture is reached through a const pointer here, so a changed copy is set in its place.
    AcGiImageFileTexture texture(*image);
    texture.setSourceFileName(moved.GetString());
    map.setTexture(&texture);
    if (material->upgradeOpen() == Acad::eOk)
        material->setDiffuse(color, map);
}

}  // namespace

CString qenDwgLoad::shortBlockName(const CString& file)
{
    return CFilePath(isAddress(file) ? lastSegment(file) : file).GetShortFileName();
}

CString qenDwgLoad::downloadPath(const CString& address)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const CDirPath folder = CDirPath(temp).AppendFile(L"qenDownload\\" + hashText(address)).GetPath();
    return folder.AppendFile(lastSegment(address)).GetPath();
}

AcDbObjectId DwgLoad(AcDbDatabase* db, const CString& file, const CString& blockName, bool quiet)
{
    if (db == nullptr)
        return AcDbObjectId::kNull;
    CString local = file;
    if (isAddress(file)) {
        // The download runs before the document lock is taken, so a slow transfer does not hold
        // the lock.
        local = qenDwgLoad::downloadPath(file);
        qenCurlManager* curl = GetCurlManager(1);
        if (curl == nullptr || curl->downloadFile(local, file, true, 10000) != 0) {
            show(L"Datei konnte nicht geladen werden.", file, 0);
            return AcDbObjectId::kNull;
        }
    }
    AcAxDocLock lock(db);
    if (lock.lockStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    // For an address this is the short name of the downloaded file, which lastSegment named, so it
    // agrees with shortBlockName.
    const CString name = blockName.IsEmpty() ? CFilePath(local).GetShortFileName() : blockName;
    CFilePath path(local);
    if (!path.IsFileExt(L"dwg") && !path.IsFileExt(L"dwt"))
        path.SetFileExt(L"dwg");
    CString readPath;
    if (!CCabinetHandling::getUncabedPathName(path.GetPath(), readPath) || !CCabinetHandling::accessFile(readPath, 1)) {
        if (!quiet)
            show(L"Datei konnte nicht geladen werden.", path.GetPath(), MB_ICONERROR);
        return AcDbObjectId::kNull;
    }
    // The database starts without default drawing content, as readDwgFile requires, and without a
    // document, since it lives only for this call.
    auto source = std::make_unique<AcDbDatabase>(false, true);
    const Acad::ErrorStatus read =
        source->readDwgFile(readPath.GetString(), AcDbDatabase::kForReadAndAllShare, false, nullptr);
    if (read != Acad::eOk) {
        const wchar_t* message = read == Acad::eFileSharingViolation
                                     ? L"Die angeforderte Zeichnungsdatei ist wahrscheinlich in Benutzung!"
                                 : read == Acad::eNotImplementedYet
                                     ? L"Diese DWG-Datei kann nicht geöffnet werden, da sie mit einer aktuelleren "
                                       L"Version von AutoCAD erstellt wurde."
                                     : L"Datei konnte nicht geladen werden.";
        show(message, readPath, 0);
        return AcDbObjectId::kNull;
    }
    AcDbObjectId blockId;
    // The false lets insert take the objects out of source instead of copying them; source must
    // not be used afterwards and is discarded on return.
    if (db->insert(blockId, name.GetString(), source.get(), false) != Acad::eOk) {
        // The translated text is itself the format, so every translation must keep exactly one %s
        // for the path.
        const CString text(qenmfc::format(translated(L"Datei konnte nicht geladen werden:\n%s").GetString(),
                                          path.GetPath().GetString())
                               .c_str());
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return AcDbObjectId::kNull;
    }
    return blockId;
}

AcDbObjectId DwgLoad(const CString& file, const CString& blockName, bool quiet)
{
    return DwgLoad(acdbHostApplicationServices()->workingDatabase(), file, blockName, quiet);
}

AcDbObjectId BlockDefLoad(AcDbDatabase* db, const CString& file, const CString& blockName)
{
    if (db == nullptr)
        return AcDbObjectId::kNull;
    // This lock covers lookup and load together; DwgLoad locks the same document again within it.
    AcAxDocLock lock(db);
    if (lock.lockStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    const CString name = blockName.IsEmpty() ? qenDwgLoad::shortBlockName(file) : blockName;
    if (name.Left(1) != L"*") {
        AcDbObjectId id;
        const Acad::ErrorStatus es = lookUpBlock(db, name, id, AcDb::kForRead);
        if (es == Acad::eOk)
            return id;
        // A table that cannot be opened does not prove the block missing, so nothing is loaded
        // then.
        if (!lookupMissing(es))
            return AcDbObjectId::kNull;
    }
    // The resolved name is passed on, so the block is stored under the name just looked up and a
    // later call can find it, unless the name begins with "*".
    return DwgLoad(db, file, name, true);
}

AcDbObjectId BlockDefLoad(const CString& file, const CString& blockName)
{
    return BlockDefLoad(acdbHostApplicationServices()->workingDatabase(), file, blockName);
}

AcDbObjectId BlockVerpacken(const CString& file, const CString& blockName, int keep)
{
    AcDbObjectId id;
    // Asking for write access makes the lookup fail while the table is open elsewhere, even for
    // reading, and that ends the call before the file is touched.
    const Acad::ErrorStatus es =
        lookUpBlock(acdbHostApplicationServices()->workingDatabase(), blockName, id, AcDb::kForWrite);
    if (es != Acad::eOk && !lookupMissing(es))
        return AcDbObjectId::kNull;
    if (es == Acad::eOk && keep == -1)
        return id;
    return DwgLoad(file, blockName, true);
}

AcDbObjectId LoadMaterialFromDb(AcDbDatabase* target, AcDbDatabase* source, const CString& name)
{
    bool opened = false;
    // A null target leaves opened false and returns here, which is why target can be dereferenced
    // below.
    if (AcDbObjectId found = materialIn(target, name, AcDb::kForWrite, opened); !found.isNull() || !opened)
        return found;
    const AcDbObjectId original = materialIn(source, name, AcDb::kForRead, opened);
    if (original.isNull())
        return AcDbObjectId::kNull;
    const AcDbObjectId copy = cloneDictEntry(original, target->materialDictionaryId(), AcDb::kDrcIgnore, false);
    // The copy still holds the texture path stored in the source drawing. source must be alive at
    // this point, as its file name supplies the new folder.
    if (!copy.isNull())
        repointTexture(copy, source);
    return copy;
}

AcDbObjectId LoadMaterialFromDwg(const CString& file, const CString& materialName)
{
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    bool opened = false;
    if (AcDbObjectId found = materialIn(working, materialName, AcDb::kForRead, opened); !found.isNull())
        return found;
    auto source = std::make_unique<AcDbDatabase>(false, true);
    // The file name is used as given: no download, no added extension and no message on failure.
    if (source->readDwgFile(file.GetString(), AcDbDatabase::kForReadAndReadShare) != Acad::eOk)
        return AcDbObjectId::kNull;
    return LoadMaterialFromDb(working, source.get(), materialName);
}
