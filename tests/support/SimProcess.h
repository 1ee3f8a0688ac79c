#pragma once
// Runs zolt-sim for a test: starts it, reads its "PORT <path>" line, and stops it (SIGTERM, then
// SIGKILL) when the object goes away, whatever the test's outcome.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zolt::test {

class SimProcess {
public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess() { stop(); }

    // Empty on success, otherwise what went wrong.
    QString start(const QStringList& args) {
        m_process.setProgram(QStringLiteral(ZOLT_SIM_PATH));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(20000)) return "zolt-sim did not start: " + m_process.errorString();
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(20000))
                return "zolt-sim printed no port: " +
                       QString::fromLocal8Bit(m_process.readAllStandardError());
        }
        const QString first = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        if (!first.startsWith(QLatin1String("PORT "))) return "unexpected first line from zolt-sim: " + first;
        port = first.mid(5);
        return {};
    }

    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }

    QString port;

private:
    QProcess m_process;
};

} // namespace zolt::test
