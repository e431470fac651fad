#pragma once
// Weights and slope of duct parts for take-off and summaries: kilograms from the catalogue
// (sheet weight per surface, weight per metre or per piece), the insulation, the connectors, and
// the slope in percent.
#include "dravik/duct/DravikExport.h"

#include <acad/AcDbObjectId.h>

class qenDbDuct;
class qenDbVariant;

// Sheet weight of surface m2: by the rectangular-duct catalogue's weight and the record's sheet
// thickness, else by a round or oval pipe record's weight per metre over the part's length.
DRAVIK_API double calcBlechGewicht(const qenDbDuct& part, double flaeche);
// The record's value: per metre times the length for round and oval pipe records, else per piece;
// 0 without record or value.
DRAVIK_API double calcKatalogGewicht(const qenDbDuct& part);
// Insulation of the record id over surface m2 at thickness mm; 0 when the record does not open.
DRAVIK_API double calcIsoGewicht(const qenDbDuct& part, const AcDbObjectId& isoId, double flaeche, double dicke);
DRAVIK_API double calcIsoGewicht(const qenDbVariant& part, const AcDbObjectId& isoId, double flaeche, double dicke);
// The connector weights of the part's connections.
DRAVIK_API double calcVerbinderGewichtSumme(const qenDbDuct& part);
// The slope from start to end point in percent: 100 for a riser, 0 for a level run.
DRAVIK_API double calcGefaelleProzent(const qenDbDuct& part);
