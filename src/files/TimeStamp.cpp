#include "files/TimeStamp.h"

namespace zolt {

QString TimeStampText(const QDateTime& when, const QLocale& locale) {
    const QDate d = when.date();
    const QTime t = when.time();
    // Built from parts so that no locale can bring its own digits or ordering into the pattern.
    return QString::asprintf("%02d ", d.day()) + locale.monthName(d.month(), QLocale::LongFormat) +
           QString::asprintf(" %04d %02d:%02d:%02d", d.year(), t.hour(), t.minute(), t.second());
}

} // namespace zolt
