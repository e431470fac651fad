/*
 * Keeps the draw elements' shared unit factor equal in three places, so change it only through
 * setStaticZeinh.
 */
#include "dravik/drawelements/qenDrawElementState.h"

#include "dravik/bodies/qenDbDuctBodyUtils.h"

double s_drawElementZeinh = 1.0;
int s_circleSegments = 0;
QenAnschluss s_scratchAnschluss;
CAnschlussGeo s_anschlussGeo(nullptr);

void setStaticZeinh(double zeinh)
{
    s_drawElementZeinh = zeinh;
    qenDbDuctBodyUtils::s_zeinh = zeinh;
    s_anschlussGeo.setUnitFactor(zeinh);
}
