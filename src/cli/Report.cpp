/*
 * Renders a tree of values as JSON or as indented text, and escapes text for display on one
 * terminal line. The JSON side appends into a single string as it recurses, while the text side
 * returns lists of lines that each level prefixes before passing them up. Both walk the vectors in
 * stored order, so the caller decides the order of fields. String values go through the terminal
 * escaping in the text form and through JSON's own escaping in the other.
 */
#include "cli/Report.h"

#include <QStringList>

#include <algorithm>

namespace zolt::cli {
namespace {

bool IsPlain(const Value& v) {
    return !std::holds_alternative<Array>(v.v) && !std::holds_alternative<Object>(v.v);
}

// An empty array counts as plain, because the loop finds nothing to object to.
bool IsPlainArray(const Value& v) {
    const Array* a = std::get_if<Array>(&v.v);
    if (!a) return false;
    for (const Value& item : *a)
        if (!IsPlain(item)) return false;
    return true;
}

QString JsonString(const QString& s) {
    QString out = "\"";
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c.unicode() < 0x20)
                out += QString::asprintf("\\u%04x", c.unicode());
            else
                out += c;
        }
    }
    return out + '"';
}

// Takes plain values only: an array or object would make the last std::get throw.
QString PlainJson(const Value& v) {
    if (auto i = std::get_if<int64_t>(&v.v)) return QString::number(*i);
    if (auto b = std::get_if<bool>(&v.v)) return *b ? "true" : "false";
    return JsonString(std::get<QString>(v.v));
}

// The caller has already written the padding before this value, so output starts at the current
// position. indent is the column of the closing bracket, and children sit two columns further in.
void Json(QString& out, const Value& v, int indent) {
    const QString pad(indent + 2, ' ');
    if (IsPlain(v)) {
        out += PlainJson(v);
    } else if (const Array* a = std::get_if<Array>(&v.v)) {
        if (a->empty() || IsPlainArray(v)) {
            QStringList items;
            for (const Value& item : *a)
                items << PlainJson(item);
            out += '[' + items.join(", ") + ']';
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < a->size(); ++i) {
            out += pad;
            Json(out, (*a)[i], indent + 2);
            out += i + 1 < a->size() ? ",\n" : "\n";
        }
        out += QString(indent, ' ') + ']';
    } else {
        const Object& o = std::get<Object>(v.v);
        if (o.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (size_t i = 0; i < o.size(); ++i) {
            out += pad + JsonString(o[i].first) + ": ";
            Json(out, o[i].second, indent + 2);
            out += i + 1 < o.size() ? ",\n" : "\n";
        }
        out += QString(indent, ' ') + '}';
    }
}

// Numbers read well side by side; texts (device lines, names) get a line each.
bool IsNumberArray(const Value& v) {
    if (!IsPlainArray(v)) return false;
    // Only strings disqualify an array, so booleans pass as well, and so does an empty array,
    // which then prints as an empty text.
    for (const Value& item : std::get<Array>(v.v))
        if (std::holds_alternative<QString>(item.v)) return false;
    return true;
}

QString PlainText(const Value& v) {
    if (auto s = std::get_if<QString>(&v.v)) return Escaped(*s);
    if (IsNumberArray(v)) {
        QStringList items;
        for (const Value& item : std::get<Array>(v.v))
            items << PlainText(item);
        return items.join(' ');
    }
    return PlainJson(v);
}

// Lines come back without outer indentation; each caller adds its own prefix, so nesting depth
// needs no parameter.
QStringList Text(const Value& v) {
    if (IsPlain(v) || IsNumberArray(v)) return {PlainText(v)};
    QStringList lines;
    if (const Array* a = std::get_if<Array>(&v.v)) {
        for (const Value& item : *a) {
            const QStringList inner = Text(item);
            // Only the first line of an item gets the dash; the rest are shifted by the same width
            // to stay aligned. An object with a=1 and b=2 gives "- a: 1" and then "  b: 2".
            for (qsizetype i = 0; i < inner.size(); ++i)
                lines << (i == 0 ? "- " : "  ") + inner[i];
        }
        return lines;
    }
    for (const auto& [key, value] : std::get<Object>(v.v)) {
        if (IsPlain(value) || IsNumberArray(value)) {
            lines << key + ": " + PlainText(value);
        } else {
            lines << key + ":";
            for (const QString& l : Text(value))
                lines << "  " + l;
        }
    }
    return lines;
}

// Tab, CR and LF are in the first range too, so a caller that treats them differently must test
// them before calling this.
bool TerminalActsOn(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString Escaped(const QString& text, bool lineFields) {
    const bool plain = std::none_of(text.begin(), text.end(), [&](QChar c) {
        return TerminalActsOn(c.unicode()) || (lineFields && c == QLatin1Char('\\'));
    });
    if (plain) return text;
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The named cases come before the general test, which would otherwise turn CR into \x0d. A
        // tab without lineFields is copied for the same reason, although it made the quick check
        // above fail.
        if (u == '\r')
            out += QLatin1String("\\r");
        else if (u == '\n')
            out += QLatin1String("\\n");
        else if (lineFields && u == '\t')
            out += QLatin1String("\\t");
        else if (lineFields && u == '\\')
            out += QLatin1String("\\\\");
        else if (u == '\t')
            out += c;
        else if (TerminalActsOn(u))
            out += u < 0x100 ? QString::asprintf("\\x%02x", unsigned(u))
                             : QString::asprintf("\\u%04x", unsigned(u));
        else
            out += c;
    }
    return out;
}

QString ToJson(const Value& value) {
    QString out;
    Json(out, value, 0);
    return out + '\n';
}

QString ToText(const Value& value) {
    return Text(value).join('\n') + '\n';
}

} // namespace zolt::cli
