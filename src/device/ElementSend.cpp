#include "device/ElementSend.h"

#include "device/SessionTexts.h"

namespace zolt {
namespace T = sessiontexts;

namespace {
QString Two(int n) {
    return QString("%1").arg(n, 2, 10, QChar('0'));
}
} // namespace

QString ElementSend::Readdress(const QString& line, const QString& number) {
    const int rest = line.startsWith("<CSeq") ? 6 : 7;
    return line.left(5) + number + line.mid(rest);
}

void ElementSend::SubLabelAllMouseDown(const QString& boxName, MouseButton button, bool shift, bool ctrl,
                                       bool alt) {
    if (!shift || ctrl || alt || !ClkShiftSend || button == MouseButton::Other) return;
    const bool right = button == MouseButton::Right;
    Status("");
    const int k = boxName.right(2).toInt();
    if (k < 1) return;

    if (boxName.contains("Pre")) {
        if (k > PresetSlots) return;
        m_store.StorePreset(k, false);
        Status(T::SentToPresetBuffer(k));
        if (right) m_link.SendRequest("<STRPre" + Two(k) + ">");
        return;
    }

    QString L, S;
    const bool chordSeq = boxName.contains("Chd");
    if (chordSeq) {
        if (k > ChordSeqSlots) return;
        if (!right) {
            Status(T::NoChordSeqBuffer);
            return;
        }
        TChordSeq& seq = *m_session.ChordSeqs[k - 1];
        seq.BuildLine();
        L = QString::fromStdString(seq.StrLine.Line);
        if (SeqOutNum != T::Selected) L = Readdress(L, SeqOutNum);
    } else {
        const bool pattern = boxName.contains("Pat");
        if (!pattern && !boxName.contains("Rhy")) return;
        if (k > PatternSlots) return;
        TSingleLineElement& element = pattern ? static_cast<TSingleLineElement&>(*m_session.Patterns[k - 1])
                                              : static_cast<TSingleLineElement&>(*m_session.Rhythms[k - 1]);
        const QString prefix = pattern ? "<STRPatt" : "<STRRhym";
        const QString& out = pattern ? PatOutNum : RhyOutNum;
        element.BuildLine();
        L = QString::fromStdString(element.StrLine.Line);
        S = prefix + Two(k + 20) + ">";
        if (out != T::Selected) {
            const QString N = Two(out.toInt());
            L = Readdress(L, N);
            S = prefix + N + ">";
        }
    }

    m_link.SendRequest(L);
    const QString status = T::SentStatus(L);
    Status(status);
    if (!right) return;
    QString D;
    if (chordSeq) {
        const int at = status.indexOf("CSeq");
        D = "Chord Sequence " + (at >= 0 ? status.mid(at + 4, 1) : QString());
    } else {
        m_link.SendRequest(S);
        D = S;
    }
    m_link.Pause(FlashPauseMs);
    Status(T::SavedToFlash(D));
}

void ElementSend::lOutNumClick(const QString& controlName) {
    if (controlName.contains("Pat"))
        PatOutNum = T::Selected;
    else if (controlName.contains("Rhy"))
        RhyOutNum = T::Selected;
    else if (controlName.contains("Seq"))
        SeqOutNum = T::Selected;
}

void ElementSend::lSendClick(const QString& labelName, int currentPattern, int currentRhythm) {
    const bool pattern = labelName.contains("Pat");
    QString L = QString::fromStdString(pattern ? m_session.Patterns[currentPattern]->StrLine.Line
                                               : m_session.Rhythms[currentRhythm]->StrLine.Line);
    const QString& out = pattern ? PatOutNum : RhyOutNum;
    if (out != T::Selected) L = Readdress(L, out);
    m_link.SendRequest(L);
}

} // namespace zolt
