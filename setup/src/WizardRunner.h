#pragma once
// The wizard driver's entry (RunSetupWizard with its result cell). The driver registers it; the
// products page runs a second wizard through it after a language change.
using WizardRunner = void (*)(int& resultCell);

void SetWizardRunner(WizardRunner runner) noexcept;
WizardRunner GetWizardRunner() noexcept;
