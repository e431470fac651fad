// Filling a parts-data dictionary from the parts-data files: its texts, pressures, render
// material and records.
#include "corvex/project/qenPartsDataDict.h"

#include "corvex/project/qenPartsDataDictRecord.h"
#include "halvik/qenDwgLoad.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbMaterial.h>
#include <halcore/CNode.h>
#include <halcore/qenStrUtil.h>
#include <mfc/CStringList.h>
#include <win/CRuntime.h>
#include <win/FileApi.h>

#include <cfloat>
#include <array>
#include <cwctype>
#include <functional>
#include <memory>

namespace {

// The path without its last two components ("C:\H\MMD\a.x" gives "C:\H").
CString dataFolder(const CString& filePath)
{
    CString folder = filePath;
    // Without a second backslash the result is empty: "C:\a.x" gives "C:" after the first cut, and
    // the next finds no backslash and yields an empty text.
    for (int cut = 0; cut < 2; ++cut) {
        const int at = folder.ReverseFind(L'\\');
        folder = at < 0 ? CString() : folder.Left(at);
    }
    return folder;
}

// The text as an integer; 0 for a text that is no number.
int toInt(const CString& text)
{
    const wchar_t* p = text.GetString();
    while (std::iswspace(*p))
        ++p;
    return _wtoi(p);
}

}  // namespace

// setFromNodes calls this for the data node and then for the referring node, so a later value
// replaces an earlier one in the same field. The material name goes back through the parameter
// because it has to be resolved to an object id afterwards.
void qenPartsDataDict::readLeaves(CNode* node, bool referring, CString& materialName)
{
    POSITION pos = node->GetFirstLeafPos();
    while (pos != nullptr) {
        const CLeaf* leaf = node->GetNextLeaf(pos);
        const CString& key = leaf->GetName();
        const CString value = leaf->GetOnlyValue(L':');
        // An empty value in the referring node means "not overridden" and keeps what the data node
        // gave. In the data node an empty value is stored like any other.
        if (referring && value.IsEmpty())
            continue;
        // Leaf names whose value is copied unchanged, each paired with its member. The names
        // tested further down need a conversion or depend on which node is being read.
        static const std::pair<const wchar_t*, CString qenPartsDataDict::*> texts[] = {
            {L"Name", &qenPartsDataDict::m_name},
            {L"Group1", &qenPartsDataDict::m_group1},
            {L"Group2", &qenPartsDataDict::m_group2},
            {L"SelectionBmp", &qenPartsDataDict::m_selectionBmp},
            {L"DimensionBmp", &qenPartsDataDict::m_dimensionBmp},
            {L"Descr", &qenPartsDataDict::m_descr},
            {L"Werkstoff", &qenPartsDataDict::m_werkstoff},
            {L"LtextFormat", &qenPartsDataDict::m_ltextFormat},
            {L"PlFormat", &qenPartsDataDict::m_plFormat},
            {L"DimtextFormat", &qenPartsDataDict::m_dimtextFormat},
            {L"HstName", &qenPartsDataDict::m_hstName},
            {L"HstKzl", &qenPartsDataDict::m_hstKzl},
            {L"MmdFile", &qenPartsDataDict::m_mmdFile},
        };
        bool done = false;
        for (const auto& [name, field] : texts)
            if (key == name) {
                this->*field = value;
                done = true;
                break;
            }
        if (done)
            continue;
        // The referring node identifies itself by REF_ID; a plain ID leaf there matches no branch
        // and is ignored, as is a REF_ID leaf in the data node.
        if (key == (referring ? L"REF_ID" : L"ID"))
            m_strId = value;
        else if (key == L"MinPn")
            m_minPn = _wtof(value.GetString());
        else if (key == L"MaxPn")
            m_maxPn = _wtof(value.GetString());
        else if (key == L"AcadMaterial")
            materialName = value;
        else if (key == L"KtextFormat" && referring)
            m_stlFormat = value;
        else if ((key == L"StlFormat" || key == L"KtextFormat") && !referring) {
            // In the data node either leaf may supply the text, and the first non-empty one is
            // kept. The referring node's KtextFormat, handled above, overwrites it without this
            // test.
            if (m_stlFormat.IsEmpty())
                m_stlFormat = value;
        } else if (key == L"DataCategory" && !referring)
            m_dataCategory = toInt(value);
    }
}

void qenPartsDataDict::loadMaterial(const CString& materialName, const CString& filePath)
{
    AcDbDatabase* db = database();
    if (db == nullptr)
        return;
    AcDbDictionary* materials = nullptr;
    bool found = false;
    // The material is looked for in the dictionary's own drawing first, so a material already
    // there is used without reading another file. The opened material dictionary must be closed
    // whether or not the name was found.
    if (db->getMaterialDictionary(materials, AcDb::kForRead) == Acad::eOk) {
        AcDbObjectId id;
        found = materials->getAt(materialName, id) == Acad::eOk;
        if (found)
            m_materialId = id;
        materials->close();
    }
    if (!found) {
        const CString support = dataFolder(filePath) + L"\\Support\\";
        // For "C:\H\MMD\a.x" this is "C:\H\Support\Materials_2k7.dwg". The 2k4 drawing is not
        // tested for existence; if it is missing too, readDwgFile fails and the material id stays
        // as it was.
        CString drawing = support + L"Materials_2k7.dwg";
        if (!PathFileExistsW(drawing.GetString()))
            drawing = support + L"Materials_2k4.dwg";
        // Built without default contents, as readDwgFile requires, and without a document. It must
        // outlive the LoadMaterialFromDb call, which takes the material from it.
        auto source = std::make_unique<AcDbDatabase>(false, true);
        if (source->readDwgFile(drawing.GetString(), AcDbDatabase::kForReadAndReadShare) == Acad::eOk) {
            const AcDbObjectId id = LoadMaterialFromDb(db, source.get(), materialName);
            if (!id.isNull())
                m_materialId = id;
        }
    }
    // A colour that is already set takes precedence; otherwise it is derived from the ambient
    // colour of the material.
    if (!m_materialColor.isNone())
        return;
    AcDbMaterial* material = nullptr;
    if (m_materialId.isNull() || acdbOpenObject(material, m_materialId, AcDb::kForRead) != Acad::eOk)
        return;
    AcGiMaterialColor ambient;
    material->ambient(ambient);
    // The ambient colour has been copied to a local by now, so the material need not stay open
    // while the colour is set.
    material->close();
    const AcCmEntityColor& rgb = ambient.color();
    m_materialColor.setRGB(rgb.red(), rgb.green(), rgb.blue());
}

// The level count gives the nesting depth. With 3 levels, walk takes child A of the data node and
// child B of A, noting the first leaf of each as levels 1 and 2; each leaf in the first child node
// of B then becomes one record at level 3.
void qenPartsDataDict::createRecords(CNode* dataNode, const CString& dataTypeName, const CString& blockFolder)
{
    CStringList scratch;
    // The leaves naming levels 1 to 3 of the record leaves of one innermost node.
    std::array<CLeaf*, 3> levelLeaves{};
    auto addRecords = [&](CNode* recordNode) {
        POSITION pos = recordNode->GetFirstLeafPos();
        while (pos != nullptr) {
            CLeaf* recordLeaf = recordNode->GetNextLeaf(pos);
            // The pointer owns the record until appendRec has accepted it, so a record rejected on
            // the way is deleted when this pass ends.
            std::unique_ptr<qenPartsDataDictRecord> record(createRecord());
            if (!record)
                continue;
            bool ok = true;
            for (int level = 1; level <= m_levelCount && ok; ++level) {
                // The last level comes from the record's own leaf, the levels above it from the
                // leaves noted by walk. The first setter that answers false ends the loop and
                // drops the record.
                CLeaf* leaf = level == m_levelCount ? recordLeaf : levelLeaves[static_cast<std::size_t>(level - 1)];
                switch (level) {
                case 1: ok = record->setLevel1FromLeaf(leaf, dataTypeName, blockFolder, this, scratch); break;
                case 2: ok = record->setLevel2FromLeaf(leaf, dataTypeName, blockFolder, this, scratch); break;
                case 3: ok = record->setLevel3FromLeaf(leaf, dataTypeName, blockFolder, this, scratch); break;
                default: ok = record->setLevel4FromLeaf(leaf, dataTypeName, blockFolder, this, scratch); break;
                }
            }
            if (!ok)
                continue;
            // With a valid id the record belongs to the database: it must then be closed, not
            // deleted, which is why the pointer gives it up first.
            if (!appendRec(record.get()).isNull())
                record.release()->close();
        }
    };
    // Walks nesting depth `depth` (1 = children of the data node) down to the record node.
    std::function<void(CNode*, int)> walk = [&](CNode* node, int depth) {
        POSITION pos = node->GetFirstChildPos();
        while (pos != nullptr) {
            CNode* child = node->GetNextChild(pos);
            POSITION leafPos = child->GetFirstLeafPos();
            CLeaf* first = child->GetNextLeaf(leafPos);
            POSITION childPos = nullptr;
            CNode* firstChild = child->GetFirstChild(childPos);
            // A branch needs both a leaf to name its level and a child node to continue in;
            // without either it yields no records.
            if (first == nullptr || firstChild == nullptr)
                continue;
            // Overwritten for each sibling, which works because the records below are built before
            // the loop moves on. With at most 4 levels, depth reaches 3 at most, so the index
            // stays within the three entries.
            levelLeaves[static_cast<std::size_t>(depth - 1)] = first;
            if (depth + 1 == m_levelCount)
                addRecords(firstChild);
            else
                walk(child, depth + 1);
        }
    };
    // A single level has no naming leaves above the records, and walk could not end on it, since
    // depth + 1 starts at 2. A count outside 1 to 4 creates no records.
    if (m_levelCount == 1) {
        POSITION pos = nullptr;
        if (CNode* first = dataNode->GetFirstChild(pos))
            addRecords(first);
    } else if (m_levelCount >= 2 && m_levelCount <= 4) {
        walk(dataNode, 1);
    }
}

int qenPartsDataDict::setFromNodes(CNode* /*setRoot*/, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                                   const CString& filePath)
{
    assertWriteEnabled();
    m_subType = dataTypeName;
    CString materialName;
    // The order matters: the referring node is read second so that its non-empty values override
    // those of the data node.
    if (dataNode != nullptr)
        readLeaves(dataNode, false, materialName);
    if (refNode != nullptr)
        readLeaves(refNode, true, materialName);
    // A maximum pressure still 0 after both nodes, for instance from a text that is no number,
    // counts as no upper limit.
    if (m_maxPn == 0.0)
        m_maxPn = DBL_MAX;
    if (!materialName.IsEmpty())
        loadMaterial(materialName, filePath);
    // Without a file path the folder stays empty; appending regardless would give "\3D\", a folder
    // at the root of the current drive.
    const CString blockFolder = filePath.IsEmpty() ? CString() : dataFolder(filePath) + L"\\3D\\";
    if (dataNode != nullptr)
        createRecords(dataNode, dataTypeName, blockFolder);
    return 1;
}
