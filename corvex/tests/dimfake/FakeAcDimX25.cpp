// Stands in for the host's associative-dimension module: keeps the class it was told of and how
// often it was called. The tests copy it under the name "AcDimX25.dll".
#define FAKE_DIMASSOC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const void* lastClass = nullptr;
int calls = 0;

}  // namespace

FAKE_DIMASSOC_EXPORT bool acdbDimAssocIsEnabledForEntity(const void* cls)
{
    lastClass = cls;
    ++calls;
    return true;
}

FAKE_DIMASSOC_EXPORT const void* fakeDimAssocLastClass() { return lastClass; }
FAKE_DIMASSOC_EXPORT int fakeDimAssocCalls() { return calls; }
