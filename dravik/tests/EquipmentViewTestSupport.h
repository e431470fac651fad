#pragma once
// Helpers of the equipment view tests: equipment in model space made from graphics lines, drawn
// through one representation into the recording (the entity open for read), the round cone and
// pipe lines of the graphics language, and the demo-like silencer and fan.
#include "DuctViewTestSupport.h"
#include "EquipmentTestSupport.h"

#include "dravik/drawelements/qenDrawElementState.h"
#include "dravik/equipment/qenDbVariantDispReps.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class EquipmentViewTest : public DuctViewTest {
protected:
    void SetUp() override
    {
        DuctViewTest::SetUp();
        if (HasFatalFailure())
            return;
        setStaticZeinh(1.0);
    }

    void TearDown() override
    {
        qenDbVariantBodyUtils::s_variant = nullptr;
        DuctViewTest::TearDown();
    }

    // Equipment of the type at the origin along X from its end lines and the lines of each
    // display type.
    static std::unique_ptr<qenDbVariant> equipment(const std::vector<CString>& ends,
                                                   const std::map<int, std::vector<CString>>& lists, int typ = 1103)
    {
        auto variant = std::make_unique<qenDbVariant>();
        variant->setBauteilTyp(typ);
        variant->inputGraphics(ends, eDispRepNone);
        for (const auto& [type, lines] : lists)
            variant->inputGraphics(lines, type);
        variant->recalcGeometry();
        return variant;
    }

    // A round pipe line (code 202, or 203/204 with their fields) from x along X.
    static CString pipeLine(double x, double d, double l, double e, const wchar_t* colour = L"1", int repeat = 1,
                            double spacing = 0.0, const wchar_t* direction = L"")
    {
        return CString(qenmfc::format(L"202;Rohr;%g;0;0;0;0;0;%s;;;%d;%g;%s;EXT;%g;%g;%g", x, colour, repeat, spacing,
                                      direction, d, l, e));
    }
    static CString cylinderLine(double x, double d, double l, const wchar_t* colour = L"1")
    {
        return CString(qenmfc::format(L"204;Zylinder;%g;0;0;0;0;0;%s;;;1;;;EXT;%g;%g", x, colour, d, l));
    }
    // A round symbol pipe with the block in its middle.
    static CString symbolPipeLine(double x, double d, double l, const wchar_t* block, int repeat = 1,
                                  double spacing = 0.0)
    {
        return CString(qenmfc::format(L"203;Symbol;%g;0;0;0;0;0;3;;;%d;%g;x;EXT;%g;%g;%s;0;1;1;1;0", x, repeat,
                                      spacing, d, l, block));
    }
    // A rectangular pipe a (along Z) by b (along Y) of length l.
    static CString rectPipeLine(double x, double a, double b, double l, const wchar_t* colour = L"5")
    {
        return CString(qenmfc::format(L"102;Kasten;%g;0;0;0;0;0;%s;;;1;;;EXT;%g;%g;%g", x, colour, a, b, l));
    }

    // The equipment drawn by the representation through a viewport stream; before it adjust
    // may change the stream (hidden-line view generation).
    bool drawVariant(QenDbDispRep& rep, const AcDbObjectId& id, bool clear = true,
                     const std::function<void(QenStreamAcad&)>& adjust = {})
    {
        AcDbObjectPointer<qenDbVariant> variant(id, AcDb::kForRead);
        EXPECT_EQ(variant.openStatus(), Acad::eOk);
        if (variant.openStatus() != Acad::eOk)
            return false;
        if (clear)
            recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), variant.object());
        if (adjust)
            adjust(stream);
        QenDispRepTData data;
        return rep.draw(stream, data);
    }

    bool drawBodyView(const AcDbObjectId& id, bool clear = true,
                      const std::function<void(QenStreamAcad&)>& adjust = {})
    {
        qenDbVariantBodyDispRep body;
        return drawVariant(body, id, clear, adjust);
    }

    // Nested draws (blocks, solids) of the last draw at depth 0.
    std::vector<const AcGiRecordedPrimitive*> nestedDraws() const
    {
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
            if (p->depth == 0)
                out.push_back(p);
        return out;
    }

    // The silencer of the pictures: round ends DN 250 a metre apart, a casing of 400 between
    // two cones, insulation 50 with the outer record.
    AcDbObjectId silencer()
    {
        auto variant = equipment(equipmenttest::roundEnds(1000.0, 250.0),
                                 {{eDispRepBody, {pipeLine(0.0, 250.0, 200.0, 400.0, L"8"),
                                                  pipeLine(200.0, 400.0, 600.0, 400.0, L"8"),
                                                  pipeLine(800.0, 400.0, 200.0, 250.0, L"8")}}});
        variant->setIsoDicke(50.0);
        variant->setIsoRecordId(outerRecord);
        EXPECT_EQ(variant->generateIsoEntry(), 1);
        return addToModelSpace(variant.release());
    }

    // The fan of the pictures: rectangular-to-round, a housing box, a motor cylinder and two
    // round symbol pipes carrying the block "Luefter" (one line along its Y axis).
    AcDbObjectId fan()
    {
        equipmenttest::addBlock(db, L"Luefter");
        auto variant = equipment(equipmenttest::roundEnds(1200.0, 315.0),
                                 {{eDispRepBody, {symbolPipeLine(0.0, 315.0, 300.0, L"Luefter"),
                                                  rectPipeLine(300.0, 600.0, 600.0, 600.0),
                                                  symbolPipeLine(900.0, 315.0, 300.0, L"Luefter")}},
                                  {eDispRepLine, {cylinderLine(450.0, 300.0, 300.0, L"3")}}},
                                 1200);
        variant->setIsoDicke(30.0);
        variant->setIsoRecordId(outerRecord);
        variant->inputGraphics({pipeLine(-30.0, 375.0, 1260.0, 375.0, L"2")}, eDispRepIso);
        return addToModelSpace(variant.release());
    }
};
