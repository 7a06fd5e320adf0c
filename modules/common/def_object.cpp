/*
 * Formats a position as the text that closes a parser error's message.
 */
#include "modules/common/def_object.h"

IMPLEMENT_DYNAMIC(CParserException, CObject)
IMPLEMENT_DYNAMIC(CStackException, CObject)

CString CDefObject::ToString() const {
  CString text;
  text.Format("File=%s Line=%d Col=%d", m_fileName.c_str(), static_cast<int>(m_line), static_cast<int>(m_column));
  return text;
}
