#pragma once
// VDI 3805 products as anonymous blocks: the entry points that find a product's geometry table
// in a data set of the material library and build its block, the record coordinate systems
// shared by the element builders, the formula variables of a product and the use-VDI-colours
// switch.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"
#include "corvex/vdi/Vdi3805GraphicsCreationObj.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CMap.h>
#include <mfc/CString.h>

class AcDbBlockTableRecord;
class AcDbDatabase;
class CMatTable;

class CORVEX_API CVdi3805Graphics {
public:
    static AcDbObjectId createBtrFromTgaNr(AcDbDatabase* database, CMatTable* dataSet, const wchar_t* tgaNumber,
                                           EDetailMode::Type detailMode, bool retry);
    static bool createBtrFromTgaNr(AcDbObjectId& blockId, const CString& keyPart1, const CString& keyPart2,
                                   const wchar_t* tgaNumber, EDetailMode::Type detailMode);
    static AcDbObjectId createBtrFrom920(AcDbDatabase* database, CMatTable* dataSet, EDetailMode::Type detailMode,
                                         bool retry, CMatTable* record920, CString tgaNumber);
    static AcDbObjectId createBtrFrom970TableWrapper(AcDbDatabase* database, Vdi3805TablePtr table970,
                                                     EDetailMode::Type detailMode, bool drawConnectorDebug,
                                                     CMap<int, int, bool, bool>* highlightElements);
    // Orthonormalises a record's axes: x and y normalised, z = x × y; y made z × x when the two
    // are not at right angles (a warning when more than a degree off).
    static void correctCoordSystem(AcGeVector3d& x, AcGeVector3d& y, AcGeVector3d& z, CString name, int id);

    // Appends the connection entity of a connection record ("970_01-") to the open block, and for
    // supply and return codes an attribute definition; the number becomes the entity's SWP number,
    // the product group (a VDI part number, or 0 for the group of the record's data set) decides
    // the connection type and medium. True when the block and the record are given.
    static bool createAnschluss(AcDbBlockTableRecord*& block, Vdi3805TablePtr record, int connectionNumber,
                                int productGroup);

    // Fills the open block with the elements of the table's records of the detail level, their
    // colours and materials; answers the number of entities appended.
    static int fillBtrFrom970(AcDbBlockTableRecord* block, AcDbDatabase* database, Vdi3805TablePtr table,
                              Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                              bool drawConnectorDebug, CMap<int, int, bool, bool>* highlightElements);
    // Defines the formula variables of a product ("_L" and the outputs of its "GEOMETRIE"
    // function); always true.
    static bool fillGeometrieVars(CMatTable* productTable, int* productKey);
    static bool getUseVDIColors();
    static void setUseVDIColors(bool use);
    // Whether each block filling shares identical bodies through its prototype cache (on when the
    // module loads; off builds every body afresh).
    static bool getUsePrototypeCache();
    static void setUsePrototypeCache(bool use);
};
