// The internals view of duct parts: the helical seam of spiral-seamed round straight ducts.
#include "dravik/display/qenDbDuctDispReps.h"

#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"

namespace {

// Millimetres the seam advances along the part per turn.
constexpr double kSeamPitch = 150.0;

}  // namespace

bool qenDbDuctInnenlebenDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbDuct* duct = takePartOf(stream);
    if (duct == nullptr)
        return false;
    const int typ = duct->getBauteilTyp();
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    if (duct->isRund() != 0 && (typ == 100 || typ == 50) && cfg != nullptr &&
        cfg->bauteilDisplayMode() == eBauteilDetailliert && duct->isWickelfalz() != 0) {
        // The ring of the seam at this part's own segment count, whichever view ran before.
        setTolerances(stream, *duct);
        drawWickelfalz(stream, data, kSeamPitch);
    }
    return true;
}
