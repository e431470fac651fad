#pragma once
// Helpers of the connection test drivers.
#include "pelmor/app/PelmorExport.h"

class TestToolsAuswahlrahmen;
class qenDbTStueck;

namespace TestTools {

// The template tee of a test case: among its inner objects one of class "qenDbTStueck" exactly
// whose connection ends are all free, the last in inner-object order. Open for read (the caller
// closes it); null when there is none.
PELMOR_API qenDbTStueck* getTStueck(const TestToolsAuswahlrahmen& testfall);

}  // namespace TestTools
