/*
 * Decides from the first connection's section alone whether a straight duct gets a plate, and
 * which way it stands. The limit comes in as an argument, so a caller with many parts can read it
 * once.
 */
#include "dravik/reporting/qenDuctTrennblech.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"

#include "halvik/QENTARVARS.h"

double qenDuctTrennblech::limit()
{
    double value = qenDbDuct::getTrennblechAbstand();
    if (QENTARVARS* vars = dravikVars()) {
        // Made once: the lookup itself builds no string.
        static const CString kSpacingName(L"KANAL_TRENNBLECH_ABSTAND");
        double stored = 0.0;
        if (vars->get(kSpacingName, stored, eVarSaveDwgOrCfg))
            value = stored;
    }
    return value;
}

qenDuctTrennblech qenDuctTrennblech::of(const qenDbDuct& duct, double spacing)
{
    qenDuctTrennblech plate;
    const int typ = duct.getBauteilTyp();
    const qenDbDuctAnschluss* a = duct.getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = duct.getKanalAnschluss(1);
    if ((typ != 1 && typ != 3) || duct.getAnschlussCount(false) != 2 || a == nullptr || b == nullptr ||
        a->getVerbindungsTyp() != b->getVerbindungsTyp())
        return plate;
    const double w = a->getBreite();
    const double h = a->getHoehe();
    // A side equal to the limit already counts; a limit of 0 or less gives no plate.
    plate.p11 = spacing > 0.0 && w >= spacing ? w * 0.5 : 0.0;
    plate.p12 = spacing > 0.0 && h >= spacing ? h * 0.5 : 0.0;
    if (plate.p11 <= 0.0 && plate.p12 <= 0.0)
        return plate;
    // The larger side is halved, a tie going to the height: 1200 x 1500 at limit 1000 gives 600
    // and 750, so not vertical, span 1200.
    plate.vertical = plate.p11 > 0.0 && (plate.p12 <= 0.0 || plate.p12 < plate.p11);
    plate.span = plate.vertical ? h : w;
    return plate;
}
