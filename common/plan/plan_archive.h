#pragma once
// What the plan archive hands to every record it writes or reads: the archive, the key form of the data
// generation, and the progress of the deliverable. The libraries show their own bar; the plan module
// installs its variant, which also reconciles amounts as rows are read.

#include "common/plan/plan_node.h"
#include "framework/archive.h"
#include "framework/cstring.h"
#include "framework/exceptions.h"
#include "framework/types.h"

class CPlanFoodItem;
class CPlanArchiveContext;

// The reader's exception; it is a CException, so callers that know only that catch it.
class CMyExecption : public CException {
 public:
  explicit CMyExecption(const CString& message) : m_strMessage(message) {}
  CString GetErrorMessage() const override { return m_strMessage; }
  const char* what() const noexcept override { return m_strMessage.c_str(); }

  CString m_strMessage;
};

class CPlanArchiveVariant {
 public:
  virtual ~CPlanArchiveVariant() = default;
  // Before the header; file_length is what the archive's file holds (reading only).
  virtual void BeginRead(CPlanArchiveContext& context, ULONGLONG file_length) = 0;
  virtual void BeginWrite(CPlanArchiveContext& context, int item_count) = 0;
  // One item done; non-zero asks to stop reading.
  virtual int Step(CPlanArchiveContext& context) = 0;
  virtual void AfterFoodItemRead(CPlanFoodItem& item, LONG amount_mode) {
    (void)item;
    (void)amount_mode;
  }
  virtual void End(CPlanArchiveContext& context) = 0;
};

// The libraries' variant: a bar above 128 items with "%ld / %ld".
class CLibraryPlanArchive : public CPlanArchiveVariant {
 public:
  void BeginRead(CPlanArchiveContext& context, ULONGLONG file_length) override;
  void BeginWrite(CPlanArchiveContext& context, int item_count) override;
  int Step(CPlanArchiveContext& context) override;
  void End(CPlanArchiveContext& context) override;

 private:
  void Open(CPlanArchiveContext& context, LONG total, const char* title);
  bool opened_ = false;
};

// The plan module's variant: CPlanProgress, and amounts reconciled by the plan's amount mode.
class CPlanModuleArchive : public CPlanArchiveVariant {
 public:
  void BeginRead(CPlanArchiveContext& context, ULONGLONG file_length) override;
  void BeginWrite(CPlanArchiveContext& context, int item_count) override;
  int Step(CPlanArchiveContext& context) override;
  void AfterFoodItemRead(CPlanFoodItem& item, LONG amount_mode) override;
  void End(CPlanArchiveContext& context) override;

 private:
  bool own_progress_ = false;
  bool storing_ = false;
};

class CPlanArchiveContext : public CPlanNodeVisitor {
 public:
  CPlanArchiveContext(CArchive& ar, LONG generation, CPlanArchiveVariant& variant)
      : m_nGeneration(generation), m_pArchive(&ar), variant_(&variant) {}

  virtual int Step() { return variant_->Step(*this); }
  int VisitNode(CPlanNode*) override { return Step(); }
  CPlanArchiveContext* AsArchiveContext() override { return this; }
  CArchive& Archive() const { return *m_pArchive; }

  LONG m_nGeneration;
  LONG m_bStop = 0;  // set: every exchange does nothing
  CArchive* m_pArchive;
  LONG m_nReserved = 0;
  LONG m_nCounter = 0;
  LONG m_nTotal = 0;

 private:
  CPlanArchiveVariant* variant_;
};

// The window a plan's bar opens over: the open form, else the plan window, else the main frame.
HWND PlanProgressParent();

// Items a file of this length holds at most by the row size of the format; 0 below one header.
LONG EstimatePlanItems(ULONGLONG file_length);
