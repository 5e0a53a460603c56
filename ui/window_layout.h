#pragma once
// Each control's design geometry in twips, recorded in its `Tag` at load, and the re-layout that
// scales every control from those records when the window changes size.

#include <QString>

#include <array>
#include <optional>

class QWidget;

/// Twips per pixel at 96 dots per inch.
inline constexpr double kTwipsPerPixel = 15;

/// Nearest whole pixel of a length in twips, limited to what a widget can take.
int twipsToPixels(double twips);

/// The properties of a layout record, in the record's order.
enum class LayoutField { Top, Left, Height, Width, FontSize };
inline constexpr int kLayoutFieldCount = 5;

/// A control as the layout sees it. Geometry is kept in twips and converted to pixels when it is
/// handed to Qt; a property the control lacks is absent, and writing it does nothing.
struct WindowControl {
  QString name;
  QWidget* widget = nullptr;  ///< null for the timer, the menu and its items
  std::array<std::optional<double>, kLayoutFieldCount> properties;  ///< twips; the text size in points
  QString tag;
};

/// A control with position, size and text size (a widget), placed at its design values.
WindowControl widgetControl(const QString& name, QWidget* widget, double left, double top, double width, double height);
/// A control without position, size or font (timer, menu, menu item).
WindowControl plainControl(const QString& name);

std::optional<double> readProperty(const WindowControl& control, LayoutField field);
/// Sets the property and hands it to Qt; false when the control lacks it or the value is unusable.
bool writeProperty(WindowControl& control, LayoutField field, double value);

/// The five-field record of the control's current values, "\r\n" between fields.
QString layoutTag(const WindowControl& control);

/// The re-layout's scale factors: vertical, horizontal and text (32-bit floats).
struct LayoutFactors {
  float vertical, horizontal, text;
};
/// b when b is not 0 and smaller than a, or when a is 0; otherwise a.
double lessNotZero(double a, double b);
LayoutFactors layoutFactors(double heightRatio, double widthRatio);

/// Lays the control out from its Tag: each property on its own, then Arial text, then a redraw.
void relayoutControl(WindowControl& control, const LayoutFactors& factors);
