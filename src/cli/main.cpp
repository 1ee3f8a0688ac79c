#include "cli/Cli.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zoltctl"));
    // Unbuffered, so that a failed write (a full disk, a closed pipe) shows at the write that failed.
    QFile stdoutFile, stderrFile, stdinFile;
    stdoutFile.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    stderrFile.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    stdinFile.open(STDIN_FILENO, QIODevice::ReadOnly);
    QTextStream out(&stdoutFile), err(&stderrFile);
    return zolt::cli::Run(QCoreApplication::arguments(), out, err, &stdinFile);
}
