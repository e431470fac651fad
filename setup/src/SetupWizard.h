#pragma once
// The wizard driver: reads the medium into the setup context, then runs the pages products (P),
// regions (R), licence (L), target folders (T) and the installation (I) by the number each ends
// with (1204 next, 1200 back, 2 cancel, 1 finished), skipping those with nothing to ask, and
// applies between them what the pages leave to it: the selection in installation order, the
// host product needed for AutoCAD, the default region, the folders and values written before
// the installation, the removal of an old host-product edition and the installation worker.
// Every result is also kept in the caller's result cell; a skipped page answers the cell.
//
// Silent mode shows no page; a back result of the installation step ends the silent wizard
// like a cancel (after its message), so that it never repeats.
#include <mfc/CString.h>

void RunSetupWizard(int& resultCell);
int RunWizardPages(int& resultCell);
int RunProductPage(int& resultCell);
int RunRegionPage(int& resultCell);
int RunLicencePage(int& resultCell);
int RunTargetDirPage(int& resultCell);
int RunInstallationPage(int& resultCell);

// 1 when a selected product has a description and, for a filter 0 or 1, that installed flag.
int HasDescribedProduct(int installedFilter);
// The user's country as ISO 3166 alpha-3 code; 1 when one was found.
int GetUserCountryCode(CString& code);
// "AUT" is "OES", "NLD" "NED"; every other code stays.
CString MapCountryToRegion(const CString& code);

// The access mask given to "Users" on the common library folder: modify rights (read, write,
// execute, delete), never the right to change permissions or the owner.
inline constexpr unsigned int kCommonLibAccess = 0x001301BF;
