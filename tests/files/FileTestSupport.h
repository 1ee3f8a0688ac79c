#pragma once
// Small helpers for the file tests: reading and writing whole files, fixture paths.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace zolt::test {

inline QString Fixture(const QString& name) {
    return QStringLiteral(ZOLT_FIXTURES_DIR "/") + name;
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Runs f, which must not wait on the FIFO at fifo. Should it wait all the same, a reader opens it and
// writers open and close it after five seconds until f returns, so that the test fails instead of hanging.
// True when f returned on its own.
template <class F> bool ReturnsWithoutWaiting(const QString& fifo, F f) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // A reader, held until f returns, for an open that waits to write.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    do {
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    } while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    done.get();
    if (reader >= 0) ::close(reader);
    return false;
}

} // namespace zolt::test
