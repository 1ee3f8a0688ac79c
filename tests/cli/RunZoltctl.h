#pragma once
// zoltctl run in-process with its output and errors captured.

#include "cli/Cli.h"

#include <QStringList>
#include <QTextStream>

namespace zolt::test {

struct ZoltctlResult {
    int code;
    QString out, err;
};

// args without the program name.
inline ZoltctlResult Zoltctl(const QStringList& args) {
    ZoltctlResult r;
    {
        QTextStream out(&r.out), err(&r.err);
        r.code = cli::Run(QStringList{"zoltctl"} + args, out, err);
    }
    return r;
}

} // namespace zolt::test
