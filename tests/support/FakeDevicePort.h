#pragma once
// A scripted device for unit tests of the device link, on virtual time.
//
// FakeClock: time only moves when the code under test waits, and then jumps straight to the next
// scheduled event (a delivery) or to the deadline. Tests never sleep.
// FakeDevicePort: every write must be the next expected command (anything else fails the test);
// its reply is delivered on the clock, whole or in chunks with gaps, or not at all.

#include "device/DevicePort.h"
#include "device/ExchangeClock.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

#include <deque>
#include <functional>
#include <map>

namespace zolt::test {

class FakeClock : public ExchangeClock {
public:
    qint64 now() const override { return m_now; }
    void waitUntil(qint64 deadline) override {
        ++waits;
        while (!m_woken) {
            auto it = m_events.begin();
            if (it == m_events.end() || it->first > deadline) {
                m_now = qMax(m_now, deadline);
                break;
            }
            m_now = qMax(m_now, it->first);
            auto fn = std::move(it->second);
            m_events.erase(it);
            fn();
        }
        m_woken = false;
    }
    void wake() override { m_woken = true; }
    // Runs fn when the clock reaches t (events at the same time run in the order scheduled).
    void at(qint64 t, std::function<void()> fn) { m_events.emplace(t, std::move(fn)); }
    bool idle() const { return m_events.empty(); }
    int waits = 0;

private:
    qint64 m_now = 1000;
    bool m_woken = false;
    std::multimap<qint64, std::function<void()>> m_events;
};

// What the fake device sends back to one command.
struct Reply {
    QByteArray bytes;    // empty: the device stays silent
    int delayMs = 2;     // from the write to the first byte
    int chunk = 0;       // bytes per piece; 0 sends everything at once
    int gapMs = 0;       // between pieces
    bool hangUp = false; // the device goes away after sending bytes

    // Lines joined and ended with eol.
    static Reply lines(const QByteArrayList& ls, const QByteArray& eol = "\r\n") {
        Reply r;
        for (const QByteArray& l : ls)
            r.bytes += l + eol;
        return r;
    }
    static Reply silent() { return {}; } // a dropped answer
    // Line noise: bytes that are no text and hold neither verdict.
    static Reply garbage() {
        Reply r;
        r.bytes = QByteArray("\x00\xff\x7f#~\x15\x8a\r\n", 9);
        return r;
    }
    Reply& pieces(int size, int gap) {
        chunk = size;
        gapMs = gap;
        return *this;
    }
    Reply& after(int ms) {
        delayMs = ms;
        return *this;
    }
};

class FakeDevicePort : public DevicePort {
public:
    explicit FakeDevicePort(FakeClock& clock) : m_clock(clock) {}
    ~FakeDevicePort() override {
        for (const auto& e : m_script)
            ADD_FAILURE() << "expected command never sent: " << e.first.toStdString();
    }

    void expect(const QByteArray& command, Reply reply) { m_script.emplace_back(command, std::move(reply)); }
    // The same command answered by each reply in turn.
    void expect(const QByteArray& command, std::initializer_list<Reply> replies) {
        for (const Reply& r : replies)
            expect(command, r);
    }

    QByteArrayList written;
    OpenResult openResult = OpenResult::Opened;
    QString openedName;

    OpenResult open(const QString& name) override {
        openedName = name;
        m_open = openResult == OpenResult::Opened;
        if (m_open) m_pending += waitingAtOpen;
        waitingAtOpen.clear();
        return openResult;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray& data) override {
        if (!m_open) {
            ADD_FAILURE() << "write on a closed port: " << data.toStdString();
            return false;
        }
        written << data;
        if (m_script.empty() || m_script.front().first != data) {
            ADD_FAILURE() << "unexpected command: " << data.toStdString()
                          << (m_script.empty() ? std::string(" (none expected)")
                                               : " (expected " + m_script.front().first.toStdString() + ")");
            return true;
        }
        Reply r = std::move(m_script.front().second);
        m_script.pop_front();
        schedule(r);
        return true;
    }
    QByteArray readAll() override {
        QByteArray out;
        out.swap(m_pending);
        return out;
    }
    qint64 bytesAvailable() const override { return m_pending.size(); }
    qint64 discardInput() override {
        const qint64 n = m_pending.size();
        m_pending.clear();
        return n;
    }
    // Bytes already waiting on the line when the port is opened.
    QByteArray waitingAtOpen;
    QString errorString() const override { return QStringLiteral("fake"); }
    // Named as the holder when an open gives Busy.
    QString holder;
    QString busyHolder() const override { return openResult == OpenResult::Busy ? holder : QString(); }

    // Bytes that come without a command (late answers, noise).
    void deliverAt(qint64 t, const QByteArray& bytes) {
        m_clock.at(t, [this, bytes] {
            if (!m_open) return;
            m_pending += bytes;
            emit received();
        });
    }

private:
    void schedule(const Reply& r) {
        // One line: a reply never overtakes the rest of the one before.
        qint64 t = qMax(m_clock.now() + r.delayMs, m_lineFree);
        const int size = r.chunk > 0 ? r.chunk : qMax<int>(1, r.bytes.size());
        for (int i = 0; i < r.bytes.size(); i += size, t += r.gapMs)
            deliverAt(t, r.bytes.mid(i, size));
        m_lineFree = t;
        if (r.hangUp)
            m_clock.at(t, [this] {
                if (!m_open) return;
                m_open = false;
                emit lost(QStringLiteral("device unplugged"));
            });
    }

    FakeClock& m_clock;
    std::deque<std::pair<QByteArray, Reply>> m_script;
    QByteArray m_pending;
    qint64 m_lineFree = 0;
    bool m_open = false;
};

} // namespace zolt::test
