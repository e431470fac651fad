/*
 * Maps the text of an enumeration argument to the small integer that the records store. Each
 * reader passes its own literals and fallback value to one of two shared searches, one accepting
 * the literal anywhere in the text, the other needing the whole text to match. The readers keep no
 * state, and a text they don't know is no error but gives the fallback.
 */
#include "corvex/ifcimport/IfcEnumerationReaders.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

using Literals = std::initializer_list<std::pair<const wchar_t*, int>>;

// Literals are tried in the order listed, not by their place in the text, so the order decides
// when a text holds several.
int containsReader(std::wstring_view text, Literals literals, int otherwise)
{
    for (const auto& [literal, value] : literals)
        if (text.find(literal) != std::wstring_view::npos)
            return value;
    return otherwise;
}

// Surrounding blanks or a second literal make the comparison fail and give otherwise.
int equalsReader(std::wstring_view text, Literals literals, int otherwise)
{
    for (const auto& [literal, value] : literals)
        if (text == literal)
            return value;
    return otherwise;
}

}  // namespace

namespace IfcEnumerationReaders {

int booleanOperator(std::wstring_view text)
{
    return containsReader(text, {{L".UNION.", 0}, {L".INTERSECTION.", 1}}, 2);
}

int compositionType(std::wstring_view text)
{
    // The fallback 1 equals the value of ELEMENT, so callers can't tell an unset type from that
    // one.
    return containsReader(text, {{L".COMPLEX.", 0}, {L".ELEMENT.", 1}, {L".PARTIAL.", 2}}, 1);
}

int coveringType(std::wstring_view text)
{
    return containsReader(text,
                          {{L".CEILING.", 0}, {L".FLOORING.", 1}, {L".CLADDING.", 2}, {L".ROOFING.", 3},
                           {L".MOLDING.", 4}, {L".SKIRTINGBOARD.", 5}, {L".INSULATION.", 6}, {L".MEMBRANE.", 7},
                           {L".SLEEVING.", 8}, {L".WRAPPING.", 9}, {L".USERDEFINED.", 10}},
                          11);
}

int directionSense(std::wstring_view text)
{
    // POSITIVE outweighs NEGATIVE if both occur; neither gives 0 as well.
    return text.find(L".NEGATIVE.") != std::wstring_view::npos && text.find(L".POSITIVE.") == std::wstring_view::npos ? 1 : 0;
}

int internalOrExternal(std::wstring_view text)
{
    return equalsReader(text, {{L".INTERNAL.", 0}, {L".EXTERNAL.", 1}}, 2);
}

int layerSetDirection(std::wstring_view text)
{
    return containsReader(text, {{L".AXIS1.", 1}, {L".AXIS2.", 2}, {L".AXIS3.", 3}}, 0);
}

int openingType(std::wstring_view text)
{
    return equalsReader(text, {{L".OPENING.", 0}, {L".RECESS.", 1}, {L".USERDEFINED.", 2}}, 3);
}

int physicalOrVirtual(std::wstring_view text)
{
    return equalsReader(text, {{L".PHYSICAL.", 0}, {L".VIRTUAL.", 1}}, 2);
}

int profileType(std::wstring_view text)
{
    return containsReader(text, {{L".CURVE.", 0}}, 1);
}

int slabType(std::wstring_view text)
{
    if (text == L"$")
        return 5;
    return containsReader(text,
                          {{L".FLOOR.", 0}, {L".ROOF.", 1}, {L".LANDING.", 2}, {L".BASESLAB.", 3}, {L".USERDEFINED.", 4}},
                          5);
}

int surfaceSide(std::wstring_view text)
{
    return containsReader(text, {{L".POSITIVE.", 0}, {L".NEGATIVE.", 1}}, 2);
}

int transition(std::wstring_view text)
{
    // The dots belong to the literals: .DISCONTINUOUS. holds CONTINUOUS. but not .CONTINUOUS., and
    // .CONTSAMEGRADIENT. isn't found in the longer name, so the order of the rows doesn't matter
    // here.
    return containsReader(text,
                          {{L".DISCONTINUOUS.", 0}, {L".CONTINUOUS.", 1}, {L".CONTSAMEGRADIENT.", 2},
                           {L".CONTSAMEGRADIENTSAMECURVATURE.", 3}},
                          4);
}

int trimmingPreference(std::wstring_view text)
{
    return containsReader(text, {{L".CARTESIAN.", 0}, {L".PARAMETER.", 1}}, 2);
}

int wallType(std::wstring_view text)
{
    return equalsReader(text,
                        {{L".MOVABLE.", 0}, {L".PARAPET.", 1}, {L".PARTITIONING.", 2}, {L".SOLIDWALL.", 3},
                         {L".STANDARD.", 4}, {L".PLUMBINGWALL.", 5}, {L".USERDEFINED.", 6}},
                        7);
}

}  // namespace IfcEnumerationReaders
