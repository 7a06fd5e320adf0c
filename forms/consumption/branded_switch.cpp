/*
 * One function-local static holds a client key with its four lists, and the functions here all
 * work on it. TakeOver passes the old key and lists to KDSwitchPrepare through SwitchBack, and
 * only then stores the new key and empties the lists. Until that switch back has run, the old
 * lists must stay filled. Blanking the key in Forget leaves the lists' owner unnamed.
 */
#include "consumption/branded_switch.h"

#include <cstring>

#include "common/arrays/growable_arrays.h"
#include "morvax/branded_line.h"
#include "tamsil/tamsil.h"

namespace branded_switch {

namespace {

struct Remembered {
  CFK key{nullptr, 'b'};
  CPointerArray a, b, c, d;
  ~Remembered() {
    KDRemoveGetGOMODataForCFK(&a, &b);
    KDRemoveGetGOMODataForCFK(&c, nullptr);
    KDRemoveDietSwitchSel(&d);
  }
};

Remembered& Memory() {
  static Remembered remembered;
  return remembered;
}

}  // namespace

Lists State() {
  Remembered& m = Memory();
  return {&m.a, &m.b, &m.c, &m.d};
}

const CFK& RememberedKey() { return Memory().key; }

void SwitchBack() {
  Remembered& m = Memory();
  // The key remembered at start and after a drop names nobody: there is nothing to give back.
  if (m.key.IsIdentEmpty()) return;
  CFK out(nullptr, 'b');
  KDSwitchPrepare(0, &m.key, 1, -1, -1, &out, &m.c, &m.d, &m.a, &m.b, 0);
}

void TakeOver(const CFK& client) {
  Remembered& m = Memory();
  // The same client keeps its lists, so a second preparation passes on what the first one left
  // there.
  if (client.GetKeyText() == m.key.GetKeyText()) return;
  SwitchBack();
  m.key = client;
  EmptyAll();
}

void Forget() {
  EmptyAll();
  // The type letter and the terminator stay.
  std::memset(Memory().key.m_text, ' ', CFK::kTextSize - 1);
}

void EmptyAll() {
  Remembered& m = Memory();
  KDRemoveGetGOMODataForCFK(&m.a, &m.b);
  KDRemoveGetGOMODataForCFK(&m.c, nullptr);
  KDRemoveDietSwitchSel(&m.d);
}

}  // namespace branded_switch

void RestoreSwitchedClient() {
  if (KTGetWithNuvessaFS()) branded_switch::SwitchBack();
}

void SwitchToClient(const CFK& client) {
  if (KTGetWithNuvessaFS()) branded_switch::TakeOver(client);
}

void ForgetSwitchedClient() { branded_switch::Forget(); }
