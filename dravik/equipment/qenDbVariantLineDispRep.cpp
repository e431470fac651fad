// The single-line form of inline equipment: the lines between its ends and its symbol graphics.
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenStreamAcad.h"

#include <memory>

namespace {

// Heat exchangers.
constexpr int kHeatExchangerGroup = 111;

std::unique_ptr<qenDbVariantLineDispRep>& sharedInstance()
{
    // Holds the instance behind a function, so it is created on first use and not at program
    // start.
    static std::unique_ptr<qenDbVariantLineDispRep> instance;
    return instance;
}

}  // namespace

qenDbVariantLineDispRep& qenDbVariantLineDispRep::shared()
{
    // This is a reference to the holder itself, so the instance made below is stored for later
    // calls.
    std::unique_ptr<qenDbVariantLineDispRep>& instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<qenDbVariantLineDispRep>();
    return *instance;
}

// References handed out by shared() dangle after this call. The next shared() builds a new
// instance, and releasing before the first use is harmless.
void qenDbVariantLineDispRep::releaseShared() { sharedInstance().reset(); }

bool qenDbVariantLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbVariant* variant = takeVariantOf(stream);
    if (variant == nullptr)
        return false;
    const int count = variant->getAnschlussCount(false);
    const auto join = [&](int a, int b) {
        stream.cachedLine(variant->getKanalAnschluss(a)->getPosition(), variant->getKanalAnschluss(b)->getPosition());
    };
    // Ends 0 and 1 form one run, ends 2 and 3 of a heat exchanger a second. With other counts or
    // groups no line is drawn, just the symbol graphics.
    if (count == 2) {
        join(0, 1);
    } else if (count == 4 && variant->getBauteilGroup() == kHeatExchangerGroup) {
        join(0, 1);
        join(2, 3);
    }
    // getGraphics serves as a test here: the body graphics are drawn only if there are none for
    // the line form.
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    if (variant->getGraphics(eDispRepLine, elements, buffer))
        drawGraphics(stream, data, eDispRepLine);
    else if (variant->getGraphics(eDispRepBody, elements, buffer))
        drawGraphics(stream, data, eDispRepBody);
    return true;
}
