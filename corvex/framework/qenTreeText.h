#pragma once
// Tree texts kept in drawing variables: a node written with ':' as separator, in UTF-8 and
// with the Unicode flag (the form every drawing variable of a tree takes).
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CNode;

CORVEX_API CString writeNodeToString(const CNode& node);
