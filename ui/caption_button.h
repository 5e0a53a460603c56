#pragma once
// A push button whose caption wraps between words onto as many lines as the button needs, so
// that a narrow button shows its whole caption.

#include <QPushButton>

class CaptionButton : public QPushButton {
  Q_OBJECT
public:
  explicit CaptionButton(const QString& caption, QWidget* parent = nullptr);

  /// How the caption is laid out in the button: centred, broken between words, "&" marking the
  /// access key.
  static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

protected:
  void paintEvent(QPaintEvent* event) override;
};
