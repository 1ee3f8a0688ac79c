#include "cli/Cli.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zoltctl"));
    QTextStream out(stdout), err(stderr);
    return zolt::cli::Run(QCoreApplication::arguments(), out, err);
}
