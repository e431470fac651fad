#pragma once
// One installed catalogue, as announced by its catalogue information file: identity, texts,
// files, module key, install-information registry key and content kinds, the untouched node tree
// of the file, and the catalogue's item tree once loaded. Built only by the catalogue manager's
// discovery run; lives until the next run or the manager's release.
//
// Information file keys (leaves of the root node, names ignoring case except "CatalogVersion"):
// "Content" (required; ':'-separated kinds, upper-cased, accumulating), "CatalogInternalName"
// (the id), "CatalogDisplayName", "CatalogDisplayLogo", "CatalogDescr", "ToolboxDescr",
// "DisplayLogo", "CatalogFile", "AifFile" (these three relative to the file's folder),
// "InstallInfoRegKey", "ModuleKey", "CatalogSpecialCommand", "CatalogVersion"; "MmdFile" and
// the per-kind file leaves are read by the content getters. A relative file name that leaves
// the catalogue folder is refused (the path stays empty).
#include "mureno/MurenoExport.h"

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>

#include <mfc/CString.h>
#include <mfc/CStringList.h>

#include <memory>

class CNode;
class qenCatalogRoot;

class MURENO_API qenCatalogInfo {
public:
    // Takes the root node of the information file.
    qenCatalogInfo(CNode* rootNode, const CString& infoFilePath, const CString& language, const CString& region);
    ~qenCatalogInfo();
    qenCatalogInfo(const qenCatalogInfo&) = delete;
    qenCatalogInfo& operator=(const qenCatalogInfo&) = delete;

    CString getStrID() const;
    CString getCatalogVersion() const;
    CString getLanguage() const;
    CString getRegion() const;
    CString getStrModulkennung() const;
    CString getStrSpecialCommand() const;
    // Translated data texts.
    CString getStrDisplayName() const;
    CString getStrCatalogDescr() const;
    CString getStrToolboxDescr() const;
    // The display name as read (untranslated).
    CString getStrDisplayNameUntranslated() const;
    // The display logo after its last '\'.
    CString getStrDisplayLogoFileName() const;
    CFilePath getStrLogoPathName() const;
    CFilePath getInfoFilePathName() const;
    CFilePath getStrPrdFilePathName() const;
    CFilePath getStrAifPathName() const;
    CDirPath getStrRootPath() const;
    CDirPath getStrInstallInfoRegKey() const;
    // The information file's nodes (still owned here).
    CNode* getOrgInfoRootNode() const;

    qenCatalogRoot* getPrdCatalogPtr() const;
    bool isPrdCatalogLoaded() const;

    // kinds: ':'-separated. Null: true; empty: false. One-of compares the tokens upper-cased,
    // all-of as written.
    bool hasOneOfTheseContents(const wchar_t* kinds) const;
    bool hasAllOfTheseContents(const wchar_t* kinds) const;
    // The leaf naming the files of a content kind, and its fallback (empty when none); false only
    // for a null kind.
    bool getContentFileAttName(CString& leafName, CString& fallbackLeafName, const wchar_t* kind) const;
    CFilePath getContentFilePathName(const wchar_t* kind) const;
    bool getContentFilePathNames(CStringList& list, const wchar_t* kind) const;
    CFilePath getContentMmdFilePathName(const wchar_t* kind) const;
    // Appends every material-database file of the kind; answers the list's length.
    int getContentMmdFilePathNames(CStringList& list, const wchar_t* kind) const;

    // Used by the manager.
    void setPrdCatalogPtr(qenCatalogRoot* root);  // takes it, destroying a former tree
    void destroyPrdCatalog();
    // The registry view rewrite of an accepted catalogue: "SOFTWARE\" becomes
    // "Software\Wow6432Node\" (ignoring case).
    void rewriteInstallInfoRegKey();
    bool isLoading() const;
    void setLoading(bool loading);

private:
    struct Data;
    std::unique_ptr<Data> m_d;
};
