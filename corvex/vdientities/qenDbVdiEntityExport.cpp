// The 970 export of product entities: one geometry record per element, the contour segments of
// extrusions and revolutions as records of their own, one 970.04 record per colour.
#include "corvex/vdi/VdiLog.h"
#include "corvex/vdientities/VdiColourRecord.h"
#include "corvex/vdientities/qenDbVdiEntity.h"

#include <acad/AcDbMaterial.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeVector3d.h>
#include <mfc/AfxMessageBox.h>

#include <algorithm>
#include <vector>

namespace {

using EntityNumbers = qenDbVdiEntity::EntityNumbers;
using ColourNumbers = qenDbVdiEntity::ColourNumbers;

// The entities whose records are being written, outermost first: a repetition met again inside
// its own sources writes nothing for the repeat.
std::vector<const qenDbVdiEntity*>& entitiesInProgress()
{
    // One list shared by every nested writeEntity call, so each push there must be matched by a
    // pop before the function returns.
    static std::vector<const qenDbVdiEntity*> entities;
    return entities;
}

// The state of one export, handed down through every function here. It holds references only, so a
// const Run can still append to the caller's lists and maps.
struct Run {
    int kind;
    CStringList& geometry;
    CStringList& colours;
    int evaluate;
    EntityNumbers& entityNumbers;
    ColourNumbers& colourNumbers;

    bool evaluated() const { return evaluate != 0; }
    // A record's number is its position in geometry, counted from 1: with 7 records in the list
    // the next is 8. Records may therefore only be appended, never removed or reordered, and the
    // number must be taken before the record is added.
    int nextNumber() const { return static_cast<int>(geometry.GetCount()) + 1; }
    // The first four fields of a record: kind 5, number 8, role G and code QUAD give
    // "970.05;8;G;QUAD;".
    CString head(int number, const wchar_t* role, const wchar_t* code) const
    {
        CString text;
        text.Format(L"970.%02d;%d;%s;%s;", kind, number, role, code);
        return text;
    }
};

// Yields the same value as childId(), so writeEntity can look up child ids in entityNumbers
// without opening the children.
ULONGLONG keyOf(const qenDbVdiEntity* entity)
{
    return reinterpret_cast<ULONGLONG>(entity);
}

CString number(double value)
{
    CString text;
    // Ten significant digits without trailing zeros, closed by its separator: 2.50 becomes "2.5;".
    // Negative zero compares equal to 0.0 and is replaced, which matters for the reversed
    // direction vectors.
    text.Format(L"%.10g;", value == 0.0 ? 0.0 : value);  // never "-0"
    return text;
}

CString numbers(const AcGePoint3d& p)
{
    return number(p.x) + number(p.y) + number(p.z);
}

CString numbers(const AcGeVector3d& v)
{
    return number(v.x) + number(v.y) + number(v.z);
}

CString text(const CVdiVal& value, const Run& run)
{
    return toVdiText(value, run.evaluated()) + L";";
}

// The value's text without its sign.
CString unsignedText(const CVdiVal& value, const Run& run)
{
    CString t = toVdiText(value, run.evaluated());
    // For callers that express the sign elsewhere, by a reversed direction or swapped arc ends:
    // "-90" becomes "90;".
    if (t.GetLength() > 0 && t[0] == L'-')
        t = t.Mid(1);
    return t + L";";
}

CString coordTexts(const CVdiObject& object, const Run& run)
{
    CString t[9];
    object.getCoordSystem(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
    CString out;
    // The raw texts pass through a CVdiVal so that they are written raw or evaluated by the same
    // rule as the element's other values.
    for (const CString& s : t) {
        CVdiVal value;
        value = s;
        out += text(value, run);
    }
    return out;
}

CString roleOf(const CVdiObject& object, bool descendant)
{
    switch (object.getUsageType()) {
    case qenVdi::eUsageGeometry:
        return L"G";
    case qenVdi::eUsageDefinition:
        // A definition is D only as the entity being written itself; below it the child type
        // decides between G for united and H for cut out.
        if (!descendant)
            return L"D";
        switch (object.getChildType()) {
        case qenVdi::eChildPositive: return L"G";
        case qenVdi::eChildNegative: return L"H";
        default: return L"";
        }
    default:
        // An unknown usage type interrupts the export with a message and then goes on as G, so the
        // record is still written.
        AfxMessageBox(L"Unbekannter Bausteintyp , bitte in Entwicklung melden.", MB_OK);
        return L"G";
    }
}

// The segment records of the closed contour, before the element's own record; the number of
// the first one.
int writeContour(const CVdiObject& object, const Run& run)
{
    // Points and values run in parallel: a value other than 0 marks the point of that index as an
    // arc's centre and holds the signed radius.
    const CArray<CVdi2DPnt>& points = object.contourPoints();
    const CArray<CVdiVal>& values = object.contourValues();
    const int n = static_cast<int>(points.GetSize());
    const CString plane = numbers(object.contourPlaneOrigin()) + numbers(object.contourPlaneXAxis()) +
                          numbers(object.contourPlaneYAxis());
    struct Segment {
        int start, centre, end;  // centre -1 for a line
    };
    std::vector<Segment> segments;
    for (int i = 0; i < n;) {
        const int g = (i + 1) % n;
        if (values[g].GetValue() == 0.0) {
            segments.push_back({i, -1, g});
            i += 1;
        } else {
            segments.push_back({i, g, (i + 2) % n});
            i += 2;
        }
    }
    // Taken before anything is appended, because each record names its successor, which is not
    // written yet.
    const int first = run.nextNumber();
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const Segment& seg = segments[s];
        const int own = first + static_cast<int>(s);
        // The records form a ring: three segments starting at number 8 point to 9, 10 and back to
        // 8.
        const int next = s + 1 < segments.size() ? own + 1 : first;
        CString record = run.head(own, L"D", seg.centre < 0 ? L"STRE" : L"BOGN") + plane;
        record.AppendFormat(L"%d;", next);
        if (seg.centre < 0) {
            record += text(points[seg.start].x, run) + text(points[seg.start].y, run) + text(points[seg.end].x, run) +
                      text(points[seg.end].y, run);
        } else {
            // Every arc counter-clockwise from its first end point to its second.
            const CVdiVal& radius = values[seg.centre];
            // A negative radius means clockwise. Swapping the end points turns the same arc
            // counter-clockwise, so the radius can be written without its sign.
            const bool clockwise = radius.GetValue() < 0.0;
            const CVdi2DPnt& a = points[clockwise ? seg.end : seg.start];
            const CVdi2DPnt& b = points[clockwise ? seg.start : seg.end];
            record += text(a.x, run) + text(a.y, run) + text(b.x, run) + text(b.y, run) + unsignedText(radius, run) +
                      text(points[seg.centre].x, run) + text(points[seg.centre].y, run);
        }
        run.geometry.AddTail(record);
    }
    return first;
}

// Declared ahead because writeEntity and writeElement call each other: an element's referenced
// entities are written as whole trees.
bool writeElement(const qenDbVdiEntity& entity, bool descendant, const Run& run);

// The element records of a product entity and its tree; the entity's colour record first.
void writeEntity(const qenDbVdiEntity& top, const Run& run)
{
    std::vector<const qenDbVdiEntity*>& inProgress = entitiesInProgress();
    // Ends the recursion when, say, a repetition that is a child of E has E as its source. E gets
    // no number at this point, so the repetition's own record is dropped in writeElement.
    if (std::find(inProgress.begin(), inProgress.end(), &top) != inProgress.end()) {
        writeVdiLog(L"ERROR WIED (id = %5i): Wiederholung ist in ihren eigenen Quellen enthalten, kein Datensatz "
                    L"für die Wiederholung!\r\n",
                    run.nextNumber());
        return;
    }
    inProgress.push_back(&top);

    // Stays 0 when the material does not open, and 0 is then written in the colour field.
    int colour = 0;
    AcDbObjectPointer<AcDbMaterial> material(top.materialId(), AcDb::kForRead);
    if (material.openStatus() == Acad::eOk) {
        const CString body = vdiColourBody(top, *material.object());
        // The colour body is the key, so entities with equal bodies share one colour record and
        // its number.
        if (!run.colourNumbers.Lookup(body, colour)) {
            colour = static_cast<int>(run.colours.GetCount()) + 1;
            run.colourNumbers.SetAt(body, colour);
            CString record;
            record.Format(L"970.04;%d;", colour);
            run.colours.AddTail(record + body);
        }
    }
    material.close();

    // Deeper elements first, the entity itself last.
    std::vector<const qenDbVdiEntity*> order{&top};
    // Goes by index because the vector grows inside the loop, which would invalidate iterators.
    for (std::size_t i = 0; i < order.size(); ++i) {
        AcArray<qenDbVdiEntity::ChildId> ids;
        order[i]->getChildIds(ids);
        for (int k = 0; k < ids.length(); ++k)
            order.push_back(order[i]->getConstChild(ids[k]));
    }
    // For A with children B and C, and D below B, the order is A, B, C, D and the records are
    // written D, C, B, A. A child thus has its number before its parent lists it.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const qenDbVdiEntity* element = *it;
        int known = 0;
        // An element reached earlier, such as a source shared by two repetitions, keeps its first
        // number.
        if (run.entityNumbers.Lookup(keyOf(element), known))
            continue;
        if (!writeElement(*element, element != &top, run))
            continue;
        // The element's own record is the last one added, after its contour and referenced
        // entities: with four segments numbered 1 to 4 the extrusion is 5.
        run.entityNumbers.SetAt(keyOf(element), static_cast<int>(run.geometry.GetCount()));
        const qenVdi::enType type = element->getType();
        if (type == qenVdi::eWIED || type == qenVdi::eRFER)
            continue;
        CString record = run.geometry.GetTail();
        int separators = 0;
        for (int i = 0; i < record.GetLength(); ++i)
            separators += record[i] == L';';
        // Pads the record so that the colour is field 24 for every element type. A KUGL record has
        // 14 separators (4 head, 9 coordinates, 1 radius) and gets 9 more.
        for (; separators < 23; ++separators)
            record += L";";
        record.AppendFormat(L"%d;", colour);
        AcArray<qenDbVdiEntity::ChildId> ids;
        element->getChildIds(ids);
        // Children that got no record have no number and are left out of the list.
        for (int k = 0; k < ids.length(); ++k)
            if (run.entityNumbers.Lookup(ids[k], known))
                record.AppendFormat(L"%d;", known);
        // The text was extended in a copy, so it has to be put back into the list.
        run.geometry.SetAt(run.geometry.GetTailPosition(), record);
    }
    inProgress.pop_back();
}

// The records of one element; true when its own record was written.
bool writeElement(const qenDbVdiEntity& entity, bool descendant, const Run& run)
{
    const CVdiObject& o = entity.vdiObject();
    // Repeated and referenced entities with their trees first.
    for (int i = 0; i < o.ids().length(); ++i) {
        AcDbObjectPointer<qenDbVdiEntity> referenced(o.ids()[i], AcDb::kForRead);
        int known = 0;
        // Done before the element takes any number, so its contour and own record stay
        // consecutive. The referenced entity is written as a top entity, with its own colour.
        if (referenced.openStatus() == Acad::eOk && !run.entityNumbers.Lookup(keyOf(referenced.object()), known))
            writeEntity(*referenced.object(), run);
    }
    const CString role = roleOf(o, descendant);
    switch (o.getType()) {
    case qenVdi::eTRAN: {
        // Must come before nextNumber() below, since the segments take the numbers ahead of the
        // extrusion's record.
        const int first = writeContour(o, run);
        AcGeVector3d direction = o.contourPlaneXAxis().crossProduct(o.contourPlaneYAxis());
        // The sign moves into the direction: length -200 along (0, 0, 1) is written as direction
        // 0;0;-1; and length 200;.
        if (o.length().GetValue() < 0.0)
            direction = -direction;
        run.geometry.AddTail(run.head(run.nextNumber(), role, L"TRAN") + coordTexts(o, run) + numbers(direction) +
                             unsignedText(o.length(), run) + number(first));
        return true;
    }
    case qenVdi::eROTA: {
        const int first = writeContour(o, run);
        AcGeVector3d direction = o.axisDirection();
        // As with the extrusion's length, a negative angle reverses the axis and is written
        // without its sign.
        if (o.angle().GetValue() < 0.0)
            direction = -direction;
        run.geometry.AddTail(run.head(run.nextNumber(), role, L"ROTA") + coordTexts(o, run) + numbers(direction) +
                             numbers(o.axisPoint()) + unsignedText(o.angle(), run) + number(first));
        return true;
    }
    // This and the following simple bodies have no direction field of their own, so their values
    // are written with their signs.
    case qenVdi::eQUAD:
        run.geometry.AddTail(run.head(run.nextNumber(), role, L"QUAD") + coordTexts(o, run) + text(o.length(), run) +
                             text(o.width(), run) + text(o.height(), run));
        return true;
    case qenVdi::eZYLI:
        run.geometry.AddTail(run.head(run.nextNumber(), role, L"ZYLI") + coordTexts(o, run) + text(o.length(), run) +
                             text(o.radius(), run));
        return true;
    case qenVdi::eKEGL:
        run.geometry.AddTail(run.head(run.nextNumber(), role, L"KEGL") + coordTexts(o, run) + text(o.length(), run) +
                             text(o.radius(), run) + text(o.radius2(), run));
        return true;
    case qenVdi::eKUGL:
        run.geometry.AddTail(run.head(run.nextNumber(), role, L"KUGL") + coordTexts(o, run) + text(o.radius(), run));
        return true;
    case qenVdi::eTOBO:
        run.geometry.AddTail(run.head(run.nextNumber(), role, L"TOBO") + coordTexts(o, run) + text(o.angle(), run) +
                             text(o.radius(), run) + text(o.radius2(), run));
        return true;
    case qenVdi::eTOBU:
        run.geometry.AddTail(run.head(run.nextNumber(), role, L"TOBU") + coordTexts(o, run) + text(o.angle(), run) +
                             text(o.radius(), run) + text(o.radius2(), run) + text(o.radius3(), run));
        return true;
    case qenVdi::eWIED: {
        AcGeVector3d xAxis, yAxis;
        o.getRepetitionAxes(xAxis, yAxis);
        // The fields up to the axes number 23, and the lone separator leaves field 24, the colour
        // field of other elements, empty. The source numbers thus start at field 25, where other
        // records list their children.
        CString record = run.head(run.nextNumber(), role, L"WIED") + coordTexts(o, run) + text(o.repetitions(), run) +
                         text(o.repetitionOffset(0), run) + text(o.repetitionOffset(1), run) +
                         text(o.repetitionOffset(2), run) + numbers(xAxis) + numbers(yAxis) + L";";
        for (int i = 0; i < o.ids().length(); ++i) {
            AcDbObjectPointer<qenDbVdiEntity> referenced(o.ids()[i], AcDb::kForRead);
            if (referenced.openStatus() != Acad::eOk)
                continue;
            int known = 0;
            // A source that does not open is passed over, but one that opens and has no number
            // cancels the repetition's record. Sources already written stay in geometry.
            if (!run.entityNumbers.Lookup(keyOf(referenced.object()), known))
                return false;
            record.AppendFormat(L"%d;", known);
        }
        run.geometry.AddTail(record);
        return true;
    }
    // No record of its own for other types, though entities they refer to have already been
    // written by the loop above.
    default:
        return false;
    }
}

}  // namespace

bool qenDbVdiEntity::getVdiStrings(int kind, CStringList& geometry, CStringList& colours, int evaluate,
                                   EntityNumbers& entityNumbers, ColourNumbers& colourNumbers) const
{
    assertReadEnabled();
    // When several entities are exported into the same lists, the same maps must be passed along,
    // because the numbers they hold are positions in those lists.
    const Run run{kind, geometry, colours, evaluate, entityNumbers, colourNumbers};
    writeEntity(*this, run);
    return true;
}
