#pragma once
// The codes of the keyed value channel of the building-services entities
// (qenDbBaseObject::getArbitraryData / setArbitraryData). The entity classes that answer codes
// define their meanings; the base answers none.
struct qenArbData {
    enum enWhat : int {};
};
