// A plain library that the delay-load tests bind by name, copied into folder trees under the
// names the tests need.
#define DLI_TARGET_EXPORT extern "C" __attribute__((visibility("default")))

DLI_TARGET_EXPORT int dliTargetAnswer()
{
    return 42;
}

DLI_TARGET_EXPORT int dliTargetOther()
{
    return 7;
}
