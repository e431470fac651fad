/*
 * Checks reading and writing of system variables through result buffers, with their types, ranges
 * and read-only names. Some values come from the working database and change or vanish with it,
 * while others remain readable with no document open. Two helpers build and unpack the integer
 * buffers.
 */
#include <acad/acedSysVar.h>

#include <cstdlib>

#include "EdFixture.h"

namespace {

// The type code decides which union member is filled, and a reader has to use the same one: rlong
// for RTLONG, rint otherwise.
resbuf shortValue(long v, short type = RTSHORT)
{
    resbuf rb{};
    rb.restype = type;
    if (type == RTLONG)
        rb.resval.rlong = static_cast<std::int32_t>(v);
    else
        rb.resval.rint = static_cast<short>(v);
    return rb;
}

// For variables stored as RTSHORT; a failed read or another type is reported as a test failure,
// but the function still returns.
short getShort(const wchar_t* name)
{
    resbuf rb{};
    EXPECT_EQ(acedGetVar(name, &rb), RTNORM) << "reading " << name;
    EXPECT_EQ(rb.restype, RTSHORT);
    return rb.resval.rint;
}

using SysVarTest = EdDocumentTest;

TEST_F(SysVarTest, WritableVariablesRoundTripWithinTheirRange)
{
    struct Case {
        const wchar_t* name;
        long value;
    };
    // The lower-case osmode entry shows that names are matched without regard to case.
    for (const Case& c : {Case{L"ORTHOMODE", 1}, Case{L"OSMODE", 0}, Case{L"osmode", 16383},
                          Case{L"UCSICON", 0}, Case{L"TILEMODE", 0}, Case{L"INSUNITS", 6}}) {
        const short before = getShort(c.name);
        const resbuf value = shortValue(c.value);
        EXPECT_EQ(acedSetVar(c.name, &value), RTNORM) << "setting " << c.name;
        EXPECT_EQ(getShort(c.name), c.value);
        // Written back as RTLONG, so the set also has to accept a long for a variable that reads
        // as a short.
        const resbuf restore = shortValue(before, RTLONG);
        EXPECT_EQ(acedSetVar(c.name, &restore), RTNORM);
        EXPECT_EQ(getShort(c.name), before);
    }
    EXPECT_EQ(db->insunits(), getShort(L"INSUNITS"));
}

TEST_F(SysVarTest, DatabaseVariablesFollowTheWorkingDatabase)
{
    const resbuf metres = shortValue(AcDb::kUnitsMeters);
    ASSERT_EQ(acedSetVar(L"INSUNITS", &metres), RTNORM);
    EXPECT_EQ(db->insunits(), AcDb::kUnitsMeters);
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    AcDbDatabase* second = acDocManager->curDocument()->database();
    // The first drawing was set to metres. Reading now has to give the value of the new working
    // database, not the one set before.
    EXPECT_EQ(getShort(L"INSUNITS"), second->insunits());
    EXPECT_EQ(getShort(L"TILEMODE"), second->tilemode() ? 1 : 0);
}

TEST_F(SysVarTest, RefusedSetsLeaveTheValue)
{
    const short orthomode = getShort(L"ORTHOMODE");
    // One above the largest value ORTHOMODE takes, 1.
    const resbuf outside = shortValue(2);
    const resbuf wrongType = [] {
        resbuf rb{};
        rb.restype = RTREAL;
        rb.resval.rreal = 1.0;
        return rb;
    }();
    EXPECT_EQ(acedSetVar(L"ORTHOMODE", &outside), RTERROR);
    EXPECT_EQ(acedSetVar(L"ORTHOMODE", &wrongType), RTERROR);
    EXPECT_EQ(acedSetVar(L"ORTHOMODE", nullptr), RTERROR);
    EXPECT_EQ(getShort(L"ORTHOMODE"), orthomode);

    const resbuf one = shortValue(1);
    for (const wchar_t* readOnly : {L"DBMOD", L"CMDNAMES", L"UNDOCTL", L"VIEWTWIST", L"VIEWDIR", L"UCSORG"})
        EXPECT_EQ(acedSetVar(readOnly, &one), RTERROR) << "setting read-only variable";
    EXPECT_EQ(acedSetVar(L"NOSUCHVAR", &one), RTERROR);
    resbuf rb{};
    EXPECT_EQ(acedGetVar(L"NOSUCHVAR", &rb), RTERROR);
    EXPECT_EQ(acedGetVar(nullptr, &rb), RTERROR);
    EXPECT_EQ(acedGetVar(L"DBMOD", nullptr), RTERROR);
}

TEST_F(SysVarTest, ValuesOfThePlanViewAndTheUcs)
{
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"VIEWTWIST", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RTREAL);
    EXPECT_EQ(rb.resval.rreal, 0.0);
    ASSERT_EQ(acedGetVar(L"VIEWDIR", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RT3DPOINT);
    EXPECT_EQ(rb.resval.rpoint[2], 1.0);

    // The axes are turned a quarter about Z: X points along (0, 1, 0) and Y along (-1, 0, 0),
    // hence the -1 in UCSYDIR below.
    ASSERT_EQ(db->setUcs(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0)), Acad::eOk);
    ASSERT_EQ(acedGetVar(L"UCSORG", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RT3DPOINT);
    EXPECT_EQ(rb.resval.rpoint[0], 1.0);
    EXPECT_EQ(rb.resval.rpoint[2], 3.0);
    ASSERT_EQ(acedGetVar(L"UCSYDIR", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rpoint[0], -1.0);
}

TEST_F(SysVarTest, CommandStateVariables)
{
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"CMDNAMES", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RTSTR);
    EXPECT_STREQ(rb.resval.rstring, L"");
    // The buffer is on the stack and is reused, so its string is freed by hand before the next
    // read overwrites the pointer.
    std::free(rb.resval.rstring);
    EXPECT_EQ(getShort(L"UNDOCTL"), 5);

    ASSERT_EQ(qenacad::beginCommand(L"PLINE"), Acad::eOk);
    ASSERT_EQ(acedGetVar(L"CMDNAMES", &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, L"PLINE");
    std::free(rb.resval.rstring);
    // 13 is 5 + 8: the 8 is there only while the command runs.
    EXPECT_EQ(getShort(L"UNDOCTL"), 13);
    ASSERT_EQ(qenacad::endCommand(), Acad::eOk);

    // A heap buffer releases its text with the buffer.
    resbuf* heap = acutNewRb(RTSTR);
    ASSERT_EQ(acedGetVar(L"CMDNAMES", heap), RTNORM);
    acutRelRb(heap);
}

TEST_F(SysVarTest, DrawingVariablesNeedAWorkingDatabase)
{
    // The fixture's TearDown copes with this, as it asks for the current document and does not use
    // doc.
    ASSERT_EQ(acDocManager->closeDocument(doc), Acad::eOk);
    resbuf rb{};
    for (const wchar_t* name : {L"DBMOD", L"INSUNITS", L"CMDNAMES", L"UCSORG", L"UNDOCTL"})
        EXPECT_EQ(acedGetVar(name, &rb), RTERROR);
    const resbuf mm = shortValue(AcDb::kUnitsMillimeters);
    EXPECT_EQ(acedSetVar(L"INSUNITS", &mm), RTERROR);
    // ORTHOMODE is not tied to a drawing here, so it can still be read.
    EXPECT_EQ(acedGetVar(L"ORTHOMODE", &rb), RTNORM);
}

}  // namespace
