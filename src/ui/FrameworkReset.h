// The one reset of the screen framework's program-wide state (a fresh run, between tests, at
// exit). It may run before or after the runtime is reset: nothing it leaves refers to a
// controller.
#pragma once

namespace ui {

// In this order: the screen registry (registered and open screens), the view registry and the
// loaded package list, the toast entry, every class-wide reference (the panels' `inst`, the
// loading panels', the toast panel's), the timers, the screen facts and the UI configuration.
void ResetFramework();

}  // namespace ui
