#pragma once
// The loaded install description: the tree read from the description file (merged with its
// extension file "<name>_ext.<ext>"), the name registries of the registrable kinds and the
// kind rules that validate a node and hand out its attributes.
//
// Kinds and attribute names compare exactly. Registries map the "Name" of a node to the node;
// they are filled whenever a kind rule meets a Name leaf (a later node of that name replaces
// the earlier entry) and point into the tree, so they are emptied with it. Validation failures
// are shown as error boxes (not translated).
//
// Leaf values are handed out decoded (the tree format's escapes undone) and whole; texts
// ("Text", "Descr", ...) are translated from their first ':'-separated value.
#include <halcore/CNode.h>
#include <mfc/CString.h>

#include <map>
#include <memory>

class CAliasTable;

class CInstallDescription {
public:
    explicit CInstallDescription(const CAliasTable& aliases);
    ~CInstallDescription();

    // Reads, merges and validates; a description already loaded is freed first. 1 when read
    // and valid; 0 otherwise, the document staying loaded when validation failed.
    int ParseFile(const CString& path);
    // Frees the document and empties the registries.
    void Destroy();

    CNode* Root() const noexcept { return m_root.get(); }
    bool IsUnicode() const noexcept { return m_unicode; }
    const CString& Folder() const noexcept { return m_folder; }

    // The node of that kind and name (registered kinds), the root ("INSTALLATION", name
    // ignored) or the first child of the root of another kind; null without document.
    CNode* FindNode(const wchar_t* kind, const wchar_t* name) const;
    // IUGetNodeAttributes: outputs o[0..7], null ones skipped.
    int GetNodeAttributes(const wchar_t* kind, const wchar_t* name, wchar_t* const out[8]);

    // A text attribute ("Text", "Descr", "DisplayName", "StartMenuFolder").
    static bool IsTextAttribute(const CString& name);
    // The whole value of a leaf with the escapes of the tree format undone, and the raw form of
    // such a value (backslashes and line breaks escaped, ':' kept as separator).
    static CString LeafText(const CLeaf& leaf);
    static CString ToRaw(const CString& value);
    // First leaf or child of exactly that name.
    static CLeaf* FindLeafExact(const CNode& node, const CString& name);
    static CNode* FindChildExact(const CNode& node, const CString& kind);

    CString Translate(const CString& text) const;

    // The validation table of one kind (defined with the rules).
    struct KindRule;

private:
    using Registry = std::map<CString, CNode*>;
    struct Outputs;

    Registry* registryOf(const CString& kind);
    void reportError(const CString& text) const;
    void registerNode(const CString& kind, CNode& node, const CLeaf& nameLeaf);

    static void mergeExtTree(CNode& document, const CNode& extension);

    bool checkRequired(const CNode& node, const wchar_t* prefix, const wchar_t* attribute) const;
    // The rules of the kinds below the root and below features, each a table of required and
    // accepted attributes (ParseNode_COPY_PACKAGE ... ParseNode_MMD); the child rule.
    static const KindRule* ruleOf(const CString& kind);
    bool runRule(const KindRule& rule, CNode& node, Outputs* out);
    bool childRule(CNode& node);

    // Translated, then alias-resolved.
    CString textValue(const CLeaf& leaf, bool fromRaw = false) const;
    CString aliasValue(const CLeaf& leaf) const;
    void recodeIconText(wchar_t* text) const;

    const CAliasTable& m_aliases;
    std::unique_ptr<CNode> m_root;
    bool m_unicode = false;
    CString m_folder;
    std::map<CString, Registry> m_registries;  // the eight registrable kinds
};
