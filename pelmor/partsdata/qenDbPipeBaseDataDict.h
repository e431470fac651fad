#pragma once
// The common base of the six pipe parts-data dictionaries: the connection types of up to four
// connections of the family (A start, E end, T branch, T2 second branch; -1 not given; special
// types above 1000 are filed by name, with their valid partners for file filers only) and, while
// the records are built, the socket tables from which records fill missing socket dimensions.
// The record type name the dictionary was built from is the base's sub-type text.
//
// DWG record after the base's: Int32 version 2, then the four types. Each subclass then files its
// own Int32 version and fields. DXF as the pipe records (qenPipeDataDictRecord.h).
#include "pelmor/app/PelmorExport.h"

#include "corvex/framework/eVerbindungsTyp.h"
#include "corvex/project/qenPartsDataDict.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CNode;

// The socket rows of one connection (in memory only): DN, insertion depth, socket diameter.
struct PELMOR_API qenSocketTable {
    std::vector<double> dn;
    std::vector<double> insertionDepth;
    std::vector<double> socketDiameter;

    // The first row whose DN equals dn exactly writes both outputs; false leaves them.
    bool lookup(double value, double& depth, double& diameter) const;
    // The rows of the first child's leaves (DN:depth:diameter); null for a node without child.
    static std::unique_ptr<qenSocketTable> load(const CNode* node);
};
using SocketTable = qenSocketTable;

class PELMOR_API qenDbPipeBaseDataDict : public qenPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbPipeBaseDataDict);

    static constexpr int kVersion = 2;

    qenDbPipeBaseDataDict();
    ~qenDbPipeBaseDataDict() override;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    // Connection types, socket tables, then the base's header and records; the base's answer.
    int setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                     const CString& filePath) override;
    CString getSetGroupName() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The type of connection n (0 A, 1 E, 2 T, 3 T2); -1 for another n.
    eVerbindungsTyp getVerbindungstypAt(int n) const;
    void setVerbindungstypAt(int n, eVerbindungsTyp type);
    // Built from "Flexrohre rawData V1" (exact text).
    bool isSchlauchSystem() const;
    // The socket table of connection n while the records are built (null otherwise).
    const qenSocketTable* socketTable(int n) const;
    // The version last read (0 in a new dictionary).
    int pipeBaseVersion() const { return m_version; }

    // The value of the key: the reference node's leaf when its value is not empty, else the data
    // node's; false when neither gives a value.
    static bool readCatalogueKey(const wchar_t* key, const CNode* refNode, const CNode* dataNode, CString& value);

protected:
    // Filing of a subclass level: its Int32 version (write: current; read: 1 to current, else
    // 301), then its fields through the callbacks.
    Acad::ErrorStatus dxfOutLevel(AcDbDxfFiler* filer, const wchar_t* className, int version) const;
    Acad::ErrorStatus dxfInLevel(AcDbDxfFiler* filer, const wchar_t* className, int version,
                                 std::int32_t& readVersion);
    void setLevelCount(int count) { m_levelCount = count; }
    void setLevelFormat(int level, const CString& format) { m_levelFormats[static_cast<std::size_t>(level - 1)] = format; }

private:
    std::int32_t m_version = 0;
    std::array<eVerbindungsTyp, 4> m_types;
    std::array<std::unique_ptr<qenSocketTable>, 4> m_sockets;
};

// The parts set of the drainage fittings: trade "Piping", key "{7E446-91FC-14B}".
PELMOR_API AcDbObjectId getDrainagePartsSetId();
// The parts set trade + "_" + key in the working drawing, else loaded from the available sets of
// the trade; null for an empty trade or key or when there is none.
PELMOR_API AcDbObjectId findOrLoadPartsSet(const CString& trade, const CString& key);
