#pragma once
// Parts data of transitions (reducers, eccentric reducers, transitions, flange gaskets, screw
// transitions): the dictionary with its kind (by record type name; the kind decides the group
// name and the level count), DWG version 1; and its record (DWG version 3: eccentricity from
// version 2, the rotational-body profile from version 3). Every record comes from one leaf of
// its record type's format; a data type name of none of the seven builds nothing (0). Records
// are sorted ascending; gaskets keep one level (DN), the others two (DN of side 1 and side 2).
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

#include <vector>

class AcDbBlockTableRecord;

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
    // The kind by the record type name (0 at once for another name), the pipe base's loading with
    // one level, then the kind's level count and the sort; the pipe base's answer.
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

    // The leaf's values by the record type's format, then its rules: the socket fill, the
    // eccentricity (a reducer's is 0; an eccentric reducer's 0 becomes |D1 - D2| / 2), the
    // gasket's walls (d2 - d1) / 2, a rotational body's profile (see below).
    bool setLevel1FromLeaf(CLeaf* leaf, const CString& type, const CString& blockFolder, qenPartsDataDict* dict,
                           CStringList& scratch) override;
    // The record's block opened in the mode (the caller closes it); null without one.
    AcDbBlockTableRecord* getBtr(AcDb::OpenMode mode);
    bool hasProfile() const { return !profile.empty(); }

    // A rotational body's twelve pairs x, y after the two DNs: a 0:0 pair is skipped unless the
    // profile is still empty. A leaf with fewer values ends the profile at its last whole pair and
    // takes its last two values as the connection descriptions.
    void readProfile(CLeaf* leaf);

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
