#pragma once
// The duct module's application object. On initialisation it starts the solid modeller, hooks
// empty default functions into the drawing variables, registers the classification callbacks
// and lets the framework register the module's classes and its fourteen views; each loaded
// drawing sets the connection ends' tooltip mode and shadow switch from its variables.
#include "corvex/framework/QenAppDbx.h"

class LuftkanalApp : public QenAppDbx {
public:
    explicit LuftkanalApp(HINSTANCE instance);
    ~LuftkanalApp() override;

    // The class registered as "LuftkanalApp" (null while there is none).
    AcRxClass* isA() const override;

    // The vendor name; writes 12 to number.
    virtual CString vendorInformation(int& number) const;

protected:
    AcRx::AppRetCode initAppMsg() override;
    AcRx::AppRetCode unloadAppMsg() override;
    // KANAL_ANSCHLUSSTOOLTIP and KANAL_SHOWSHADOWS (store 2); a missing one keeps the old value.
    AcRx::AppRetCode initDwg() override;
    void registerViews() override;
    void unRegisterViews() override;
    AcRx::AppRetCode initApp() override;
    AcRx::AppRetCode exitApp() override;
};
