// zoltctl get and edit for patterns and rhythms: the actions of the step bars and their tools, each
// through the function the page's handler calls, on the state the page would hold after a click on
// the element's box (backup taken, contrast 0, limits at their start texts, Shift up, entry idle).

#include "cli/EditCommands.h"

#include "model/PatternTools.h"
#include "model/RhythmTools.h"
#include "model/StepTools.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <optional>

namespace zolt::cli {

namespace {

// Everything one command works on: the element, its backup and the tools' state.
struct StepEdit {
    StepEdit(Context& ctx, EditTarget& target)
        : ctx(ctx), t(target), pattern(target.kind == ElementKind::Pattern),
          random(target.seed ? *target.seed : RandomSource::ClockSeed()) {
        limits = pattern ? RandomLimits{0, 20} : RandomLimits{0, BeatCaptionMax};
        TakeBackup();
    }

    Context& ctx;
    EditTarget& t;
    bool pattern;
    RandomSource random; // seeded once for the whole command
    RandomLimits limits;
    int32_t contrast = 0;
    RhythmBeats lastGateBeats{}; // nothing sent yet: the first gate always counts
    NoteLengthEntry noteLength;  // idle

    TPattern& Pattern() const { return *t.session.Patterns[size_t(t.slot)]; }
    TRhythm& Rhythm() const { return *t.session.Rhythms[size_t(t.slot)]; }
    TSingleLineElement& Element() const {
        return pattern ? static_cast<TSingleLineElement&>(Pattern())
                       : static_cast<TSingleLineElement&>(Rhythm());
    }
    StepView Values() const { return pattern ? StepView(Pattern().Steps) : StepView(Rhythm().Beats); }
    StepRules Rules() const { return pattern ? PatternRules(Pattern()) : BeatRules(); }
    int32_t LimitUpper() const { return pattern ? PatternUpper(Pattern()) : BeatLimitUpper; }
    int32_t BarMaximum() const { return pattern ? PatternUpper(Pattern()) : BeatBarMaximum; }
    int BarCtrlFactor() const { return pattern ? PatternBarCtrlFactor(Pattern()) : BeatCtrlFactor; }
    // What bar n shows: a step clamped to its bar; a tie the height of the note it continues.
    int32_t Shown(int n) const {
        if (pattern) return std::min(std::max<int32_t>(Pattern().Steps[size_t(n - 1)], 0), BarMaximum());
        return ViewOf(Rhythm().Beats).Heights[size_t(n - 1)];
    }

    void TakeBackup() {
        if (pattern)
            TSession::CopyPattern(Pattern(), *t.session.PatternBackup);
        else
            TSession::CopyRhythm(Rhythm(), *t.session.RhythmBackup);
        contrast = 0;
    }
    void Build() { Element().BuildLine(); }
    // A refusal: its text as the page shows it, and the command stops.
    int Refuse(const std::string& text) {
        PrintEditorMessage(ctx, QString::fromStdString(text));
        return Found;
    }
};

enum Kinds { PatternOnly = 1, RhythmOnly = 2, Both = 3 };

struct Action {
    const char* name;
    int argCount;
    Kinds kinds;
    // Checks the arguments before anything runs; an empty text when they read, else the usage error.
    std::function<QString(const StepEdit&, const QStringList&)> check;
    std::function<int(StepEdit&, const QStringList&)> run;
};

QString NoCheck(const StepEdit&, const QStringList&) {
    return {};
}

int Contrast(StepEdit& e, bool up);

// A beat number 1 to 32.
std::optional<int> BeatArg(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > RhythmBeatCount) return std::nullopt;
    return n;
}

QString BeatArgs(const QStringList& args, const char* problem) {
    for (const QString& a : args)
        if (!BeatArg(a)) return QString::fromLatin1(problem);
    return {};
}

// A press on velocity label n, with or without Ctrl: its mouse-down, then its click, as on the page.
// Returns the refusal's text, empty when there was none.
std::string PressVelocityLabel(StepEdit& e, int n, bool ctrl) {
    RhythmBeats& beats = e.Rhythm().Beats;
    const LabelOutcome down = VelocityMouseDown(e.noteLength, beats, e.t.slot, n, ctrl);
    if (!down.Message.empty()) return down.Message;
    VelocityClick(e.noteLength, beats, n);
    return {};
}

// "step N=V", "step N+U", "step N-U".
struct BarArg {
    int n = 0;
    char op = 0;
    int value = 0;
};
std::optional<BarArg> ParseBarArg(const QString& text, int count) {
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[=+-]")));
    if (at <= 0) return std::nullopt;
    bool okN = false, okV = false;
    BarArg a;
    a.n = text.left(at).toInt(&okN);
    a.op = char(text[at].toLatin1());
    a.value = text.mid(at + 1).toInt(&okV);
    // N=V takes any whole number (held to the bar, as painting below it gives 0); N+U and N-U a count.
    if (!okN || !okV || a.n < 1 || a.n > count ||
        (a.op != '=' && (text.mid(at + 1).startsWith('-') || text.mid(at + 1).startsWith('+'))))
        return std::nullopt;
    if (a.op != '=' && a.value < 1) return std::nullopt;
    return a;
}

const std::vector<Action>& Actions() {
    static const std::vector<Action> table = {
        {"pitch-type", 1, PatternOnly,
         [](const StepEdit&, const QStringList& a) {
             for (int t = 1; t <= PitchTypeCount; ++t)
                 if (a[0].compare(QLatin1String(PitchTypeOf(t).Text), Qt::CaseInsensitive) == 0)
                     return QString();
             return QStringLiteral("pitch-type takes chords, scale or chromatic");
         },
         [](StepEdit& e, const QStringList& a) {
             int type = 1;
             for (int t = 1; t <= PitchTypeCount; ++t)
                 if (a[0].compare(QLatin1String(PitchTypeOf(t).Text), Qt::CaseInsensitive) == 0) type = t;
             ChangePitchType(e.Pattern(), type, e.limits);
             e.Build();
             e.TakeBackup();
             return int(Ok);
         }},
        {"roll", 1, Both,
         [](const StepEdit&, const QStringList& a) {
             return a[0] == QLatin1String("left") || a[0] == QLatin1String("right")
                        ? QString()
                        : QStringLiteral("roll takes left or right");
         },
         [](StepEdit& e, const QStringList& a) {
             RollSteps(e.Values(), a[0] == QLatin1String("right"), e.t.ctrl);
             e.Build();
             e.TakeBackup();
             return int(Ok);
         }},
        {"inc", 0, Both, NoCheck,
         [](StepEdit& e, const QStringList&) {
             const StepOutcome out = IncDecSteps(e.Values(), e.Rules(), true, e.t.ctrl, e.t.every);
             if (out.Refused) return e.Refuse(out.Message);
             e.Build();
             e.TakeBackup();
             return int(Ok);
         }},
        {"dec", 0, Both, NoCheck,
         [](StepEdit& e, const QStringList&) {
             const StepOutcome out = IncDecSteps(e.Values(), e.Rules(), false, e.t.ctrl, e.t.every);
             if (out.Refused) return e.Refuse(out.Message);
             e.Build();
             e.TakeBackup();
             return int(Ok);
         }},
        {"expand", 0, Both, NoCheck, [](StepEdit& e, const QStringList&) { return Contrast(e, true); }},
        {"compress", 0, Both, NoCheck, [](StepEdit& e, const QStringList&) { return Contrast(e, false); }},
        {"invert", 0, PatternOnly, NoCheck,
         [](StepEdit& e, const QStringList&) {
             InvertSteps(e.Pattern(), e.t.every);
             e.Build();
             e.TakeBackup();
             return int(Ok);
         }},
        {"reverse", 0, Both, NoCheck,
         [](StepEdit& e, const QStringList&) {
             ReverseSteps(e.Values());
             e.Build();
             e.TakeBackup();
             return int(Ok);
         }},
        {"equal-first", 0, Both, NoCheck,
         [](StepEdit& e, const QStringList&) {
             EqualFirstSteps(e.Values(), e.t.every);
             e.Build();
             e.TakeBackup();
             return int(Ok);
         }},
        {"randomise", 0, Both, NoCheck,
         [](StepEdit& e, const QStringList&) {
             e.limits = ClampRandomLimits(e.limits, e.LimitUpper());
             if (e.pattern)
                 RandomiseSteps(e.Values(), e.limits, e.t.every, e.random);
             else
                 RandomiseBeats(e.Values(), e.limits, e.t.every, e.random, RhythmRest, RhythmTie);
             e.Build(); // the backup is not taken: a later expand/compress works from the one before
             return int(Ok);
         }},
        // The gate bar moved to G: ties and rests after every note; the backup is not taken.
        {"gate", 1, RhythmOnly,
         [](const StepEdit&, const QStringList& a) {
             return BeatArgs(a, "gate takes a position from 1 to 32");
         },
         [](StepEdit& e, const QStringList& a) {
             GateRhythm(e.Rhythm().Beats, *BeatArg(a[0]), e.lastGateBeats);
             e.Build();
             return int(Ok);
         }},
        // A plain click on velocity label N: a note or rest becomes a tie, a tie a rest.
        {"toggle", 1, RhythmOnly,
         [](const StepEdit&, const QStringList& a) {
             return BeatArgs(a, "toggle takes a beat number from 1 to 32");
         },
         [](StepEdit& e, const QStringList& a) {
             PressVelocityLabel(e, *BeatArg(a[0]), false);
             e.Build();
             return int(Ok);
         }},
        // The three Ctrl-clicks of the note-length entry: start, end, gate.
        {"note", 3, RhythmOnly,
         [](const StepEdit&, const QStringList& a) {
             return BeatArgs(a, "note takes START END GATE, beat numbers from 1 to 32");
         },
         [](StepEdit& e, const QStringList& a) {
             for (const QString& n : a)
                 if (const std::string refusal = PressVelocityLabel(e, *BeatArg(n), true); !refusal.empty())
                     return e.Refuse(refusal);
             e.Build();
             return int(Ok);
         }},
        {"step", 1, Both,
         [](const StepEdit& e, const QStringList& a) {
             return ParseBarArg(a[0], e.Values().size())
                        ? QString()
                        : QStringLiteral("step takes N=V, N+U or N-U (N a bar "
                                         "number, V a value, U at least 1)");
         },
         [](StepEdit& e, const QStringList& a) {
             const BarArg b = *ParseBarArg(a[0], e.Values().size());
             int32_t v;
             if (b.op == '=') {
                 // Shift painting: only a bar the selection allows when the selection is in use.
                 if (!IsSelected(b.n, e.t.every)) return int(Ok);
                 v = std::min(std::max<int32_t>(b.value, 0), e.BarMaximum());
             } else {
                 v = StepBarValue(e.Shown(b.n), b.op == '+' ? b.value : -b.value, e.t.ctrl, e.BarCtrlFactor(),
                                  e.BarMaximum());
             }
             e.Values()[b.n - 1] = v;
             e.Build();
             e.TakeBackup();
             return int(Ok);
         }},
    };
    return table;
}

int Contrast(StepEdit& e, bool up) {
    const int32_t* values =
        e.pattern ? e.t.session.PatternBackup->Steps.data() : e.t.session.RhythmBackup->Beats.data();
    const int32_t center = e.pattern ? e.t.session.PatternBackup->Center : e.t.session.RhythmBackup->Center;
    const StepOutcome out = ContrastSteps(e.Values(), e.Rules(), up, values, center, e.contrast);
    if (out.Refused) return e.Refuse(out.Message);
    if (!out.Message.empty())
        PrintEditorMessage(e.ctx, QString::fromStdString(out.Message)); // a warning: the change goes ahead
    e.Build();
    return Ok;
}

const Action* FindAction(const QString& name) {
    for (const Action& a : Actions())
        if (name == QLatin1String(a.name)) return &a;
    return nullptr;
}

} // namespace

int RunStepEdit(Context& ctx, EditTarget& target, const QStringList& given) {
    // An action and its arguments may come as one argument ('step 3=10', as the help writes them) or
    // as words of their own: no action takes a text with blanks.
    QStringList actions;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& a : given)
        actions << a.split(blanks, Qt::SkipEmptyParts);
    StepEdit e(ctx, target);
    const int32_t upper = e.LimitUpper();
    if (target.min) e.limits.Min = *target.min;
    if (target.max) e.limits.Max = *target.max;
    if (e.limits.Min < 0 || e.limits.Min > e.limits.Max || e.limits.Max > upper) {
        ctx.error(
            QStringLiteral("edit: the limits need 0 <= --min <= --max <= %1 for this element").arg(upper));
        return Usage;
    }

    // Every action and its arguments are read before the first one runs.
    struct Step {
        const Action* action;
        QStringList args;
    };
    std::vector<Step> steps;
    const Kinds kind = e.pattern ? PatternOnly : RhythmOnly;
    for (int i = 0; i < actions.size();) {
        const Action* a = FindAction(actions[i]);
        if (!a) {
            ctx.error("edit: unknown action \"" + actions[i] + "\"");
            return Usage;
        }
        if (!(a->kinds & kind)) {
            ctx.error(QStringLiteral("edit: \"%1\" is not an action for a %2")
                          .arg(actions[i], e.pattern ? "pattern" : "rhythm"));
            return Usage;
        }
        if (i + a->argCount >= actions.size()) {
            ctx.error(QStringLiteral("edit: %1 takes %2 argument(s)").arg(actions[i]).arg(a->argCount));
            return Usage;
        }
        const QStringList args = actions.mid(i + 1, a->argCount);
        if (const QString problem = a->check(e, args); !problem.isEmpty()) {
            ctx.error("edit: " + problem);
            return Usage;
        }
        steps.push_back({a, args});
        i += 1 + a->argCount;
    }
    if (steps.empty()) {
        ctx.error("edit: no action given");
        return Usage;
    }
    for (const Step& s : steps)
        if (const int code = s.action->run(e, s.args); code != Ok) return code;
    return Ok;
}

int RunStepGet(Context& ctx, EditTarget& target, const QString& what) {
    if (target.kind == ElementKind::Rhythm) {
        // As the page shows them: the labels ("075", "Tie", "Rst", "32>Tie") and the bar heights.
        const RhythmView view = ViewOf(target.session.Rhythms[size_t(target.slot)]->Beats);
        if (what == QLatin1String("velocities")) {
            for (const std::string& label : view.Labels)
                ctx.out << QString::fromStdString(label) << '\n';
        } else if (what == QLatin1String("bars")) {
            for (int32_t h : view.Heights)
                ctx.out << h << '\n';
        } else {
            ctx.error("get: unknown WHAT \"" + what + "\" for a rhythm (velocities or bars)");
            return Usage;
        }
        ctx.out.flush();
        return Ok;
    }
    const TPattern& p = *target.session.Patterns[size_t(target.slot)];
    const int32_t upper = PatternUpper(p);
    if (what == QLatin1String("notes")) {
        for (int32_t s : p.Steps)
            ctx.out << QString::fromStdString(NoteName(s, p.PitchType)) << '\n';
    } else if (what == QLatin1String("sevenths")) {
        if (p.PitchType == 1)
            for (int32_t s : p.Steps)
                ctx.out << QString::fromStdString(SeventhName(s)) << '\n';
    } else if (what == QLatin1String("bars")) {
        for (int32_t s : p.Steps)
            ctx.out << std::min(std::max<int32_t>(s, 0), upper) << '\n';
    } else if (what == QLatin1String("pitch-type")) {
        ctx.out << PitchTypeOf(p.PitchType).Text << '\n';
    } else if (what == QLatin1String("legend")) {
        ctx.out << PitchTypeOf(p.PitchType).Legend << '\n';
        if (p.PitchType == 1) ctx.out << patterntexts::SeventhLegend << '\n';
    } else {
        ctx.error("get: unknown WHAT \"" + what +
                  "\" for a pattern (notes, sevenths, bars, pitch-type or legend)");
        return Usage;
    }
    ctx.out.flush();
    return Ok;
}

} // namespace zolt::cli
