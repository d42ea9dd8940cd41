// Where model text (Windows-1251 bytes) meets the widgets (Unicode), and the look they share.
#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <string_view>

class QLineEdit;
class QComboBox;
class QWidget;

namespace veltron {

QString ToQString(std::string_view cp1251);
// The widget text as Windows-1251 bytes. The edits refuse characters the code page cannot hold
// (RestrictToCp1251), so nothing reaches this that would need replacing; such a character, should
// one arrive some other way, raises std::invalid_argument rather than being silently changed.
std::string ToCp1251(const QString& text);

// Makes the edit keep out (on typing and on pasting) every character outside the code page, and
// U+0000, which no model text may hold: the rest of a pasted text is kept, and a notice at the edit
// says briefly which characters were left out and why.
void RestrictToCp1251(QLineEdit& edit);
// The same, and every letter that enters is lower-cased by the code page's letter pairs.
void RestrictToLowerCp1251(QLineEdit& edit);
// As the two above, and the line breaks (CR, LF) of pasted or dropped text are removed, so the edit
// holds exactly one line (a QLineEdit would otherwise keep them).
void RestrictToOneLineCp1251(QLineEdit& edit);
void RestrictToOneLineLowerCp1251(QLineEdit& edit);
// The notice about refused characters shown at the edit now, or empty. It stays its four seconds
// wherever the pointer goes, and goes with the next change of the text, Enter, or its window.
[[nodiscard]] QString RefusedNotice(const QLineEdit& edit);

// Verdana 8 pt (11 pixels), or the closest sans-serif installed.
QFont StandardFont();
// Registers the font substitutions once and sets StandardFont() as the application font.
void InstallStandardFont();

} // namespace veltron
