// zolt-icon draws the program's icon (data/zolt-librarian.svg) at the window icon's sizes, at build
// time, as raw pixels (premultiplied ARGB, 32 bits in this machine's order, row after row): the
// window takes them as they are, without the SVG engine or an image reader and its plugins.
//   zolt-icon SVG OUT_DIR SIZE...   writes OUT_DIR/SIZE.argb for every SIZE

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zolt-icon SVG OUT_DIR SIZE...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (icon.isNull()) {
        std::fprintf(stderr, "zolt-icon: cannot read %s (is the SVG icon engine, libqt6svg6, installed?)\n",
                     argv[1]);
        return 1;
    }
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "zolt-icon: cannot make %s\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QImage image =
            icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QString path = out.filePath(QStringLiteral("%1.argb").arg(size));
        QFile file(path);
        const auto bytes = reinterpret_cast<const char*>(image.constBits());
        const qsizetype length = qsizetype(size) * size * 4;
        if (size <= 0 || image.size() != QSize(size, size) || image.bytesPerLine() != size * 4 ||
            !file.open(QIODevice::WriteOnly) || file.write(bytes, length) != length || !file.flush()) {
            std::fprintf(stderr, "zolt-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
