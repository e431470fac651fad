#pragma once
// The connection-arrow representation: every free end of a connected entity (in a database and
// in model space) shows an arrow coloured by the end's calculation kind, at the drawing's
// configured arrow size times the entity's drawing unit. Registered under "I_Anschlusspfeile"
// for the net component and for the trade modules' connected entities. Nothing is drawn while
// exploding or during a hidden-line view generation.
#include "corvex/display/QenDbDispRep.h"
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CORVEX_API QenAnschlussDispRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(QenAnschlussDispRep);

    QenAnschlussDispRep();
    ~QenAnschlussDispRep() override;

    // The caption under which the representation is offered.
    static CString GetDisplayName();
    // The arrow colour of a calculation kind; configured for any kind without one of its own.
    static int colorFor(const CString& berechnungsTyp, int configured);

    // False for an object that is no connected entity.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};
