// Keyed values of duct parts and inline equipment for outside modules: own data, catalogue
// values and the object variables "WHAT_<code>" of the entity's own store.
#include "dravik/reporting/qenDuctReporting.h"
#include "dravik/reporting/qenDuctAufmassSteps.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/project/qenIsoDictRec.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbObjectPointer.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// The type of an object variable, which also fixes what the caller's data pointer must point to: a
// CString, an int or a double. kOther means that the code is not kept as a variable.
enum class Kind { kOther, kText, kInt, kDouble };

// Both bounds of a range are inclusive, so a single code is written as a pair of equal numbers.
bool inRanges(int code, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [first, last] : ranges)
        if (code >= first && code <= last)
            return true;
    return false;
}

// Builds the variable's name from the code, for example "WHAT_327". Reading and writing share it,
// so a changed format would no longer find values already stored.
CString whatName(int code)
{
    CString name;
    name.Format(L"WHAT_%d", code);
    return name;
}

// Object variables: a missing one empties the text or zeroes the number and answers 0.
int readText(const AcDbObject* entity, int code, void* data)
{
    // data must point to a live CString. The cast cannot check this, so the kind chosen for the
    // code has to agree with what the caller passes.
    auto& text = *static_cast<CString*>(data);
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars != nullptr && vars->get(whatName(code), text, entity))
        return 1;
    text.Empty();
    return 0;
}

// T must be the type behind the caller's pointer, since the value is read and reset through it.
// readVariable picks int or double from the kind.
template <class T>
int readNumber(const AcDbObject* entity, int code, void* data)
{
    auto& value = *static_cast<T*>(data);
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // The object's own store through the open entity: by id it could not be read while the
    // entity is open for write.
    if (vars != nullptr && vars->get(whatName(code), value, entity))
        return 1;
    // Overwrites whatever the caller had in the value, so a default set beforehand does not
    // survive a failed read.
    value = T{};
    return 0;
}

// Tries set first and calls make only if set reports failure. Answers 1 when either succeeds and 0
// when both fail or there is no variable store.
int writeText(const AcDbObject* entity, int code, const void* data)
{
    const auto& text = *static_cast<const CString*>(data);
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return 0;
    if (vars->set(whatName(code), text, 1, entity))
        return 1;
    return vars->make(whatName(code), text, entity) != 0 ? 1 : 0;
}

// Follows the same order as writeText, set before make, for int and double values.
template <class T>
int writeNumber(const AcDbObject* entity, int code, const void* data)
{
    const T value = *static_cast<const T*>(data);
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return 0;
    if (vars->set(whatName(code), value, entity))
        return 1;
    return vars->make(whatName(code), value, entity) != 0 ? 1 : 0;
}

// Turns the kind into the matching typed reader. The callers handle kOther themselves before they
// get here; it would answer 0 and leave data untouched.
int readVariable(const AcDbObject* entity, Kind kind, int code, void* data)
{
    switch (kind) {
    case Kind::kText: return readText(entity, code, data);
    case Kind::kInt: return readNumber<int>(entity, code, data);
    case Kind::kDouble: return readNumber<double>(entity, code, data);
    case Kind::kOther: break;
    }
    return 0;
}

int writeVariable(const AcDbObject* entity, Kind kind, int code, const void* data)
{
    switch (kind) {
    case Kind::kText: return writeText(entity, code, data);
    case Kind::kInt: return writeNumber<int>(entity, code, data);
    case Kind::kDouble: return writeNumber<double>(entity, code, data);
    case Kind::kOther: break;
    }
    return 0;
}

// The variable codes a duct part reads.
Kind ductReadKind(int code)
{
    // The ranges of the kinds must not overlap, because the first match wins. Code 718 is an int
    // directly after the double range that ends at 717.
    if (code == 1 || code == 9 || code == 10 || inRanges(code, {{327, 337}}))
        return Kind::kText;
    if (code == 7 || code == 718)
        return Kind::kInt;
    if (inRanges(code, {{103, 103}, {202, 203}, {208, 208}, {210, 213}, {317, 326}, {700, 707}, {710, 717}}))
        return Kind::kDouble;
    return Kind::kOther;
}

// The variable codes a duct part writes.
Kind ductWriteKind(int code)
{
    // Adds the codes that are writable as variables but answered differently on reading: codes 2,
    // 11 and 14, for instance, are stored here as text, while getArbitraryData answers them with
    // the part's name.
    if (inRanges(code, {{1, 2}, {4, 4}, {9, 11}, {14, 14}, {17, 18}, {327, 337}}))
        return Kind::kText;
    if (code == 207)
        return Kind::kDouble;
    // What the part reads as a variable it also writes as one, with the same type.
    return ductReadKind(code);
}

// The variable codes of inline equipment, read and written alike.
Kind variantKind(int code)
{
    // Codes 11, 12 and 15 are missing here on purpose of the callers' switch: they come from the
    // equipment's own fields and not from a variable.
    if (inRanges(code, {{1, 1}, {3, 5}, {9, 10}, {13, 13}, {110, 111}, {327, 337}}))
        return Kind::kText;
    if (inRanges(code, {{6, 8}, {600, 600}, {602, 606}, {616, 616}, {718, 718}, {723, 724}}))
        return Kind::kInt;
    if (inRanges(code, {{100, 101}, {103, 105}, {200, 203}, {207, 216}, {317, 326}, {601, 601}, {607, 607},
                        {700, 707}, {710, 717}, {719, 722}, {725, 725}}))
        return Kind::kDouble;
    return Kind::kOther;
}

// The double parameter that codes 300 to 313 stand for; -1 for another code.
int parameterOf(int code)
{
    // The mapping has a gap, because parameter 7 has no code: 300 gives 1, 305 gives 6, 306 gives
    // 8 and 313 gives 15.
    if (code >= 300 && code <= 305)
        return code - 299;
    if (code >= 306 && code <= 313)
        return code - 298;
    return -1;
}

// Reports success separately in result, so a record that cannot be opened is told apart from one
// whose lambda is 0. The record is closed when the pointer object goes out of scope.
double lambdaOf(const AcDbObjectId& isoId, int& result)
{
    AcDbObjectPointer<qenIsoDictRec> iso(isoId, AcDb::kForRead);
    result = iso.openStatus() == Acad::eOk ? 1 : 0;
    return result != 0 ? iso->lambda() : 0.0;
}

}  // namespace

// Answers one value for a code: variables first, then parameters 300 to 313, then the part's own
// data, and the base class for the rest. The code fixes the type behind data, and 1 or 0 tells
// whether a value was found.
int qenDbDuct::getArbitraryData(qenArbData::enWhat what, void* data) const
{
    const int code = static_cast<int>(what);
    if (data == nullptr)
        return qenDbMediumObject::getArbitraryData(what, data);
    if (const Kind kind = ductReadKind(code); kind != Kind::kOther)
        return readVariable(this, kind, code, data);
    // Both names refer to the same caller memory. Each case below may use just the one that fits
    // its code; codes 15 and 315 cast to int instead.
    auto& text = *static_cast<CString*>(data);
    auto& number = *static_cast<double*>(data);
    const double u = qenDuctAufmass::unit(*this);
    if (const int index = parameterOf(code); index >= 0) {
        number = getParameterDouble(index);
        return 1;
    }
    switch (code) {
    case 2: case 11: case 14: text = getName(); return 1;
    case 12: text = bauteilTypKuerzel(m_bauteilTyp); return 1;
    case 15: *static_cast<int*>(data) = m_arbitraryFlag ? 1 : 0; return 1;
    case 17: text = getHerstellerName(); return 1;
    case 18: text = getArtikelNummer(); return 1;
    case 207: {
        // Stays in force when the part has no catalogue dictionary or it cannot be opened. The
        // answer is 1 either way, so the caller does not see which value it got.
        number = 0.15;
        if (AcDbObjectPointer<qenDbKanalDataDict> dict(getPartDictId(), AcDb::kForRead);
            !getPartDictId().isNull() && dict.openStatus() == Acad::eOk)
            number = dict->rauhigkeit;
        return 1;
    }
    // Converts the length by the drawing unit and rounds to a whole number: 1234.6 becomes 1235.
    case 314: number = std::floor(length() / u + 0.5); return 1;
    case 315:
        if (isRichtungsaenderung() == 0)
            return 0;
        *static_cast<int*>(data) = getParameterInt(1);
        return 1;
    case 316: {
        if (isRichtungsaenderung() == 0)
            return 0;
        double p4 = getParameterDouble(4);
        // A round part may carry no width in parameter 4; the DN of its first end then takes its
        // place.
        if (const qenDbDuctAnschluss* c0 = getKanalAnschluss(0); c0 != nullptr && c0->istRund() && p4 == 0.0)
            p4 = c0->getDn();
        // A bend without width or DN has no ratio.
        if (p4 == 0.0) {
            number = 0.0;
            return 0;
        }
        // Centre radius over width, rounded to one decimal. With p4 = 200 and parameter 11 = 150
        // this is (100 + 150) / 200 = 1.25, which becomes 1.3.
        number = std::floor((p4 / 2.0 + getParameterDouble(11)) / p4 * 10.0 + 0.5) / 10.0;
        return 1;
    }
    case 608: {
        double dicke = 0.0;
        text = getMaterialNameAndThickness(dicke);
        return 1;
    }
    case 609: {
        // The factor is 1 unless the catalogue record can be opened and supplies its own.
        number = 1.0;
        if (AcDbObjectPointer<qenDbKanalDataDictRecord> record(getPartRecId(), AcDb::kForRead);
            !getPartRecId().isNull() && record.openStatus() == Acad::eOk)
            number = record->getNumericValue();
        return 1;
    }
    case 610: text = getIsoName(); return 1;
    case 611: number = getParameterDouble(20); return 1;
    case 612: case 615: {
        int result = 0;
        // Code 612 reads the record of the outer insulation, 615 that of the inner one. Without an
        // open record the number is 0 and the answer 0.
        number = lambdaOf(code == 612 ? getIsoRecordId() : m_innenIsoId, result);
        return result;
    }
    case 613: text = getInnenIsoName(); return 1;
    case 614: number = getParameterDouble(21); return 1;
    default: return qenDbMediumObject::getArbitraryData(what, data);
    }
}

int qenDbDuct::setArbitraryData(qenArbData::enWhat what, void* data)
{
    const int code = static_cast<int>(what);
    if (data == nullptr)
        return qenDbMediumObject::setArbitraryData(what, data);
    if (code == 15) {
        // A non-zero int sets the flag; reading it back gives 1 and not the number passed in.
        m_arbitraryFlag = *static_cast<const int*>(data) != 0;
        return 1;
    }
    if (const int index = parameterOf(code); index >= 0) {
        // The caller may hold the part open for read only. If it cannot be upgraded, nothing is
        // changed and the answer is 0.
        if (!isWriteEnabled() && upgradeOpen() != Acad::eOk)
            return 0;
        setParameterDouble(index, *static_cast<const double*>(data));
        setChanged();
        return 1;
    }
    // Variables go to the object's variable store and not into a member, so neither upgradeOpen
    // nor setChanged is called on this path.
    if (const Kind kind = ductWriteKind(code); kind != Kind::kOther)
        return writeVariable(this, kind, code, data);
    return qenDbMediumObject::setArbitraryData(what, data);
}

int qenDbVariant::getArbitraryData(qenArbData::enWhat what, void* data) const
{
    const int code = static_cast<int>(what);
    if (data == nullptr)
        return qenDbMediumObject::getArbitraryData(what, data);
    // Codes 300 to 303 and 314 below take their values from this row, where a duct part uses its
    // parameters and its length.
    const stuecklisteEntry s = getStuecklisteDaten(CString());
    if (const Kind kind = variantKind(code); kind != Kind::kOther)
        return readVariable(this, kind, code, data);
    auto& text = *static_cast<CString*>(data);
    auto& number = *static_cast<double*>(data);
    switch (code) {
    case 2: text = getName(); return 1;
    case 11: text = bauteilTypString(m_bauteilTyp); return 1;
    case 12: text = bauteilTypKuerzel(m_bauteilTyp); return 1;
    case 14: text = getKurztext(); return 1;
    case 15: *static_cast<int*>(data) = m_arbitraryData ? 1 : 0; return 1;
    case 17: text = getHerstellerName(); return 1;
    case 18: text = getArtikelNummer(); return 1;
    case 300: number = s.dimA; return 1;
    case 301: number = s.dimB; return 1;
    case 302: number = s.dimC; return 1;
    case 303: number = s.dimD; return 1;
    // These codes are parameters of a duct part. Equipment answers them with 0 and success, so a
    // caller can treat both kinds of part alike.
    case 309: case 310: case 311: case 312: case 313: number = 0.0; return 1;
    case 314: number = s.dimL; return 1;
    default: return qenDbMediumObject::getArbitraryData(what, data);
    }
}

int qenDbVariant::setArbitraryData(qenArbData::enWhat what, void* data)
{
    const int code = static_cast<int>(what);
    if (data == nullptr)
        return qenDbMediumObject::setArbitraryData(what, data);
    if (const Kind kind = variantKind(code); kind != Kind::kOther)
        return writeVariable(this, kind, code, data);
    if (code == 15) {
        m_arbitraryData = *static_cast<const int*>(data) != 0;
        return 1;
    }
    // Sorted out before the upgrade below, so a code this class does not store itself does not
    // open the object for write.
    if (code != 2 && code != 14 && code != 17 && code != 18)
        return qenDbMediumObject::setArbitraryData(what, data);
    if (!isWriteEnabled() && upgradeOpen() != Acad::eOk)
        return 0;
    const CString& text = *static_cast<const CString*>(data);
    switch (code) {
    case 2: m_name = text; break;
    case 14: setKurztext(text); break;
    case 17: setHerstellerName(text); break;
    // Reached by code 18 alone, because the test above lets just 2, 14, 17 and 18 through.
    default: setArtikelNummer(text); break;
    }
    setChanged();
    return 1;
}
