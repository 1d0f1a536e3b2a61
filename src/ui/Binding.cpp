/*
 * Builds the error text for a view that does not fit its controller, using the readable class name
 * where one can be had.
 */
#include "ui/Binding.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/Log.h"
#include "gui/GComponent.h"

namespace ui {

std::string ControllerName(const std::type_info& controller) {
  int status = 0;
  // The demangler allocates its result with malloc, so free must release it. On failure the raw
  // type name is returned instead.
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(controller.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(controller.name());
}

void ReportBindingMismatch(const std::string& package, const std::string& component,
                           const std::type_info& controller, const gui::GComponent* view,
                           const char* bindingUrl) {
  // A view that exists has the wrong type; a null one was never made.
  const std::string what =
      view ? "is not its generated binding (" + std::string(bindingUrl) + ")" : "cannot be made";
  engine::Log::Error(ControllerName(controller) + ": the view of component " + component +
                     " of package " + package + " " + what + "; the screen does not open");
}

}  // namespace ui
