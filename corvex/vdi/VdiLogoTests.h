#pragma once
// Logo elements of VDI geometry: a 970 table whose field 3 holds the word LOGO (any case, not
// inside a longer word), and RFER elements that reference such a table.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"

CORVEX_API bool isLogoComponent(const Vdi3805TablePtr& table);
CORVEX_API bool isRFERLogo(const Vdi3805TablePtr& record);
