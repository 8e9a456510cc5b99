// The view's tooltip-enabled state as the tools switch it.
#include "tools/AttributeTooltipSwitch.h"

#include <QVariant>

#include "mapview/PuxView.h"

namespace {

// The view keeps no tooltip control of its own yet; its enabled state rides on the widget until it does.
constexpr const char* kTooltipEnabledProperty = "vnAttributeTooltipEnabled";

}  // namespace

int SwitchAttributeTooltip(CPuxView* view, int on) {
  if (!view) return 1;
  const QVariant held = view->property(kTooltipEnabledProperty);
  const int previous = held.isValid() ? held.toInt() : 1;
  view->setProperty(kTooltipEnabledProperty, on);
  return previous;
}
