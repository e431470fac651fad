// The kind rules of install descriptions and the query by kind and name.
#include "InstallDescription.h"

#include "AliasTable.h"
#include "FeatureExecutes.h"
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

// Holds the caller's eight output buffers. Output numbers run from 1 to 8 and array places from 0
// to 7, so output 3 is o[2]. A null pointer means the caller does not want that output; set does
// not test for it, so callers must do so first.
struct CInstallDescription::Outputs {
    wchar_t* o[8] = {};

    bool wants(int i) const { return o[i - 1] != nullptr; }
    void set(int i, const CString& text) const { ostrel::copyOut(o[i - 1], text); }
};

namespace {

// COPY flag words and their bits.
struct FlagWord {
    // Matched as a case-sensitive part of the Flags text. No word may contain another, or one
    // entry would add both values.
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
    // A leaf that is present but empty counts as missing. Only the first leaf of that name is
    // looked at.
    if (const CLeaf* leaf = FindLeafExact(node, attribute); leaf && !leaf->GetRawData().IsEmpty())
        return true;
    CString text;
    // Names the node where it can, to tell it from others of its kind. If the Name itself is the
    // empty attribute, the message ends in "[@Name=]".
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
    // Translation comes before alias resolution, so the lookup uses the text as the file has it,
    // and aliases inside a translated text are still replaced. Without fromRaw, "Help:F1" yields
    // only "Help".
    return m_aliases.Resolve(Translate(fromRaw ? LeafText(leaf) : leaf.GetOnlyValue(L':')));
}

CString CInstallDescription::aliasValue(const CLeaf& leaf) const
{
    // Takes the whole value, since splitting at ':' would cut a path such as "C:\Data" after the
    // drive letter.
    return m_aliases.Resolve(LeafText(leaf));
}

// Validates and registers the children without producing outputs. ParseFile starts it at the root,
// and runRule calls it again for each FEATURE, so nested features are reached depth first. It ends
// at the first invalid child, before later ones are registered.
bool CInstallDescription::childRule(CNode& node)
{
    POSITION pos = node.GetFirstChildPos();
    while (pos) {
        CNode* child = node.GetNextChild(pos);
        // COPY nodes count only inside a COPY_PACKAGE; ACAD_PROFILE, DEMAND_LOAD, SPECIFIC_DATA
        // and unknown kinds pass as they are.
        const KindRule* rule = child->GetName() == L"COPY" ? nullptr : ruleOf(child->GetName());
        if (rule && !runRule(*rule, *child, nullptr))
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

// How an accepted attribute is handed out.
enum class Out {
    None,        // accepted, never handed out
    Raw,         // the value as written
    Alias,       // aliases resolved
    Text,        // first value translated, then aliases resolved
    WholeText,   // whole value translated, then aliases resolved
    PlainText,   // first value translated
    List,        // every value, each followed by ";"
    Flags,       // the sum of the COPY flag words, "%i"
    Size,        // thousands separators removed where the value has that form
    Present,     // "1"
};

// Ties an attribute name to the output that receives it and to its conversion. Being listed is
// what makes an attribute valid, so one that is read elsewhere or only tolerated still needs an
// entry with output 0.
struct Attribute {
    const wchar_t* name;
    int output;  // 1 to 8, 0 for none
    Out how;
};

// What runRule does with child nodes: NotLooked leaves them unvalidated, CopyNodes demands that
// each is a COPY and counts them, and Features lists the direct FEATURE children and hands all
// children to childRule.
enum class Children { NotLooked, CopyNodes, Features };

}  // namespace

// Drives both validation and queries for one kind. A missing required attribute or a leaf outside
// the accepted list makes the node invalid, so a new attribute must be added to its table before
// descriptions may use it.
struct CInstallDescription::KindRule {
    const wchar_t* kind;
    const wchar_t* prefix;
    std::vector<const wchar_t*> required;  // in this order
    std::vector<Attribute> accepted;       // "Name" registers the node when listed
    Children children;
    bool recode;                           // outputs recoded (icons)
};

namespace {

using KindRule = CInstallDescription::KindRule;

// Output 3 has no attribute here: runRule fills it with the number of COPY children.
const KindRule kCopyPackage{L"COPY_PACKAGE", L"ParseNode_COPY_PACKAGE", {L"Name"},
    {{L"Name", 0, Out::None}, {L"Size", 1, Out::Size}, {L"CD", 2, Out::Raw}, {L"Condition", 4, Out::Raw},
     {L"Comment", 0, Out::None}},
    Children::CopyNodes, false};
// Output 1 is left free because GetNodeAttributes reads the index of the wanted COPY node from
// that buffer.
const KindRule kCopy{L"COPY", L"ParseNode_COPY", {L"Source", L"Target", L"Flags"},
    {{L"Source", 2, Out::Alias}, {L"Target", 3, Out::Alias}, {L"Flags", 4, Out::Flags}, {L"Descr", 5, Out::PlainText},
     {L"Persistent", 6, Out::Present}, {L"Mask", 7, Out::Raw}, {L"Comment", 0, Out::None}},
    Children::NotLooked, false};
// Output 6 has no attribute here: runRule fills it with the names of the child features. Execute
// is accepted but not handed out, as ProcessFeatureExecutes reads those leaves from the node
// itself.
const KindRule kFeature{L"FEATURE", L"ParseNode_FEATURE", {L"Name", L"Text"},
    {{L"Name", 0, Out::None}, {L"Text", 1, Out::Text}, {L"Descr", 2, Out::Text}, {L"CopyPkg", 3, Out::List},
     {L"DependsOn", 4, Out::List}, {L"License", 5, Out::List}, {L"Icon", 7, Out::List}, {L"Execute", 0, Out::None},
     {L"MMD", 0, Out::None}, {L"AcadProfile", 0, Out::None}, {L"Version", 0, Out::None}, {L"Comment", 0, Out::None}},
    Children::Features, false};
// Text and Descr are translated without resolving aliases, unlike the same attributes of a
// FEATURE.
const KindRule kFeaturePackage{L"FEATURE_PACKAGE", L"ParseNode_FEATURE_PACKAGE", {L"Name", L"Text", L"Feature"},
    {{L"Name", 0, Out::None}, {L"Text", 1, Out::PlainText}, {L"Descr", 2, Out::PlainText}, {L"Feature", 3, Out::List},
     {L"Comment", 0, Out::None}},
    Children::NotLooked, false};
// FolderName is translated as a whole, so a ':' in it does not cut the text, whereas Text keeps
// only its first value.
const KindRule kIcon{L"ICON", L"ParseNode_ICON", {L"Name", L"Text", L"Target"},
    {{L"Name", 0, Out::None}, {L"Text", 1, Out::Text}, {L"Target", 2, Out::Alias}, {L"Source", 3, Out::Alias},
     {L"AcadProfile", 4, Out::Raw}, {L"Folder", 5, Out::Raw}, {L"FolderName", 6, Out::WholeText},
     {L"IconFile", 7, Out::Alias}, {L"Condition", 8, Out::Raw}, {L"Params", 0, Out::None}, {L"Comment", 0, Out::None}},
    Children::NotLooked, true};
const KindRule kLicense{L"LICENSE", L"ParseNode_LICENSE", {L"Name", L"Text", L"Nr"},
    {{L"Name", 0, Out::None}, {L"Text", 1, Out::Text}, {L"Nr", 2, Out::Raw}, {L"Condition", 3, Out::Raw},
     {L"Comment", 0, Out::None}},
    Children::NotLooked, false};
// The other tables accept a Comment; this one does not, so a Comment leaf makes an MMD node
// invalid.
const KindRule kMmd{L"MMD", L"ParseNode_MMD", {L"Name", L"Target", L"Source"},
    {{L"Name", 0, Out::None}, {L"Target", 1, Out::Alias}, {L"Source", 2, Out::Alias}, {L"Condition", 3, Out::Raw}},
    Children::NotLooked, false};

const Attribute* findAttribute(const KindRule& rule, const CString& name)
{
    for (const Attribute& a : rule.accepted)
        if (name == a.name)
            return &a;
    return nullptr;
}

int flagsOf(const CString& text)
{
    int value = 0;
    // The nonzero values are separate bits, so adding them equals combining them: COMP_UPDATE_DATE
    // with SELFREGISTER gives 32 + 4096 = 4128. EXCLUDE_SUBDIR adds 0, and unknown words are
    // ignored without an error.
    for (const FlagWord& f : kFlagWords)
        if (text.Find(f.word) >= 0)
            value += f.value;
    return value;
}

CString normalisedSize(const CString& size)
{
    // The conversion works in place in a fixed buffer. A text of kOutSize characters would leave
    // no room for the closing zero, so from that length on it is returned unchanged.
    if (size.GetLength() >= ostrel::kOutSize)
        return size;
    wchar_t buffer[ostrel::kOutSize];
    ostrel::copyOut(buffer, size);
    NormalizeGroupedInteger(buffer);  // other texts stay as written
    return CString(buffer);
}

}  // namespace

const CInstallDescription::KindRule* CInstallDescription::ruleOf(const CString& kind)
{
    for (const KindRule* rule : {&kCopyPackage, &kCopy, &kFeature, &kFeaturePackage, &kIcon, &kLicense, &kMmd})
        if (kind == rule->kind)
            return rule;
    return nullptr;
}

// Checks a node against its rule and, when out is given, fills the wanted outputs in the same
// pass. A query thus repeats the whole validation, and a failure late in the node can leave
// earlier outputs already written.
bool CInstallDescription::runRule(const KindRule& rule, CNode& node, Outputs* out)
{
    for (const wchar_t* required : rule.required)
        if (!checkRequired(node, rule.prefix, required))
            return false;
    // Place 0 stays unused so that output numbers 1 to 8 index the array directly.
    CString lists[9];  // by output number
    POSITION pos = node.GetFirstLeafPos();
    while (pos) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        const CString& name = leaf->GetName();
        const Attribute* attribute = findAttribute(rule, name);
        if (!attribute)
            return rejectAttribute(rule.prefix, name, node.GetName());
        // Happens before the remaining leaves and the children are checked, so a node that fails
        // later can still be found by name.
        if (name == L"Name")
            registerNode(rule.kind, node, *leaf);
        // While loading, out is null and the raw text stands in for the resolved value, so a path
        // that starts with an alias is judged only by its text. A query repeats the check with the
        // aliases resolved, which is when such a path is tested against the allowed folders.
        if (&rule == &kCopy && (name == L"Source" || name == L"Target") &&
            !IsConfinedCopyPath(LeafText(*leaf), out ? aliasValue(*leaf) : LeafText(*leaf), m_folder, m_aliases)) {
            CString text;
            text.Format(L"%s: Attribut '%s' führt aus den Installationsordnern hinaus: %s", rule.prefix, name.GetString(),
                        LeafText(*leaf).GetString());
            reportError(text);
            return false;
        }
        const int i = attribute->output;
        // Must stay below the registration and the path check, which have to run for attributes
        // nobody asked for as well.
        if (!out || i == 0 || !out->wants(i))
            continue;
        CString value;
        switch (attribute->how) {
        case Out::None: continue;
        case Out::Raw: value = LeafText(*leaf); break;
        case Out::Alias: value = aliasValue(*leaf); break;
        case Out::Text: value = textValue(*leaf); break;
        case Out::WholeText: value = textValue(*leaf, true); break;
        case Out::PlainText: value = Translate(leaf->GetOnlyValue(L':')); break;
        // Such an attribute may occur more than once, so its leaves are gathered: two CopyPkg
        // leaves "A" and "B" give "A;B;". For the other conversions a repeated leaf overwrites the
        // output, and the last one counts.
        case Out::List: lists[i] += LeafText(*leaf) + L";"; continue;
        case Out::Flags: value.Format(L"%i", flagsOf(LeafText(*leaf))); break;
        case Out::Size: value = normalisedSize(LeafText(*leaf)); break;
        case Out::Present: value = L"1"; break;
        }
        out->set(i, value);
        if (rule.recode)
            recodeIconText(out->o[i - 1]);
    }
    // Written once after the loop, when the lists are complete. A wanted list without any leaf
    // becomes an empty text.
    if (out)
        for (const Attribute& a : rule.accepted)
            if (a.how == Out::List && out->wants(a.output))
                out->set(a.output, lists[a.output]);

    switch (rule.children) {
    case Children::NotLooked:
        return true;
    case Children::CopyNodes: {
        unsigned count = 0;
        POSITION cp = node.GetFirstChildPos();
        while (cp) {
            CNode* child = node.GetNextChild(cp);
            if (child->GetName() != L"COPY") {
                CString text;
                text.Format(L"%s: Unterknoten '%s' ist ungültig für den Knoten '%s'", rule.prefix,
                            child->GetName().GetString(), L"COPY_PACKAGE");
                reportError(text);
                return false;
            }
            // Even in a query the COPY children are only validated here; their own outputs need a
            // separate query by index.
            if (!runRule(kCopy, *child, nullptr))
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
    case Children::Features:
        if (out && out->wants(6)) {
            // Emptied first, so that an invalid child leaves no text in this output.
            out->set(6, L"");
            CString names;
            POSITION cp = node.GetFirstChildPos();
            while (cp) {
                CNode* child = node.GetNextChild(cp);
                if (child->GetName() != L"FEATURE")
                    continue;
                if (!runRule(kFeature, *child, nullptr))
                    return false;
                // The leaf cannot be null here, because the runRule call just above succeeded and
                // a FEATURE requires a Name. Only direct children are listed; features nested
                // deeper are left out.
                names += LeafText(*FindLeafExact(*child, L"Name")) + L";";
            }
            out->set(6, names);
        }
        // Runs whether or not the names were wanted, since validation has to cover children of the
        // other kinds too.
        return childRule(node);
    }
    return true;
}

// Rewrites the text in place as the characters its bytes show in the system's ANSI page. With a
// language page of 1251 and an ANSI page of 1252, U+0410 becomes byte C0 and comes back as U+00C0.
void CInstallDescription::recodeIconText(wchar_t* text) const
{
    if (!text)
        return;
    bool wide = false;
    // Only a character above U+0400 (1024) starts the conversion, so plain ASCII and accented
    // Latin texts keep their form.
    for (const wchar_t* p = text; *p; ++p)
        if (static_cast<unsigned>(*p) > 1024)
            wide = true;
    if (!wide)
        return;
    // Through the language's code page and back through the ANSI page; a text that either
    // conversion would damage stays as it is.
    const UINT codePage = LocalizedNames::GetCodePage(CTranslationManager::GetInstance()->GetActualLanguage());
    // Leaves room for four bytes per UTF-16 unit and the closing zero. Were it still too small,
    // the conversion would return 0 and the text would stay unchanged.
    std::vector<char> bytes(std::wcslen(text) * 4 + 1);
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(codePage, 0, text, -1, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                      &usedDefault);
    // usedDefault is set when a character has no counterpart in the code page and was replaced,
    // which would lose it for good.
    if (n <= 0 || usedDefault)
        return;
    std::vector<wchar_t> back(static_cast<std::size_t>(n) + 1);
    // MB_ERR_INVALID_CHARS makes the call fail on bytes the ANSI page cannot read, so m is 0 and
    // the original is kept.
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
    // Clears outputs 2 to 8 before any lookup, so a query that finds no node does not leave old
    // text in them. Null kind or name returns earlier and touches nothing.
    for (int i = 1; i < 8; ++i)
        if (outputs.o[i])
            outputs.o[i][0] = L'\0';
    // For COPY this buffer carries the index in, so clearing it here would lose the request.
    if (outputs.o[0] && kind != L"COPY" && kind != L"ACAD_PROFILE")
        outputs.o[0][0] = L'\0';

    const auto lookup = [&](const wchar_t* registryKind) -> CNode* {
        Registry* registry = registryOf(registryKind);
        // Without a document each lookup fails, and the query returns 0 without a message.
        if (!registry || !m_root)
            return nullptr;
        const auto it = registry->find(name);
        return it == registry->end() ? nullptr : it->second;
    };
    if (kind == L"COPY") {
        // For COPY the name is that of the enclosing package, since COPY nodes have no registry of
        // their own.
        CNode* package = lookup(L"COPY_PACKAGE");
        if (!package || !outputs.o[0])
            return 0;
        const int index = _wtoi(outputs.o[0]);
        // _wtoi gives 0 for text that is no number, so index 0 is accepted only when written
        // exactly "0"; "abc" and "00" are refused. With 3 children the valid indexes are 0 to 2.
        if ((index == 0 && std::wcscmp(outputs.o[0], L"0") != 0) || index < 0 || index >= package->NrOfChildren())
            return 0;
        POSITION pos = package->GetFirstChildPos();
        CNode* child = nullptr;
        // Children can only be reached in sequence, so index 2 takes three steps and child ends on
        // the third node.
        for (int i = 0; i <= index && pos; ++i)
            child = package->GetNextChild(pos);
        // Passing the outputs makes runRule test Source and Target with their aliases resolved, so
        // a COPY that loaded without error can still fail here.
        return child && runRule(kCopy, *child, &outputs) ? 1 : 0;
    }
    if (const KindRule* rule = ruleOf(kind)) {
        CNode* node = lookup(rule->kind);
        return node && runRule(*rule, *node, &outputs) ? 1 : 0;
    }
    if (kind == L"FEATURE_PACKAGES") {
        // Both buffers are needed, one for the names and one for the count; the name argument is
        // not used but must not be null.
        if (!outputs.o[0] || !outputs.o[1])
            return 0;
        CString names;
        unsigned count = 0;
        // The registry exists from construction on, so the pointer is valid even without a
        // document. The map yields names in sorted order, not file order: packages "B" and "A"
        // give "A;B;" and "2", and an empty registry gives an empty text and "0".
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
    // An unknown kind is reported in an error box, whereas a known kind with an unknown name just
    // returns 0.
    CString text;
    text.Format(L"Unbekannter Knotenname: %s", kind.GetString());
    reportError(text);
    return 0;
}
