#pragma once
// Regression drivers of the automatic connection functions, for a test command on an open test
// drawing (the working database). Every selection frame of the drawing is a test case: it is
// copied once per variant to its right, the connection function runs on each copy, the result
// is measured and judged, the copy's frame turns red or green, each failure gets a red text
// under the frame and a block in "result.txt" (the folder above path). Everything made stays in
// the drawing; a second run takes the copies of the first for further cases.
#include "pelmor/app/PelmorExport.h"

#include <mfc/CString.h>

// The drainage run over each case's objects, with and without end bends; every drainage
// connection ("MW", "RW", "SW") of each consumer is judged. True when every variant passed (also
// without frames).
PELMOR_API bool testEntwaesserungAnbinden(const CString& path);

// Tee connection from each case's start connection to its end pipe, with the case's template
// tee, over the five T-connection variants with and without split right-angle turns. True when
// every variant passed (also without frames).
PELMOR_API bool testTStueckAnbinden(const CString& path);

// Transition chains between each case's start and end connection over the length and end
// conditions, either way round. A variant passes when a chain was found and, for an exact
// length, ends on the second connection facing it. path is not used and no file is written.
PELMOR_API bool testUebergangsVerbindungen(const CString& path);
