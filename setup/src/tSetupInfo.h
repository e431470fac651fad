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

    // Releases every product; empties products and selection.
    void ClearProducts();
};

// The process's setup context, built at the first call (thread-safe), destroyed at exit.
tSetupInfo& GetSetupInfo();
