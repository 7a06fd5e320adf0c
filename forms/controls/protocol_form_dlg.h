#pragma once
// CProtocolFormDlg: the base of the protocol forms (the consumption protocol, the standard protocol):
// one list in a 3-D frame. The form's own WM_USER codes and timers go to its handlers, and the frame is
// drawn again after every paint of the form.

#include "controls/data_form_dlg.h"

class CDC;

class CProtocolFormDlg : public CDataFormDlg {
 public:
  using CDataFormDlg::CDataFormDlg;

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  virtual void HandleUserMessage(WPARAM code, LPARAM argument) = 0;
  // The timer goes on to the base's handling afterwards.
  virtual void HandleTimer(UINT_PTR id) = 0;
  virtual void DrawListFrame(CDC* dc) = 0;
};
