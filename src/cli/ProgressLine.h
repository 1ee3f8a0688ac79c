#pragma once
// The progress of a long command on standard error: shown only on a terminal, so that scripts and
// pipes read nothing but the result.

#include "cli/Cli.h"

#include <cstdio>
#include <unistd.h>

namespace zolt::cli {

// A status line that rewrites itself on a terminal; silent otherwise (scripts read the result).
class ProgressLine {
public:
    ProgressLine(Context& ctx) : m_ctx(ctx), m_on(!ctx.quiet && !ctx.verbose && isatty(fileno(stderr))) {}
    ~ProgressLine() { done(); }
    void status(const QString& text) {
        m_status = text;
        show();
    }
    void progress(int done, int total) {
        m_done = done;
        m_total = total;
        show();
    }
    void done() {
        if (m_shown) m_ctx.err << "\r\033[K" << Qt::flush;
        m_shown = false;
    }
    const QString& lastStatus() const { return m_status; }

private:
    void show() {
        if (!m_on) return;
        QString line = m_status;
        if (m_total > 0)
            line = QString("[%1/%2] ").arg(m_done, QString::number(m_total).size()).arg(m_total) + line;
        m_ctx.err << "\r\033[K" << line.left(100) << Qt::flush;
        m_shown = true;
    }
    Context& m_ctx;
    bool m_on;
    bool m_shown = false;
    QString m_status;
    int m_done = 0, m_total = 0;
};

} // namespace zolt::cli
