#pragma once
// Time for the request exchange. The exchange never sleeps: it waits for "bytes arrived, port lost
// or deadline" through this interface. The real clock runs a local event loop (the window stays
// responsive meanwhile); tests use a virtual clock that jumps straight to the next scheduled event.

#include <QElapsedTimer>
#include <QtGlobal>

#include <vector>

class QEventLoop;

namespace zolt {

class ExchangeClock {
public:
    virtual ~ExchangeClock() = default;
    // Milliseconds on a monotonic scale; only differences mean anything.
    virtual qint64 now() const = 0;
    // Returns at the deadline, or earlier once wake() was called (a wake that came while nobody was
    // waiting makes the next wait return at once). Pending events are processed meanwhile.
    virtual void waitUntil(qint64 deadline) = 0;
    virtual void wake() = 0;

    // Lets time pass for ms milliseconds, ignoring wakes.
    void pause(qint64 ms);
};

class EventLoopClock : public ExchangeClock {
public:
    EventLoopClock();
    qint64 now() const override { return m_elapsed.elapsed(); }
    void waitUntil(qint64 deadline) override;
    void wake() override;

private:
    QElapsedTimer m_elapsed;
    std::vector<QEventLoop*> m_loops; // nested waits; a wake ends the innermost
    bool m_woken = false;
};

} // namespace zolt
