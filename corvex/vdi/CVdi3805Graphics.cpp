/*
 * Builds anonymous block records from the tables of a VDI 3805 data set. The product number is
 * expanded into a key of integers, the key finds the product and its variant rows, and a matching
 * row names the 970 record whose geometry fills the block; a 920 record names it directly, and a
 * ready 970 table can be passed in as well. Where a product number is given, fillGeometrieVars
 * sets the CFortranString macros, which are shared state, before geometry is filled. The block is
 * made by createAnonymousBlock and has to leave through finishBlock, which closes it and erases it
 * when nothing was built.
 */
#include "corvex/vdi/CVdi3805Graphics.h"

#include "corvex/vdi/CVdi3805TableWrapperMatManagerImpl.h"
#include "corvex/vdi/VdiElementRoutine.h"
#include "corvex/vdi/VdiLog.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/CFortranString.h>
#include <vorimo/CMatManager.h>
#include <vorimo/CMatTable.h>
#include <vorimo/Cvdi3805Man.h>

#include <cmath>
#include <cwchar>
#include <vector>

namespace {

// An anonymous block record of the database, open for write; null when the block table cannot be
// opened for write.
AcDbBlockTableRecord* createAnonymousBlock(AcDbDatabase* database, AcDbObjectId& id)
{
    if (database == nullptr)
        return nullptr;
    AcDbBlockTable* table = nullptr;
    if (database->getSymbolTable(table, AcDb::kForWrite) != Acad::eOk || table == nullptr)
        return nullptr;
    auto* block = new AcDbBlockTableRecord;
    // "*U" asks for an anonymous block; the database gives it its unique number when it is added.
    block->setName(L"*U");
    if (table->add(id, block) != Acad::eOk) {
        // Deleting is right only while the record is not in the database. After a successful add
        // the database owns it, and the caller has to close it instead.
        delete block;
        table->close();
        return nullptr;
    }
    table->close();
    return block;
}

AcDbObjectId finishBlock(AcDbBlockTableRecord* block, AcDbObjectId id, int built)
{
    // Erased while still open for write, so an empty block does not remain in the drawing. The
    // caller then gets the null id.
    if (built <= 0)
        block->erase();
    block->close();
    return built > 0 ? id : AcDbObjectId::kNull;
}

// The TGA element a variant-row field is compared with (fields 4 to 24).
int tgaElementOfField(int field)
{
    // Element 15 is left out, since it already chose the 700 table: field 16 is compared with
    // element 14, field 17 with element 16 and field 24 with element 23.
    return field <= 16 ? field - 2 : field - 1;
}

// A field that is empty, zero or negative sets no condition. A row with 3 in field 17 and nothing
// else fits each product whose element 16 is 3.
bool rowMatches(const CMatTable* row, const int* key)
{
    for (int field = 4; field <= 24; ++field) {
        int value = 0;
        CMatManager::GetSubString(value, row, 0, 0, field - 2, L';');
        if (value > 0 && value != key[tgaElementOfField(field)])
            return false;
    }
    return true;
}

// The other detail level of a retry; the same level where there is none.
EDetailMode::Type retryLevel(EDetailMode::Type mode)
{
    // Coarse and fine stand in for each other, with and without the NoHrstDtl part. Returning the
    // same mode is how hasRetryLevel sees that there is no other level.
    switch (mode) {
    case EDetailMode::e02_Coarse: return EDetailMode::e03_Fine;
    case EDetailMode::e03_Fine: return EDetailMode::e02_Coarse;
    case EDetailMode::e02_CoarseNoHrstDtl: return EDetailMode::e03_FineNoHrstDtl;
    case EDetailMode::e03_FineNoHrstDtl: return EDetailMode::e02_CoarseNoHrstDtl;
    default: return mode;
    }
}

bool hasRetryLevel(EDetailMode::Type mode)
{
    return retryLevel(mode) != mode;
}

// Looks the record up in the whole data set, not below the product: number 12 gives the key
// 970-12. FindTable reports success as 0; a missing record counts as nothing built and is no
// error.
int fill970(AcDbBlockTableRecord* block, AcDbDatabase* database, CMatTable* dataSet, int number,
            Vdi3805GraphicsCreationObj& creation)
{
    CString key;
    key.Format(L"970-%d", number);
    CMatTable* table = nullptr;
    if (CMatManager::FindTable(table, dataSet, key) != 0)
        return 0;
    return CVdi3805Graphics::fillBtrFrom970(block, database, CVdi3805TableWrapperMatManagerImpl::wrap(table), creation,
                                            key, false, nullptr);
}

}  // namespace

const wchar_t* EDetailMode::name(Type mode)
{
    switch (mode) {
    case e02_Coarse: return L"e02_Coarse";
    case e03_Fine: return L"e03_Fine";
    case e05_Symbol: return L"e05_Symbol";
    case e02_CoarseNoHrstDtl: return L"e02_CoarseNoHrstDtl";
    case e03_FineNoHrstDtl: return L"e03_FineNoHrstDtl";
    case e11_ProductSpace: return L"e11_ProductSpace";
    case e12_OperatingSpace: return L"e12_OperatingSpace";
    case e13_PlacementSpace: return L"e13_PlacementSpace";
    case e14_InstallationSpace: return L"e14_InstallationSpace";
    case e20_Herstellerdetail: return L"e20_Herstellerdetail";
    default: return L"eUndefined";
    }
}

Vdi3805GraphicsCreationObj::Vdi3805GraphicsCreationObj(EDetailMode::Type mode) : detailMode(mode)
{
    // Sets the number of hash buckets, not a limit on the entries, and has to happen while the
    // maps are empty.
    elementEntities.InitHashTable(10);
    referencedBlocks.InitHashTable(10);
    entityMaterials.InitHashTable(10);
    materialIds.InitHashTable(10);
    materialAlpha.InitHashTable(10);
}

AcDbObjectId CVdi3805Graphics::createBtrFromTgaNr(AcDbDatabase* database, CMatTable* dataSet, const wchar_t* tgaNumber,
                                                  EDetailMode::Type detailMode, bool retry)
{
    resetVdiColorCounter();
    int productKey[Cvdi3805Man::TgaElements] = {};
    Cvdi3805Man::ExpandTGA(tgaNumber, productKey);
    Cvdi3805Man::fillMissingTGAtags(dataSet, productKey);
    // Element 15 chooses the 700 table. It is tested after the gaps were filled, so a value
    // supplied by fillMissingTGAtags is enough.
    if (productKey[15] <= 0)
        return AcDbObjectId::kNull;
    CString key;
    // Elements 0 and 1 name the product: 3 and 7 give the key 100-3.110-7.
    key.Format(L"100-%i.110-%i", productKey[0], productKey[1]);
    CMatTable* product = nullptr;
    if (dataSet == nullptr || CMatManager::FindTable(product, dataSet, key) != 0)
        return AcDbObjectId::kNull;
    if (!fillGeometrieVars(product, productKey))
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    // Made only after the product was found, so the returns above leave nothing in the database.
    // From here on each exit with a block goes through finishBlock.
    AcDbBlockTableRecord* block = createAnonymousBlock(database, id);
    if (block == nullptr)
        return AcDbObjectId::kNull;
    key.Format(L"700-%i", productKey[15]);
    CMatTable* variants = nullptr;
    if (CMatManager::FindTable(variants, product, key) != 0)
        return finishBlock(block, id, 0);

    int total = 0;
    EDetailMode::Type level = detailMode;
    // A second pass happens only with the other detail level. It starts with a fresh creation
    // object, so nothing collected for the first level is carried over.
    for (int pass = 0; pass < 2; ++pass) {
        Vdi3805GraphicsCreationObj creation(level);
        int matches = 0;
        POSITION pos = CMatManager::GetHeadTab(variants);
        // Ends with the first matching row that gives geometry. Matching rows that build nothing
        // are passed over, and the next match gets its chance.
        while (pos != nullptr && !(matches > 0 && total > 0)) {
            // GetNextTab moves the position on, so the continue below goes to the next row.
            CMatTable* row = CMatManager::GetNextTab(pos, variants);
            if (row == nullptr || row->GetKey().Left(4) != L"720-" || !rowMatches(row, productKey))
                continue;
            ++matches;
            int number = 0;
            // Position 1 of the row holds the number of the 970 record.
            CMatManager::GetSubString(number, row, 0, 0, 1, L';');
            total += fill970(block, database, dataSet, number, creation);
        }
        // Another level is tried only when rows matched but built nothing. Without a match it
        // would be useless, as rowMatches does not depend on the level.
        if (total > 0 || !retry || matches == 0 || !hasRetryLevel(level))
            break;
        level = retryLevel(level);
    }
    return finishBlock(block, id, total);
}

// Finds the data set by the key "part1\part2" and builds in the working database, without a second
// detail level. When the data set is not found, blockId is left as it was; when the building
// fails, it is the null id.
bool CVdi3805Graphics::createBtrFromTgaNr(AcDbObjectId& blockId, const CString& keyPart1, const CString& keyPart2,
                                          const wchar_t* tgaNumber, EDetailMode::Type detailMode)
{
    CString key;
    key.Format(L"%s\\%s", keyPart1.GetString(), keyPart2.GetString());
    CMatTable* dataSet = nullptr;
    if (CMatManager::FindTable(dataSet, nullptr, key) != 0)
        return false;
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* database = services != nullptr ? services->workingDatabase() : nullptr;
    blockId = createBtrFromTgaNr(database, dataSet, tgaNumber, detailMode, false);
    return !blockId.isNull();
}

AcDbObjectId CVdi3805Graphics::createBtrFrom920(AcDbDatabase* database, CMatTable* dataSet,
                                                EDetailMode::Type detailMode, bool retry, CMatTable* record920,
                                                CString tgaNumber)
{
    if (database == nullptr)
        return AcDbObjectId::kNull;
    // Opened only to learn whether the block table can be written before any other work is done.
    // It must be closed again here, because createAnonymousBlock opens it for write itself.
    AcDbBlockTable* table = nullptr;
    if (database->getSymbolTable(table, AcDb::kForWrite) != Acad::eOk || table == nullptr)
        return AcDbObjectId::kNull;
    table->close();
    int productKey[Cvdi3805Man::TgaElements] = {};
    Cvdi3805Man::ExpandTGA(tgaNumber.GetString(), productKey);
    // Here element 15 has to come from the number itself, because the test precedes the filling of
    // the gaps.
    if (productKey[15] <= 0)
        return AcDbObjectId::kNull;
    Cvdi3805Man::fillMissingTGAtags(dataSet, productKey);
    CString key;
    key.Format(L"100-%i.110-%i", productKey[0], productKey[1]);
    CMatTable* product = nullptr;
    if (dataSet == nullptr || CMatManager::FindTable(product, dataSet, key) != 0 ||
        !fillGeometrieVars(product, productKey))
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    AcDbBlockTableRecord* block = createAnonymousBlock(database, id);
    if (block == nullptr)
        return AcDbObjectId::kNull;
    int total = 0;
    EDetailMode::Type level = detailMode;
    for (int pass = 0; pass < 2; ++pass) {
        Vdi3805GraphicsCreationObj creation(level);
        CString text;
        CMatManager::GetSubString(text, record920, 0, 0, 1, L';');
        // The 920 record names its 970 record directly, so no variant rows are compared. Text that
        // does not start with a number gives 0 and with it the key 970-0.
        total += fill970(block, database, dataSet, static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)),
                         creation);
        if (total > 0 || !retry || !hasRetryLevel(level))
            break;
        level = retryLevel(level);
    }
    return finishBlock(block, id, total);
}

// Works from a given 970 table without a product number, so fillGeometrieVars is not run and there
// is one pass at the requested level.
AcDbObjectId CVdi3805Graphics::createBtrFrom970TableWrapper(AcDbDatabase* database, Vdi3805TablePtr table970,
                                                            EDetailMode::Type detailMode, bool drawConnectorDebug,
                                                            CMap<int, int, bool, bool>* highlightElements)
{
    AcDbObjectId id;
    AcDbBlockTableRecord* block = createAnonymousBlock(database, id);
    if (block == nullptr)
        return AcDbObjectId::kNull;
    Vdi3805GraphicsCreationObj creation(detailMode);
    const int built =
        fillBtrFrom970(block, database, table970, creation, CString(), drawConnectorDebug, highlightElements);
    return finishBlock(block, id, built);
}

// Makes the three vectors a right-handed orthogonal system. x keeps its direction, z is recomputed
// from x and y whatever was passed in, and y is rebuilt if it is not perpendicular to x. With x =
// (1, 0, 0) and y = (0.1, 0.995, 0), z becomes (0, 0, 1) and y becomes (0, 1, 0).
void CVdi3805Graphics::correctCoordSystem(AcGeVector3d& x, AcGeVector3d& y, AcGeVector3d& z, CString name, int id)
{
    x.normalize(AcGeContext::gTol);
    y.normalize(AcGeContext::gTol);
    // normalize leaves a vector shorter than the tolerance as it is, which shows here as a length
    // other than 1. This is logged and the work goes on.
    if (std::abs(x.length() - 1.0) > 0.0001 || std::abs(y.length() - 1.0) > 0.0001)
        writeVdiLog(L"WARNING %s (id = %5i): vector normalization failed for trans matrix: (%f, %f, %f) / (%f, %f, %f)\r\n",
                    name.GetString(), id, x.x, x.y, x.z, y.x, y.y, y.z);
    z = x.crossProduct(y);
    z.normalize(AcGeContext::gTol);
    // Radians to degrees; the remainder by 180 makes opposite directions count as 0, like equal
    // ones.
    const double angle = std::fmod(x.angleTo(y) * 360.0 * 0.5 / M_PI, 180.0);
    // The comparison is exact, so slight deviations are corrected too, but only those beyond one
    // degree are logged: 89.5 is corrected silently, 85 with a warning.
    if (angle != 90.0) {
        if (angle < 89.0 || angle > 91.0)
            writeVdiLog(L"WARNING %s (id = %5i): Correcting incorrect coordinate system vectors (which are not "
                        L"orthogonal): (%f, %f, %f) / (%f, %f, %f)\r\n",
                        name.GetString(), id, x.x, x.y, x.z, y.x, y.y, y.z);
        y = z.crossProduct(x);
        y.normalize(AcGeContext::gTol);
    }
}

bool CVdi3805Graphics::fillGeometrieVars(CMatTable* productTable, int* productKey)
{
    (void)CFortranString::getErrorCount();
    // Clears the macros of the previous product, so that none of its values reach this one.
    CFortranString::clear();
    CFortranString::setMacro(L"_L", L"200");
    CvdiFunction* function = Cvdi3805Man::findFunction(productTable, L"GEOMETRIE");
    // A product without this function, or one whose function does not run, is no obstacle: the
    // caller goes on with _L alone.
    if (function == nullptr || !CvdiFortran::runFunction(function, productKey))
        return true;
    for (int i = 0; i < function->GetOutputCount(); ++i) {
        const CvdiFunction::Output& output = function->GetOutput(i);
        std::vector<CString> texts;
        // The type tells which list holds the values: 1 integers, 2 reals, 6 texts. For other
        // types the number of definitions counts, and each gives an empty text.
        const std::size_t count = output.type == 1   ? output.intValues.size()
                                  : output.type == 2 ? output.realValues.size()
                                  : output.type == 6 ? output.textValues.size()
                                                     : output.definitions.size();
        for (std::size_t k = 0; k < count; ++k) {
            CString text;
            if (output.type == 1)
                text.Format(L"%i", output.intValues[k]);
            else if (output.type == 2)
                text.Format(L"%.10f", static_cast<double>(output.realValues[k]));
            else if (output.type == 6)
                text = output.textValues[k];
            texts.push_back(text);
        }
        if (!output.isArray) {
            // A single output without a value still defines its macro, as empty text.
            CFortranString::setMacro(output.name, texts.empty() ? CString() : texts.front());
        } else {
            // Empty entries come first, so value k lands at index leadingCount + k: with a
            // leadingCount of 1 the values 5 and 7 give the list "", "5", "7". A negative count is
            // taken as 0.
            std::vector<CString> list(static_cast<std::size_t>(std::max(0, output.leadingCount)));
            list.insert(list.end(), texts.begin(), texts.end());
            CFortranString::setArrayMacro(output.name, std::move(list));
        }
    }
    return true;
}

