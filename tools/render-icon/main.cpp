// vantrel-render-icon: renders the application icon into the desktop's PNG
// sizes at build time, from the same picture the window shows.
//   vantrel-render-icon OUT_DIR NAME SIZE...
// writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each size.
#include <QDir>
#include <QImage>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/dialog/qt/app_icon.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: vantrel-render-icon OUT_DIR NAME SIZE...\n");
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const char* const end = argv[i] + std::strlen(argv[i]);
    int size = 0;
    if (std::from_chars(argv[i], end, size).ptr != end || size <= 0) {
      std::fprintf(stderr, "vantrel-render-icon: bad size '%s'\n", argv[i]);
      return 2;
    }
    const QImage image = vantrel::ui::RenderApplicationIcon(size);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (image.isNull() || !QDir().mkpath(folder) || !image.save(path, "PNG")) {
      std::fprintf(stderr, "vantrel-render-icon: cannot write %s\n",
                   path.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
