/*
 * Defines the test entity's runtime class once for all tests that include the fixture.
 */
#include "BaseObjectTestFixture.h"

ACRX_DXF_DEFINE_MEMBERS(BaseObjTestEntity, qenDbBaseObject, 25, 0, AcDb::kEraseAllowed, BASEOBJTESTENTITY,
                        CorvexTests)
