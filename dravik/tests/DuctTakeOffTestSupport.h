#pragma once
// Helpers of the take-off tests: parts placed along X with sized ends, catalogue records with a
// manufacturer, insulation records, joined parts and the drawing variables the take-off reads.
#include "DuctGeometryTestSupport.h"

#include "dravik/reporting/kanalAufmassEntry.h"

#include "corvex/project/qenIsoDictRec.h"
#include "halvik/QENTARVARS.h"

#include <numbers>

class DuctTakeOffTest : public DuctGeometryTest {
protected:
    void TearDown() override
    {
        if (QENTARVARS* vars = GetQeNtarVarsPtr()) {
            vars->set(L"KANAL_UEBERMESSEN", 1, eVarSaveDwg);
            vars->set(L"KANAL_TRENNBLECH_ABSTAND", 2000.0, eVarSaveDwg);
        }
        DuctGeometryTest::TearDown();
    }

    static void setVar(const wchar_t* name, int value)
    {
        QENTARVARS* vars = GetQeNtarVarsPtr();
        ASSERT_NE(vars, nullptr);
        if (!vars->set(name, value, eVarSaveDwg))
            vars->make(name, value, eVarSaveDwg);
    }

    // A two-end part of the type along X from 0 to length (drawing units), ends of the profile
    // and sizes (DN = width when round), P1/P3 the heights and P2/P4 the widths.
    static std::unique_ptr<qenDbDuct> part(int typ, double length, eVerbindungsTyp profile, double width,
                                           double height, double width1 = -1.0, double height1 = -1.0)
    {
        auto duct = straightDuct(typ, length, profile, width, height);
        qenDbDuctAnschluss* end = duct->getKanalAnschluss(1);
        if (width1 > 0.0) {
            end->setBreite(width1);
            end->setDn(profile == KanalflanschRund ? width1 : 0.0);
        }
        if (height1 > 0.0)
            end->setHoehe(height1);
        duct->setParameterDouble(3, end->getHoehe());
        duct->setParameterDouble(4, end->getBreite());
        return duct;
    }

    // A third end at x along -Y of width and height (DN = width when round).
    static void addBranch(qenDbDuct& duct, double x, eVerbindungsTyp profile, double width, double height)
    {
        qenDbDuctAnschluss* end = duct.addAnschluss();
        end->setVerbindungsTyp(profile);
        end->setBreite(width);
        end->setHoehe(height);
        end->setDn(profile == KanalflanschRund ? width : 0.0);
        end->setPosition(AcGePoint3d(x, -200.0, 0.0));
        end->setCoords(AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    }

    // The record of a one-record catalogue of the variant with manufacturer and parts-list text.
    AcDbObjectId record(const wchar_t* variant, const std::wstring& item, const wchar_t* hersteller = L"Blechbau",
                        const wchar_t* stlFormat = L"")
    {
        std::wstring text = L"D {\n HstName=" + std::wstring(hersteller) + L"\n HstKzl=BB\n Werkstoff=verzinkt\n";
        if (*stlFormat != L'\0')
            text += L" StlFormat=" + std::wstring(stlFormat) + L"\n";
        return catalogRecordFrom(variant, text + L" Items {\n  " + item + L"\n }\n}\n");
    }

    // A round straight-duct record of the text and sheet thickness.
    AcDbObjectId roundRecord(const wchar_t* text, double dn = 200.0, double dicke = 0.6)
    {
        const std::wstring n = std::to_wstring(static_cast<int>(dn));
        return record(L"RundRohrStarrV2", L"R" + n + L"=" + text + L":" + n + L":" + n + L":" + std::to_wstring(dicke) +
                                              L":1:0:3000:0:0:0:T");
    }

    AcDbObjectId isoRecord(const wchar_t* lang, const wchar_t* kurz, double weight = 0.0)
    {
        auto* iso = new qenIsoDictRec();
        iso->setLangBezeichnung(lang);
        iso->setKurzBezeichnung(kurz);
        iso->setWeight(weight);
        AcDbObjectId id;
        EXPECT_EQ(db->addAcDbObject(id, iso), Acad::eOk);
        iso->close();
        return id;
    }

    // A round 90-degree bend of the DN whose end 0 lies at the point facing +X and whose axis
    // centre lies 150 beyond it (along -X); in model space, joined to nothing yet.
    AcDbObjectId roundBendAt(const AcGePoint3d& at, bool facingPlusX, const AcDbObjectId& recordId)
    {
        auto bend = bareDuct(103, 2, KanalflanschRund, 200.0, 200.0);
        const double s = facingPlusX ? 1.0 : -1.0;
        place(bend->getKanalAnschluss(0), at, s * AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        place(bend->getKanalAnschluss(1), at + AcGeVector3d(-150.0 * s, -150.0, 0.0), AcGeVector3d::kXAxis,
              AcGeVector3d::kZAxis);
        bend->setParameterDouble(15, 90.0);
        bend->setMaterialId(recordId);
        bend->updateGeometry();
        return addToModelSpace(bend.release());
    }

    static void join(qenDbDuct& duct, int end, const AcDbObjectId& partner, int partnerEnd)
    {
        duct.getKanalAnschluss(end)->setConnection(partner, partnerEnd);
    }

    static constexpr double kPi = std::numbers::pi;
};
