/*
 * Waits in a local event loop that a timer or wake() ends; pause repeats such waits until its time
 * is up.
 */
#include "device/ExchangeClock.h"

#include <QEventLoop>
#include <QTimer>

namespace zolt {

void ExchangeClock::pause(qint64 ms) {
    const qint64 deadline = now() + ms;
    while (now() < deadline)
        waitUntil(deadline);
}

EventLoopClock::EventLoopClock() {
    m_elapsed.start();
}

void EventLoopClock::waitUntil(qint64 deadline) {
    if (m_woken) {
        m_woken = false;
        return;
    }
    const qint64 ms = deadline - now();
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Capped at 24 hours to fit the timer's int; a longer wait returns early, so callers must
    // check the time again.
    timer.start(int(qMin<qint64>(ms, 24 * 3600 * 1000)));
    m_loops.push_back(&loop);
    loop.exec();
    m_loops.pop_back();
    m_woken = false;
}

void EventLoopClock::wake() {
    m_woken = true;
    if (!m_loops.empty()) m_loops.back()->quit();
}

} // namespace zolt
