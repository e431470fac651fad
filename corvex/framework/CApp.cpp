#include "corvex/framework/CApp.h"

#include "corvex/framework/CorvexModule.h"

CApp::CApp(HINSTANCE instance) : QenAppDbx(L"Corvex", instance, pCorvexTranslation) {}
