/*
 * Keeps one process-wide function pointer in an atomic, null until a runner is registered.
 */
#include "WizardRunner.h"

#include <atomic>

namespace {
std::atomic<WizardRunner> g_runner{nullptr};
}  // namespace

void SetWizardRunner(WizardRunner runner) noexcept
{
    g_runner.store(runner);
}

WizardRunner GetWizardRunner() noexcept
{
    return g_runner.load();
}
