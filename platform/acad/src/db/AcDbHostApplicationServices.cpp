/*
 * Hands out one shared services object, built on first use.
 */
#include <acad/AcDbHostApplicationServices.h>

AcDbHostApplicationServices* acdbHostApplicationServices() {
  static AcDbHostApplicationServices services;
  return &services;
}
