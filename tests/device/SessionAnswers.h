#pragma once
// The four dump answers a device holding `session` gives, as lines.

#include "model/Session.h"

#include <QMap>
#include <QStringList>

#include <ostream>

// Readable failures for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(" | ").toStdString() << ']';
}

namespace zolt::test {

inline QMap<QString, QStringList> DumpAnswers(const TSession& s) {
    QMap<QString, QStringList> a;
    for (const auto& p : s.Presets) {
        a["<a>"] << QString::fromStdString(p->DumpHeader);
        for (const auto& l : p->Layers)
            a["<a>"] << QString::fromStdString(l.Line);
    }
    for (const auto& e : s.Patterns)
        a["<b>"] << QString::fromStdString(e->StrLine.Line);
    for (const auto& e : s.Rhythms)
        a["<c>"] << QString::fromStdString(e->StrLine.Line);
    for (const auto& e : s.ChordSeqs)
        a["<d>"] << QString::fromStdString(e->StrLine.Line);
    return a;
}

// A session whose every element differs from the defaults, so that filing shows in every slot.
inline void MakeDistinct(TSession& s) {
    for (auto& p : s.Presets) {
        p->Pad.Strum = 2 + p->Index % 6;
        p->BuildLine();
    }
    for (auto& e : s.Patterns) {
        e->Steps[0] = e->Index + 1;
        e->BuildLine();
    }
    for (auto& e : s.Rhythms) {
        e->Beats[0] = e->Index + 1;
        e->BuildLine();
    }
    for (auto& e : s.ChordSeqs) {
        e->Structure[0].Repeats = e->Index + 1;
        e->BuildLine();
    }
}

inline QStringList AllLines(const TSession& s) {
    QStringList out;
    for (const TElement* e : s.Elements())
        for (const TStrLine* l : e->LineObjects())
            out << QString::fromStdString(l->Line);
    return out;
}

} // namespace zolt::test
