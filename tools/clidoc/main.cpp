// zolt-clidoc: writes zoltctl's man page and bash completion from its command table at build time.
//   zolt-clidoc MAN_OUT COMPLETION_OUT VERSION DATE EXTRA_SECTIONS

#include "cli/CliDocs.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>

namespace {

// Writes through a temporary file that replaces path only on commit(), so a failed open, write or
// commit leaves an earlier file at path as it was.
bool Write(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "zolt-clidoc: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program's own name counts as args[0], so five operands make six; a wrong count exits
    // with 2, later failures with 1.
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: zolt-clidoc MAN_OUT COMPLETION_OUT VERSION DATE EXTRA_SECTIONS\n");
        return 2;
    }
    // Read before either output is written, so an unreadable file leaves both outputs untouched.
    QFile extraFile(args[5]);
    if (!extraFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zolt-clidoc: cannot read %s\n", qPrintable(args[5]));
        return 1;
    }
    const QString extra = QString::fromUtf8(extraFile.readAll());
    try {
        using namespace zolt::cli;
        const std::vector<Command> table = AllCommands();
        const std::vector<DescribedCommand> commands = DescribeCommands(table);
        QString overview;
        {
            // The inner block ends the stream's life before overview is handed to ManPage.
            QTextStream out(&overview);
            PrintOverview(out, table);
        }
        // Each file is committed on its own: if the completion then fails, the new man page stays
        // although the exit code is 1.
        if (!Write(args[1], ManPage(commands, overview, args[3], args[4], extra))) return 1;
        if (!Write(args[2], BashCompletion(commands))) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zolt-clidoc: %s\n", e.what());
        return 1;
    }
    return 0;
}
