#pragma once
// The installer's setup context: what one installation run knows about the medium, its products
// and the user's choices. One per process (GetSetupInfo); the pages, the command-line builder and
// the installation worker share it.
//
// A copy of a tProductInfo is flat: it shares the licence, region and feature arrays with the
// record it was copied from. Exactly one record of the product list holds them; only
// tProductInfo::Release frees them.
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>

struct tFeatureInfo {
    CString name;
    CString text;
    CString description;
    CString version;
    int selectedByDefault = 1;
    int selectedOnOffer = 0;
    int installed = 0;
    int updateAvailable = 0;
    int state = 0;  // 0 not chosen, 1 to be installed, 2 installed

    // The name with " (Update)" or " (installiert)", translated.
    CString GetLabel() const;
};

struct tLicenceInfo {
    CString text;
    int number = 0;
};

struct tRegionInfo {
    CString code;
    CString name;
    CString label;
};

using tFeatureArray = CArray<tFeatureInfo, const tFeatureInfo&>;
using tLicenceArray = CArray<tLicenceInfo, const tLicenceInfo&>;
using tRegionArray = CArray<tRegionInfo, const tRegionInfo&>;

struct tProductInfo {
    CString name;
    CString displayName;
    CString description;
    CString version;
    CString supportedAcadVersions;
    CString targetFolder;
    CString parameters;
    CString folderName;
    CString setupProgram;
    CString relativeTargetFolder;
    tLicenceArray* licences = nullptr;
    tRegionArray* regions = nullptr;
    tFeatureArray* features = nullptr;
    int hasDescription = 0;
    int installed = 0;
    int updateAvailable = 0;
    int acadRequired = 0;
    int selectionState = 0;  // 0 not chosen, 1 to be installed or updated, 2 up to date

    // Frees the three arrays; with features, also deletes the product's selection list.
    void Release();
    // The display name with " (installiert)" when complete without update, " (Update)" with one.
    CString GetLabel() const;
    // Installed, and every feature installed.
    int IsComplete() const;
    int IsAcadAvailable() const;
    // A host product whose setup program is missing on the medium.
    int IsHostSetupMissing() const;
};

struct tSetupInfo {
    CString caption;
    CString folderOrder;
    CString productOrder;
    CString parameters;
    CString logoFile;
    int debug = 0;
    int silent = 0;
    CStringArray documents;
    CString commonLibFolder;
    CString additionalLibFolder;
    CStringArray additionalLibFolders;
    CString baseTargetFolder;
    int baseFolderInUse = 1;
    CString region;
    CArray<tProductInfo, const tProductInfo&> products;
    CArray<int, int> selection;
    CString setupFile;

    tSetupInfo();
    ~tSetupInfo();
    tSetupInfo(const tSetupInfo&) = delete;
    tSetupInfo& operator=(const tSetupInfo&) = delete;

    // Fills the context from the setup file of the setup folder and from the medium.
    void ReadSetupFile();
    // The product list from the medium's folders; then the host-product rule.
    void ScanMedium();
    // Applies the product order, else the folder order.
    void SortProducts();
    // Releases every product; empties products and selection.
    void ClearProducts();
    // [qenSetup] key of the setup file (up to 4095 characters); the list form splits at ",".
    int GetSetting(const CString& key, CString& text) const;
    int GetSettingList(const CString& key, CStringArray& list) const;
    // Reads one product folder; 1 when a product was appended.
    int ReadProduct(const CString& folder);
    // Installed, update available and selection state of the product.
    void UpdateInstallState(tProductInfo& product);
    // Host products not installed are deselected when AutoCAD serves the products that need it.
    void ApplyAcadRule();
};

// Both absolute: their common leading folder (ignoring case); else empty.
CString GetCommonBaseDir(const CString& a, const CString& b);
// "<ProgramFilesFolder>" and "<CommonAppDataFolder>" replaced by the system's folders.
void ResolveFolderPlaceholders(CString& text);

// The process's setup context, built at the first call (thread-safe), destroyed at exit.
tSetupInfo& GetSetupInfo();
