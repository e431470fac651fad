#pragma once
// The installer's resources: the page templates 2001 (progress and finish), 2002 (products), 2003 (licence), 2006
// (regions), 2007 (target folders), 2008 (target folder details), the tree's context menu 1010
// and the bitmaps 1009 (three 14 x 14 selection pictures) and 1011 (the 12 x 12 document
// picture). Labels that the pages never address carry numbers from 60000 up.
#include <win/WinTypes.h>

namespace SetupResources {

enum : UINT {
    kFinishPage = 2001,
    kProductsPage = 2002,
    kLicencePage = 2003,
    kRegionsPage = 2006,
    kTargetDirsPage = 2007,
    kTargetDirsDetails = 2008,
    kTreeMenu = 1010,
    kSelectionBitmap = 1009,
    kDocumentBitmap = 1011,
};

// Control numbers shared by the pages.
enum : int {
    kBanner = 1226,
    kMainText = 1231,
    kBack = 1200,
    kNext = 1204,
    kInstall = 1203,
};

// Registers every resource once per process.
void Register();

}  // namespace SetupResources
