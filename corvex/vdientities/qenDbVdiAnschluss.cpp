/*
 * Keeps a connection as an entity whose frame and values are texts, either numbers or expressions,
 * and derives an arrow symbol from them on demand. Setters store texts and raise a stale flag
 * where a cache depends on them; drawing, snapping, extents and explode go through graphics() and
 * coordSystem(), which rebuild what is stale. The symbol is built in local coordinates and placed
 * by the matrix at the moment of use, so moving the connection does not rebuild it. DWG data uses
 * the name and value list of getObjValues and setObjValues, in which the form has to come before
 * the dimensions.
 */
#include "corvex/vdientities/qenDbVdiAnschluss.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/qenDrawingVars.h"
#include "corvex/vdientities/VdiCachedGraphics.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGiDrawable.h>
#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportDraw.h>
#include <mfc/CException.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

// ObjectARX finds the class of a stored object by its registered name, so renaming the class or
// its DXF name would cut existing drawings off from this code.
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVdiAnschluss, AcDbEntity, L"QENDBVDIANSCHLUSS", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbVdiAnschluss, AcDbEntity, hCorvexInstance);

namespace {

constexpr double kPi = 3.14159265358979323846;

// The lists begin with the separator so that getObjValues can append them directly to the current
// code. MUFF thus becomes MUFF|GLAT|MUFF|NIPP and so on: the current value stands in front and
// appears again among the options.
const wchar_t* const kFunctionOptions = L"|E|A|U|B";
const wchar_t* const kFormOptions = L"|GLAT|MUFF|NIPP|RUFL|OVFL|ZWFL|LREF|LREM|LREN|LREL|LTRF|LTRM|LTRN|LTRL|LOVF|"
                                    L"LOVM|LOVN|LOVL|LRUF|LRUM|LRUN|LRUL";
const wchar_t* const kStandardOptions =
    L"|13T1|13T2|13T3|13T4|13T5|13T5|13T6|13T7|13T8|13T9|13T10|13T11|103T12|EN226KW72|EN226KW150|228T1|405T1|"
    L"477T1K|477T1Z|1298|2999|3239|3502|3858|2501PN6|2501PN10|2501PN16|2501PN25|2501PN40|2501PN63|2501PN100|"
    L"2501PN160|2501PN250|2501PN320|2501PN400|24145|LRVSB20|LRVSB30|LRVSB40";
const wchar_t* const kSizeKindOptions = L"|DN|DA";

// The array size is part of the parameter type, so a group with more or fewer than four forms
// would not compile here. Whole texts are compared and case counts: LRE or lref matches nothing.
bool formIn(const CString& form, const wchar_t* const (&forms)[4])
{
    return std::any_of(std::begin(forms), std::end(forms), [&](const wchar_t* f) { return form == f; });
}

// These groups decide which dimension names a form has and, for rectangular and oval forms, that
// the symbol is built from the section. A form in none of them, such as GLAT, lists no dimensions
// and is drawn from the minimum size.
const wchar_t* const kRectangularForms[4] = {L"LREF", L"LREM", L"LREN", L"LREL"};
const wchar_t* const kTrapezoidForms[4] = {L"LTRF", L"LTRM", L"LTRN", L"LTRL"};
const wchar_t* const kOvalForms[4] = {L"LOVF", L"LOVM", L"LOVN", L"LOVL"};
const wchar_t* const kRoundForms[4] = {L"LRUF", L"LRUM", L"LRUN", L"LRUL"};

// The dimension a name goes to when the form does not list it; -1 for none.
int fixedDimension(const CString& name)
{
    // Breite and Br. u share place 0, Höhe and Br. o share place 1. For a trapezoid, Höhe is first
    // found at place 2 through the form's own list, so this table is not asked unless that place
    // is already filled.
    if (name == L"Breite" || name == L"Br. u")
        return 0;
    if (name == L"Höhe" || name == L"Br. o")
        return 1;
    // An unnamed value goes to the first unnamed place of the rectangular list.
    if (name.IsEmpty())
        return 2;
    if (name == L"Verspr")
        return 3;
    return -1;
}

CString fromStd(const std::wstring& text) { return CString(text.c_str()); }

}  // namespace

// The index of a name is the index of its value in m_data.dimensions, so reordering a list changes
// which value counts as width or height and where it stands in the 970.01 record. An empty string
// is a place without a name and still counts. The lists are static, so the returned reference
// outlives the call.
const std::vector<const wchar_t*>& CVdiAnschlussData::dimensionNames(const CString& form)
{
    static const std::vector<const wchar_t*> rectangular = {L"Breite", L"Höhe", L"", L""};
    static const std::vector<const wchar_t*> trapezoid = {L"Br. u", L"Br. o", L"Höhe", L"Verspr", L"", L""};
    static const std::vector<const wchar_t*> round = {L"", L""};
    static const std::vector<const wchar_t*> none;
    if (formIn(form, kRectangularForms) || formIn(form, kOvalForms))
        return rectangular;
    if (formIn(form, kTrapezoidForms))
        return trapezoid;
    if (formIn(form, kRoundForms))
        return round;
    return none;
}

// Tells buildSymbol whether places 0 and 1 can be read as width and height. It has to accept the
// same forms as the rectangular branch of dimensionNames, because that list is the one that puts
// Breite and Höhe there.
bool CVdiAnschlussData::isRectangularOrOval(const CString& form)
{
    return formIn(form, kRectangularForms) || formIn(form, kOvalForms);
}

qenDbVdiAnschluss::qenDbVdiAnschluss() = default;

qenDbVdiAnschluss::~qenDbVdiAnschluss()
{
    // The cached symbol entities are raw pointers that belong to no database, so they have to be
    // released here.
    deleteGraphics();
}

qenDbVdiAnschluss* qenDbVdiAnschluss::create(const AcGePoint3d& position, const AcGeVector3d& direction1,
                                             const AcGeVector3d& direction2)
{
    // The caller owns the result until a database takes it over. The directions are stored as
    // given; coordSystem() normalises its own copies when it first builds the matrix.
    auto* connection = new qenDbVdiAnschluss();
    CVdiAnschlussData& data = connection->m_data;
    for (int i = 0; i < 3; ++i) {
        data.position[i] = position[i];
        data.direction1[i] = direction1[i];
        data.direction2[i] = direction2[i];
    }
    return connection;
}

void qenDbVdiAnschluss::getLocalCoordSystem(CString& posX, CString& posY, CString& posZ, CString& dir1X,
                                            CString& dir1Y, CString& dir1Z, CString& dir2X, CString& dir2Y,
                                            CString& dir2Z) const
{
    assertReadEnabled();
    posX = m_data.position[0].GetExpression();
    posY = m_data.position[1].GetExpression();
    posZ = m_data.position[2].GetExpression();
    dir1X = m_data.direction1[0].GetExpression();
    dir1Y = m_data.direction1[1].GetExpression();
    dir1Z = m_data.direction1[2].GetExpression();
    dir2X = m_data.direction2[0].GetExpression();
    dir2Y = m_data.direction2[1].GetExpression();
    dir2Z = m_data.direction2[2].GetExpression();
}

void qenDbVdiAnschluss::setLocalCoordSystem(const CString& posX, const CString& posY, const CString& posZ,
                                            const CString& dir1X, const CString& dir1Y, const CString& dir1Z,
                                            const CString& dir2X, const CString& dir2Y, const CString& dir2Z)
{
    assertWriteEnabled();
    m_data.position[0] = posX;
    m_data.position[1] = posY;
    m_data.position[2] = posZ;
    m_data.direction1[0] = dir1X;
    m_data.direction1[1] = dir1Y;
    m_data.direction1[2] = dir1Z;
    m_data.direction2[0] = dir2X;
    m_data.direction2[1] = dir2Y;
    m_data.direction2[2] = dir2Z;
    // The symbol lies in local coordinates, so new frame texts affect the matrix alone.
    m_coordSystemStale = true;
}

void qenDbVdiAnschluss::getObjValues(qenVdiValueParams& values, bool withOptions) const
{
    assertReadEnabled();
    auto add = [&](const wchar_t* name, const CString& value) { values.Add(qenVdiValueParam{name, value}); };
    auto addCode = [&](const wchar_t* name, const CString& value, const wchar_t* options) {
        add(name, withOptions ? value + options : value);
    };
    // Form is added before the dimensions because setObjValues places a dimension by the form it
    // holds at that moment. With the order reversed, a trapezoid's Höhe read into a connection
    // that still had a rectangular form would land in place 1 instead of 2.
    values.Add(makeValueParam(L"Nr", m_data.number));
    add(L"Verw.", m_data.usage);
    add(L"H-Bez.", m_data.manufacturerDesignation);
    addCode(L"Fkt.", m_data.function, kFunctionOptions);
    addCode(L"Form", m_data.form, kFormOptions);
    addCode(L"ART", m_data.standard, kStandardOptions);
    addCode(L"DN/D", m_data.sizeKind, kSizeKindOptions);
    add(L"MinD", m_data.minSize.GetExpression());
    add(L"MaxD", m_data.maxSize.GetExpression());
    add(L"Einsch", m_data.insertionDepth.GetExpression());
    // Places the form does not list are left out. For LRUF the list ends with places 0 and 1, both
    // under the empty name.
    const std::vector<const wchar_t*>& names = CVdiAnschlussData::dimensionNames(m_data.form);
    for (std::size_t i = 0; i < names.size(); ++i)
        add(names[i], m_data.dimensions[i].GetExpression());
}

void qenDbVdiAnschluss::setObjValues(const qenVdiValueParams& values)
{
    assertWriteEnabled();
    m_graphicsStale = true;
    // Marks the places filled during this call, so that equal names fill successive places. For
    // LREF the first unnamed value goes to place 2 and the second to place 3; without the marks
    // both would land on 2.
    bool received[6] = {};
    for (INT_PTR e = 0; e < values.GetSize(); ++e) {
        const CString& name = values[e].name;
        const CString& value = values[e].value;
        if (name == L"Nr") {
            // _wtoi gives 0 for text that does not start with a number, so empty, zero and
            // negative entries become 1 and the number stays positive.
            const int number = _wtoi(value.GetString());
            m_data.number = number > 0 ? number : 1;
        } else if (name == L"Fkt.") {
            m_data.function = value;
        } else if (name == L"Verw.") {
            m_data.usage = value;
        } else if (name == L"H-Bez.") {
            m_data.manufacturerDesignation = value;
        } else if (name == L"Form") {
            m_data.form = value;
        } else if (name == L"ART") {
            m_data.standard = value;
        } else if (name == L"DN/D") {
            m_data.sizeKind = value;
        } else if (name == L"MinD") {
            m_data.minSize = value;
        } else if (name == L"MaxD") {
            m_data.maxSize = value;
        } else if (name == L"Einsch") {
            m_data.insertionDepth = value;
        } else {
            // A dimension: the form's next free place of that name, else the fixed one.
            const std::vector<const wchar_t*>& names = CVdiAnschlussData::dimensionNames(m_data.form);
            // The names were fetched for the form as it is now, so a Form entry earlier in the
            // same list already has its effect.
            int target = -1;
            for (std::size_t i = 0; i < names.size() && target < 0; ++i)
                if (!received[i] && name == names[i])
                    target = static_cast<int>(i);
            // Reached when the form has no free place of that name. With GLAT, Breite still goes
            // to place 0 this way; a name that neither the form nor the fixed table knows is
            // dropped without an error.
            if (target < 0)
                target = fixedDimension(name);
            if (target >= 0) {
                m_data.dimensions[target] = value;
                received[target] = true;
            }
        }
    }
}

bool qenDbVdiAnschluss::getVdiStrings(CStringList& records, int evaluate) const
{
    assertReadEnabled();
    const bool e = evaluate != 0;
    CString record;
    // The first field after the record type is the position in the list, counted from 1. With two
    // records already present and connection number 7, the line begins 970.01;3;7;. Later fields
    // are known by position, so an empty text still leaves its semicolon.
    record.Format(L"970.01;%d;%d;", static_cast<int>(records.GetCount()) + 1, m_data.number);
    for (const CString* text : {&m_data.function, &m_data.usage, &m_data.form, &m_data.standard, &m_data.sizeKind})
        record += *text + L";";
    for (const CVdiVal* value : {&m_data.minSize, &m_data.maxSize, &m_data.insertionDepth})
        record += toVdiText(*value, e) + L";";
    for (const CVdiVal* frame : {m_data.position, m_data.direction1, m_data.direction2})
        for (int i = 0; i < 3; ++i)
            record += toVdiText(frame[i], e) + L";";
    // The whole array is written whatever the form lists, which keeps the designation after it in
    // the same field for every form.
    for (const CVdiVal& dimension : m_data.dimensions)
        record += toVdiText(dimension, e) + L";";
    record += m_data.manufacturerDesignation + L";";
    records.AddTail(record);
    return true;
}

const CString& qenDbVdiAnschluss::getVerwendung() const
{
    assertReadEnabled();
    return m_data.usage;
}

void qenDbVdiAnschluss::setVerwendung(const CString& usage)
{
    assertWriteEnabled();
    // Neither the symbol nor the matrix uses this text, so no cache is marked stale.
    m_data.usage = usage;
}

void qenDbVdiAnschluss::replaceValues(const CString& find, const CString& replacement, bool inValues,
                                      bool inPosition)
{
    if (inValues) {
        // The change is made in the exchanged list and assigned by name again, so a replaced form
        // is in force before the dimensions are placed. If LREF becomes LRUF, whose places have no
        // names, Breite and Höhe still reach places 0 and 1 through fixedDimension.
        qenVdiValueParams values;
        getObjValues(values, false);
        for (INT_PTR i = 0; i < values.GetSize(); ++i)
            values[i].value.Replace(find.GetString(), replacement.GetString());
        setObjValues(values);
    }
    if (inPosition) {
        CString t[9];
        getLocalCoordSystem(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
        // The search covers the first three texts, the position. The directions are fetched and
        // written back unchanged because the setter takes the whole frame.
        for (int i = 0; i < 3; ++i)
            t[i].Replace(find.GetString(), replacement.GetString());
        setLocalCoordSystem(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
    }
}

void qenDbVdiAnschluss::markGraphicsModified(bool modified)
{
    if (modified) {
        m_graphicsStale = true;
        m_coordSystemStale = true;
    }
    recordGraphicsModified(modified);
}

Acad::ErrorStatus qenDbVdiAnschluss::audit(AcDbAuditInfo* auditInfo)
{
    return AcDbEntity::audit(auditInfo);
}

Acad::ErrorStatus qenDbVdiAnschluss::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The version directly follows the base class data, so dwgInFields can judge the record before
    // reading anything whose layout depends on it. From here on the order must match dwgInFields
    // field by field.
    filer->writeInt32(kRecordVersion);
    for (const CVdiVal* frame : {m_data.position, m_data.direction1, m_data.direction2})
        for (int i = 0; i < 3; ++i)
            filer->writeString(frame[i].GetExpression().GetString());
    qenVdiValueParams values;
    // Taken without options, since an appended option list would be read back as part of the code
    // text.
    getObjValues(values, false);
    filer->writeInt32(static_cast<std::int32_t>(values.GetSize()));
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        filer->writeString(values[i].name.GetString());
        filer->writeString(values[i].value.GetString());
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbVdiAnschluss::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Stored before the check, so recordVersion() also tells which version was turned down. With
    // eMakeMeProxy the host keeps the object as a proxy instead of this code reading on in a
    // layout it does not know.
    m_recordVersion = version;
    if (version != kRecordVersion)
        return Acad::eMakeMeProxy;
    std::wstring text;
    for (CVdiVal* frame : {m_data.position, m_data.direction1, m_data.direction2})
        for (int i = 0; i < 3; ++i) {
            // Emptied so that a read which delivers nothing cannot repeat the text of the field
            // before.
            text.clear();
            filer->readString(text);
            frame[i] = fromStd(text);
        }
    std::int32_t count = 0;
    filer->readInt32(&count);
    qenVdiValueParams values;
    // Testing the filer status in each round ends the loop when the data runs out, however large
    // the stored count is.
    for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        std::wstring name, value;
        filer->readString(name);
        filer->readString(value);
        values.Add(qenVdiValueParam{fromStd(name), fromStd(value)});
    }
    setObjValues(values);
    // The old symbol is released at once instead of at the next draw. The matrix is marked below
    // because the frame texts were assigned directly, not through setLocalCoordSystem.
    deleteGraphics();
    m_graphicsStale = true;
    m_coordSystemStale = true;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbVdiAnschluss::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbEntity::dxfOutFields(f); }, L"qenDbVdiAnschluss",
        kRecordVersion);
}

Acad::ErrorStatus qenDbVdiAnschluss::dxfInFields(AcDbDxfFiler* filer)
{
    if (filer->filerType() != AcDb::kFileFiler)
        assertWriteEnabled();
    // Read into a local first, so a failed read leaves m_recordVersion as it was.
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbEntity::dxfInFields(f); }, L"qenDbVdiAnschluss",
        kRecordVersion, version);
    if (es == Acad::eOk)
        m_recordVersion = version;
    return es;
}

Acad::ErrorStatus qenDbVdiAnschluss::getPlane(AcGePlane&, AcDb::Planarity& planarity) const
{
    planarity = AcDb::kNonPlanar;
    return Acad::eNotApplicable;
}

void qenDbVdiAnschluss::getEcs(AcGeMatrix3d& retVal) const
{
    assertReadEnabled();
    retVal = coordSystem();
}

std::uint32_t qenDbVdiAnschluss::subSetAttributes(AcGiDrawableTraits* traits)
{
    return AcDbEntity::subSetAttributes(traits) | AcGiDrawable::kDrawableIsCompoundObject;
}

bool qenDbVdiAnschluss::subWorldDraw(AcGiWorldDraw*)
{
    return false;
}

void qenDbVdiAnschluss::subViewportDraw(AcGiViewportDraw* mode)
{
    assertReadEnabled();
    if (AcDbDatabase* db = database()) {
        CString name;
        // The switch is kept separately for each viewport window. A missing variable leaves shown
        // at 1, and a connection in no database has no variables to ask, so both cases draw.
        name.Format(L"VDI_VPORTCFG_ANS_%i", static_cast<int>(mode->viewport().acadWindowId()));
        qenDrawingVars vars(db);
        int shown = 1;
        if (vars.get() != nullptr && vars.get()->get(name, shown, eVarSaveDwgOrCfg) && shown == 0)
            return;
    }
    // The result is not needed: vdiCache::draw is called for an empty symbol as well.
    graphics();
    vdiCache::draw(mode, m_graphics, coordSystem());
}

Acad::ErrorStatus qenDbVdiAnschluss::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                       const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                       const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                       AcDbIntArray& geomIds,
                                                       const AcGeMatrix3d& insertionMat) const
{
    assertReadEnabled();
    graphics();
    vdiCache::addOsnapPoints(m_graphics, coordSystem(), osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform,
                             snapPoints, geomIds, insertionMat);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVdiAnschluss::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    if (xform.det() < 0.0) {
        m_coordSystemStale = true;
        return Acad::eOk;
    }
    // One test covers the three texts joined together, so a formula in one coordinate holds back
    // the whole move. The answer is still eOk, so the host does not see a refusal.
    const CString positionText =
        m_data.position[0].GetExpression() + m_data.position[1].GetExpression() + m_data.position[2].GetExpression();
    if (!isPlainNumberText(positionText))
        return Acad::eOk;
    AcGePoint3d position(m_data.position[0].GetValue(), m_data.position[1].GetValue(), m_data.position[2].GetValue());
    AcGeVector3d direction1(m_data.direction1[0].GetValue(), m_data.direction1[1].GetValue(),
                            m_data.direction1[2].GetValue());
    AcGeVector3d direction2(m_data.direction2[0].GetValue(), m_data.direction2[1].GetValue(),
                            m_data.direction2[2].GetValue());
    position.transformBy(xform);
    // A vector ignores the translation part of the matrix, and normalising removes the scale.
    // Scaling by 2 about the origin takes position (10,0,0) to (20,0,0) but leaves direction
    // (1,0,0) as it is; the symbol keeps its size.
    direction1.transformBy(xform).normalize();
    direction2.transformBy(xform).normalize();
    for (int i = 0; i < 3; ++i) {
        m_data.position[i] = position[i];
        m_data.direction1[i] = direction1[i];
        m_data.direction2[i] = direction2[i];
    }
    m_coordSystemStale = true;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVdiAnschluss::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    graphics();
    // The cache keeps its own entities, so copies are handed out and the caller takes them over.
    // An entity that yields no copy is skipped.
    for (int i = 0; i < m_graphics.length(); ++i)
        if (AcDbEntity* copy = vdiCache::worldCopy(m_graphics[i], coordSystem()))
            entitySet.append(copy);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVdiAnschluss::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    graphics();
    vdiCache::addExtents(extents, m_graphics, coordSystem());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbVdiAnschluss::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    assertReadEnabled();
    xMat = coordSystem();
    return Acad::eOk;
}

const AcGeMatrix3d& qenDbVdiAnschluss::coordSystem() const
{
    if (m_coordSystemStale) {
        const AcGePoint3d position(m_data.position[0].GetValue(), m_data.position[1].GetValue(),
                                   m_data.position[2].GetValue());
        AcGeVector3d x(m_data.direction1[0].GetValue(), m_data.direction1[1].GetValue(),
                       m_data.direction1[2].GetValue());
        AcGeVector3d y(m_data.direction2[0].GetValue(), m_data.direction2[1].GetValue(),
                       m_data.direction2[2].GetValue());
        // The lengths of the directions do not matter: (2,0,0) and (0,3,0) give the axes (1,0,0)
        // and (0,1,0), and the cross product gives (0,0,1). They are not made perpendicular here,
        // so whoever sets them has to see to that.
        x.normalize();
        y.normalize();
        m_coordSystem.setCoordSystem(position, x, y, x.crossProduct(y));
        m_coordSystemStale = false;
    }
    return m_coordSystem;
}

bool qenDbVdiAnschluss::graphics() const
{
    if (m_graphicsStale)
        buildSymbol();
    return !m_graphics.isEmpty();
}

void qenDbVdiAnschluss::buildSymbol() const
{
    deleteGraphics();
    double r = m_data.minSize.GetValue() / 2.0;
    if (CVdiAnschlussData::isRectangularOrOval(m_data.form)) {
        const double w = m_data.dimensions[0].GetValue();
        const double h = m_data.dimensions[1].GetValue();
        auto outline = std::make_unique<AcDbPolyline>();
        outline->addVertexAt(0, AcGePoint2d(w / 2.0, h / 2.0));
        outline->addVertexAt(1, AcGePoint2d(-w / 2.0, h / 2.0));
        outline->addVertexAt(2, AcGePoint2d(-w / 2.0, -h / 2.0));
        outline->addVertexAt(3, AcGePoint2d(w / 2.0, -h / 2.0));
        outline->setClosed(true);
        // Its x onto local Y, its y onto local -Z, its normal onto local X.
        AcGeMatrix3d toYZ;
        toYZ.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, -AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
        outline->transformBy(toYZ);
        // release() hands the outline to m_graphics, which deleteGraphics empties later.
        m_graphics.append(outline.release());
        // The smaller side sets the radius so that the cylinder fits within the section. A section
        // of 400 by 200 gives r = 100, a cylinder from x = 0 to 200 and an arrow tip at x = 300.
        r = std::min(w, h) / 2.0;
    }
    // Missing, zero or negative sizes would give a circle from which no solid can be made, so the
    // radius has a floor of 1.
    if (r < 1.0)
        r = 1.0;

    AcDbCircle circle(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, r);
    auto cylinder = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions sweep;
    // A solid joins the symbol only if its creation succeeded; otherwise the unique_ptr frees it
    // and the symbol does without that part.
    if (cylinder->createExtrudedSolid(&circle, 2.0 * r * AcGeVector3d::kXAxis, sweep) == Acad::eOk) {
        cylinder->setColorIndex(9);
        m_graphics.append(cylinder.release());
    }

    // Half the profile of a cone, with one side on the X axis: the base stands at 2r, where the
    // cylinder ends, with radius 1.3r, and the tip lies at 3r.
    AcDbPolyline triangle;
    triangle.addVertexAt(0, AcGePoint2d(2.0 * r, 0.0));
    triangle.addVertexAt(1, AcGePoint2d(3.0 * r, 0.0));
    triangle.addVertexAt(2, AcGePoint2d(2.0 * r, 1.3 * r));
    triangle.setClosed(true);
    // Both parts start at -225 degrees. The first turns 270 degrees forward to 45, the second 90
    // degrees back to -315, which is 45 again. Together they close the cone, three quarters in
    // colour 9 and one quarter in colour 5.
    const struct {
        double angle;
        std::uint16_t color;
    } heads[] = {{3.0 * kPi / 2.0, 9}, {-kPi / 2.0, 5}};
    for (const auto& head : heads) {
        auto solid = std::make_unique<AcDb3dSolid>();
        AcDbRevolveOptions options;
        if (solid->createRevolvedSolid(&triangle, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, head.angle,
                                       -5.0 * kPi / 4.0, options) == Acad::eOk) {
            solid->setColorIndex(head.color);
            m_graphics.append(solid.release());
        }
    }
    // An empty result stays stale, so the next graphics() call tries again.
    if (!m_graphics.isEmpty())
        m_graphicsStale = false;
}

void qenDbVdiAnschluss::deleteGraphics() const
{
    vdiCache::clear(m_graphics);
}
