/*
 * Turns an attribute list into a table entity in the drawing and can rebuild that table later. The
 * one builder is create; replace reads title, position and space from an existing table, calls
 * create with that table as the template and then swaps the two; refresh restores a list from the
 * settings text stored on the table and hands it to replace. A template's format is copied into
 * plain structs first, so the template is closed again before the new table is built. Lengths stay
 * unscaled until the whole table is scaled once near the end.
 */
#include "corvex/attributes/qenCadAttTable.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/attributes/qenCadAttList.h"
#include "corvex/attributes/qenCadLOINMan.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/project/qenFrameworkManager.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbTable.h>
#include <acad/AcDbTableStyle.h>
#include <acad/AcDbText.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>
#include <win/CodePage.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The position in this array is the index into the grid arrays of CellFormat; formatOf and
// applyFormat both walk it, and both count to four.
constexpr AcDb::CellEdgeMask kEdges[] = {AcDb::kTopMask, AcDb::kBottomMask, AcDb::kLeftMask, AcDb::kRightMask};

// What a cell of the template hands to the cells of the new table.
struct CellFormat {
    AcDb::CellAlignment alignment = AcDb::kTopCenter;
    AcCmColor color;
    AcCmColor gridColor[4];
    AcDbObjectId gridLinetype[4];
    AcDb::LineWeight gridLineWeight[4] = {};
};

// The template's format, read while it is open and used after it is closed. Lengths are those
// of the template as it lies in the drawing (its content scale applied).
struct Template {
    AcDbObjectId style;
    double scale = 1.0;
    bool hasMargins = false;
    double leftMargin = 0.0;
    double topMargin = 0.0;
    // One entry per template column. The new table can have more columns than the template, so
    // create checks the index against the size before it reads from these vectors.
    std::vector<double> widths;
    std::vector<CellFormat> header;
    std::vector<CellFormat> data;
};

CellFormat formatOf(const AcDbTable& table, int row, int column)
{
    CellFormat format;
    format.alignment = table.alignment(row, column);
    format.color = table.contentColor(row, column);
    for (int e = 0; e < 4; ++e) {
        format.gridColor[e] = table.gridColor(row, column, kEdges[e]);
        format.gridLinetype[e] = table.gridLinetype(row, column, kEdges[e]);
        format.gridLineWeight[e] = table.gridLineWeight(row, column, kEdges[e]);
    }
    return format;
}

void applyFormat(AcDbTable& table, int row, int column, const CellFormat& format)
{
    table.setAlignment(row, column, format.alignment);
    table.setContentColor(row, column, format.color);
    for (int e = 0; e < 4; ++e) {
        table.setGridColor(row, column, kEdges[e], format.gridColor[e]);
        table.setGridLinetype(row, column, kEdges[e], format.gridLinetype[e]);
        table.setGridLineWeight(row, column, kEdges[e], format.gridLineWeight[e]);
    }
}

// False when the id does not open as a table.
bool readTemplate(const AcDbObjectId& id, Template& out)
{
    if (id.isNull())
        return false;
    AcDbObjectPointer<AcDbTable> table(id, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk)
        return false;
    out.style = table->tableStyle();
    out.scale = table->scale(0, 0);
    const int rows = static_cast<int>(table->numRows());
    const int columns = static_cast<int>(table->numColumns());
    // Row 2 is the first data row, so a template with only title and header gives neither margins
    // nor data formats, and create uses its own defaults for these.
    if (rows > 2) {
        out.hasMargins = true;
        out.leftMargin = table->margin(2, 0, AcDb::kCellMarginLeft);
        out.topMargin = table->margin(2, 0, AcDb::kCellMarginTop);
    }
    for (int c = 0; c < columns; ++c) {
        out.widths.push_back(table->columnWidth(c));
        if (rows > 1)
            out.header.push_back(formatOf(*table, 1, c));
        if (rows > 2)
            out.data.push_back(formatOf(*table, 2, c));
    }
    return true;
}

AcDbObjectId standardStyle(AcDbDatabase* db)
{
    AcDbDictionary* styles = nullptr;
    if (db == nullptr || db->getTableStyleDictionary(styles, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    if (styles->getAt(qenCadAttTable::kStandardStyle, id) != Acad::eOk)
        id.setNull();
    styles->close();
    return id;
}

// The width of the text in that style and height, measured on a text entity that is appended to
// the space and erased at once.
double measuredWidth(const CString& text, const AcDbObjectId& textStyle, double height, bool inPaperSpace)
{
    auto* probe = new AcDbText(AcGePoint3d::kOrigin, text.GetString(), textStyle, height);
    const AcDbObjectId id = appendAcDbEntity(probe, inPaperSpace ? ACDB_PAPER_SPACE : ACDB_MODEL_SPACE);
    AcDbExtents extents;
    // The extents are read before the probe goes; without them the width is 0 and the column gets
    // only its margins.
    const bool measured = probe->getGeomExtents(extents) == Acad::eOk;
    // A null id means the database did not take the entity, so it still belongs to this function
    // and is deleted; once appended it belongs to the database and has to be erased and closed
    // instead.
    if (id.isNull()) {
        delete probe;
    } else {
        probe->erase();
        probe->close();
    }
    return measured ? extents.maxPoint().x - extents.minPoint().x : 0.0;
}

// Drawing unit times "MASSSTAB" (1 when it is not set); 1 for a factor that cannot scale.
double modelScale(AcDbDatabase* db)
{
    double scale = 1.0;
    GetQeNtarVarsPtr()->get(L"MASSSTAB", scale, eVarSaveDwgOrCfg);
    // A unit of 0.001 with a scale of 50 gives 0.05; a product of 0, a negative one, infinity or
    // NaN gives 1, so the table is not collapsed or mirrored.
    const double factor = CorvexDbData::instance(db)->zeinh() * scale;
    return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

bool isTextUnit(std::int32_t unit) { return unit == qenCadAttDef::kNoUnit || unit == qenCadAttDef::kUnitText; }

}  // namespace

AcDbObjectId qenCadAttTable::create(qenCadAttList& list, const AcGePoint3d& insertionPoint, bool inPaperSpace,
                                    const CString& title, const AcDbObjectId& templateTableId)
{
    AcAxDocLock lock;
    if (lock.lockStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();

    Template tpl;
    const bool withTemplate = readTemplate(templateTableId, tpl);
    const AcDbObjectId styleId = withTemplate ? tpl.style : standardStyle(db);
    const std::vector<CString>& params = list.getCheckedParamNames();
    if (styleId.isNull() || params.empty())
        return AcDbObjectId::kNull;
    AcDbObjectId headerTextStyle;
    double headerTextHeight = 1.0;
    double styleHorzMargin = 0.0;
    double styleVertMargin = 0.0;
    {
        AcDbObjectPointer<AcDbTableStyle> style(styleId, AcDb::kForRead);
        if (style.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        headerTextStyle = style->textStyle(AcDb::kHeaderRow);
        headerTextHeight = style->textHeight(AcDb::kHeaderRow);
        styleHorzMargin = style->horzCellMargin();
        styleVertMargin = style->vertCellMargin();
    }

    const int rowCount = static_cast<int>(list.getRowDataVec().size());
    const int columns = static_cast<int>(params.size());
    std::unique_ptr<AcDbTable> table(new AcDbTable());
    table->setDatabaseDefaults(db);
    table->setTableStyle(styleId);
    // Two rows come on top for title and header, so list row r lands in table row r + 2: 5 list
    // rows make a table of 7. The size has to stand before cells and columns are addressed.
    if (table->setSize(rowCount + 2, columns) != Acad::eOk)
        return AcDbObjectId::kNull;

    // The factor the finished table is scaled by; a template's lengths are given in the drawing,
    // so they are taken unscaled and come back to their size with the table.
    double factor = 1.0;
    if (withTemplate)
        factor = tpl.scale > 0.0 ? tpl.scale : 1.0;
    else if (!inPaperSpace)
        factor = modelScale(db);
    // The style's margins are the starting value and remain for a template without data rows, or
    // without a template when the list has no rows. A template with a data row overrides them with
    // its own; without a template the new table's first data cell is asked, which exists only if
    // the list has rows.
    double left = styleHorzMargin;
    double top = styleVertMargin;
    if (withTemplate && tpl.hasMargins) {
        left = tpl.leftMargin / factor;
        top = tpl.topMargin / factor;
    } else if (!withTemplate && rowCount > 0) {
        left = table->margin(2, 0, AcDb::kCellMarginLeft);
        top = table->margin(2, 0, AcDb::kCellMarginTop);
    }
    const auto margins = [&](int row, int column) {
        table->setMargin(row, column, AcDb::kCellMarginLeft, left);
        table->setMargin(row, column, AcDb::kCellMarginTop, top);
    };

    margins(0, 0);
    table->setTextString(0, 0, title.GetString());

    for (int c = 0; c < columns; ++c) {
        const CString header = qenCadLOINMan::instance().getParamDesc(params[static_cast<std::size_t>(c)], eDescLong);
        // A template column 60 wide in the drawing at scale 50 is set to 1.2 and grows back to 60
        // with the scaling below. Columns beyond the template's last are measured: a header 12
        // wide with a left margin of 0.5 gets 13.
        const double width = withTemplate && c < static_cast<int>(tpl.widths.size())
                                 ? tpl.widths[static_cast<std::size_t>(c)] / factor
                                 : measuredWidth(header, headerTextStyle, headerTextHeight, inPaperSpace) + 2.0 * left;
        table->setColumnWidth(c, width);
        table->setTextString(1, c, header.GetString());
        margins(1, c);
        if (withTemplate && c < static_cast<int>(tpl.header.size()))
            applyFormat(*table, 1, c, tpl.header[static_cast<std::size_t>(c)]);
        else
            table->setAlignment(1, c, AcDb::kTopCenter);
    }

    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columns; ++c) {
            qenCadAttDef* def = list.getAttDefAt(r, c);
            // A cell without a definition stays empty and keeps the table's own alignment and
            // margins.
            if (def == nullptr)
                continue;
            const AcArray<AcDbObjectId>& ids = list.getIdArrayAt(r, c);
            CString text = def->getStrValue(true, true, ids.isEmpty() ? AcDbObjectId::kNull : ids[0]);
            const CString unit = def->getUnitLabel();
            if (!unit.IsEmpty())
                text += L" " + unit;
            margins(r + 2, c);
            if (withTemplate && c < static_cast<int>(tpl.data.size()))
                applyFormat(*table, r + 2, c, tpl.data[static_cast<std::size_t>(c)]);
            else
                table->setAlignment(r + 2, c, isTextUnit(def->m_unit) ? AcDb::kTopCenter : AcDb::kTopRight);
            table->setTextString(r + 2, c, text.GetString());
        }
    }

    table->generateLayout();
    // Scaling about the origin has to come before the move: done afterwards it would also multiply
    // the insertion point, for instance x = 10 into 500 at factor 50.
    table->transformBy(AcGeMatrix3d::scaling(factor, AcGePoint3d::kOrigin));
    const AcDbObjectId layerId = qenFrameworkManager::getLayerIdFor(kLegendComponent, db);
    if (!layerId.isNull())
        table->setLayer(layerId);
    table->transformBy(AcGeMatrix3d::translation(insertionPoint - AcGePoint3d::kOrigin));
    // From here the entity is no longer owned by the unique_ptr. The settings can be stored only
    // after this step, since the variable is attached by the table's id.
    const AcDbObjectId id = InsertEntity(table.release(), inPaperSpace ? 1 : 0);
    if (id.isNull())
        return id;

    CNode root;
    list.writeSettingsToNode(&root);
    CString settings;
    root.WriteToString(settings, false, false, false, CP_UTF8, L':');
    if (GetQeNtarVarsPtr()->make_set(kSettingsVar, settings, eVarSaveObject, id) == 0) {
        // A table that cannot be refreshed is not left behind.
        EraseObject(id);
        return AcDbObjectId::kNull;
    }
    return id;
}

AcDbObjectId qenCadAttTable::replace(const AcDbObjectId& tableId, qenCadAttList& list)
{
    AcAxDocLock lock;
    if (lock.lockStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    CString title;
    AcGePoint3d position;
    bool inPaperSpace = false;
    {
        // This block closes the old table before create opens it again as the template and before
        // it is opened for writing below; an open reader would make the write open fail.
        AcDbObjectPointer<AcDbTable> old(tableId, AcDb::kForRead);
        if (old.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        title = old->textStringConst(0, 0);
        position = old->position();
        inPaperSpace = old->ownerId() == CorvexDbData::instance(old->database())->paperSpaceId();
    }
    // With the old table as template the scale comes from that table and not from the current
    // "MASSSTAB".
    const AcDbObjectId id = create(list, position, inPaperSpace, title, tableId);
    if (id.isNull())
        return id;
    // The old table goes only once the new one has its properties; when either cannot be
    // written the new one goes instead.
    AcDbObjectPointer<AcDbTable> old(tableId, AcDb::kForWrite);
    AcDbObjectPointer<AcDbTable> made(id, AcDb::kForWrite);
    // The order matters: both pointers are checked before use, and the erase of the old table
    // comes last, so a failed property copy leaves it in place.
    if (old.openStatus() != Acad::eOk || made.openStatus() != Acad::eOk ||
        made->setPropertiesFrom(old) != Acad::eOk || old->erase() != Acad::eOk) {
        if (made.openStatus() == Acad::eOk)
            made->erase();
        return AcDbObjectId::kNull;
    }
    return id;
}

AcDbObjectId qenCadAttTable::refresh(const AcDbObjectId& tableId, const AcArray<AcDbObjectId>& objectIds)
{
    CString settings;
    if (!GetQeNtarVarsPtr()->get(kSettingsVar, settings, eVarSaveObject, tableId))
        return AcDbObjectId::kNull;
    const std::unique_ptr<CNode> root(TreeItems::ReadFromString(settings));
    if (!root)
        return AcDbObjectId::kNull;
    qenCadAttList list(qenCadAttList::eListMode);
    if (!list.readSettingsFromNode(root.get()))
        return AcDbObjectId::kNull;
    // Only the settings come from the table; the objects are those of the caller and may differ
    // from the ones shown before.
    list.setFullIdArray(objectIds, -1);
    return replace(tableId, list);
}
