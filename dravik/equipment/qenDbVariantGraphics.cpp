// Inline equipment: reading graphics lines into draw elements, connection ends and header data;
// the air direction with its flow symbol; the insulation graphics made from the insulation
// record.
#include "dravik/equipment/qenDbVariant.h"

#include "dravik/drawelements/CAnschlussElement.h"
#include "dravik/drawelements/CBlockRefDrawElement.h"
#include "dravik/drawelements/CInsertAlignmentElement.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <halcore/qenStrUtil.h>
#include <halcore/qenSubStrUtil.h>
#include <mfc/Format.h>

#include <cmath>

namespace {

// Turns semicolon separated text lines into draw elements, connection ends and header data, and
// keeps the block ids and redraw flags in step with them. Lines from a record can wait in storage
// until an accessor needs them; parseStoredLines then feeds them to the same parser that new input
// uses. Changing the air direction swaps the block of the flow symbol. The insulation takes the
// same road as outside input: its lines are written from the measured body and handed to
// inputGraphics. During parsing the elements share a static unit, which has to match the entity.
AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// The block table of a database, opened for read on the first lookup and closed with the
// object; a name it does not hold, or a table that does not open, gives the null id.
class BlockLookup {
public:
    explicit BlockLookup(AcDbDatabase* db) : m_db(db) {}
    ~BlockLookup()
    {
        if (m_table != nullptr)
            m_table->close();
    }
    // The object closes the table it opened; a copy would close the same table a second time.
    BlockLookup(const BlockLookup&) = delete;
    BlockLookup& operator=(const BlockLookup&) = delete;

    AcDbObjectId idOf(const CString& name)
    {
        AcDbObjectId id;
        // A failed attempt is remembered too, so a long list of names tries to open the table just
        // once.
        if (!m_tried) {
            m_tried = true;
            if (m_db == nullptr || m_db->getBlockTable(m_table, AcDb::kForRead) != Acad::eOk)
                m_table = nullptr;
        }
        if (m_table == nullptr || m_table->getIdAt(name.GetString(), id) != Acad::eOk)
            id.setNull();
        return id;
    }

private:
    AcDbDatabase* m_db;
    AcDbBlockTable* m_table = nullptr;
    bool m_tried = false;
};

CString lowerCase(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    return lower;
}

}  // namespace

// ---- graphics input -----------------------------------------------------------------------------

int qenDbVariant::inputGraphics(const std::vector<CString>& lines, int dispRepType)
{
    // Input through this overload does not count as coming from a record, so the block ids of the
    // type are collected again from the names.
    return inputGraphics(lines, dispRepType, false);
}

int qenDbVariant::inputGraphics(const std::vector<CString>& lines, int dispRepType, bool fromRecord)
{
    markChanged();
    parseGraphics(lines, dispRepType, fromRecord);
    return 1;
}

void qenDbVariant::parseStoredLines() const
{
    if (!m_linesStored)
        return;
    // Building the elements is no change of the entity: it may be open for read.
    auto& self = const_cast<qenDbVariant&>(*this);
    // The flag drops before the parsing starts, so a call that comes back here in the meantime
    // returns at once.
    self.m_linesStored = false;
    // parseGraphics sets the static unit to that of this entity. A mere read access can trigger
    // the parsing while another entity is being worked on, so the former unit is put back at the
    // end.
    const double zeinh = s_drawElementZeinh;
    for (int i = 0; i < kDispRepTypes; ++i) {
        if (m_storedLines[i].empty())
            continue;
        // The lines are taken out before the store is emptied, and the store is emptied before
        // they are parsed. The index i belongs to type i + 1.
        const std::vector<CString> lines = m_storedLines[i].lines();
        self.m_storedLines[i].clear();
        self.parseGraphics(lines, i + 1, true);
    }
    setStaticZeinh(zeinh);
}

void qenDbVariant::parseGraphics(const std::vector<CString>& lines, int dispRepType, bool fromRecord)
{
    // An entity that is not yet in a database looks up materials and blocks in the working
    // database.
    AcDbDatabase* db = database() != nullptr ? database() : workingDb();
    AcDbDictionary* materials = nullptr;
    if (db == nullptr || db->getMaterialDictionary(materials, AcDb::kForRead) != Acad::eOk)
        materials = nullptr;
    setStaticZeinh(objZeinh());

    const bool typed = isTypeIndex(dispRepType);
    bool collect = false;
    if (dispRepType == eDispRepNone) {
        // Input without a representation type describes the ends and replaces all existing ones.
        // Typed input leaves the existing ends alone and replaces the elements of its own type.
        clearAnschluesse();
    } else if (typed) {
        const int index = dispRepType - 1;
        m_buffers[index].needsRebuild = true;
        clearElements(index);
        // A record brings its own ids; every other input looks its blocks up anew.
        if (!fromRecord)
            m_blockIds[index].setLogicalLength(0);
        // Ids that came with a record are kept; a record without any gets them by name like other
        // input.
        collect = m_blockIds[index].isEmpty();
    }

    BlockLookup blocks(db);
    for (const CString& line : lines) {
        const enGraphicsLineKind kind = graphicsLineKind(line);
        if (kind == eGraphicsHeaderLine) {
            readHeaderLine(line);
            continue;
        }
        if (kind != eGraphicsElementLine)
            continue;
        CBasicDrawElement* element = createDrawElement(qenSubStrUtil::ToInt(qenStrUtil::GetSubStr(line, 1, L';')));
        if (element == nullptr)
            continue;
        element->setDataFromLine(line, materials);
        // One id is added for each element with a block name, in line order and with repetitions.
        // A name that is not found adds a null id.
        if (collect && !element->blockName.IsEmpty())
            m_blockIds[dispRepType - 1].append(blocks.idOf(element->blockName));
        // Elements with code 2 or 3 only carry data for a connection end. They are deleted once
        // applied, and also when all slots for ends are taken.
        if (element->code == 2) {
            if (qenDbDuctAnschluss* end = addAnschluss())
                static_cast<const CAnschlussElement*>(element)->applyToAnschluss(*end);
            delete element;
        } else if (element->code == 3) {
            if (qenDbDuctAnschluss* end = addAnschluss())
                static_cast<const CInsertAlignmentElement*>(element)->applyToAnschluss(*end);
            delete element;
        } else if (typed) {
            // From here on the list of this type holds the element, which is why this branch does
            // not delete it.
            m_elements[dispRepType - 1].append(element);
        } else {
            // No list to keep it in.
            delete element;
        }
    }
    if (materials != nullptr)
        materials->close();
}

void qenDbVariant::readHeaderLine(const CString& line)
{
    // The splitter keeps its place between calls and each Get takes the next field. The order of
    // the calls is therefore the format of the line, and dropping one would shift all values after
    // it.
    qenSubStrUtil::GetInit(line, L';');
    CString field;
    qenSubStrUtil::Get(field);  // 99
    qenSubStrUtil::Get(m_name);
    qenSubStrUtil::Get(field);
    setMMDKuerzel(field);
    qenSubStrUtil::Get(field);
    setHerstellerName(field);
    qenSubStrUtil::Get(field);
    setCatalogKuerzel(field);
    qenSubStrUtil::Get(field);
    setArtikelNummer(field);
    qenSubStrUtil::Get(field);
    m_gewicht = qenSubStrUtil::ToDouble(field);
    CString kurztext;
    // The remaining fields are the lines of the short text, up to the first empty one: "A;B;;C"
    // gives A and B on two lines, and C is not read.
    for (bool first = true; qenSubStrUtil::Get(field) && !field.IsEmpty(); first = false) {
        if (!first)
            kurztext += L"\n";
        kurztext += field;
    }
    setKurztext(kurztext);
}

bool qenDbVariant::getGraphics(int dispRepType, CBasicDrawElementList*& elements, CBasicDrawBuffer*& buffer)
{
    elements = nullptr;
    buffer = nullptr;
    parseStoredLines();
    // Both pointers stay null when the type is invalid or has no elements. Otherwise they point
    // into this entity, which keeps ownership.
    if (!isTypeIndex(dispRepType) || m_elements[dispRepType - 1].isEmpty())
        return false;
    elements = &m_elements[dispRepType - 1];
    buffer = &m_buffers[dispRepType - 1];
    return true;
}

const AcDbObjectIdArray* qenDbVariant::getBlockIds(int dispRepType) const
{
    parseStoredLines();
    return isTypeIndex(dispRepType) ? &m_blockIds[dispRepType - 1] : nullptr;
}

bool qenDbVariant::modifyAngle(int dispRepType, const CString& elementName, const CString& planeKey, double angle)
{
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    if (!getGraphics(dispRepType, elements, buffer))
        return false;
    markChanged();
    // Several elements may bear the name and all of them are turned. The result is true even if
    // none does, as long as the type has graphics.
    for (int k = 0; k < elements->length(); ++k)
        if ((*elements)[k]->name == elementName)
            (*elements)[k]->setRotation(planeKey, angle);
    buffer->needsRebuild = true;
    return true;
}

// ---- connection ends made by the graphics -------------------------------------------------------

qenDbDuctAnschluss* qenDbVariant::addAnschluss()
{
    markChanged();
    if (m_anschlussCount >= kMaxAnschluesse)
        return nullptr;
    // The new end takes the first free slot and is owned by the entity; eraseAnschluss deletes it.
    auto* end = new qenDbDuctAnschluss();
    end->setParent(this);
    m_anschluesse[m_anschlussCount++] = end;
    return end;
}

// ---- air direction ------------------------------------------------------------------------------

void qenDbVariant::setAirDirection(int direction)
{
    markChanged();
    parseStoredLines();
    m_airDirection = static_cast<std::uint8_t>(direction & 0xFF);
    if (!m_elements[eDispRepBody - 1].isEmpty())
        m_buffers[eDispRepBody - 1].needsRebuild = true;
    CBasicDrawElementList& flow = m_elements[eDispRepDirection - 1];
    if (flow.isEmpty())
        return;
    m_buffers[eDispRepDirection - 1].needsRebuild = true;
    CBasicDrawElement& symbol = *flow[0];
    // Read before the symbol gets its new block, because the id list below is searched for the old
    // one.
    const AcDbObjectId oldId = symbol.getBlockId();
    CString newName = lowerCase(symbol.blockName);
    // Only the words change; "Labor_Abluft" keeps its "ab".
    if (direction != 0 && newName.Find(L"abluft") >= 0)
        newName.Replace(L"abluft", L"zuluft");
    else if (direction == 0 && newName.Find(L"zuluft") >= 0)
        newName.Replace(L"zuluft", L"abluft");
    if (newName.IsEmpty())
        return;
    // The lookup also runs when the name already fits the direction, which renews the id of the
    // symbol.
    BlockLookup blocks(workingDb());
    const AcDbObjectId newId = blocks.idOf(newName);
    CBlockRefDrawElement::replaceBlockNameOf(symbol, newName);
    symbol.setBlockId(newId);
    AcDbObjectIdArray& ids = m_blockIds[eDispRepDirection - 1];
    for (int k = 0; k < ids.length(); ++k) {
        if (ids[k] == oldId) {
            // Only the first match is changed, since each element with a block has its own entry
            // in the list.
            ids[k] = newId;
            break;
        }
    }
}

int qenDbVariant::symbolDirection() const
{
    assertReadEnabled();
    parseStoredLines();
    const CBasicDrawElementList& flow = m_elements[eDispRepDirection - 1];
    // The answer comes from the block name of the symbol and not from m_airDirection: 0 for
    // "abluft", 1 for "zuluft", and -1 when there is no symbol or the name has neither word.
    if (flow.isEmpty())
        return -1;
    const CString name = lowerCase(flow[0]->blockName);
    if (name.Find(L"abluft") >= 0)
        return 0;
    if (name.Find(L"zuluft") >= 0)
        return 1;
    return -1;
}

// ---- insulation graphics ------------------------------------------------------------------------

int qenDbVariant::generateIsoEntry()
{
    const qenDbDuctAnschluss* a = getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = getKanalAnschluss(1);
    // Insulation is only made for a straight body with exactly two ends besides those used as
    // "SWP". In other cases the existing insulation graphics stay untouched.
    if (getAnschlussCount(false) != 2 || a == nullptr || b == nullptr || !a->isFluchtendTo(*b, true))
        return 0;
    CString material;
    AcCmColor color;
    {
        // The inner block closes the record and the material before the lines are parsed. If the
        // record does not open, the material name stays empty and the colour keeps its default.
        AcDbObjectPointer<qenIsoDictRec> record(getIsoRecordId(), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            AcDbObjectPointer<AcDbMaterial> render(record->materialId(), AcDb::kForRead);
            if (render.openStatus() == Acad::eOk && render->name() != nullptr)
                material = render->name();
            color = record->color();
        }
    }
    const CString colour = color.colorMethod() == AcCmEntityColor::kByACI
                               ? CString(qenmfc::format(L"%d", static_cast<int>(color.colorIndex())))
                               : CString(qenmfc::format(L"%d,%d,%d", static_cast<int>(color.red()),
                                                        static_cast<int>(color.green()),
                                                        static_cast<int>(color.blue())));
    // The distance between the ends is in drawing units, the lines are in the entity's unit: 1.2
    // with a unit of 0.001 becomes 1200.
    const double L = length() / objZeinh();
    const double t = m_isoDicke;
    std::vector<CString> lines;
    const auto add = [&lines](const wchar_t* format, auto... values) {
        lines.emplace_back(CString(qenmfc::format(format, values...)));
    };
    if (a->getVerbindungsTyp() == KanalflanschRechteckig) {
        const double B = getAussenBreite(), H = getAussenHoehe(), w = a->getBreite(), h = a->getHoehe();
        // The position is half the outer size off the axis, which centres the box. With B = 400, H
        // = 300 and t = 30 the offsets are 230 and -180, and the section is 360 high and 460 wide.
        add(L"102;;%.0f;%.0f;%.0f;%.0f;%.0f;%.0f;%s;;%s;;;;EXT;%.0f;%.0f;%.0f", 0.0, (B + 2 * t) / 2.0,
            -(H + 2 * t) / 2.0, 0.0, 0.0, 0.0, colour.GetString(), material.GetString(), H + 2 * t, B + 2 * t, L);
        // Each end plate closes the box around the end's section, both centred on the axis: a
        // frame where the margins beside and above the section are equal, else a plate of the
        // box's section with the end's section as its hole.
        for (const double x : {2.0, L - 2.0}) {
            // With B = 400, w = 340, H = 300 and h = 240 both margins are 60, and the frame is 60
            // / 2 + 30 = 60 wide. With H = 340 they are 60 and 100, which one frame width cannot
            // cover.
            if (std::fabs((B - w) - (H - h)) < 1e-9) {
                add(L"105;;%.0f;%.0f;%.0f;%.0f;%.0f;%.0f;%s;;%s;;;;EXT;%.0f;%.0f;%.0f", x, w / 2.0, -h / 2.0, 0.0,
                    0.0, 0.0, colour.GetString(), material.GetString(), h, w, (B - w) / 2.0 + t);
                continue;
            }
            add(L"101;;%.0f;0;0;%.0f;%.0f;%.0f;%s;;%s;;;;EXT;%.0f;%.0f;4", x, 0.0, 0.0, 0.0, colour.GetString(),
                material.GetString(), H + 2 * t, B + 2 * t);
            add(L"100;;%.0f;%.0f;%.0f;%.0f;%.0f;%.0f;%s;;%s;;;;EXT;%.0f;%.0f", x, w / 2.0, -h / 2.0, 0.0, 0.0, 0.0,
                colour.GetString(), material.GetString(), h, w);
        }
    } else if (a->getVerbindungsTyp() == KanalflanschRund) {
        const double D = getAussenDurchmesser(), n = a->getDn();
        // With D = 400, a nominal size of 340 and t = 30, the tube has a diameter of 460, and the
        // rings at its ends are 30 + 30 = 60 wide.
        add(L"202;;0.0;0.0;0.0;0.0;0.0;0.0;%s;;%s;;;;EXT;%.0f;%.0f", colour.GetString(), material.GetString(),
            D + 2 * t, L);
        for (const double x : {2.0, L - 2.0})
            add(L"205;;%.0f;0.0;0.0;0.0;0.0;0.0;%s;;%s;;;;EXT;%.0f;%.0f", x, colour.GetString(), material.GetString(),
                n, (D - n) / 2.0 + t);
    }
    // Other connection types write no lines, and the insulation graphics present so far remain.
    if (lines.empty())
        return 0;
    inputGraphics(lines, eDispRepIso);
    return 1;
}
