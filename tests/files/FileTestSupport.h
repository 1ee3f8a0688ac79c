#pragma once
// Small helpers for the file tests: reading and writing whole files, fixture paths.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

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

} // namespace zolt::test
