#pragma once
// What every duct take-off worker shares: the part's sizes in the take-off's notation (lengths
// in whole millimetres whatever the drawing unit), the record's first and last steps, and the
// billing minimums.
#include "dravik/duct/qenDbDuct.h"

namespace qenDuctAufmass {

// Drawing units per millimetre (1 when the part has none).
double unit(const qenDbDuct& part);
// A drawing length in whole millimetres.
double whole(const qenDbDuct& part, double drawingLength);
// The part's length in whole millimetres (L0) and unrounded (Len / u).
double laenge0(const qenDbDuct& part);
double laengeMm(const qenDbDuct& part);

// Connection i's sizes; 0 (and false) without it.
double hoehe(const qenDbDuct& part, int i);
double breite(const qenDbDuct& part, int i);
double dn(const qenDbDuct& part, int i);
bool rund(const qenDbDuct& part, int i);
bool rechteckig(const qenDbDuct& part, int i);
bool oval(const qenDbDuct& part, int i);
// Perimeter of connection i grown by s on each side; 0 without it.
double umfang(const qenDbDuct& part, int i, double s);

// Over-measuring of a round or oval run: the distances (drawing units) from ends 0 and 1 to the
// axis centres of the duct parts joined there, for an end whose partner is generic (record "*")
// or for both when "KANAL_UEBERMESSEN" is not 0 (1 when it cannot be read).
double uebermass(const qenDbDuct& part);
// The same with over-measuring on (always) or off, whatever the variable says.
double uebermass(const qenDbDuct& part, bool always);

// A record of the rules with dimension text, part type, position number and the surface flag.
kanalAufmassEntry begin(const qenDbDuct& part, bool oenorm);
// Material, description, weight (sheet when rect, else catalogue), insulation and, when lining,
// the lining.
void finish(const qenDbDuct& part, kanalAufmassEntry& e, bool lining);
// The lining step alone (the surfaces as billed).
void lining(const qenDbDuct& part, kanalAufmassEntry& e);
// abrechnungsFlaeche at least m; the insulation's likewise, only when it has a surface.
void billAtLeast(kanalAufmassEntry& e, double m, double isoMinimum);
// Twice the surfaces, at least 1.
void billDoubled(kanalAufmassEntry& e);
// An insulation billing surface at least m when the surface is above 0, else 0.
double isoAtLeast(double surface, double m);

}  // namespace qenDuctAufmass
