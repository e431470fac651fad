// What Corvex's application does for each drawing (the registered application of the special
// connection types and the view-generation variables) and what it reads at start-up (the
// cache-graphics switch).
#include "CorvexAppFixture.h"

#include "corvex/framework/CApp.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>

#include <cstdint>
#include <optional>

namespace {

// Reaches the application's protected drawing set-up, as the host's message does, to see its
// answer (the message itself answers 0). The probe derives from the exported base: the
// application's own class is hidden in its module.
class CAppProbe : public QenAppDbx {
public:
    static AcRx::AppRetCode initDwgOf(QenAppDbx& app)
    {
        // Naming the member through the derived class satisfies the protected access, yet the
        // pointer's type belongs to the base and so fits any QenAppDbx. A call through a pointer
        // to a virtual member still runs the override of the actual object.
        AcRx::AppRetCode (QenAppDbx::*initDwg)() = &CAppProbe::initDwg;
        return (app.*initDwg)();
    }
};

constexpr const wchar_t* kSpecialApp = L"QENTAR_SPEZIALANSCHLUSS";

// One expected variable. expectViewVariables looks at integer first, then at real, and takes text
// when both are empty, so a row without a number needs a text.
struct Variable {
    const wchar_t* name;
    std::optional<int> integer;
    std::optional<double> real;
    const wchar_t* text;
};

// The values expected in a drawing that had none of them. The color is compared as a signed int:
// the bits 0xC0000000 read as -1073741824.
const Variable kViewVariables[] = {
    {L"ABBILDGEN_ITEMS", 3, {}, nullptr},
    {L"ABBILDGEN_COLOR_VERDECKT", static_cast<int>(0xC0000000u), {}, nullptr},
    {L"ABBILDGEN_LTYP_VERDECKT", {}, {}, L"VERDECKT"},
    {L"ABBILDGEN_LWEIGHT_VERDECKT", -2, {}, nullptr},
    {L"ABBILDGEN_LTFAKTOR_VERDECKT", {}, 1.0, nullptr},
    {L"ABBILDGEN_CHECK_DWG_EXPORT", 0, {}, nullptr},
    {L"ABBILDGEN_DWGOUT_SCALED", 1, {}, nullptr},
};

class CorvexDrawingSetUp : public CorvexAppTest {
protected:
    QENTARVARS* vars() { return GetQeNtarVarsPtr(); }

    // Closes the table again before returning, so that it does not stand open when the drawing
    // set-up wants to write to it. A table that cannot be opened also answers false.
    bool hasSpecialApp()
    {
        AcDbRegAppTable* table = nullptr;
        if (db->getRegAppTable(table, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool has = table->has(kSpecialApp);
        table->close();
        return has;
    }

    // Tries each name as text, integer and real, so a variable counts whichever of these types it
    // was made with.
    bool anyViewVariable()
    {
        for (const Variable& v : kViewVariables) {
            CString value;
            int number = 0;
            double real = 0.0;
            if (vars()->get(v.name, value, eVarSaveDwg) || vars()->get(v.name, number, eVarSaveDwg) ||
                vars()->get(v.name, real, eVarSaveDwg))
                return true;
        }
        return false;
    }

    // A missing variable ends only this helper, since ASSERT_TRUE returns from the function it
    // stands in; the calling test goes on.
    void expectViewVariables()
    {
        for (const Variable& v : kViewVariables) {
            SCOPED_TRACE(::testing::Message() << std::string(v.name, v.name + std::wcslen(v.name)));
            if (v.integer) {
                int value = 0;
                ASSERT_TRUE(vars()->get(v.name, value, eVarSaveDwg));
                EXPECT_EQ(value, *v.integer);
            } else if (v.real) {
                double value = 0.0;
                ASSERT_TRUE(vars()->get(v.name, value, eVarSaveDwg));
                EXPECT_EQ(value, *v.real);
            } else {
                CString value;
                ASSERT_TRUE(vars()->get(v.name, value, eVarSaveDwg));
                EXPECT_EQ(value, CString(v.text));
            }
        }
    }

    long objectCount() { return static_cast<long>(db->approxNumObjects()); }
};

}  // namespace

TEST_F(CorvexDrawingSetUp, LoadingADrawingTwiceMakesItsSettingsOnceAndLeavesItUnmodified)
{
    ASSERT_TRUE(loadCorvex());
    ASSERT_FALSE(hasSpecialApp());
    // The set-up adds a registered application and seven variables, yet the flag must still be 0
    // afterwards: just opening a drawing should not make it look changed.
    acdbSetDbmod(db, 0);

    drawingLoaded();
    EXPECT_TRUE(hasSpecialApp());
    expectViewVariables();
    EXPECT_EQ(acdbGetDbmod(db), 0);

    // A changed value stays; nothing is added the second time.
    ASSERT_TRUE(vars()->set(L"ABBILDGEN_ITEMS", 7, eVarSaveDwg));
    // Not 0 this time: the set-up has to keep the flag as it found it, since clearing it would
    // hide real changes.
    acdbSetDbmod(db, 5);
    const long objects = objectCount();
    drawingLoaded();
    EXPECT_EQ(objectCount(), objects);
    EXPECT_EQ(acdbGetDbmod(db), 5);
    EXPECT_EQ(vars()->getInt(L"ABBILDGEN_ITEMS", eVarSaveDwg, 0), 7);
}

TEST_F(CorvexDrawingSetUp, DrawingWhoseRegisteredApplicationsCannotBeOpenedGetsNoVariables)
{
    ASSERT_TRUE(loadCorvex());
    // The failure hits the table the set-up needs for the registered application. The variables
    // must then stay out too, so the drawing does not end up with half of its settings.
    AcDbFaultInjection::failOpen(db->regAppTableId(), Acad::eWasOpenForWrite);
    drawingLoaded();
    // Must come before the checks: hasSpecialApp opens the same table and would answer false just
    // because of the injected failure.
    AcDbFaultInjection::reset();
    EXPECT_FALSE(hasSpecialApp());
    EXPECT_FALSE(anyViewVariable());
}

TEST_F(CorvexDrawingSetUp, DrawingSetUpWithoutAWorkingDatabaseAnswers3)
{
    ASSERT_TRUE(loadCorvex());
    CApp* app = corvexApplication();
    ASSERT_NE(app, nullptr);
    // Takes away the database the set-up works on; db itself stays open and is put back for the
    // second call.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(CAppProbe::initDwgOf(*app), AcRx::kRetError);
    // The host's messages go on.
    acdbHostApplicationServices()->setWorkingDatabase(db);
    EXPECT_EQ(CAppProbe::initDwgOf(*app), AcRx::kRetOK);
    EXPECT_TRUE(hasSpecialApp());
}

TEST_F(CorvexDrawingSetUp, CacheGraphicsSwitchIsReadAtStartUp)
{
    // An empty optional means that the variable is not made in that place.
    struct Case {
        const char* where;
        std::optional<int> inConfiguration;
        std::optional<int> inDrawing;
        int expected;
    };
    const Case cases[] = {
        {"found nowhere: unchanged", {}, {}, 9},
        {"configuration", 0, {}, 0},
        {"drawing before configuration", 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        if (c.inConfiguration) {
            ASSERT_EQ(vars()->make_set(L"CRVX_CACHE_GRAPHICS", *c.inConfiguration, eVarSaveCfg), 2);
        }
        if (c.inDrawing) {
            ASSERT_EQ(vars()->make_set(L"CRVX_CACHE_GRAPHICS", *c.inDrawing, eVarSaveDwg), 2);
        }
        // A mark set before each load: finding 9 afterwards means that start-up left the switch
        // alone.
        setCacheGraphics(9);
        acdbSetDbmod(db, 0);
        ASSERT_TRUE(loadCorvex());
        EXPECT_EQ(getCacheGraphics(), c.expected);
        EXPECT_EQ(acdbGetDbmod(db), 0);
        // The switch is read while Corvex loads, so every case needs a load of its own.
        ASSERT_TRUE(unloadCorvex());
        // Keeps the variables of this case from reaching the next one.
        vars()->reset(false);
    }
    // The switch outlives the test, so it is set to 1 for those that follow.
    setCacheGraphics(1);
}
