// The installer program: its one application object and the framework's run of it.
#include "CApp.h"

#include <mfc/CWinApp.h>

namespace {

CApp theApp;

}  // namespace

int main()
{
    return AfxWinMain(&theApp);
}
