// The check that a view is the generated binding a controller expects: done once when the view
// is made, and loud when it fails (package, component and controller are named).
#pragma once

#include <string>
#include <typeinfo>

namespace gui {
class GComponent;
}

namespace ui {

// The readable name of a controller class.
std::string ControllerName(const std::type_info& controller);

// Logs that `view` (none when it could not be made) is not the binding of component `component`
// of package `package` that `controller` needs.
void ReportBindingMismatch(const std::string& package, const std::string& component,
                           const std::type_info& controller, const gui::GComponent* view,
                           const char* bindingUrl);

template <class View>
View* BindView(gui::GComponent* view, const std::string& package, const std::string& component,
               const std::type_info& controller) {
  auto* bound = dynamic_cast<View*>(view);
  if (!bound) {
    const char* url = "a component";
    if constexpr (requires { View::URL; }) url = View::URL;
    ReportBindingMismatch(package, component, controller, view, url);
  }
  return bound;
}

}  // namespace ui
