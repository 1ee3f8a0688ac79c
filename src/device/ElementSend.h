#pragma once
// Auditioning and storing single elements: a Shift-click on an element box's number label sends the
// element to the device's buffer (left button) or sends and stores it in flash (right button),
// under its own number or under the out number chosen for its kind.

#include "device/SessionLink.h"
#include "device/SessionStore.h"
#include "model/Session.h"

#include <functional>

namespace zolt {

enum class MouseButton { Left, Right, Other };

class ElementSend {
public:
    ElementSend(SessionLink& link, TSession& session, SessionStore& store)
        : m_link(link), m_session(session), m_store(store) {}

    // What the out-number labels show: "Selected" (the element's own number) or a number.
    QString PatOutNum = "Selected", RhyOutNum = "Selected", SeqOutNum = "Selected";
    bool ClkShiftSend = false; // "Allow SHIFT+ Click Editbox-Number to Send Element to ZOLT buffer"

    std::function<void(const QString&)> ShowStatus;

    static constexpr int FlashPauseMs = 500; // the device writes its flash before it takes more

    // Mouse-down on the number label of element box `boxName` ("lePre03", "lePat03", "leRhy12",
    // "leChd05"). Acts only for Shift without Ctrl and Alt, with the option ticked, and the left or
    // right button.
    void SubLabelAllMouseDown(const QString& boxName, MouseButton button, bool shift, bool ctrl, bool alt);
    // What the last SubLabelAllMouseDown got done.
    struct Result {
        bool sent = false;     // it sent anything
        bool accepted = false; // the device accepted the element's line (every layer of a preset)
        bool stored = false;   // right button: the element is in flash (its store command accepted)
        QString failure;       // what the status says when it was not accepted or not stored
    };
    const Result& Last() const { return m_last; }

    // Click on an out-number label or its caption: the kind goes back to "Selected".
    void lOutNumClick(const QString& controlName);
    // Click on a "SEND" label: sends the current pattern's or rhythm's present line (slots 0-based);
    // the window hides the label afterwards.
    void lSendClick(const QString& labelName, int currentPattern, int currentRhythm);

    // The line with another element number: "<Patt"/"<Rhym" + number + the line from its 8th
    // character, or "<CSeq" + number + the line from its 7th character.
    static QString Readdress(const QString& line, const QString& number);

private:
    void NotStored(const QString& text);
    void Status(const QString& text) {
        if (ShowStatus) ShowStatus(text);
    }

    SessionLink& m_link;
    TSession& m_session;
    SessionStore& m_store;
    Result m_last;
};

} // namespace zolt
