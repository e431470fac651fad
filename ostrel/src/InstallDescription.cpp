/*
 * Loads an install description into a tree, merges its extension file and finds nodes in it by
 * kind and name. ParseFile frees the old document, reads and merges, then validates through
 * childRule, which also fills the name registries by way of registerNode; FindNode depends on
 * those registries. The registries hold plain pointers into the tree owned by m_root, so both must
 * be emptied together, as Destroy does. The static leaf and child helpers serve the merge here as
 * well as the kind rules.
 */
#include "InstallDescription.h"

#include "AliasTable.h"
#include "App.h"
#include "OutBuffer.h"

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CTranslationModule.h>
#include <halcore/TreeItems.h>
#include <mfc/AfxMessageBox.h>
#include <win/FileApi.h>

#include <cwchar>

namespace {

const wchar_t* const kRegistrableKinds[] = {L"FEATURE_PACKAGE", L"FEATURE", L"COPY_PACKAGE", L"ICON",
                                            L"LICENSE",         L"MMD",     L"ACAD_PROFILE", L"DEMAND_LOAD"};

}  // namespace

CInstallDescription::CInstallDescription(const CAliasTable& aliases) : m_aliases(aliases)
{
    // Indexing creates an empty registry for each kind. The mere presence of a key later tells
    // FindNode that a kind is looked up by name, so the keys must exist before a document is read.
    for (const wchar_t* kind : kRegistrableKinds)
        m_registries[CString(kind)];
}

CInstallDescription::~CInstallDescription() = default;

bool CInstallDescription::IsTextAttribute(const CString& name)
{
    return name == L"Text" || name == L"Descr" || name == L"DisplayName" || name == L"StartMenuFolder";
}

CString CInstallDescription::LeafText(const CLeaf& leaf)
{
    // No value holds a zero, so the whole value comes back as one.
    return leaf.GetOnlyValue(L'\0');
}

CString CInstallDescription::ToRaw(const CString& value)
{
    CString raw;
    for (int i = 0; i < value.GetLength(); ++i) {
        const wchar_t c = value[i];
        // Doubling keeps a backslash from being read back as the start of an escape: C:\new
        // becomes C:\\new, where a single one would turn "\n" into a line break.
        if (c == L'\\')
            raw += L"\\\\";
        else if (c == L'\n')
            raw += L"\\n";
        else if (c == L'\r')
            raw += L"\\r";
        else
            raw += c;
    }
    return raw;
}

CLeaf* CInstallDescription::FindLeafExact(const CNode& node, const CString& name)
{
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        CLeaf* leaf = node.GetNextLeaf(pos);
        if (leaf->GetName() == name)
            return leaf;
    }
    return nullptr;
}

CNode* CInstallDescription::FindChildExact(const CNode& node, const CString& kind)
{
    POSITION pos = node.GetFirstChildPos();
    while (pos) {
        CNode* child = node.GetNextChild(pos);
        if (child->GetName() == kind)
            return child;
    }
    return nullptr;
}

CString CInstallDescription::Translate(const CString& text) const
{
    const CTranslationModule* module = theApp().GetTranslation();
    return module ? module->TranslateText(text) : CTranslationModule::StripContext(text);
}

void CInstallDescription::reportError(const CString& text) const
{
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

CInstallDescription::Registry* CInstallDescription::registryOf(const CString& kind)
{
    // Uses find because operator[] would add a registry for an unknown kind, and FindNode would
    // then treat that kind as registrable.
    const auto it = m_registries.find(kind);
    return it == m_registries.end() ? nullptr : &it->second;
}

void CInstallDescription::registerNode(const CString& kind, CNode& node, const CLeaf& nameLeaf)
{
    if (Registry* registry = registryOf(kind))
        (*registry)[LeafText(nameLeaf)] = &node;
}

void CInstallDescription::Destroy()
{
    // Clears the inner maps only, as the kind keys made by the constructor must survive for the
    // next document.
    for (auto& [kind, registry] : m_registries)
        registry.clear();
    m_root.reset();
    m_unicode = false;
    m_folder.Empty();
}

void CInstallDescription::mergeExtTree(CNode& document, const CNode& extension)
{
    POSITION pos = extension.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = extension.GetNextLeaf(pos);
        // An extension value replaces the first leaf of that name. A name repeated in the
        // extension therefore ends with its last value there.
        if (CLeaf* target = FindLeafExact(document, leaf->GetName()))
            target->SetRawData(leaf->GetRawData());
        else
            document.AddLeaf(new CLeaf(leaf->GetName(), leaf->GetRawData()));
    }
    pos = extension.GetFirstChildPos();
    while (pos) {
        const CNode* child = extension.GetNextChild(pos);
        const CLeaf* name = FindLeafExact(*child, L"Name");
        CNode* match = nullptr;
        POSITION dp = document.GetFirstChildPos();
        while (dp && !match) {
            CNode* candidate = document.GetNextChild(dp);
            if (candidate->GetName() != child->GetName())
                continue;
            if (!name) {
                // An extension child without a Name merges into the first child of its kind; one
                // with a Name needs a child of the same kind and the same decoded Name.
                match = candidate;
            } else if (const CLeaf* candidateName = FindLeafExact(*candidate, L"Name")) {
                if (LeafText(*candidateName) == LeafText(*name))
                    match = candidate;
            }
        }
        // Only nodes that already exist in the document are merged; an extension child without a
        // counterpart is not added.
        if (match)
            mergeExtTree(*match, *child);
    }
}

int CInstallDescription::ParseFile(const CString& path)
{
    Destroy();
    if (path.IsEmpty())
        return 0;
    bool unicode = false;
    std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(path), 1252, unicode, true));
    if (!root)
        return 0;
    m_root = std::move(root);
    m_unicode = unicode;

    wchar_t full[4096];
    const DWORD n = GetFullPathNameW(path, static_cast<DWORD>(std::size(full)), full, nullptr);
    // GetFullPathNameW returns 0 on failure and the needed size when the buffer is too short; in
    // both cases the path is used as given.
    const CFilePath file(n > 0 && n < std::size(full) ? CString(full) : path);
    m_folder = file.GetDirPath().GetPath();
    CString extName;
    // For example, "Setup.dat" looks for "Setup_ext.dat" in the same folder.
    extName.Format(L"%s_ext.%s", file.GetShortFileName().GetString(), file.GetFileExt().GetString());
    const CString extPath = CDirPath(m_folder).AppendFile(extName).GetPath();
    if (PathFileExistsW(extPath)) {
        bool extUnicode = false;
        std::unique_ptr<CNode> extension(TreeItems::ReadFromFile(CFilePath(extPath), 1252, extUnicode, true));
        // An extension that cannot be read is ignored, and the main file is used alone.
        if (extension)
            mergeExtTree(*m_root, *extension);
    }

    if (m_root->GetName() != L"INSTALLATION") {
        CString text;
        text.Format(L"%s: Unterknoten '%s' ist ungültig für den Knoten '%s'", L"ParseNode_INSTALLATION",
                    m_root->GetName().GetString(), L"<Root node>");
        reportError(text);
        return 0;
    }
    // Runs after the merge so that the combined tree is validated, and after m_folder is set
    // because the COPY rule checks paths against it. Nodes registered before a failure stay
    // registered.
    if (!childRule(*m_root))
        return 0;
    if (CTranslationModule* module = theApp().GetTranslation())
        module->ScanDirectory(m_folder, file.GetShortFileName() + L".*");
    return 1;
}

CNode* CInstallDescription::FindNode(const wchar_t* kind, const wchar_t* name) const
{
    if (!kind || !m_root)
        return nullptr;
    const CString k(kind);
    const auto it = m_registries.find(k);
    if (it != m_registries.end()) {
        if (!name)
            return nullptr;
        const auto found = it->second.find(CString(name));
        return found == it->second.end() ? nullptr : found->second;
    }
    if (k == L"INSTALLATION")
        return m_root.get();
    // The name plays no part here, and only direct children of the root are searched.
    return FindChildExact(*m_root, k);
}
