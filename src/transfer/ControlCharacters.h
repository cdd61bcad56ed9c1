#pragma once

#include <QString>

/// Characters that change how text around them is shown rather than showing themselves: the
/// terminal's control codes and Unicode's bidirectional controls.
namespace ControlCharacters {
/// C0 (U+0000–U+001F), DEL and C1 (U+0080–U+009F).
bool isControl(char32_t code);
/// The bidirectional embeddings, overrides, isolates and marks (U+202A–U+202E, U+2066–U+2069,
/// U+200E, U+200F, U+061C), which can make "evil\u202Etxt.exe" read as "evilexe.txt".
bool isBidiControl(char32_t code);
/// \a text with every control and bidirectional control written as a visible escape
/// ("\x1b", "\u202e"), so that text from others can go to a terminal or a log as it is.
QString escaped(const QString &text);
/// Passes every later Qt log message through escaped() on its way to the handler installed before:
/// log lines quote peers' transfer ids and file names and the service's error texts.
void escapeLogMessages();
} // namespace ControlCharacters
