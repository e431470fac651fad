// The maker's main module: recognised by "hmInformationen", it answers the auto-loading state and
// the online-update parameter.
#define FAKE_HM_EXPORT __attribute__((visibility("default")))

extern "C" {

FAKE_HM_EXPORT const wchar_t* hmInformationen()
{
    return L"fake main module";
}

FAKE_HM_EXPORT int hmDoneAutoLoading()
{
    return 7;
}

FAKE_HM_EXPORT const wchar_t* hmOnlineUpdateParam()
{
    return L"channel=test";
}

}  // extern "C"
