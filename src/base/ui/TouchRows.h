#pragma once

class QAbstractItemView;
class QComboBox;
class QCompleter;

namespace vorn::ui {

// Rows of a list a finger picks from (a drop-down's entries, a field's suggestions) at least 48 pixels high.
void makeRowsTouchSized(QAbstractItemView* view);
void makeRowsTouchSized(QComboBox* combo);
void makeRowsTouchSized(QCompleter* completer);

inline constexpr int kTouchRow = 48;

}  // namespace vorn::ui
