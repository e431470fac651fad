/*
 * Defines the runtime class once for all files including the header.
 */
#include "EdFixture.h"

ACRX_DXF_DEFINE_MEMBERS(EdTestObject, AcDbObject, 0, 0, AcDb::kNoOperation, QEN_ED_TEST_OBJECT,
                        EdTests)
