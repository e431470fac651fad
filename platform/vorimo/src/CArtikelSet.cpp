/*
 * Appends an article to a set, storing its handle twice.
 */
#include <vorimo/CArtikelSet.h>

void CArtikelSet::Add(double quantity, long handle, int flag)
{
    m_entries.push_back({quantity, handle, flag, handle});
}
