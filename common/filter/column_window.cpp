/*
 * Keeps one visibility mark per column and rebuilds the marks only when the window has moved.
 */
#include "common/filter/column_window.h"

void CKLFColumnWindow::Init(int count) {
  if (count < 0) count = 0;
  m_column_count = m_width = count;
  m_first = m_last_first = 0;
  m_applied_first = -1;
  m_visible.assign(std::size_t(count), 1);
}

BOOL CKLFColumnWindow::Apply() {
  // The upper limit comes first, so a negative last position still ends at 0. With ten columns,
  // width 4 and last position 6, a first column of 8 becomes 6 and shows 6 to 9.
  if (m_first > m_last_first) m_first = m_last_first;
  if (m_first < 0) m_first = 0;
  if (m_first == m_applied_first) return 0;
  for (LONG& flag : m_visible) flag = 0;
  for (LONG i = m_first; i < m_first + m_width && i < LONG(m_visible.size()); ++i) m_visible[std::size_t(i)] = 1;
  m_applied_first = m_first;
  return 1;
}

bool CKLFColumnWindow::IsVisible(int column) const {
  return column >= 0 && column < m_column_count && column < int(m_visible.size()) && m_visible[std::size_t(column)];
}
