#include "client_steps.h"

namespace e2e {

const Window* DataForm(const Listing& listing) {
  for (const Window& w : listing.Windows())
    if (w.depth == 0 && w.visible && w.text.rfind("Klient C", 0) == 0) return &w;
  return nullptr;
}

Listing OpenDataForm(Quillar& quillar) {
  quillar.ClickControl("Menü", 1233);
  return quillar.WaitFor([](const Listing& l) { return DataForm(l) != nullptr; }, "the client data form");
}

void NewClientInTheManagementForm(Quillar& quillar) {
  quillar.OpenMenu();
  quillar.ClickControl("Menü", 1234);
  quillar.ClickControl("Klientenverwaltung", 1056);
  quillar.WaitFor(
      [](const Listing& l) {
        const Window* remove = l.Control("Klientenverwaltung", 1057);
        return remove && remove->enabled;
      },
      "the new client in the list");
}

Listing NewClientInItsDataForm(Quillar& quillar) {
  NewClientInTheManagementForm(quillar);
  return OpenDataForm(quillar);
}

std::string FieldText(const Listing& listing, int id) {
  const Window* field = listing.Control(*DataForm(listing), id);
  return field ? field->text : "(none)";
}

Listing CompositionOfAWomanOf35(const XServer& x, Quillar& quillar) {
  const Listing open = NewClientInItsDataForm(quillar);
  const Window& form = *DataForm(open);
  x.Click(open.Control(form, 1089)->rect);
  x.Key("End");
  for (int i = 0; i < 4; ++i) x.Key("BackSpace");
  x.Type("35");
  x.Click(open.Control(form, 1082)->rect);
  quillar.WaitFor([](const Listing& l) { return DataForm(l) && !FieldText(l, 1096).empty(); }, "the group's text");
  x.Key("F2");
  return quillar.WaitForWindow("Kostform zusammenstellen");
}

void AddModifier(const XServer& x, Quillar& quillar, const Listing& composition, const std::string& letters) {
  x.Click(composition.Control("Kostform zusammenstellen", 1085)->rect);
  x.Type(letters);
  quillar.ClickControl("Kostform zusammenstellen", 1087);
}

void AddModifierAt(const XServer& x, Quillar& quillar, const Listing& composition, int place) {
  x.Click(composition.Control("Kostform zusammenstellen", 1085)->rect);
  x.Key("Home");
  for (int i = 0; i < place; ++i) x.Key("Down");
  quillar.ClickControl("Kostform zusammenstellen", 1087);
}

const Window* CaptionStarting(const Listing& listing, const std::string& start) {
  for (const Window& w : listing.Windows())
    if (w.parent < 0 && w.visible && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

}  // namespace e2e
