/*
 * Defines the run-time class members that the fixture header declares for its two test classes.
 */
#include "ProjectDataFixture.h"

ACRX_DXF_DEFINE_MEMBERS(TestPartsDataDict, qenPartsDataDict, 25, 0, AcDb::kEraseAllowed, TESTPARTSDATADICT,
                        CorvexTests)
ACRX_DXF_DEFINE_MEMBERS(TestPartsDataRecord, qenPartsDataDictRecord, 25, 0, AcDb::kEraseAllowed,
                        TESTPARTSDATARECORD, CorvexTests)
