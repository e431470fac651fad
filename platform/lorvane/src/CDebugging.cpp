/*
 * Defines the destructor of CDebugging out of line, with default behaviour.
 */
#include <lorvane/CDebugging.h>

CDebugging::~CDebugging() = default;
