// Renders the program's SVG icon as the PNG sizes that some desktops and panels still look
// for: render_icon SVG OUTPUT_FOLDER SIZE… writes OUTPUT_FOLDER/SIZExSIZE/kestrova.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Sizes are handled in the order given and the first failure ends the run with 1, so PNGs already
// written stay; a usage mistake returns 2.
int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  // The program name counts too, so four means at least one size.
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: render_icon SVG OUTPUT_FOLDER SIZE...\n");
    return 2;
  }
  QSvgRenderer svg(args[1]);
  if (!svg.isValid()) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  for (qsizetype i = 3; i < args.size(); ++i) {
    const int size = args[i].toInt();
    // One arg() fills both %2 marks: "out" and 48 give out/48x48.
    const QString folder = QStringLiteral("%1/%2x%2").arg(args[2]).arg(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever the SVG draws nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    // Text that is no number became 0 in toInt(), and is refused here before a folder is made.
    if (size <= 0 || !QDir().mkpath(folder) ||
        !image.save(folder + QStringLiteral("/kestrova.png"))) {
      std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
