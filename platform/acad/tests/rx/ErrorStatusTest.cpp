/*
 * Pins a choice of error codes to their numbers and to the names that acadErrorStatusText gives
 * them, and checks the text for a number outside the table.
 */
#include <acad/AcadErrorStatus.h>

#include <gtest/gtest.h>

#include <string>

TEST(ErrorStatus, ValuesAndNamesFollowTheTable)
{
    struct Case {
        Acad::ErrorStatus status;
        int value;
        const wchar_t* name;
    };
    // A sample with gaps: eInvalidInput is 3 and the next row, eHandleInUse, is 14. Number and
    // name are checked apart, so a code that moved in the enumeration fails even when its name is
    // still right.
    const Case cases[] = {
        {Acad::eOk, 0, L"eOk"},
        {Acad::eNotImplementedYet, 1, L"eNotImplementedYet"},
        {Acad::eNotApplicable, 2, L"eNotApplicable"},
        {Acad::eInvalidInput, 3, L"eInvalidInput"},
        {Acad::eHandleInUse, 14, L"eHandleInUse"},
        {Acad::eIllegalEntityType, 21, L"eIllegalEntityType"},
        {Acad::eKeyNotFound, 22, L"eKeyNotFound"},
        {Acad::eInvalidExtents, 30, L"eInvalidExtents"},
        {Acad::eWrongObjectType, 34, L"eWrongObjectType"},
        {Acad::eNotThatKindOfClass, 46, L"eNotThatKindOfClass"},
        {Acad::eBadDxfSequence, 52, L"eBadDxfSequence"},
        {Acad::eWasErased, 81, L"eWasErased"},
        {Acad::eWasOpenForWrite, 83, L"eWasOpenForWrite"},
        {Acad::eOnLockedLayer, 87, L"eOnLockedLayer"},
        {Acad::eHadMultipleReaders, 94, L"eHadMultipleReaders"},
        {Acad::eFixedAllErrors, 120, L"eFixedAllErrors"},
        {Acad::eLeftErrorsUnfixed, 122, L"eLeftErrorsUnfixed"},
        {Acad::eUnrecoverableErrors, 123, L"eUnrecoverableErrors"},
        {Acad::eOldRecordLayout, 132, L"eOldRecordLayout"},
        {Acad::eCannotScaleNonUniformly, 136, L"eCannotScaleNonUniformly"},
        {Acad::eNonCoplanarGeometry, 152, L"eNonCoplanarGeometry"},
        {Acad::eMakeMeProxy, 301, L"eMakeMeProxy"},
        {Acad::eLockViolation, 320, L"eLockViolation"},
        {Acad::eCreateFailed, 337, L"eCreateFailed"},
        {Acad::eNotHandled, 431, L"eNotHandled"},
        {Acad::eFileSharingViolation, 433, L"eFileSharingViolation"},
    };
    for (const Case& c : cases) {
        // The number in the message tells which row failed, as the loop goes on after a failure.
        EXPECT_EQ(static_cast<int>(c.status), c.value) << c.value;
        EXPECT_EQ(std::wstring(acadErrorStatusText(c.status)), c.name) << c.value;
    }
}

TEST(ErrorStatus, UnknownValueHasAMarkerName)
{
    // An unknown number must still give a text, since a std::wstring cannot be built from null.
    EXPECT_EQ(std::wstring(acadErrorStatusText(static_cast<Acad::ErrorStatus>(9999))),
              L"eUnknownErrorStatus");
}
