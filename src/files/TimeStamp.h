#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zolt {

// Two-digit day, the month's full name in the locale's language, four-digit year, 24-hour
// "hh:mm:ss": "05 March 2021 14:07:09" in English.
QString TimeStampText(const QDateTime& when = QDateTime::currentDateTime(),
                      const QLocale& locale = QLocale::system());

} // namespace zolt
