// The plain C functions of install descriptions, attributes, aliases and conditions.
#include <ostrel/IU.h>

#include "AliasTable.h"
#include "App.h"
#include "Condition.h"
#include "FeatureExecutes.h"
#include "InstallDescription.h"
#include "OutBuffer.h"
#include "TextFile.h"

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CTranslationManager.h>
#include <halcore/LocalizedNames.h>
#include <win/FileApi.h>
#include <win/Path.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Without a child kind the named node itself is the target. A child that is not found gives null,
// which both the reading and the writing function answer with 0.
CNode* targetNode(const wchar_t* kind, const wchar_t* name, const wchar_t* childKind)
{
    CNode* node = theApp().Description().FindNode(kind, name);
    if (node && childKind && *childKind)
        node = CInstallDescription::FindChildExact(*node, childKind);
    return node;
}

int getNodeAttribute(CNode* node, const wchar_t* attribute, wchar_t* out)
{
    if (!out)
        return 0;
    // Cleared first, so that the caller's buffer holds a valid empty text whenever the answer is
    // 0.
    out[0] = L'\0';
    if (!node || !attribute)
        return 0;
    CApp& app = theApp();
    const CString name(attribute);
    // Text attributes are translated and cut at their own limit, and with several leaves of the
    // name the last one stays. Other attributes are collected: leaves "A" and "B" give "A;B".
    const bool text = CInstallDescription::IsTextAttribute(name);
    CString joined;
    bool found = false;
    POSITION pos = node->GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node->GetNextLeaf(pos);
        if (leaf->GetName() != name)
            continue;
        found = true;
        if (text) {
            // Translation comes before the aliases, so the lookup sees the text with its
            // placeholders as the description holds it, not one with values filled in.
            const CString value = app.Aliases().Resolve(app.Description().Translate(leaf->GetOnlyValue(L':')));
            ostrel::copyOut(out, value, ostrel::kTextAttributeLength + 1);
        } else {
            if (!joined.IsEmpty())
                joined += L';';
            joined += app.Aliases().Resolve(CInstallDescription::LeafText(*leaf));
        }
    }
    // Tells a missing attribute, answered with 0, from one that is present but empty, answered
    // with 1 and an empty text.
    if (!found)
        return 0;
    if (!text)
        ostrel::copyOut(out, joined);
    return 1;
}

int setNodeAttribute(CNode* node, const wchar_t* attribute, const wchar_t* value)
{
    if (!node || !attribute || !value)
        return 0;
    const CString raw = CInstallDescription::ToRaw(value);
    // An existing leaf is overwritten, otherwise a new one is handed to the node. The change is
    // made in the loaded description only; IUWriteToFile brings it to disk.
    if (CLeaf* leaf = CInstallDescription::FindLeafExact(*node, attribute))
        leaf->SetRawData(raw);
    else
        node->InsertLeaf(new CLeaf(attribute, raw));
    return 1;
}

// The extension is compared without case and is given without its dot, as in "reg".
bool hasExtension(const CString& path, const wchar_t* extension)
{
    return CFilePath(path).GetFileExt().CompareNoCase(extension) == 0;
}

bool isLink(const CString& path)
{
    std::error_code ec;
    // The error_code overload keeps a failed query from throwing through the C interface; the
    // answer is then false.
    return std::filesystem::is_symlink(qenwin::toNativePath(path.GetString()), ec);
}

}  // namespace

int IUParseFile(const wchar_t* path)
{
    return theApp().Description().ParseFile(path ? CString(path) : CString());
}

void IUDestroyParsedInfo(void)
{
    theApp().Description().Destroy();
    // The aliases go with the description, so they have to be set again for the next one.
    theApp().Aliases().Clear();
}

int IUGetNodeAttributes(const wchar_t* kind, const wchar_t* name, wchar_t* o1, wchar_t* o2, wchar_t* o3, wchar_t* o4,
                        wchar_t* o5, wchar_t* o6, wchar_t* o7, wchar_t* o8)
{
    // Puts the outputs in order, so that index 0 is o1 and index 7 is o8; null pointers are passed
    // on as they are.
    wchar_t* const out[8] = {o1, o2, o3, o4, o5, o6, o7, o8};
    return theApp().Description().GetNodeAttributes(kind, name, out);
}

int IUGetAttribute(const wchar_t* kind, const wchar_t* name, const wchar_t* attribute, wchar_t* out)
{
    return getNodeAttribute(targetNode(kind, name, nullptr), attribute, out);
}

int IUGetAttributeEx(const wchar_t* kind, const wchar_t* name, const wchar_t* childKind, const wchar_t* attribute,
                     wchar_t* out)
{
    return getNodeAttribute(targetNode(kind, name, childKind), attribute, out);
}

int IUSetAttribute(const wchar_t* kind, const wchar_t* name, const wchar_t* attribute, const wchar_t* value)
{
    return setNodeAttribute(targetNode(kind, name, nullptr), attribute, value);
}

int IUSetAttributeEx(const wchar_t* kind, const wchar_t* name, const wchar_t* childKind, const wchar_t* attribute,
                     const wchar_t* value)
{
    return setNodeAttribute(targetNode(kind, name, childKind), attribute, value);
}

int IUWriteToFile(const wchar_t* path, int compact)
{
    const CInstallDescription& description = theApp().Description();
    if (!description.Root() || !path)
        return 0;
    const bool unicode = description.IsUnicode();
    const UINT codePage =
        unicode ? CP_UTF8 : LocalizedNames::GetCodePage(CTranslationManager::GetInstance()->GetActualLanguage());
    // The two layout flags are always opposite, and any nonzero compact counts as set.
    return description.Root()->WriteToFile(CFilePath(path), compact != 0, compact == 0, unicode, codePage, L':') ? 1 : 0;
}

void IUSetEnvVar(const wchar_t* alias, const wchar_t* value)
{
    if (!alias)
        return;
    // A null value defines the alias as empty, which removes its placeholder from the texts.
    theApp().Aliases().Set(alias, value ? CString(value) : CString());
}

void IUResolveAliasesInString(const wchar_t* text, wchar_t* out, int length)
{
    if (!out || length <= 0)
        return;
    // ReplaceAll is used instead of Resolve, so a result that names an existing path is not
    // normalised.
    ostrel::copyOut(out, theApp().Aliases().ReplaceAll(text ? CString(text) : CString()), length);
}

int IUResolveAliasesInFile(const wchar_t* source, const wchar_t* target)
{
    if (!source || !target)
        return 0;
    CString text;
    TextEncoding encoding = TextEncoding::Cp1252;
    if (!ReadTextFile(source, text, encoding))
        return 0;
    // A copy, so that the escaping for registry files does not reach the library's own table.
    CAliasTable aliases = theApp().Aliases();
    if (hasExtension(source, L"reg")) {
        // Registry files escape backslashes.
        CAliasTable escaped;
        for (const auto& [alias, value] : aliases.Entries()) {
            CString v = value;
            if (v.Find(L'\\') >= 0) {
                // Normalising has to see the plain path, so it comes before the doubling: C:\Data
                // is then inserted as C:\\Data.
                v = CFilePath::NormalizePath(v);
                v.Replace(L"\\", L"\\\\");
            }
            // Set appends in the order of Entries, which keeps the order of replacement and with
            // it the way aliases inside values resolve.
            escaped.Set(alias, v);
        }
        aliases = escaped;
    }
    int replaced = 0;
    text = aliases.ReplaceAll(text, &replaced);
    // With nothing to replace, an existing target is not touched. A missing one is still written
    // and then holds the text unchanged.
    if (replaced == 0 && PathFileExistsW(target))
        return 1;
    // The encoding that was passed to the reading is used again, so that the file keeps its form.
    return WriteTextFile(target, text, encoding) ? 1 : 0;
}

void IUResolveAliasesInDir(const wchar_t* folderText, const wchar_t* extension)
{
    if (!folderText || !*folderText)
        return;
    // The path is used as a prefix for the pattern and the names below, so it has to end with a
    // separator.
    const CString folder = CDirPath(folderText).GetPath();
    // The names are collected and the search is closed before any file is rewritten or deleted, so
    // the changes cannot disturb the listing and no search handle stays open during the recursion.
    std::vector<CString> folders;
    std::vector<CString> files;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + L"*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const CString path = folder + name;
        // Links are never followed: what they point to may lie outside the folder.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!isLink(path))
                folders.push_back(path);
        } else {
            files.push_back(path);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const CString& sub : folders)
        IUResolveAliasesInDir(sub, extension);
    for (const CString& file : files) {
        // With a null extension no file is resolved, but the deletion below still runs in every
        // folder.
        if (extension && !isLink(file) && hasExtension(file, extension))
            IUResolveAliasesInFile(file, file);
        // Compares the first 12 characters, the length of the name, without case. Such a file is
        // deleted whatever its extension, so "revitdesktop.ini" goes as well.
        if (CFilePath(file).GetFileName().Left(12).CompareNoCase(L"RevitDesktop") == 0)
            DeleteFileW(file);
    }
}

int IUTestCondition(const wchar_t* condition)
{
    // A null condition counts as the empty one and is therefore true.
    return EvaluateCondition(condition ? CString(condition) : CString(), theApp().Aliases()) ? 1 : 0;
}

void IUProcessFeatureExecutes(IU_HWND owner, const wchar_t* feature)
{
    if (!feature)
        return;
    ProcessFeatureExecutes(static_cast<HWND>(owner), feature);
}
