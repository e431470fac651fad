#pragma once
// The readers of enumeration arguments. "Contains" readers look for the literal anywhere in
// the argument, "equals" readers need the whole argument; the first matching literal wins and
// every other text ("$" included) gives the reader's last value.
#include "corvex/framework/CorvexExport.h"

#include <string_view>

namespace IfcEnumerationReaders {

// UNION 0, INTERSECTION 1, otherwise 2 (difference).
CORVEX_API int booleanOperator(std::wstring_view text);
// COMPLEX 0, ELEMENT 1, PARTIAL 2, otherwise 1.
CORVEX_API int compositionType(std::wstring_view text);
// CEILING 0 ... USERDEFINED 10, otherwise 11.
CORVEX_API int coveringType(std::wstring_view text);
// NEGATIVE (without POSITIVE) 1, otherwise 0.
CORVEX_API int directionSense(std::wstring_view text);
// Equals: INTERNAL 0, EXTERNAL 1, otherwise 2.
CORVEX_API int internalOrExternal(std::wstring_view text);
// AXIS1 1, AXIS2 2, AXIS3 3, otherwise 0.
CORVEX_API int layerSetDirection(std::wstring_view text);
// Equals: OPENING 0, RECESS 1, USERDEFINED 2, otherwise 3.
CORVEX_API int openingType(std::wstring_view text);
// Equals: PHYSICAL 0, VIRTUAL 1, otherwise 2.
CORVEX_API int physicalOrVirtual(std::wstring_view text);
// CURVE 0, otherwise 1 (area).
CORVEX_API int profileType(std::wstring_view text);
// "$" 5, FLOOR 0, ROOF 1, LANDING 2, BASESLAB 3, USERDEFINED 4, otherwise 5.
CORVEX_API int slabType(std::wstring_view text);
// POSITIVE 0, NEGATIVE 1, otherwise 2 (both).
CORVEX_API int surfaceSide(std::wstring_view text);
// DISCONTINUOUS 0, CONTINUOUS 1, CONTSAMEGRADIENT 2, CONTSAMEGRADIENTSAMECURVATURE 3, otherwise 4.
CORVEX_API int transition(std::wstring_view text);
// CARTESIAN 0, PARAMETER 1, otherwise 2 (unspecified).
CORVEX_API int trimmingPreference(std::wstring_view text);
// Equals: MOVABLE 0, PARAPET 1, PARTITIONING 2, SOLIDWALL 3, STANDARD 4, PLUMBINGWALL 5,
// USERDEFINED 6, otherwise 7.
CORVEX_API int wallType(std::wstring_view text);

}  // namespace IfcEnumerationReaders
