/*
 * Supplies the default lists as function-local statics, built on first call and returned by const
 * reference; the option and input records copy them into their own members.
 */
#include "pelmor/connect/DrainageConnect.h"

#include "pelmor/connect/TConnectionVariants.h"

namespace DrainageConnect {

const std::vector<int>& defaultTConnectionVariants()
{
    static const std::vector<int> variants{TConnectionVariants::bendAngleSearch, TConnectionVariants::inclinedPlane};
    return variants;
}

const std::vector<CString>& defaultBerechnungsTypen()
{
    static const std::vector<CString> types{CString(L"MW"), CString(L"RW"), CString(L"SW")};
    return types;
}

}  // namespace DrainageConnect
