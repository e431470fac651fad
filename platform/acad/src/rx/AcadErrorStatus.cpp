/*
 * Turns a status code into its enumerator's name, with one switch case generated per entry of the
 * status list.
 */
#include <acad/AcadErrorStatus.h>

const wchar_t* acadErrorStatusText(Acad::ErrorStatus status)
{
    switch (status) {
#define ACAD_ERROR_STATUS_TEXT(name, value) \
    case Acad::name:                        \
        return L## #name;
        ACAD_ERROR_STATUS_LIST(ACAD_ERROR_STATUS_TEXT)
#undef ACAD_ERROR_STATUS_TEXT
    }
    return L"eUnknownErrorStatus";
}
