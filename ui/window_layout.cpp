/*
 * Keeps each control's geometry in twips and hands it to Qt as whole pixels. widgetControl fills
 * the properties, layoutTag turns them into text, and relayoutControl multiplies the numbers read
 * back from `tag` by the factors and sends them through writeProperty. The caller has to store the
 * layoutTag text in `tag` first, since widgetControl leaves it empty. Scaling starts from that
 * record and not from the current values, so repeated resizes do not accumulate.
 */
#include "ui/window_layout.h"

#include "core/numbers.h"

#include <QStringList>
#include <QWidget>

#include <cmath>

namespace {
// The ratios are multiplied by the doubles 0.97 and 0.99, not by their nearest 32-bit floats:
// at some sizes the two products round to different floats and a control lands a pixel off.
constexpr double kVerticalShrink = 0.97;
constexpr double kHorizontalShrink = 0.99;
constexpr float kFactorFloor = 0.25f;
constexpr int kMaxPixels = 16'000'000;  ///< below QWIDGETSIZE_MAX

double field(const WindowControl& c, LayoutField f) { return *c.properties[int(f)]; }

// With a widget, all four geometry values must be present, because field() dereferences them
// unchecked.
void placeWidget(const WindowControl& c) {
  if (!c.widget) return;
  c.widget->setGeometry(twipsToPixels(field(c, LayoutField::Left)), twipsToPixels(field(c, LayoutField::Top)),
                        std::max(0, twipsToPixels(field(c, LayoutField::Width))),
                        std::max(0, twipsToPixels(field(c, LayoutField::Height))));
}
}  // namespace

// 100 twips are 6.67 pixels and give 7. The clamp comes before the cast, since converting a double
// outside int's range is undefined.
int twipsToPixels(double twips) {
  if (!std::isfinite(twips)) return 0;
  const double pixels = std::nearbyint(twips / kTwipsPerPixel);
  return int(std::clamp(pixels, double(-kMaxPixels), double(kMaxPixels)));
}

WindowControl widgetControl(const QString& name, QWidget* widget, double left, double top, double width,
                            double height) {
  WindowControl c{name, widget, {top, left, height, width, std::nullopt}, {}};
  const double points = widget->font().pointSizeF();
  // pointSizeF is -1 for a font sized in pixels; the text size then stays absent and writeProperty
  // refuses it.
  if (points > 0) c.properties[int(LayoutField::FontSize)] = points;
  placeWidget(c);
  return c;
}

WindowControl plainControl(const QString& name) { return WindowControl{name, nullptr, {}, {}}; }

std::optional<double> readProperty(const WindowControl& control, LayoutField f) {
  return control.properties[int(f)];
}

bool writeProperty(WindowControl& control, LayoutField f, double value) {
  if (!control.widget || !control.properties[int(f)] || !std::isfinite(value)) return false;
  if (f == LayoutField::FontSize) {
    if (value <= 0) return false;
    QFont font = control.widget->font();
    font.setPointSizeF(value);
    control.widget->setFont(font);
  }
  control.properties[int(f)] = value;
  if (f != LayoutField::FontSize) placeWidget(control);
  return true;
}

QString layoutTag(const WindowControl& control) {
  QStringList fields;
  // An absent property still adds an empty field, because a value's position is what tells which
  // property it is.
  for (const std::optional<double>& value : control.properties)
    fields << (value ? QString::fromStdString(numberText(*value)) : QString());
  return fields.join(QStringLiteral("\r\n"));
}

double lessNotZero(double a, double b) {
  if ((b != 0 && b < a) || a == 0) return b;
  return a;
}

// With both ratios 1 the factors are 0.97 and 0.99, and text takes the smaller, 0.97. A height
// ratio of 0.2 gives 0.194, which is raised to 0.25.
LayoutFactors layoutFactors(double heightRatio, double widthRatio) {
  float v = float(heightRatio * kVerticalShrink);
  if (v < kFactorFloor) v = kFactorFloor;
  float h = float(widthRatio * kHorizontalShrink);
  if (h < kFactorFloor) h = kFactorFloor;
  return {v, h, float(lessNotZero(v, h))};
}

void relayoutControl(WindowControl& control, const LayoutFactors& factors) {
  const QStringList fields = control.tag.split(QStringLiteral("\r\n"));
  const double scale[kLayoutFieldCount] = {factors.vertical, factors.horizontal, factors.vertical,
                                           factors.horizontal, factors.text};
  for (int i = 0; i < kLayoutFieldCount; ++i) {
    // Arial is set even where the record has no text size, and before the size is written:
    // writeProperty copies the widget's font and so keeps the family.
    if (i == int(LayoutField::FontSize) && control.widget) {
      QFont font = control.widget->font();
      font.setFamily(QStringLiteral("Arial"));
      control.widget->setFont(font);
    }
    if (i >= fields.size() || fields[i].isEmpty()) continue;
    const std::optional<double> design = parseLeadingNumber(fields[i].toStdString());
    if (!design) continue;
    writeProperty(control, LayoutField(i), scale[i] * *design);
  }
  if (control.widget) control.widget->repaint();
}
