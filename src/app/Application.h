#pragma once
// The application object. Its notify() is the program's general error report: an exception that
// escapes any event handler is shown in one message box with its text, and the program goes on.

#include <QApplication>
#include <QIcon>

#include <functional>

namespace zolt {

class ZoltApplication : public QApplication {
    Q_OBJECT
public:
    ZoltApplication(int& argc, char** argv);

    // Where the text of an escaped exception goes (the main window points it at its dialogs).
    // Without a reporter the text is written to standard error.
    void setErrorReporter(std::function<void(const QString&)> reporter) { m_reporter = std::move(reporter); }
    void reportError(const QString& text);

    bool notify(QObject* receiver, QEvent* event) override;

    // The program's icon at every size drawn at build time.
    static QIcon WindowIcon();

private:
    std::function<void(const QString&)> m_reporter;
    bool m_reporting = false;
};

// Runs f and reports an exception it throws the way the application does. For code that runs outside
// an event handler (the start-up sequence when it is called directly, tests).
void RunReportingErrors(const std::function<void()>& f, const std::function<void(const QString&)>& report);

} // namespace zolt
