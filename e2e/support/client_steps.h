// Steps through the forms that scenarios of several areas share: a new client in its data form, the
// composition (F2) of her diet, and its modifiers; a new standard protocol, its foods and headings; the
// question and amount boxes of the BLS extension.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "driver.h"

namespace e2e {

// The client data form's caption names its client: "Klient C 01 ..." for a client.
const Window* DataForm(const Listing& listing);

// The data form of the current client, opened from the menu.
Listing OpenDataForm(Quillar& quillar);

// From the menu: a new client in the management form, chosen there; the menu stays open.
void NewClientInTheManagementForm(Quillar& quillar);

// From the menu: a new client in the management form, then its data form.
Listing NewClientInItsDataForm(Quillar& quillar);

// The text of a data form field, "(none)" when the form has no such control.
std::string FieldText(const Listing& listing, int id);

// The period of the shown client data form: the days typed over its text, the form left for the age.
void TypePeriod(const XServer& x, Quillar& quillar, const Listing& shown, const std::string& days);

// Erika Muster's name, birthday (typed as "15031980"), height (1,65 m), weight (60 kg) and period in the
// data form of the current client, opened from the menu.
void EnterErikasData(const XServer& x, Quillar& quillar, const std::string& birthday, const std::string& days);

// From the menu: a new client with Erika's data and the group the composition (F2) offers her, taken with OK.
void NewClientWithHerDiet(const XServer& x, Quillar& quillar, const std::string& birthday, const std::string& days);

// A new client, a woman of 35, in the composition (F2) of her diet.
Listing CompositionOfAWomanOf35(const XServer& x, Quillar& quillar);

// Clicks the composition's list of available modifiers and waits until it holds the keyboard: after a
// modifier's dialog the focus is on the group's list, which keys typed too soon would change instead.
void FocusAvailableModifiers(Quillar& quillar);

// Adds the available modifier the typed letters lead to ("ein").
void AddModifier(const XServer& x, Quillar& quillar, const std::string& letters);

// Adds the available modifier at a place of the list, reached by the keys from its first item.
void AddModifierAt(const XServer& x, Quillar& quillar, int place);

// The consumption form opened from the menu for the current client; then each food by its key (F4) with two
// portions and its grams, waiting for each to be the protocol's last position.
void EnterFoodsByKey(const XServer& x, Quillar& quillar, const std::vector<std::pair<std::string, int>>& foods);

// From the open menu's third tab: the records dialog (which a fresh data root shows first), "Neu" and OK
// open the standard protocol form ("Standardprotokoll ...") on the new protocol.
Listing NewStandardProtocolInItsForm(const XServer& x, Quillar& quillar);
// The menu's standard protocol button on its tab, up to the records dialog.
void OpenStandardProtocolRecords(const XServer& x, Quillar& quillar);

// The grams cell ("Menge [ g ]") of a row of the consumption form's list: the columns right of the name keep
// their widths, the grams the fourth from the right edge; the heading row above the rows, each 20 pixels
// high. The unit cell's button lies 109 pixels left of it.
Rect GramsCell(const Listing& listing, int row);

// Before the first start: the basis module's definition file of the tests that rates energy and the main
// nutrients with made-up values that no change of the published intakes moves, in the data root's ":GMO:".
void InstallDefinitionsRatingEnergy(const std::filesystem::path& root);

// The session's diet selection text (SITZUNG field 11) of the data root's only session.
std::string StoredDiet(const std::filesystem::path& root);

// The heading editor of the protocol forms' heading menu.
inline constexpr const char* kHeadingEditor =
    "\xC3\x9C"
    "berschriften erstellen und bearbeiten";

// In the open heading editor: a new heading of the text, stored and listed there, the editor still open.
void NewHeadingInTheEditor(const XServer& x, Quillar& quillar, const std::string& text);
// In the open heading editor: a new heading of the text, then OK.
void MakeHeadingInTheEditor(const XServer& x, Quillar& quillar, const std::string& text);

// The standard protocol form, whose caption names its protocol.
const Window* StandardProtocolForm(const Listing& listing);
// The same from the logo screen: the menu opened first.
Listing OpenStandardProtocolOnANewProtocol(const XServer& x, Quillar& quillar);
// In the records dialog of the form's opening: "Neu" and OK open the form on the new protocol.
Listing NewProtocolInTheRecordsDialog(const XServer& x, Quillar& quillar);
// Inserts the food through the key browser (F4) of the standard protocol form.
void InsertIntoTheStandardProtocolByKey(Quillar& quillar, const XServer& x, const std::string& code);

// A question box ("Frage") answered with its right button, "Nein".
void AnswerNo(const XServer& x, Quillar& quillar);
// The amount box: its text replaced by the typed amount and confirmed.
void TypeAmount(const XServer& x, Quillar& quillar, const std::string& amount);

// The menu's tab (its caption's control id) clicked, until the first button of its row is shown and enabled.
void OpenMenuTab(const XServer& x, Quillar& quillar, int tab, int first_button);

// The visible top-level window whose caption starts so.
const Window* CaptionStarting(const Listing& listing, const std::string& start);

}  // namespace e2e
