#pragma once
// Every display representation class of the pipe parts.
#include "pelmor/pipes/qenDbRohrDispReps.h"
#include "pelmor/pipes/qenDbFlexRohrDispReps.h"
#include "pelmor/fittings/qenDbBogenDispReps.h"
#include "pelmor/fittings/qenDbTStueckDispReps.h"
#include "pelmor/fittings/qenDbUebergangDispReps.h"
#include "pelmor/fittings/qenDbEndbauteilDispReps.h"
#include "pelmor/fittings/qenDbFlanschDispReps.h"
