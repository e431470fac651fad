#pragma once
// A fresh document with the dimension classes registered, the text style "BEM" named by
// "BEMSTILNAME", and helpers for styles and dimensions set up in plan view.
#include "LabelTestFixture.h"

#include "corvex/annotation/CQenBemDict.h"
#include "corvex/annotation/CQenBemDictRecord.h"
#include "corvex/annotation/LinearDim.h"
#include "corvex/annotation/qenDbBemassung.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbObjectPointer.h>

class DimensionTest : public LabelTest {
protected:
    static constexpr const wchar_t* kTextStyle = L"BEM";

    void SetUp() override
    {
        qenDbBemassung::rxInit();
        CQenBemDictRecord::rxInit();
        LabelTest::SetUp();
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"BEMSTILNAME", CString(kTextStyle), eVarSaveDwg), 0);
        AcDbTextStyleTable* table = nullptr;
        ASSERT_EQ(db->getTextStyleTable(table, AcDb::kForWrite), Acad::eOk);
        auto* style = new AcDbTextStyleTableRecord();
        style->setName(kTextStyle);
        style->setXScale(0.8);
        ASSERT_EQ(table->add(m_textStyle, style), Acad::eOk);
        style->close();
        table->close();
    }

    // A style made current: decimals, rounding, millimetre mode, arrow kind; text height and
    // arrow size 2.5.
    AcDbObjectId currentStyle(const wchar_t* name, int decimals, double rounding, int mmMode, int arrowKind)
    {
        auto* record = new CQenBemDictRecord();
        record->setDecimals(decimals);
        record->setRounding(rounding);
        record->setMmMode(mmMode);
        record->setArrowKind(arrowKind);
        record->setTextHeight(2.5);
        record->setArrowSize(2.5);
        CQenBemDict styles;
        return styles.setAktuell(name, true, record);
    }

    // The builder after initParameter for the model (the arrow blocks of the current style).
    LinearDim builder()
    {
        LinearDim b;
        EXPECT_EQ(b.initParameter(AcDbObjectId::kNull), 1);
        return b;
    }

    // A dimension from start to end seen from above, measuring the points offset below the line.
    std::unique_ptr<qenDbBemassung> dimension(const AcGePoint3d& start, const AcGePoint3d& end,
                                              const AcDbObjectId& style, const AcDbObjectId& viewport = {},
                                              double scale = 1.0, int shift = 0)
    {
        const LinearDim b = builder();
        auto d = std::make_unique<qenDbBemassung>();
        const AcGeVector3d below(0, -10, 0);
        d->set(viewport, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, style, scale, 1.0, start, end,
               AcGeVector3d::kZAxis, start + below, end + below, b.leftArrowId(), b.rightArrowId(), m_textStyle,
               CString(L"unten"), shift, 1);
        return d;
    }

    AcDbObjectId m_textStyle;
};
