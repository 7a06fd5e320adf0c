/*
 * Ties a group of table writes to one engine transaction and keeps plain message boxes back until
 * it has ended. The outermost unit registers itself in ActiveUnit; the constructor reads that
 * pointer to choose between beginning and joining, AfterCommit to choose between queueing a step
 * and running it at once. Commit and the destructor both clear the pointer before End drops the
 * engine unit and releases the boxes.
 */
#include "core/write_unit.h"

#include <algorithm>
#include <string>

#include "core/bde_database.h"
#include "dbengine/unit_of_work.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

// Holds the boxes with one OK button until the unit ends; every other box and dialog goes to the sink
// that was installed before.
class HeldBoxes : public win::InteractionSink {
 public:
  HeldBoxes() : previous_(win::SetInteractionSink(this)) {}
  ~HeldBoxes() override { Release(); }
  HeldBoxes(const HeldBoxes&) = delete;
  HeldBoxes& operator=(const HeldBoxes&) = delete;

  int MessageBox(const win::MessageBoxRequest& request) override {
    // The mask drops the icon bits: MB_OK | MB_ICONERROR is 0x10, and 0x10 & 0x0F gives 0, which
    // is MB_OK, so that box is held.
    if ((request.style & MB_TYPEMASK) == MB_OK) {
      held_.push_back(request);
      return IDOK;
    }
    return Passed([&] { return win::Interaction().MessageBox(request); });
  }
  int ModalDialog(const win::DialogRequest& request) override {
    return Passed([&] { return win::Interaction().ModalDialog(request); });
  }

  // Puts the previous sink back and shows the held boxes there, in the order raised.
  void Release() {
    if (released_) return;
    released_ = true;
    win::SetInteractionSink(previous_);
    std::vector<win::MessageBoxRequest> boxes;
    boxes.swap(held_);
    for (const win::MessageBoxRequest& box : boxes) win::Interaction().MessageBox(box);
  }

 private:
  template <typename Ask>
  int Passed(Ask ask) {
    // The previous sink must be installed while asking, or win::Interaction() would lead straight
    // back into this object.
    win::SetInteractionSink(previous_);
    const int answer = ask();
    win::SetInteractionSink(this);
    return answer;
  }

  win::InteractionSink* previous_;
  std::vector<win::MessageBoxRequest> held_;
  bool released_ = false;
};

namespace {

CWriteUnit*& ActiveUnit() {
  static CWriteUnit* active = nullptr;
  return active;
}

std::string TablePath(LONG table_id) {
  char path[261] = {};
  KTGetTrueTableName(table_id, path);
  return framework::HostPath(path);
}

}  // namespace

CWriteUnit::CWriteUnit(std::initializer_list<LONG> table_ids) : table_ids_(table_ids) {
  if (CWriteUnit* active = ActiveUnit()) {
    const auto held = [active](LONG id) {
      return std::find(active->table_ids_.begin(), active->table_ids_.end(), id) != active->table_ids_.end();
    };
    // When one table is not covered, this unit stays closed with outer_ null, so its end does not
    // fail the active unit.
    if (active->open_ && std::all_of(table_ids_.begin(), table_ids_.end(), held)) {
      outer_ = active;
      open_ = true;
    }
    return;
  }
  std::vector<std::string> paths;
  for (LONG id : table_ids_) paths.push_back(TablePath(id));
  if (!CBDEDatabase::Instance().IsOpen()) return;
  if (!CBDEDatabase::Instance().Check(dbengine::UnitOfWork::Begin(paths, unit_))) return;
  open_ = true;
  ActiveUnit() = this;
  // Installed only after Begin succeeded, so a failed Begin is reported at once.
  held_boxes_ = std::make_unique<HeldBoxes>();
}

CWriteUnit::~CWriteUnit() {
  if (outer_) {
    // open_ is still set here only if Commit was never called.
    if (open_) outer_->failed_ = true;
    return;
  }
  if (ActiveUnit() == this) ActiveUnit() = nullptr;
  End();
}

void CWriteUnit::End() {
  unit_.reset();  // rolls back what was not committed
  if (held_boxes_) held_boxes_->Release();
  held_boxes_.reset();
}

BOOL CWriteUnit::Commit() {
  if (!open_) return 0;
  open_ = false;
  if (outer_) return 1;
  // Cleared before the steps run, so a step may begin a unit of its own.
  ActiveUnit() = nullptr;
  const BOOL committed = !failed_ && CBDEDatabase::Instance().Check(unit_->Commit());
  End();
  std::vector<std::function<void()>> steps;
  steps.swap(after_commit_);
  if (committed)
    for (const auto& step : steps) step();
  return committed;
}

void CWriteUnit::AfterCommit(std::function<void()> step) {
  if (CWriteUnit* active = ActiveUnit())
    active->after_commit_.push_back(std::move(step));
  else
    step();
}
