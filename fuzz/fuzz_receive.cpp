// The receive path: device bytes arriving in pieces through the receive buffer, then the lines filed
// as one of the four dump answers into a session. The first byte picks the dump kind (low 2 bits) and
// the piece size (the rest; 0 = all bytes at once); the remaining bytes are what the device sent.
// How the bytes are cut into pieces must never change the lines, and filing must never crash, place a
// line outside its kind or report a slot as missing and filled at once.

#include "FuzzSupport.h"
#include "device/DumpFiling.h"
#include "device/ReceiveBuffer.h"
#include "model/Session.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

using namespace zolt;

namespace {

// The same splitting written plainly over the whole text: CR LF, CR and LF each end one line. The
// buffer's bounds as well: a line longer than MaxLineBytes, and every line past MaxHeldLines, is
// noise (dropped as far as its line end, and not counted).
QStringList ReferenceLines(const QByteArray& bytes, qint64& counted) {
    QStringList lines;
    QString line;
    bool noise = false;
    counted = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (!noise && lines.size() < ReceiveBuffer::MaxHeldLines) {
                lines << line;
                counted += line.size() + 1;
            }
            noise = false;
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (noise || line.size() >= ReceiveBuffer::MaxLineBytes ||
                   lines.size() >= ReceiveBuffer::MaxHeldLines) {
            noise = true;
            line.clear();
        } else {
            line += QChar::fromLatin1(c);
        }
    }
    if (!line.isEmpty()) {
        lines << line;
        counted += line.size();
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const auto kind = DumpKind(selector % DumpKindCount);
    const qsizetype piece = selector >> 2 == 0 ? bytes.size() : (selector >> 2) % 17 + 1;

    ReceiveBuffer buffer;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        buffer.append(bytes.mid(at, piece));
    qint64 counted = 0;
    const QStringList expected = ReferenceLines(bytes, counted);
    FUZZ_CHECK(buffer.lines() == expected);
    FUZZ_CHECK(buffer.byteCount() == counted);
    for (const QString& line : buffer.lines())
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'));
    FUZZ_CHECK(buffer.isEmpty() == expected.isEmpty());

    // An answer judged complete at its CR: the LF after it must not start the next answer.
    if (bytes.endsWith('\r')) {
        buffer.clear();
        buffer.append(QByteArray("\nSUCCESS\r\n"));
        FUZZ_CHECK(buffer.completeLines() == QStringList{"SUCCESS"});
    }

    TSession session;
    DumpFiling filing(session);
    try {
        filing.FileElements(kind, expected);
    } catch (const ConvertError& e) {
        FUZZ_CHECK(e.what() != nullptr && *e.what() != '\0');
    }
    static const char* const markers[] = {"<Pr", "<Pa", "<Rh", "<CS"};
    for (const QString& line : filing.Unplaced())
        FUZZ_CHECK(line.contains(markers[int(kind)]) ||
                   (kind == DumpKind::Presets && line.contains("Preset")));
    FUZZ_CHECK(filing.Complete() == filing.MissingText().isEmpty());
    bool allKinds = true;
    for (int k = 0; k < DumpKindCount; ++k) {
        const bool complete = filing.KindComplete(DumpKind(k));
        allKinds = allKinds && complete;
        // One answer fills only its own kind.
        if (DumpKind(k) != kind) FUZZ_CHECK(!complete);
    }
    FUZZ_CHECK(filing.Complete() == allKinds);
    return 0;
}
