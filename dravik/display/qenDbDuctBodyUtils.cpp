/*
 * Holds the builder's shared state and clears s_duct only on a match.
 */
#include "dravik/display/qenDbDuctBodyUtils.h"

qenDbDuct* qenDbDuctBodyUtils::s_duct = nullptr;
int qenDbDuctBodyUtils::s_segments = 0;

void qenDbDuctBodyUtils::forgetDuct(const qenDbDuct* duct)
{
    if (s_duct == duct)
        s_duct = nullptr;
}
