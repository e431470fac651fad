// Stands in for the host's associative-dimension module: keeps the class it was told of and how
// often it was called. The tests copy it under the name "AcDimX25.dll".
#define FAKE_DIMASSOC_EXPORT extern "C" __attribute__((visibility("default")))

class AcRxClass;

namespace {

const void* lastClass = nullptr;
int calls = 0;

}  // namespace

// The host module's own signature, so that the call through its pointer type is exact.
FAKE_DIMASSOC_EXPORT bool acdbDimAssocIsEnabledForEntity(AcRxClass* cls)
{
    lastClass = cls;
    ++calls;
    return true;
}

FAKE_DIMASSOC_EXPORT const void* fakeDimAssocLastClass() { return lastClass; }
FAKE_DIMASSOC_EXPORT int fakeDimAssocCalls() { return calls; }
