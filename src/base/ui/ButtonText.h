#pragma once
// Qt reads an "&" in the text of a button, a tab or a menu entry as the mark of a keyboard shortcut: it
// hides the "&" and underlines what follows ("Fish & Chips" shows as "Fish _Chips"). A name that comes from
// the venue's data goes through here before it becomes such a text, so it shows as it was typed.
#include <QString>

namespace vorn::ui {

inline QString asShown(QString name) { return name.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace vorn::ui
