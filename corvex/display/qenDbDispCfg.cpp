/*
 * Keeps the display settings of a drawing and moves them between object, file and global database.
 * A new object gets its values from initDefaults, which prefers a copy of the global configuration
 * over built-in values; an object from a file gets them from dwgInFields or dxfInFields. The DWG
 * layout is versioned, and reader and writer must agree on its order. Linetypes need care
 * throughout, because an object id has a meaning in one database only: they are looked up by name
 * when copied and left out when filed into another drawing.
 */
#include "corvex/display/qenDbDispCfg.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "halvik/qenLineTypeUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbDispCfg, AcDbObject, L"QENDBDISPCFG", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenDbDispCfg, AcDbObject, hCorvexInstance);

namespace {

constexpr int kCurrentVersion = 2;
// Version 2 added arrow colour and size, body colour and lineweight.
constexpr int kFirstVersionWithBody = 2;

// One flag for the process, not one per object: while any configuration is being initialised,
// initDefaults of another one returns at once. This ends the recursion that would arise if
// fetching the global configuration created it.
bool s_initialising = false;

AcCmColor colorIndex(std::int16_t index)
{
    AcCmColor color;
    color.setColorIndex(index);
    return color;
}

// The linetype of the same name in db for a linetype of another drawing; the null id when db has
// none of that name.
AcDbObjectId linetypeIn(AcDbDatabase* db, AcDbObjectId linetype)
{
    // A null id, a missing target and a linetype that already lives in db need no lookup and come
    // back as they are.
    if (linetype.isNull() || db == nullptr || linetype.database() == db)
        return linetype;
    const CString name = qenLineTypeUtil::getTypeName(linetype);
    if (name.IsEmpty())
        return AcDbObjectId::kNull;
    return qenLineTypeUtil::getTypeId(name.GetString(), db, false, nullptr);
}

// Linetype references go out only into the drawing they belong to.
AcDbHardPointerId filedLinetype(AcDbObjectId linetype, const AcDbDatabase* db)
{
    return linetype.database() == db ? AcDbHardPointerId(linetype) : AcDbHardPointerId();
}

}  // namespace

// Colours have no usable default in the header, so these two are set here. They matter for version
// 1 records, which lack them: a fresh object that reads one keeps 7 and 9.
qenDbDispCfg::qenDbDispCfg() : bodyColor(colorIndex(7)), arrowColor(colorIndex(9)) {}

qenDbDispCfg::~qenDbDispCfg() = default;

int qenDbDispCfg::BirthVersion() const { return kCurrentVersion; }
int qenDbDispCfg::CurrentVersion() const { return kCurrentVersion; }

int qenDbDispCfg::version() const
{
    assertReadEnabled();
    return m_version;
}

void qenDbDispCfg::initDefaults()
{
    // Write access is tested before it is asserted, so an object opened for read is left alone
    // quietly and does not run into the assertion.
    if (s_initialising || !isWriteEnabled())
        return;
    // Clears the flag in its destructor, which covers the early return after copying as well as
    // the normal end. A flag left set would turn later initDefaults calls into no-ops.
    struct Guard {
        Guard() { s_initialising = true; }
        ~Guard() { s_initialising = false; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    } guard;
    assertWriteEnabled();
    AcDbDatabase* own = databaseToUse();

    AcDbDatabase* global = qenDispCfgManager::getGlobalDb();
    // The configuration of the global database itself must not copy from itself, so it falls
    // through to the built-in values.
    if (global != nullptr && global != database()) {
        if (qenDbDispCfg* source = qenDispCfgManager::getDbDispCfg(global, AcDb::kForRead)) {
            axisColor = source->axisColor;
            axisLinetype = linetypeIn(own, source->axisLinetype);
            axisLineWeight = source->axisLineWeight;
            bezugColor = source->bezugColor;
            bezugLinetype = linetypeIn(own, source->bezugLinetype);
            bezugLineWeight = source->bezugLineWeight;
            bodyColor = source->bodyColor;
            bodyLineWeight = source->bodyLineWeight;
            arrowColor = source->arrowColor;
            arrowSize = source->arrowSize;
            // The source was opened for read and has to be closed before leaving, or it would stay
            // open and block a later open for write.
            source->close();
            return;
        }
    }

    axisColor = colorIndex(1);
    bezugColor = colorIndex(2);
    bodyColor = colorIndex(7);
    arrowColor = colorIndex(9);
    const AcDbObjectId continuous =
        qenLineTypeUtil::getTypeId(L"Continuous", own, true, qenLineTypeUtil::kDefaultLinetypeFile);
    axisLinetype = continuous;
    bezugLinetype = continuous;
    axisLineWeight = 25;
    bezugLineWeight = 25;
    bodyLineWeight = 25;
    arrowSize = 30;
}

Acad::ErrorStatus qenDbDispCfg::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // An object that is not in a database yet has none of its own; the database of the filer then
    // decides which linetypes may be written.
    const AcDbDatabase* db = database() != nullptr ? database() : filer->database();
    // The current version is written and not m_version, because the full layout follows: an object
    // read from a version 1 record is stored as version 2.
    filer->writeInt32(kCurrentVersion);
    if ((es = axisColor.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeHardPointerId(filedLinetype(axisLinetype, db));
    filer->writeInt32(axisLineWeight);
    if ((es = bezugColor.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeHardPointerId(filedLinetype(bezugLinetype, db));
    filer->writeInt32(bezugLineWeight);
    // Arrow comes before body, unlike the order of the members. dwgInFields reads in this same
    // order, and changing it on one side would shift the values after it.
    if ((es = arrowColor.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeInt32(arrowSize);
    if ((es = bodyColor.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeInt32(bodyLineWeight);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDispCfg::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Records from 1 to 2 are understood. For a version 3 the host is told to keep the object as a
    // proxy, and the settings here stay untouched.
    if (version < 1 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;

    // Values are read into locals first, so a record that breaks off halfway leaves the settings
    // as they were.
    AcCmColor axis, bezug, arrow, body;
    AcDbHardPointerId axisType, bezugType;
    std::int32_t axisWeight = 0, bezugWeight = 0, size = 0, bodyWeight = 0;
    if ((es = axis.dwgIn(filer)) != Acad::eOk || (es = filer->readHardPointerId(&axisType)) != Acad::eOk ||
        (es = filer->readInt32(&axisWeight)) != Acad::eOk || (es = bezug.dwgIn(filer)) != Acad::eOk ||
        (es = filer->readHardPointerId(&bezugType)) != Acad::eOk ||
        (es = filer->readInt32(&bezugWeight)) != Acad::eOk)
        return es;
    if (version >= kFirstVersionWithBody) {
        if ((es = arrow.dwgIn(filer)) != Acad::eOk || (es = filer->readInt32(&size)) != Acad::eOk ||
            (es = body.dwgIn(filer)) != Acad::eOk || (es = filer->readInt32(&bodyWeight)) != Acad::eOk)
            return es;
    }

    m_version = version;
    axisColor = axis;
    axisLinetype = axisType;
    axisLineWeight = axisWeight;
    bezugColor = bezug;
    bezugLinetype = bezugType;
    bezugLineWeight = bezugWeight;
    // For version 1 the locals still hold zeros and empty colours. Copying them would wipe the
    // arrow and body settings, so the members keep what they had.
    if (version >= kFirstVersionWithBody) {
        arrowColor = arrow;
        arrowSize = size;
        bodyColor = body;
        bodyLineWeight = bodyWeight;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbDispCfg::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"qenDbDispCfg", kCurrentVersion);
}

Acad::ErrorStatus qenDbDispCfg::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    int version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readObject(*this, filer, L"qenDbDispCfg", kCurrentVersion, version);
    // The version is taken over on success alone, so version() does not report a record that could
    // not be read.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}
