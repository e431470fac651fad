/*
 * Draws a list of texts that face the viewer, each at its own point with its own colour and
 * offset. subWorldDraw leaves the work to subViewportDraw, since direction and clipping depend on
 * the viewport. An object read from a file does not last: dwgInFields notes it with
 * qenFileReadChecks, which later calls eraseRead. The lists belong together by index and may
 * differ in length.
 */
#include "corvex/annotation/qenGraphMultiText.h"

#include "corvex/annotation/qenFileReadChecks.h"
#include "corvex/display/CorvexAppDescription.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "halvik/GeometryUtils.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGiTextStyle.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kGrowLength = 8;
constexpr double kTextSize = 50.0;

}  // namespace

QEN_RX_DXF_DEFINE_MEMBERS(qenGraphMultiText, AcDbEntity, L"QENGRAPHMULTITEXT", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenGraphMultiText, AcDbEntity, hCorvexInstance);

qenGraphMultiText::qenGraphMultiText()
    : m_colors(0, kGrowLength), m_offsets(0, kGrowLength), m_extra(0, kGrowLength), m_points(0, kGrowLength),
      m_texts(0, kGrowLength)
{
}

qenGraphMultiText::~qenGraphMultiText() = default;

Acad::ErrorStatus qenGraphMultiText::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    if (const Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    // Not kept in files: it goes once the whole file is read. What an earlier build kept after
    // the entity fields is passed over.
    if (filer->filerType() == AcDb::kFileFiler) {
        // Erasing has to wait: the object is still open for write here, and eraseRead must open it
        // by its id.
        qenFileReadChecks::note(database(), objectId(), &qenGraphMultiText::eraseRead);
        filer->seek(0, SEEK_END);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus qenGraphMultiText::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    if (const Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenGraphMultiText::dxfInFields(AcDbDxfFiler* filer) { return filer->filerStatus(); }

Acad::ErrorStatus qenGraphMultiText::dxfOutFields(AcDbDxfFiler* filer) const { return filer->filerStatus(); }

void qenGraphMultiText::eraseRead(const AcDbObjectId& id)
{
    qenGraphMultiText* text = nullptr;
    if (acdbOpenObject(text, id, AcDb::kForWrite) != Acad::eOk)
        return;
    text->erase();
    text->close();
}

bool qenGraphMultiText::subWorldDraw(AcGiWorldDraw* mode)
{
    assertReadEnabled();
    // True tells the graphics system that no viewport pass is needed; false makes it call
    // subViewportDraw for the viewports.
    return mode == nullptr || mode->regenType() == kAcGiSaveWorldDrawForProxy || m_texts.isEmpty();
}

void qenGraphMultiText::subViewportDraw(AcGiViewportDraw* mode)
{
    assertReadEnabled();
    QenStreamAcad stream(mode, this);
    AcGeVector3d view;
    stream.viewDirection(view);
    // The text runs at right angles to the view direction, which keeps it flat to the viewer.
    const AcGeVector3d across = view.perpVector();

    AcGiTextStyle style;
    style.setFont(L"Romans", true, false);
    style.setTextSize(kTextSize * CorvexDbData::instance(database())->zeinh());

    AcDbViewport* viewport = nullptr;
    AcGeMatrix3d toPaper;
    const AcDbObjectId viewportId = mode != nullptr ? mode->viewportObjectId() : AcDbObjectId();
    // viewport stays null when the id does not open as an AcDbViewport; the loop then draws its
    // texts without the clipping test.
    if (!viewportId.isNull() && acdbOpenObject(viewport, viewportId, AcDb::kForRead) == Acad::eOk)
        modelSpaceToPaperSpace(viewport, toPaper);

    // With three texts and two points, only the first two texts are drawn.
    const int count = std::min(m_texts.length(), m_points.length());
    for (int i = 0; i < count; ++i) {
        const double offset = i < m_offsets.length() ? m_offsets[i] : 0.0;
        const AcGePoint3d place = m_points[i] + view * offset;
        if (viewport != nullptr && !isPspPointInsideViewport(toPaper * place, viewport))
            continue;
        const bool colored = i < m_colors.length();
        // Push and pop hang on the same flag, so a text without a colour entry leaves the colour
        // stack balanced.
        if (colored)
            stream.pushTrueColor(m_colors[i]);
        stream.text(place, view, across, m_texts[i].GetString(), -1, true, style);
        if (colored)
            stream.popTrueColor();
    }
    if (viewport != nullptr)
        viewport->close();
}
