// kv350-icons: writes the product picture as the desktop icon into a hicolor
// theme tree: scalable/apps/NAME.svg, and NxN/apps/NAME.png for each size N
// given. Run by the build; needs no display.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "editor/ProductPicture.h"

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kv350-icons THEME-DIRECTORY ICON-NAME [SIZE...]\n");
        return 2;
    }
    // The glyphs of the label need the font database, which needs a
    // platform; the offscreen one needs no display. A build runs outside any
    // login session, so without a runtime directory, which Qt looks for when
    // it starts: it gets a private one for the run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDirectory;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDirectory.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDirectory.path()));
    QGuiApplication app(argc, argv);
    const QDir theme(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);

    bool ok = theme.mkpath(QStringLiteral("scalable/apps")) &&
              writeFile(theme.filePath(QStringLiteral("scalable/apps/%1.svg").arg(name)),
                        kv350::productPictureSvg());
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "kv350-icons: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        ok = ok && theme.mkpath(dir) &&
             kv350::productPictureImage(size).save(theme.filePath(dir + "/" + name + ".png"));
    }
    if (!ok) {
        std::fprintf(stderr, "kv350-icons: cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
