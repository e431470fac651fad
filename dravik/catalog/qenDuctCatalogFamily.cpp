// The rows of the duct catalogue families and the variant names registered from them.
#include "dravik/catalog/qenDuctCatalogFamily.h"

#include "dravik/catalog/qenBranchFamilies.h"
#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDbBogenDataDict.h"
#include "dravik/catalog/qenDbDeckelDataDict.h"
#include "dravik/catalog/qenDbDoppelabzweigDataDict.h"
#include "dravik/catalog/qenDbDoppelmuffenDataDict.h"
#include "dravik/catalog/qenDbEtageDataDict.h"
#include "dravik/catalog/qenDbHosenstueckDataDict.h"
#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbMuffenDataDict.h"
#include "dravik/catalog/qenDbOvalrohrDataDict.h"
#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"
#include "dravik/catalog/qenDbRundrohrDataDict.h"
#include "dravik/catalog/qenDbStutzenDataDict.h"
#include "dravik/catalog/qenDbUebergangDataDict.h"

#include "corvex/project/qenPartsDataDictDecorator.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Turns a dictionary class into a plain function without arguments, so that rows for unrelated
// classes can hold their makers in one common type and return them all as qenPartsDataDict. T
// needs a default constructor and its full declaration, which is why a new row also needs the
// header of its classes included above.
template <class T>
qenPartsDataDict* newDict()
{
    // When memory runs out this yields null instead of throwing, so whoever calls a maker has to
    // expect null. An exception from the constructor of T still passes through. The object is
    // returned as a bare pointer, and nothing here keeps hold of it.
    return new (std::nothrow) T();
}

// The record counterpart of newDict. Nothing ties the two together except the row that names both:
// the compiler accepts newDict of one family beside newRecord of another, since both makers have
// lost the concrete type by then. Keep the pair in step when copying a row.
template <class T>
qenPartsDataDictRecord* newRecord()
{
    return new (std::nothrow) T();
}

// Rectangular ducts keep two levels except the variable kind.
int kanalLoaded(const CString& type) { return type == L"RechteckKanalVariabel" ? 1 : 2; }

// Each row carries this name and kRecord as the parents of its two classes. They are the types the
// makers return, not necessarily the direct C++ base: the transition dictionaries, for example,
// derive from qenDuctDataDict. They are plain text to the compiler, so renaming the classes does
// not carry over to them.
constexpr const wchar_t* kDict = L"qenPartsDataDict";
constexpr const wchar_t* kRecord = L"qenPartsDataDictRecord";

}  // namespace

// The rows are a static inside the function and not at namespace scope, so they are built on the
// first call, whoever makes it. This matters because variantDecorators below already walks them
// while the module is being loaded, when the order of initialisation between translation units is
// not defined. The vector is const and never changes afterwards, so references to its rows, such
// as those from of(), stay valid until the statics are destroyed at unload.
const std::vector<qenDuctCatalogFamily>& qenDuctCatalogFamily::all()
{
    using namespace qenDuctLevels;
    // Members are filled by position, and neighbours of one type can be swapped without a compile
    // error: the two level functions, the two numbers after them, the six class texts. Each row
    // follows fixed patterns: the record class is the dictionary class plus "Record", and the
    // third and sixth texts are those names in capitals. The first number after the level
    // functions agrees with the table function: 2 with versionsWithoutFields<2>, 3 with
    // versionsWithoutFields<3>, otherwise 1. The closing list of names is filled only where a row
    // has its own fieldTable, as for "Rauhigkeit" at 0 and "Gewicht" at 1.
    static const std::vector<qenDuctCatalogFamily> rows{
        {L"qenDbOvalDeckelDataDict", kDict, L"QENDBOVALDECKELDATADICT", L"qenDbOvalDeckelDataDictRecord", kRecord, L"QENDBOVALDECKELDATADICTRECORD", L"OvalDeckel", 3, one, fixed<3>, 1,
         2, {L"OvalDeckelRohrV2", L"OvalDeckelFormstueckV2", L"OvalDeckelRohrReinigungV2", L"OvalDeckelFormstueckReinigungV2", L"OvalDeckelRohrV3", L"OvalDeckelFormstueckV3", L"OvalDeckelRohrReinigungV3", L"OvalDeckelFormstueckReinigungV3"}, newDict<qenDbOvalDeckelDataDict>, newRecord<qenDbOvalDeckelDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckDeckelDataDict", kDict, L"QENDBRECHTECKDECKELDATADICT", L"qenDbRechteckDeckelDataDictRecord", kRecord, L"QENDBRECHTECKDECKELDATADICTRECORD", L"KanalDeckel", 2, one, two, 1,
         1, {L"KanalDeckelRohr", L"KanalDeckelFormstueck", L"KanalDeckelRohrReinigung", L"KanalDeckelFormstueckReinigung"}, newDict<qenDbRechteckDeckelDataDict>, newRecord<qenDbRechteckDeckelDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRundDeckelDataDict", kDict, L"QENDBRUNDDECKELDATADICT", L"qenDbRundDeckelDataDictRecord", kRecord, L"QENDBRUNDDECKELDATADICTRECORD", L"RundDeckel", 2, one, two, 1,
         1, {L"RundDeckelRohrV2", L"RundDeckelFormstueckV2", L"RundDeckelRohrReinigungV2", L"RundDeckelFormstueckReinigungV2"}, newDict<qenDbRundDeckelDataDict>, newRecord<qenDbRundDeckelDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRahmenverbinderDataDict", kDict, L"QENDBRAHMENVERBINDERDATADICT",
         L"qenDbRahmenverbinderDataDictRecord", kRecord, L"QENDBRAHMENVERBINDERDATADICTRECORD", L"Rahmenverbinder",
         1, one, one, 1, 2, {L"Profilrahmen"}, newDict<qenDbRahmenverbinderDataDict>,
         newRecord<qenDbRahmenverbinderDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbOvalBogenDataDict", kDict, L"QENDBOVALBOGENDATADICT", L"qenDbOvalBogenDataDictRecord", kRecord, L"QENDBOVALBOGENDATADICTRECORD", L"OvalBogen", 3, flatFromV2Else<3>, fixed<3>, 1,
         3, {L"OvalBogenGlatt", L"OvalBogenSegment", L"OvalBogenKnie", L"OvalBogenGlattV2", L"OvalBogenSegmentV2", L"OvalBogenKnieV2", L"OvalBogenGlattV3", L"OvalBogenSegmentV3", L"OvalBogenKnieV3"}, newDict<qenDbOvalBogenDataDict>, newRecord<qenDbOvalBogenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckBogenDataDict", kDict, L"QENDBRECHTECKBOGENDATADICT", L"qenDbRechteckBogenDataDictRecord", kRecord, L"QENDBRECHTECKBOGENDATADICTRECORD", L"KanalBogen", 4, one, fixed<4>, 1,
         2, {L"KanalBogenStandard", L"KanalBogenKnie"}, newDict<qenDbRechteckBogenDataDict>, newRecord<qenDbRechteckBogenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRundBogenDataDict", kDict, L"QENDBRUNDBOGENDATADICT", L"qenDbRundBogenDataDictRecord", kRecord, L"QENDBRUNDBOGENDATADICTRECORD", L"RundBogen", 2, flatFromV2, two, 1,
         2, {L"RundBogenGlatt", L"RundBogenSegment", L"RundBogenKnie", L"RundBogenGlattV2", L"RundBogenSegmentV2", L"RundBogenKnieV2"}, newDict<qenDbRundBogenDataDict>, newRecord<qenDbRundBogenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbOvalEtageDataDict", kDict, L"QENDBOVALETAGEDATADICT", L"qenDbOvalEtageDataDictRecord", kRecord, L"QENDBOVALETAGEDATADICTRECORD", L"OvalEtage", 2, flatFromV2, two, 1,
         3, {L"OvalEtagenBogen", L"OvalEtageStandardV2", L"OvalEtageStandardV3"}, newDict<qenDbOvalEtageDataDict>, newRecord<qenDbOvalEtageDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckEtageDataDict", kDict, L"QENDBRECHTECKETAGEDATADICT", L"qenDbRechteckEtageDataDictRecord", kRecord, L"QENDBRECHTECKETAGEDATADICTRECORD", L"KanalEtage", 4, one, fixed<4>, 1,
         1, {L"KanalEtageStandard"}, newDict<qenDbRechteckEtageDataDict>, newRecord<qenDbRechteckEtageDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRundEtageDataDict", kDict, L"QENDBRUNDETAGEDATADICT", L"qenDbRundEtageDataDictRecord", kRecord, L"QENDBRUNDETAGEDATADICTRECORD", L"RundEtage", 1, one, one, 1,
         2, {L"RundEtageStandardV2", L"RundEtagenBogen"}, newDict<qenDbRundEtageDataDict>, newRecord<qenDbRundEtageDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbOvalAbzweigDataDict", kDict, L"QENDBOVALABZWEIGDATADICT", L"qenDbOvalAbzweigDataDictRecord", kRecord,
         L"QENDBOVALABZWEIGDATADICTRECORD", L"OvalAbzweig", 4, qenBranchFamilies::flatFromV2V3Else4,
         qenBranchFamilies::four, 1, 4,
         {L"OvalAbzweig90", L"OvalAbzweigStandardV2", L"OvalAbzweigStandardV3", L"OvalAbzweig45", L"OvalAbzweig90Vertikal"},
         newDict<qenDbOvalAbzweigDataDict>, newRecord<qenDbOvalAbzweigDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckAbzweigDataDict", kDict, L"QENDBRECHTECKABZWEIGDATADICT", L"qenDbRechteckAbzweigDataDictRecord",
         kRecord, L"QENDBRECHTECKABZWEIGDATADICTRECORD", L"KanalAbzweig", 4, one, qenBranchFamilies::four, 1, 1,
         {L"KanalAbzweigStandard"}, newDict<qenDbRechteckAbzweigDataDict>,
         newRecord<qenDbRechteckAbzweigDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRundAbzweigDataDict", kDict, L"QENDBRUNDABZWEIGDATADICT", L"qenDbRundAbzweigDataDictRecord", kRecord,
         L"QENDBRUNDABZWEIGDATADICTRECORD", L"RundAbzweig", 3, qenBranchFamilies::flatFromV2Else3,
         qenBranchFamilies::three, 2, 2, {L"RundAbzweig90", L"RundAbzweig45", L"RundAbzweigStandardV2"},
         newDict<qenDbRundAbzweigDataDict>, newRecord<qenDbRundAbzweigDataDictRecord>,
         qenBranchFamilies::versionsWithoutFields<2>, {}},
        {L"qenDbOvalDoppelabzweigDataDict", kDict, L"QENDBOVALDOPPELABZWEIGDATADICT",
         L"qenDbOvalDoppelabzweigDataDictRecord", kRecord, L"QENDBOVALDOPPELABZWEIGDATADICTRECORD",
         L"OvalDoppelabzweig", 3, qenBranchFamilies::ovalDoppelabzweigLoading,
         qenBranchFamilies::ovalDoppelabzweigLoaded, 3, 4,
         {L"OvalDoppelabzweig90", L"OvalDoppelabzweig90_2", L"OvalDoppelabzweigStandardV2",
          L"OvalDoppelabzweigStandardV3"},
         newDict<qenDbOvalDoppelabzweigDataDict>, newRecord<qenDbOvalDoppelabzweigDataDictRecord>,
         qenBranchFamilies::versionsWithoutFields<3>, {}},
        {L"qenDbRechteckDoppelabzweigDataDict", kDict, L"QENDBRECHTECKDOPPELABZWEIGDATADICT",
         L"qenDbRechteckDoppelabzweigDataDictRecord", kRecord, L"QENDBRECHTECKDOPPELABZWEIGDATADICTRECORD",
         L"KanalDoppelabzweig", 4, one, qenBranchFamilies::four, 1, 1, {L"KanalDoppelabzweigStandard"},
         newDict<qenDbRechteckDoppelabzweigDataDict>, newRecord<qenDbRechteckDoppelabzweigDataDictRecord>,
         qenDuctDataDict::noFields, {}},
        {L"qenDbRundDoppelabzweigDataDict", kDict, L"QENDBRUNDDOPPELABZWEIGDATADICT",
         L"qenDbRundDoppelabzweigDataDictRecord", kRecord, L"QENDBRUNDDOPPELABZWEIGDATADICTRECORD",
         L"RundDoppelabzweig", 4, qenBranchFamilies::rundDoppelabzweigLoading, qenBranchFamilies::four, 2, 2,
         {L"RundDoppelabzweig90", L"RundDoppelabzweig45", L"RundDoppelabzweig90_2", L"RundDoppelabzweig45_2",
          L"RundDoppelabzweigStandardV2"},
         newDict<qenDbRundDoppelabzweigDataDict>, newRecord<qenDbRundDoppelabzweigDataDictRecord>,
         qenBranchFamilies::versionsWithoutFields<2>, {}},
        {L"qenDbOvalHosenstueckDataDict", kDict, L"QENDBOVALHOSENSTUECKDATADICT", L"qenDbOvalHosenstueckDataDictRecord",
         kRecord, L"QENDBOVALHOSENSTUECKDATADICTRECORD", L"OvalHosenstueck", 4, qenBranchFamilies::flatFromV2V3Else4,
         qenBranchFamilies::four, 1, 3,
         {L"OvalHosenstueck45", L"OvalHosenstueckStandardV2", L"OvalHosenstueckStandardV3"},
         newDict<qenDbOvalHosenstueckDataDict>, newRecord<qenDbOvalHosenstueckDataDictRecord>,
         qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckHosenstueckDataDict", kDict, L"QENDBRECHTECKHOSENSTUECKDATADICT",
         L"qenDbRechteckHosenstueckDataDictRecord", kRecord, L"QENDBRECHTECKHOSENSTUECKDATADICTRECORD",
         L"KanalHosenstueck", 4, one, qenBranchFamilies::four, 1, 1, {L"KanalHosenstueckStandard"},
         newDict<qenDbRechteckHosenstueckDataDict>, newRecord<qenDbRechteckHosenstueckDataDictRecord>,
         qenDuctDataDict::noFields, {}},
        {L"qenDbRundHosenstueckDataDict", kDict, L"QENDBRUNDHOSENSTUECKDATADICT", L"qenDbRundHosenstueckDataDictRecord",
         kRecord, L"QENDBRUNDHOSENSTUECKDATADICTRECORD", L"RundHosenstueck", 3, qenBranchFamilies::flatFromV2Else3,
         qenBranchFamilies::three, 1, 2, {L"RundHosenstueck45", L"RundHosenstueckV2"},
         newDict<qenDbRundHosenstueckDataDict>, newRecord<qenDbRundHosenstueckDataDictRecord>,
         qenDuctDataDict::noFields, {}},
        {L"qenDbKanalDataDict", kDict, L"QENDBKANALDATADICT", L"qenDbKanalDataDictRecord", kRecord,
         L"QENDBKANALDATADICTRECORD", L"RechteckKanal", 1, one, kanalLoaded, 1, 4,
         {L"RechteckKanalVariabel", L"RechteckKanalFix"}, newDict<qenDbKanalDataDict>,
         newRecord<qenDbKanalDataDictRecord>, qenDbKanalDataDict::fieldTable, {{L"Rauhigkeit", 0}, {L"Gewicht", 1}}},
        {L"qenDbOvalrohrDataDict", kDict, L"QENDBOVALROHRDATADICT", L"qenDbOvalrohrDataDictRecord", kRecord,
         L"QENDBOVALROHRDATADICTRECORD", L"OvalKanal", 2, flatFromV2, two, 1, 3,
         {L"OvalKanalStarr", L"OvalKanalFlexibelV2", L"OvalKanalStarrV2", L"OvalKanalFlexibelV3", L"OvalKanalStarrV3"},
         newDict<qenDbOvalrohrDataDict>, newRecord<qenDbOvalrohrDataDictRecord>, qenDbOvalrohrDataDict::fieldTable,
         {{L"Rauhigkeit", 0}}},
        {L"qenDbRundrohrDataDict", kDict, L"QENDBRUNDROHRDATADICT", L"qenDbRundrohrDataDictRecord", kRecord,
         L"QENDBRUNDROHRDATADICTRECORD", L"RundRohr", 1, one, one, 1, 3,
         {L"RundRohrStarr", L"RundRohrFlexibel", L"RundRohrStarrV2", L"RundRohrFlexibelV2"},
         newDict<qenDbRundrohrDataDict>, newRecord<qenDbRundrohrDataDictRecord>, qenDbRundrohrDataDict::fieldTable,
         {{L"Rauhigkeit", 0}}},
        {L"qenDbOvalMuffenDataDict", kDict, L"QENDBOVALMUFFENDATADICT", L"qenDbOvalMuffenDataDictRecord", kRecord,
         L"QENDBOVALMUFFENDATADICTRECORD", L"OvalMuffeSchaft", 2, flatFromV2, two, 1, 3,
         {L"OvalMuffe", L"OvalSchaft", L"OvalMuffeV2", L"OvalSchaftV2", L"OvalMuffeV3", L"OvalSchaftV3"},
         newDict<qenDbOvalMuffenDataDict>, newRecord<qenDbOvalMuffenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckMuffenDataDict", kDict, L"QENDBRECHTECKMUFFENDATADICT", L"qenDbRechteckMuffenDataDictRecord",
         kRecord, L"QENDBRECHTECKMUFFENDATADICTRECORD", L"KanalMuffeSchaft", 2, one, two, 1, 1,
         {L"KanalMuffe", L"KanalSchaft"}, newDict<qenDbRechteckMuffenDataDict>,
         newRecord<qenDbRechteckMuffenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRundMuffenDataDict", kDict, L"QENDBRUNDMUFFENDATADICT", L"qenDbRundMuffenDataDictRecord", kRecord,
         L"QENDBRUNDMUFFENDATADICTRECORD", L"RundMuffeSchaft", 1, one, one, 1, 1,
         {L"RundMuffe", L"RundSchaft", L"RundMuffeV2", L"RundSchaftV2"}, newDict<qenDbRundMuffenDataDict>,
         newRecord<qenDbRundMuffenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbOvalUebergangDataDict", kDict, L"QENDBOVALUEBERGANGDATADICT", L"qenDbOvalUebergangDataDictRecord", kRecord, L"QENDBOVALUEBERGANGDATADICTRECORD", L"OvalReduzierung", 4, flatFromV2Else<4>, fixed<4>, 1,
         4, {L"OvalReduzierungKonzentrisch", L"OvalReduzierungExzentrisch", L"OvalReduzierungStandardV2", L"OvalReduzierungStandardV3", L"OvalReduzierungRund"}, newDict<qenDbOvalUebergangDataDict>, newRecord<qenDbOvalUebergangDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckUebergangDataDict", kDict, L"QENDBRECHTECKUEBERGANGDATADICT", L"qenDbRechteckUebergangDataDictRecord", kRecord, L"QENDBRECHTECKUEBERGANGDATADICTRECORD", L"KanalReduzierung", 4, one, fixed<4>, 1,
         2, {L"KanalReduzierungKonzentrisch", L"KanalReduzierungExzentrisch"}, newDict<qenDbRechteckUebergangDataDict>, newRecord<qenDbRechteckUebergangDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRundUebergangDataDict", kDict, L"QENDBRUNDUEBERGANGDATADICT", L"qenDbRundUebergangDataDictRecord", kRecord, L"QENDBRUNDUEBERGANGDATADICTRECORD", L"RundReduzierung", 2, flatFromV2, two, 1,
         2, {L"RundReduzierungKonzentrisch", L"RundReduzierungExzentrisch", L"RundReduzierungStandardV2", L"RundReduzierungOval"}, newDict<qenDbRundUebergangDataDict>, newRecord<qenDbRundUebergangDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbOvalDoppelmuffenDataDict", kDict, L"QENDBOVALDOPPELMUFFENDATADICT", L"qenDbOvalDoppelmuffenDataDictRecord", kRecord, L"QENDBOVALDOPPELMUFFENDATADICTRECORD", L"OvalVerbinder", 2, flatFromV2, two, 1,
         3, {L"OvalDoppelmuffe", L"OvalDoppelnippel", L"OvalDoppelmuffeV2", L"OvalDoppelnippelV2", L"OvalDoppelmuffeV3", L"OvalDoppelnippelV3"}, newDict<qenDbOvalDoppelmuffenDataDict>, newRecord<qenDbOvalDoppelmuffenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckDoppelmuffenDataDict", kDict, L"QENDBRECHTECKDOPPELMUFFENDATADICT", L"qenDbRechteckDoppelmuffenDataDictRecord", kRecord, L"QENDBRECHTECKDOPPELMUFFENDATADICTRECORD", L"KanalVerbinder", 2, one, two, 1,
         1, {L"KanalDoppelmuffe", L"KanalDoppelnippel"}, newDict<qenDbRechteckDoppelmuffenDataDict>, newRecord<qenDbRechteckDoppelmuffenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRundDoppelmuffenDataDict", kDict, L"QENDBRUNDDOPPELMUFFENDATADICT", L"qenDbRundDoppelmuffenDataDictRecord", kRecord, L"QENDBRUNDDOPPELMUFFENDATADICTRECORD", L"RundVerbinder", 1, one, one, 1,
         1, {L"RundDoppelmuffe", L"RundDoppelnippel", L"RundDoppelmuffeV2", L"RundDoppelnippelV2"}, newDict<qenDbRundDoppelmuffenDataDict>, newRecord<qenDbRundDoppelmuffenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbOvalStutzenDataDict", kDict, L"QENDBOVALSTUTZENDATADICT", L"qenDbOvalStutzenDataDictRecord", kRecord,
         L"QENDBOVALSTUTZENDATADICTRECORD", L"OvalStutzen", 3, qenBranchFamilies::flatFromV2V3Else3,
         qenBranchFamilies::three, 1, 3,
         {L"OvalSattelstutzen90", L"OvalBundkragen", L"OvalSattelstutzenV2", L"OvalBundkragenV2",
          L"OvalSattelstutzenV3", L"OvalBundkragenV3"},
         newDict<qenDbOvalStutzenDataDict>, newRecord<qenDbOvalStutzenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRechteckStutzenDataDict", kDict, L"QENDBRECHTECKSTUTZENDATADICT", L"qenDbRechteckStutzenDataDictRecord",
         kRecord, L"QENDBRECHTECKSTUTZENDATADICTRECORD", L"OvalStutzen", 3, one, qenBranchFamilies::three, 1, 1,
         {L"KanalStutzenStandard"}, newDict<qenDbRechteckStutzenDataDict>,
         newRecord<qenDbRechteckStutzenDataDictRecord>, qenDuctDataDict::noFields, {}},
        {L"qenDbRundStutzenDataDict", kDict, L"QENDBRUNDSTUTZENDATADICT", L"qenDbRundStutzenDataDictRecord", kRecord,
         L"QENDBRUNDSTUTZENDATADICTRECORD", L"RundStutzen", 2, qenBranchFamilies::flatFromV2Else2, two, 1, 2,
         {L"RundSattelstutzen90", L"RundSattelstutzen45", L"RundBundkragen", L"RundSattelstutzenV2",
          L"RundBundkragenV2"},
         newDict<qenDbRundStutzenDataDict>, newRecord<qenDbRundStutzenDataDictRecord>, qenDuctDataDict::noFields, {}},
    };
    // Handing out a reference keeps callers on the one set of rows; a caller that copies the
    // vector gets rows whose addresses differ from those that of() returns.
    return rows;
}

// Finds a row by the exact, case-sensitive name of its dictionary class.
// of(L"qenDbRundBogenDataDict") gives the RundBogen row, while L"RundBogen", L"RundBogenGlatt" and
// L"qenDbRundBogenDataDictRecord" all fail, because family, variant and record names are not
// compared. dictClass must point to a terminated string; null is not allowed. The result refers to
// the shared row, so there is nothing to free.
const qenDuctCatalogFamily& qenDuctCatalogFamily::of(const wchar_t* dictClass)
{
    // A linear search over a few dozen rows that stops at the first match, so a second row with
    // the same dictClass would never be found. The wstring is needed for the comparison: two bare
    // wchar_t pointers would be compared by address, and equal texts from different modules would
    // not match.
    for (const qenDuctCatalogFamily& row : all())
        if (std::wstring(row.dictClass) == dictClass)
            return row;
    // A miss ends in an exception and not in a null or default row, so callers may use the result
    // without a check. A new dictionary class that looks itself up here needs its row first; if
    // the lookup happens while the module loads, nothing may be there to catch the exception.
    throw std::invalid_argument("no duct catalogue family of that class");
}

namespace {

// One factory registration per variant name while the module is loaded.
struct VariantDecorators {
    // Runs once, when variantDecorators is constructed. Calling all() from here also settles the
    // lifetimes: the rows are complete before this constructor ends, and statics are destroyed in
    // reverse order, so the rows outlive the decorators made from them.
    VariantDecorators()
    {
        // Several names lead to one maker. The RundBogen row lists six variants, from
        // RundBogenGlatt to RundBogenKnieV2, so it yields six decorators that all hold
        // newDict<qenDbRundBogenDataDict>. The maker takes no argument, so the new dictionary does
        // not learn from it which variant was asked for. A variant left out of its row gets no
        // registration here, and one listed in two rows would be registered twice, with different
        // makers.
        for (const qenDuctCatalogFamily& row : qenDuctCatalogFamily::all())
            for (const wchar_t* variant : row.variants)
                decorators.push_back(std::make_unique<qenPartsDataDictDecorator>(row.makeDict, CString(variant)));
    }
    // Owns the decorators, which therefore live exactly as long as this object. They are held by
    // pointer so that each keeps its address when the vector grows during the loop; storing them
    // by value would move them about while it is being filled.
    std::vector<std::unique_ptr<qenPartsDataDictDecorator>> decorators;
};
// Nothing refers to this object by name, yet it must stay: constructing it is what registers the
// variants. It is built during the static initialisation of the module and destroyed at unload,
// taking the decorators with it. Whatever the decorator's constructor and destructor rely on must
// therefore be usable at those two moments, before and after ordinary module code runs.
const VariantDecorators variantDecorators;

}  // namespace
