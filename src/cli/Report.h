#pragma once
// An ordered tree of values that a command prints either as JSON or as indented text, so that both
// forms always carry the same fields in the same order.

#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace zolt::cli {

struct Value;
using Array = std::vector<Value>;
using Object = std::vector<std::pair<QString, Value>>;

struct Value {
    std::variant<int64_t, bool, QString, Array, Object> v;
    Value(int32_t i) : v(int64_t(i)) {}
    Value(int64_t i) : v(i) {}
    Value(bool b) : v(b) {}
    Value(const char* s) : v(QString::fromUtf8(s)) {}
    Value(QString s) : v(std::move(s)) {}
    Value(Array a) : v(std::move(a)) {}
    Value(Object o) : v(std::move(o)) {}
};

// A text as a terminal line shows it and nothing more: CR and LF as \r and \n, and every other
// character that a terminal acts on or draws as a line break (C0 and C1 controls, DEL, U+2028,
// U+2029, the bidirectional overrides) as \xHH or \uHHHH, so that a name cannot move the cursor,
// change colours or look like two lines. lineFields: a backslash and a tab too (\\, \t), for lines of
// tab-separated fields that must read back unambiguously.
QString Escaped(const QString& text, bool lineFields = false);

// Pretty JSON: two-space indentation, arrays of plain values on one line; ends with a newline.
QString ToJson(const Value& value);
// "key: value" lines, nested objects indented, list items introduced by "- "; ends with a newline.
QString ToText(const Value& value);

} // namespace zolt::cli
