// The kind rules of install descriptions and the query by kind and name.
#include "InstallDescription.h"

#include "AliasTable.h"
#include "NormalizeGroupedInteger.h"
#include "OutBuffer.h"

#include <halcore/CTranslationManager.h>
#include <halcore/LocalizedNames.h>
#include <mfc/AfxMessageBox.h>
#include <win/CodePage.h>
#include <win/CRuntime.h>

#include <cwchar>
#include <initializer_list>
#include <vector>

struct CInstallDescription::Outputs {
    wchar_t* o[8] = {};

    bool wants(int i) const { return o[i - 1] != nullptr; }
    void set(int i, const CString& text) const { ostrel::copyOut(o[i - 1], text); }
};

namespace {

bool isOneOf(const CString& name, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* n : names)
        if (name == n)
            return true;
    return false;
}

// COPY flag words and their bits.
struct FlagWord {
    const wchar_t* word;
    int value;
};
constexpr FlagWord kFlagWords[] = {
    {L"COMP_NORMAL", 1},         {L"COMP_UPDATE_SAME", 2}, {L"COMP_UPDATE_DATE", 32},
    {L"COMP_UPDATE_VERSION", 512}, {L"SELFREGISTER", 4096}, {L"SHAREDFILE", 8192},
    {L"LOCKEDFILE", 16384},      {L"EXCLUDE_SUBDIR", 0},   {L"INCLUDE_SUBDIR", 32768},
};

}  // namespace

bool CInstallDescription::checkRequired(const CNode& node, const wchar_t* prefix, const wchar_t* attribute) const
{
    if (const CLeaf* leaf = FindLeafExact(node, attribute); leaf && !leaf->GetRawData().IsEmpty())
        return true;
    CString text;
    if (const CLeaf* name = FindLeafExact(node, L"Name"))
        text.Format(L"%s: Attribut '%s' fehlt oder ist leer in Knoten %s[@Name=%s]", prefix, attribute,
                    node.GetName().GetString(), LeafText(*name).GetString());
    else
        text.Format(L"%s: Attribut '%s' fehlt oder ist leer in Knoten %s", prefix, attribute, node.GetName().GetString());
    reportError(text);
    return false;
}

CString CInstallDescription::textValue(const CLeaf& leaf, bool fromRaw) const
{
    return m_aliases.Resolve(Translate(fromRaw ? LeafText(leaf) : leaf.GetOnlyValue(L':')));
}

CString CInstallDescription::aliasValue(const CLeaf& leaf) const
{
    return m_aliases.Resolve(LeafText(leaf));
}

bool CInstallDescription::childRule(CNode& node)
{
    POSITION pos = node.GetFirstChildPos();
    while (pos) {
        CNode* child = node.GetNextChild(pos);
        const CString& kind = child->GetName();
        bool ok = true;
        if (kind == L"COPY_PACKAGE")
            ok = parseCopyPackage(*child, nullptr);
        else if (kind == L"ICON")
            ok = parseIcon(*child, nullptr);
        else if (kind == L"LICENSE")
            ok = parseLicense(*child, nullptr);
        else if (kind == L"FEATURE")
            ok = parseFeature(*child, nullptr);
        else if (kind == L"FEATURE_PACKAGE")
            ok = parseFeaturePackage(*child, nullptr);
        else if (kind == L"MMD")
            ok = parseMmd(*child, nullptr);
        // ACAD_PROFILE, DEMAND_LOAD, SPECIFIC_DATA and unknown kinds pass as they are.
        if (!ok)
            return false;
    }
    return true;
}

namespace {

// Reports an attribute the kind does not accept.
bool rejectAttribute(const wchar_t* prefix, const CString& attribute, const CString& kind)
{
    CString text;
    text.Format(L"%s: Attribute '%s' ist ungültig für den Knoten '%s'", prefix, attribute.GetString(), kind.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace

bool CInstallDescription::parseCopyPackage(CNode& node, Outputs* out)
{
    const wchar_t* prefix = L"ParseNode_COPY_PACKAGE";
    if (!checkRequired(node, prefix, L"Name"))
        return false;
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        const CString& name = leaf->GetName();
        if (name == L"Name") {
            registerNode(L"COPY_PACKAGE", node, *leaf);
        } else if (name == L"Size") {
            if (out && out->wants(1)) {
                CString size = LeafText(*leaf);
                if (size.GetLength() < ostrel::kOutSize) {
                    wchar_t buffer[ostrel::kOutSize];
                    ostrel::copyOut(buffer, size);
                    NormalizeGroupedInteger(buffer);
                    size = buffer;
                }
                out->set(1, size);
            }
        } else if (name == L"CD") {
            if (out && out->wants(2))
                out->set(2, LeafText(*leaf));
        } else if (name == L"Condition") {
            if (out && out->wants(4))
                out->set(4, LeafText(*leaf));
        } else if (name != L"Comment") {
            return rejectAttribute(prefix, name, node.GetName());
        }
    }
    unsigned count = 0;
    POSITION cp = node.GetFirstChildPos();
    while (cp) {
        CNode* child = node.GetNextChild(cp);
        if (child->GetName() != L"COPY") {
            CString text;
            text.Format(L"%s: Unterknoten '%s' ist ungültig für den Knoten '%s'", prefix, child->GetName().GetString(),
                        L"COPY_PACKAGE");
            reportError(text);
            return false;
        }
        if (!parseCopy(*child, nullptr))
            return false;
        ++count;
    }
    if (out && out->wants(3)) {
        CString text;
        text.Format(L"%u", count);
        out->set(3, text);
    }
    return true;
}

bool CInstallDescription::parseCopy(CNode& node, Outputs* out)
{
    const wchar_t* prefix = L"ParseNode_COPY";
    for (const wchar_t* required : {L"Source", L"Target", L"Flags"})
        if (!checkRequired(node, prefix, required))
            return false;
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        const CString& name = leaf->GetName();
        if (name == L"Source") {
            if (out && out->wants(2))
                out->set(2, aliasValue(*leaf));
        } else if (name == L"Target") {
            if (out && out->wants(3))
                out->set(3, aliasValue(*leaf));
        } else if (name == L"Flags") {
            if (out && out->wants(4)) {
                const CString flags = LeafText(*leaf);
                int value = 0;
                for (const FlagWord& f : kFlagWords)
                    if (flags.Find(f.word) >= 0)
                        value += f.value;
                CString text;
                text.Format(L"%i", value);
                out->set(4, text);
            }
        } else if (name == L"Descr") {
            if (out && out->wants(5))
                out->set(5, Translate(leaf->GetOnlyValue(L':')));
        } else if (name == L"Persistent") {
            if (out && out->wants(6))
                out->set(6, L"1");
        } else if (name == L"Mask") {
            if (out && out->wants(7))
                out->set(7, LeafText(*leaf));
        } else if (name != L"Comment") {
            return rejectAttribute(prefix, name, node.GetName());
        }
    }
    return true;
}

bool CInstallDescription::parseFeature(CNode& node, Outputs* out)
{
    const wchar_t* prefix = L"ParseNode_FEATURE";
    for (const wchar_t* required : {L"Name", L"Text"})
        if (!checkRequired(node, prefix, required))
            return false;
    CString lists[8];  // by output number
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        const CString& name = leaf->GetName();
        if (name == L"Name") {
            registerNode(L"FEATURE", node, *leaf);
        } else if (name == L"Text") {
            if (out && out->wants(1))
                out->set(1, textValue(*leaf));
        } else if (name == L"Descr") {
            if (out && out->wants(2))
                out->set(2, textValue(*leaf));
        } else if (name == L"CopyPkg" || name == L"DependsOn" || name == L"License" || name == L"Icon") {
            const int index = name == L"CopyPkg" ? 3 : name == L"DependsOn" ? 4 : name == L"License" ? 5 : 7;
            lists[index] += LeafText(*leaf) + L";";
        } else if (!isOneOf(name, {L"Execute", L"MMD", L"AcadProfile", L"Version", L"Comment"})) {
            return rejectAttribute(prefix, name, node.GetName());
        }
    }
    if (out)
        for (int index : {3, 4, 5, 7})
            if (out->wants(index))
                out->set(index, lists[index]);
    if (out && out->wants(6)) {
        out->set(6, L"");
        CString names;
        POSITION cp = node.GetFirstChildPos();
        while (cp) {
            CNode* child = node.GetNextChild(cp);
            if (child->GetName() != L"FEATURE")
                continue;
            if (!parseFeature(*child, nullptr))
                return false;
            names += LeafText(*FindLeafExact(*child, L"Name")) + L";";
        }
        out->set(6, names);
    }
    return childRule(node);
}

bool CInstallDescription::parseFeaturePackage(CNode& node, Outputs* out)
{
    const wchar_t* prefix = L"ParseNode_FEATURE_PACKAGE";
    for (const wchar_t* required : {L"Name", L"Text", L"Feature"})
        if (!checkRequired(node, prefix, required))
            return false;
    CString features;
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        const CString& name = leaf->GetName();
        if (name == L"Name") {
            registerNode(L"FEATURE_PACKAGE", node, *leaf);
        } else if (name == L"Text") {
            if (out && out->wants(1))
                out->set(1, Translate(leaf->GetOnlyValue(L':')));
        } else if (name == L"Descr") {
            if (out && out->wants(2))
                out->set(2, Translate(leaf->GetOnlyValue(L':')));
        } else if (name == L"Feature") {
            features += LeafText(*leaf) + L";";
        } else if (name != L"Comment") {
            return rejectAttribute(prefix, name, node.GetName());
        }
    }
    if (out && out->wants(3))
        out->set(3, features);
    return true;
}

bool CInstallDescription::parseIcon(CNode& node, Outputs* out)
{
    const wchar_t* prefix = L"ParseNode_ICON";
    for (const wchar_t* required : {L"Name", L"Text", L"Target"})
        if (!checkRequired(node, prefix, required))
            return false;
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        const CString& name = leaf->GetName();
        int index = 0;
        CString value;
        if (name == L"Name") {
            registerNode(L"ICON", node, *leaf);
            continue;
        }
        if (name == L"Text")
            index = 1;
        else if (name == L"Target")
            index = 2;
        else if (name == L"Source")
            index = 3;
        else if (name == L"AcadProfile")
            index = 4;
        else if (name == L"Folder")
            index = 5;
        else if (name == L"FolderName")
            index = 6;
        else if (name == L"IconFile")
            index = 7;
        else if (name == L"Condition")
            index = 8;
        else if (name == L"Params" || name == L"Comment")
            continue;
        else
            return rejectAttribute(prefix, name, node.GetName());
        if (!out || !out->wants(index))
            continue;
        switch (index) {
        case 1: value = textValue(*leaf); break;
        case 6: value = textValue(*leaf, true); break;
        case 2:
        case 3:
        case 7: value = aliasValue(*leaf); break;
        default: value = LeafText(*leaf); break;
        }
        out->set(index, value);
        recodeIconText(out->o[index - 1]);
    }
    return true;
}

bool CInstallDescription::parseLicense(CNode& node, Outputs* out)
{
    const wchar_t* prefix = L"ParseNode_LICENSE";
    for (const wchar_t* required : {L"Name", L"Text", L"Nr"})
        if (!checkRequired(node, prefix, required))
            return false;
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        const CString& name = leaf->GetName();
        if (name == L"Name") {
            registerNode(L"LICENSE", node, *leaf);
        } else if (name == L"Text") {
            if (out && out->wants(1))
                out->set(1, textValue(*leaf));
        } else if (name == L"Nr") {
            if (out && out->wants(2))
                out->set(2, LeafText(*leaf));
        } else if (name == L"Condition") {
            if (out && out->wants(3))
                out->set(3, LeafText(*leaf));
        } else if (name != L"Comment") {
            return rejectAttribute(prefix, name, node.GetName());
        }
    }
    return true;
}

bool CInstallDescription::parseMmd(CNode& node, Outputs* out)
{
    const wchar_t* prefix = L"ParseNode_MMD";
    for (const wchar_t* required : {L"Name", L"Target", L"Source"})
        if (!checkRequired(node, prefix, required))
            return false;
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        const CString& name = leaf->GetName();
        if (name == L"Name") {
            registerNode(L"MMD", node, *leaf);
        } else if (name == L"Target") {
            if (out && out->wants(1))
                out->set(1, aliasValue(*leaf));
        } else if (name == L"Source") {
            if (out && out->wants(2))
                out->set(2, aliasValue(*leaf));
        } else if (name == L"Condition") {
            if (out && out->wants(3))
                out->set(3, LeafText(*leaf));
        } else {
            return rejectAttribute(prefix, name, node.GetName());
        }
    }
    return true;
}

void CInstallDescription::recodeIconText(wchar_t* text) const
{
    if (!text)
        return;
    bool wide = false;
    for (const wchar_t* p = text; *p; ++p)
        if (static_cast<unsigned>(*p) > 1024)
            wide = true;
    if (!wide)
        return;
    // Through the language's code page and back through the ANSI page; a text that either
    // conversion would damage stays as it is.
    const UINT codePage = LocalizedNames::GetCodePage(CTranslationManager::GetInstance()->GetActualLanguage());
    std::vector<char> bytes(std::wcslen(text) * 4 + 1);
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(codePage, 0, text, -1, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                      &usedDefault);
    if (n <= 0 || usedDefault)
        return;
    std::vector<wchar_t> back(static_cast<std::size_t>(n) + 1);
    const int m = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), -1, back.data(),
                                      static_cast<int>(back.size()));
    if (m <= 0)
        return;
    ostrel::copyOut(text, CString(back.data()));
}

int CInstallDescription::GetNodeAttributes(const wchar_t* kindText, const wchar_t* nameText, wchar_t* const out[8])
{
    if (!kindText || !nameText)
        return 0;
    const CString kind(kindText);
    const CString name(nameText);
    Outputs outputs;
    for (int i = 0; i < 8; ++i)
        outputs.o[i] = out[i];
    for (int i = 1; i < 8; ++i)
        if (outputs.o[i])
            outputs.o[i][0] = L'\0';
    if (outputs.o[0] && kind != L"COPY" && kind != L"ACAD_PROFILE")
        outputs.o[0][0] = L'\0';

    const auto lookup = [&](const wchar_t* registryKind) -> CNode* {
        Registry* registry = registryOf(registryKind);
        if (!registry || !m_root)
            return nullptr;
        const auto it = registry->find(name);
        return it == registry->end() ? nullptr : it->second;
    };
    if (kind == L"COPY_PACKAGE") {
        CNode* node = lookup(L"COPY_PACKAGE");
        return node && parseCopyPackage(*node, &outputs) ? 1 : 0;
    }
    if (kind == L"COPY") {
        CNode* package = lookup(L"COPY_PACKAGE");
        if (!package || !outputs.o[0])
            return 0;
        const int index = _wtoi(outputs.o[0]);
        if ((index == 0 && std::wcscmp(outputs.o[0], L"0") != 0) || index < 0 || index >= package->NrOfChildren())
            return 0;
        POSITION pos = package->GetFirstChildPos();
        CNode* child = nullptr;
        for (int i = 0; i <= index && pos; ++i)
            child = package->GetNextChild(pos);
        return child && parseCopy(*child, &outputs) ? 1 : 0;
    }
    if (kind == L"ICON") {
        CNode* node = lookup(L"ICON");
        return node && parseIcon(*node, &outputs) ? 1 : 0;
    }
    if (kind == L"LICENSE") {
        CNode* node = lookup(L"LICENSE");
        return node && parseLicense(*node, &outputs) ? 1 : 0;
    }
    if (kind == L"FEATURE") {
        CNode* node = lookup(L"FEATURE");
        return node && parseFeature(*node, &outputs) ? 1 : 0;
    }
    if (kind == L"FEATURE_PACKAGE") {
        CNode* node = lookup(L"FEATURE_PACKAGE");
        return node && parseFeaturePackage(*node, &outputs) ? 1 : 0;
    }
    if (kind == L"FEATURE_PACKAGES") {
        if (!outputs.o[0] || !outputs.o[1])
            return 0;
        CString names;
        unsigned count = 0;
        for (const auto& [packageName, node] : *registryOf(L"FEATURE_PACKAGE")) {
            names += packageName + L";";
            ++count;
        }
        CString number;
        number.Format(L"%u", count);
        outputs.set(1, names);
        outputs.set(2, number);
        return 1;
    }
    if (kind == L"ACAD_PROFILE" || kind == L"DEMAND_LOAD")
        return lookup(kind) ? 1 : 0;  // never registered
    if (kind == L"MMD") {
        CNode* node = lookup(L"MMD");
        return node && parseMmd(*node, &outputs) ? 1 : 0;
    }
    CString text;
    text.Format(L"Unbekannter Knotenname: %s", kind.GetString());
    reportError(text);
    return 0;
}
