// kestrelle_icon FOLDER SIZE...: writes the window's icon as FOLDER/SIZExSIZE/apps/kestrelle.png
// for each size, the layout of an icon theme, for installing.

#include "ui/window_icon.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: kestrelle_icon FOLDER SIZE...\n", stderr);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
    if (!ok || size < 16 || size > 1024) {
      std::fprintf(stderr, "kestrelle_icon: bad size %s (16 to 1024)\n", argv[i]);
      return 2;
    }
    const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    if (!QDir().mkpath(sizeFolder) || !windowIconImage(size).save(sizeFolder + QStringLiteral("/kestrelle.png"))) {
      std::fprintf(stderr, "kestrelle_icon: cannot write the icon into %s\n", qPrintable(sizeFolder));
      return 1;
    }
  }
  return 0;
}
