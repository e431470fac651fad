/*
 * Turns two integer settings into the T-connection options through one shared reader.
 */
#include "pelmor/connect/TConnectionSettings.h"

#include "halvik/QENTARVARS.h"

namespace {

int readSetting(const wchar_t* name)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // Without a variables object the answer is 0, which selects the inclined plane and leaves the
    // T-junction in use.
    return vars != nullptr ? vars->getInt(name, eVarSaveDwgOrCfg, 0) : 0;
}

}  // namespace

namespace DrainageConnect {

TConnectionVariants::enTConnectionVariant fetchTConnectionConstructionMethod()
{
    return readSetting(L"3DP_T_CONNECTION_CONSTRUCTION_METHOD") <= 0 ? TConnectionVariants::inclinedPlane
                                                                      : TConnectionVariants::verticalPlane;
}

bool fetchUseArcInsteadOfTjunction() { return readSetting(L"3DP_USE_ARC_INSTEAD_OF_T_JUNCTION") > 0; }

}  // namespace DrainageConnect
