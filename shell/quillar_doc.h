#pragma once
// The shell's document: it holds nothing; it exists so that the template makes the frame and the view.

#include "gui_frame/frame.h"

class CQuillarDoc : public CDocument {
  DECLARE_DYNCREATE(CQuillarDoc)

 public:
  BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
  void Serialize(CArchive&) override {}
};
