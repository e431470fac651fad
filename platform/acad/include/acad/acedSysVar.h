#pragma once
// The host's system variables. Names compare ignoring case.
//
//   name       type       where from                       set
//   CMDNAMES   RTSTR      running commands of the current  read-only
//                         document, joined by "'"
//   DBMOD      RTSHORT    working database (acdbGetDbmod)  read-only
//   DISPSILH   RTSHORT    session, 0 (solids' silhouettes  0..1
//                         in wire views)
//   INSUNITS   RTSHORT    working database                 0..20
//   OSMODE     RTSHORT    session, 4133                    0..32767
//   ORTHOMODE  RTSHORT    session, 0                       0..1
//   TILEMODE   RTSHORT    working database                 0..1
//   UCSICON    RTSHORT    session, 3                       0..3
//   UCSORG     RT3DPOINT  working database                 read-only
//   UCSXDIR    RT3DPOINT  working database                 read-only
//   UCSYDIR    RT3DPOINT  working database                 read-only
//   UNDOCTL    RTSHORT    working database: 0 with undo    read-only
//                         recording off, else 5 (on, auto
//                         groups) plus 8 while a group is open
//   VIEWDIR    RT3DPOINT  the plan view, (0,0,1)           read-only
//   VIEWTWIST  RTREAL     the plan view, 0                 read-only
#include <acad/resbuf.h>

// Fills restype and resval of *result (rbnext is left alone). A text is new memory from
// std::malloc that the caller releases (std::free, or acutRelRb for a buffer of acutNewRb).
// RTNORM; RTERROR for an unknown name, a null argument, or a variable of the working database
// or document when there is none.
ACAD_API int acedGetVar(const wchar_t* sym, resbuf* result);

// Sets the variable from the value's type: RTSHORT, or RTLONG within the variable's range.
// RTNORM; RTERROR for an unknown name, a read-only variable, a value of another type or outside
// the range, or when the variable's database is missing.
ACAD_API int acedSetVar(const wchar_t* sym, const resbuf* value);
