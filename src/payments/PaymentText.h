#pragma once
// The payments area's log name and the two text helpers its screens share.
#include <QString>
#include <string>

namespace vorn::paytext {

inline const QString kArea = QStringLiteral("payments");

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// Without the blanks around it: a setting typed with a space still reads.
inline std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

}  // namespace vorn::paytext
