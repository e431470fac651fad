#include "halvik/CNetLine.h"

#include "halvik/CNetPoint.h"

#include <acad/AcGeTol.h>

int CNetLine::divide(CNetPoint* p, CNetLine& rest)
{
    CNetPoint* s = netStart;
    CNetPoint* e = netEnd;
    if (p == nullptr || s == nullptr || e == nullptr)
        return 0;
    // Everything that can fail is checked before the first change.
    INT_PTR sInE = -1;
    INT_PTR eInS = -1;
    if (!isOn(p->position, AcGeContext::gTol) || !isPtrInArray(s, e->neighbours, &sInE) ||
        !isPtrInArray(e, s->neighbours, &eInS))
        return 0;
    if (!teilen(p->position, rest, false))
        return 0;
    p->neighbours.Add(s);
    p->neighbours.Add(e);
    e->neighbours.RemoveAt(sInE);
    s->neighbours.RemoveAt(eInS);
    s->neighbours.Add(p);
    e->neighbours.Add(p);
    rest.netStart = p;
    rest.netEnd = e;
    netEnd = p;
    return 1;
}
