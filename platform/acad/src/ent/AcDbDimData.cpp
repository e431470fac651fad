/*
 * Carries a dimension with its owner id, flags and edit callbacks, and owns the dimension,
 * deleting it on destruction or replacement.
 */
#include <acad/AcDbDimData.h>

#include <acad/AcDbDimension.h>

AcDbDimData::AcDbDimData(AcDbDimension* dimension, const AcDbObjectId& ownerId, unsigned bitFlags, void* appData,
                         DimDataSetValueFuncPtr setValue, DimDataSetCustomStringFuncPtr setCustomString)
    : mDimension(dimension),
      mOwnerId(ownerId),
      mBitFlags(bitFlags),
      mAppData(appData),
      mSetValue(setValue),
      mSetCustomString(setCustomString) {}

AcDbDimData::~AcDbDimData() { delete mDimension; }

void AcDbDimData::setDimension(AcDbDimension* dimension) {
  // Without this test, passing the held pointer again would delete the object and keep its
  // dangling address.
  if (dimension == mDimension) return;
  delete mDimension;
  mDimension = dimension;
}
