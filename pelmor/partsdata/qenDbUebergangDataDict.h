#pragma once
// Parts data of transitions (reducers, eccentric reducers, transitions, flange gaskets, screw
// transitions): the dictionary with its kind (by record type name; the kind decides the group
// name and the level count), DWG version 1; and its record (DWG version 3: eccentricity from
// version 2, the rotational-body profile from version 3). The catalogue leaf formats of the
// records are not read by this module yet: a transition catalogue builds no records.
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

#include <vector>

enum TransitionKind : std::int32_t {
    eReducer = 0,
    eEccentricReducer = 1,
    eTransition = 2,
    eFlangeGasket = 3,
    eScrewTransition = 4,
};

class PELMOR_API qenDbUebergangDataDict : public qenDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbUebergangDataDict);
    static constexpr int kVersion = 1;

    qenDbUebergangDataDict();
    ~qenDbUebergangDataDict() override;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    // The kind and level count by the record type name, then the pipe base's loading.
    int setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                     const CString& filePath) override;
    qenPartsDataDictRecord* createRecord() override;
    // "Reduzierungen" (kinds 0, 1), "Schraubuebergaenge" (2, 4), "Flanschdichtungen" (3).
    CString getSetGroupName() override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    TransitionKind kind() const;

private:
    std::int32_t m_ownVersion = 0;
    std::int32_t m_kind = eReducer;
};

class PELMOR_API qenDbUebergangDataDictRecord : public qenPipeDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbUebergangDataDictRecord);

    qenDbUebergangDataDictRecord();
    ~qenDbUebergangDataDictRecord() override;
    const qenPipeRecordLayout& layout() const override;
    static const qenPipeRecordLayout& recordLayout();

    double outerDiameter1, outerDiameter2;
    double length;
    double straightLength1, straightLength2;
    double extraValue1, extraValue2;
    double insertionDepth1, insertionDepth2;
    double socketOuterDiameter1, socketOuterDiameter2;
    double eccentricity;
    double wallThickness1, wallThickness2;
    CString blockFilePath;
    // Pairs x, y of a rotational body's profile.
    std::vector<double> profile;
};
