/*
 * Sends one element of the session to the device and, for the right button, has it kept in flash.
 * A click on a number label picks the kind and slot from the box name; presets go through the
 * SessionStore, the other kinds as a single line through the SessionLink. Storing is a second step
 * that runs only after the first was accepted, and m_last records how far the click got. The out
 * numbers redirect patterns, rhythms and chord sequences to another number, but not presets.
 */
#include "device/ElementSend.h"

#include "device/SessionTexts.h"

namespace zolt {
namespace T = sessiontexts;

namespace {
// Pads to two digits: 3 becomes "03".
QString Two(int n) {
    return QString("%1").arg(n, 2, 10, QChar('0'));
}
} // namespace

QString ElementSend::Readdress(const QString& line, const QString& number) {
    // The number takes one character after "<CSeq" and two after the other tags, so the kept text
    // starts at index 6 or 7: "<Patt21-" with "35" becomes "<Patt35-".
    const int rest = line.startsWith("<CSeq") ? 6 : 7;
    return line.left(5) + number + line.mid(rest);
}

void ElementSend::SubLabelAllMouseDown(const QString& boxName, MouseButton button, bool shift, bool ctrl,
                                       bool alt) {
    if (!shift || ctrl || alt || !ClkShiftSend || button == MouseButton::Other) return;
    const bool right = button == MouseButton::Right;
    // Reset only once the click counts, so an ignored click leaves the previous result in place,
    // while an unknown box name leaves an empty one.
    m_last = {};
    Status("");
    // The last two characters are the 1-based slot, "lePre03" giving 3; text that is no number
    // gives 0 and is turned away below.
    const int k = boxName.right(2).toInt();
    if (k < 1) return;

    if (boxName.contains("Pre")) {
        if (k > PresetSlots) return;
        const QString element = "Preset " + QString::number(k);
        m_last.sent = true;
        m_last.accepted = m_store.StorePreset(k, false);
        Status(T::SentToPresetBuffer(k));
        if (!m_last.accepted)
            m_last.failure = T::NotAccepted(element, qMax(0, m_store.FailedLayer()), m_store.Failure());
        if (!right) return;
        // A layer the device did not take leaves whatever its buffer held before in that place:
        // storing it would write that over the user's stored preset.
        if (!m_last.accepted)
            return NotStored(m_store.FailedLayer() >= 1
                                 ? T::NotSavedLayer(element, m_store.FailedLayer(), m_store.Failure())
                                 : T::NotSavedLine(element, m_store.Failure()));
        const QString S = "<STRPre" + Two(k) + ">";
        if (m_link.SendRequest(S) != 0)
            return NotStored(T::NotSavedStoreCommand(element, S, m_link.LastSendFailure()));
        m_last.stored = true;
        return;
    }

    QString L, S, element;
    const bool chordSeq = boxName.contains("Chd");
    if (chordSeq) {
        if (k > ChordSeqSlots) return;
        if (!right) {
            Status(T::NoChordSeqBuffer);
            return;
        }
        TChordSeq& seq = *m_session.ChordSeqs[k - 1];
        // The line is read only after BuildLine has run, here and for the other kinds below.
        seq.BuildLine();
        L = QString::fromStdString(seq.StrLine.Line);
        if (SeqOutNum != T::Selected) L = Readdress(L, SeqOutNum);
    } else {
        const bool pattern = boxName.contains("Pat");
        if (!pattern && !boxName.contains("Rhy")) return;
        if (k > PatternSlots) return;
        // Hides the QString `element` within this branch; that one is filled after the send, from
        // the store command.
        TSingleLineElement& element = pattern ? static_cast<TSingleLineElement&>(*m_session.Patterns[k - 1])
                                              : static_cast<TSingleLineElement&>(*m_session.Rhythms[k - 1]);
        const QString prefix = pattern ? "<STRPatt" : "<STRRhym";
        const QString& out = pattern ? PatOutNum : RhyOutNum;
        element.BuildLine();
        L = QString::fromStdString(element.StrLine.Line);
        // Box 3 is element 23, so its store command is "<STRPatt23>" or "<STRRhym23>".
        S = prefix + Two(k + 20) + ">";
        if (out != T::Selected) {
            const QString N = Two(out.toInt());
            L = Readdress(L, N);
            // The line and the store command must carry the same number, or the command would name
            // another element than the one just sent.
            S = prefix + N + ">";
        }
    }

    m_last.sent = true;
    m_last.accepted = m_link.SendRequest(L) == 0;
    const QString status = T::SentStatus(L);
    Status(status);
    QString D;
    if (chordSeq) {
        // The digit is taken from behind the four characters "CSeq" in the status text, so the
        // name shows the number actually sent, not the box's.
        const int at = status.indexOf("CSeq");
        D = "Chord Sequence " + (at >= 0 ? status.mid(at + 4, 1) : QString());
        element = D;
    } else {
        // Both prefixes are 8 characters long, so the number starts at index 8: "<STRPatt23>"
        // gives "Pattern 23".
        element = (S.startsWith("<STRPatt") ? "Pattern " : "Rhythm ") + S.mid(8, 2);
    }
    const SessionLink::SendFailure lineFailure = m_link.LastSendFailure();
    if (!m_last.accepted) m_last.failure = T::NotAccepted(element, 0, lineFailure);
    if (!right) return;
    // The store command stores the device's buffer, which holds the element only once its line was
    // accepted; a chord sequence is kept as soon as its line is.
    if (!m_last.accepted)
        return NotStored(chordSeq ? T::NotSavedChordSeq(element, lineFailure)
                                  : T::NotSavedLine(element, lineFailure));
    if (!chordSeq) {
        if (m_link.SendRequest(S) != 0)
            return NotStored(T::NotSavedStoreCommand(element, S, m_link.LastSendFailure()));
        D = S;
    }
    m_last.stored = true;
    // The saved status appears only after this pause, although m_last already says stored.
    m_link.Pause(FlashPauseMs);
    Status(T::SavedToFlash(D));
}

// Replaces any failure text from the sending step, so that Last() and the status line agree.
void ElementSend::NotStored(const QString& text) {
    m_last.failure = text;
    Status(text);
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
    // The outcome is not recorded: Last() still describes the latest box click.
    m_link.SendRequest(L);
}

} // namespace zolt
