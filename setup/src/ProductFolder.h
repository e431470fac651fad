#pragma once
// Reading a product folder: the medium's version file and, while the product's description is
// parsed, its features, licences and regions.
#include "tSetupInfo.h"

int ReadMediumVersion(const CString& path, CString& version);
void ReadFeatures(tSetupInfo& info, tProductInfo& product);
void ReadLicences(tProductInfo& product);
void ReadRegions(tProductInfo& product);
