#pragma once
// What a session file holds, as element line texts, for tests that compare files with a device.

#include "files/SessionFile.h"

#include "SessionAnswers.h"

#include <gtest/gtest.h>

namespace zolt::test {

// Every element's line texts of a session file, in session order.
inline QStringList FileLines(const QString& path) {
    TSession s;
    const LoadOutcome loaded = LoadSessionFile(path, s);
    EXPECT_TRUE(loaded.ok && loaded.complete) << path.toStdString() << ": " << loaded.error.toStdString();
    return AllLines(s);
}

// Names the first line that differs instead of printing two whole sessions.
inline void ExpectSameLines(const QStringList& got, const QStringList& want) {
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            ADD_FAILURE() << "line " << i << ": " << got[i].toStdString() << "\n   expected "
                          << want[i].toStdString();
            return;
        }
}

} // namespace zolt::test
