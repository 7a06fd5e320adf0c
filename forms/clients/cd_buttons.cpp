/*
 * Holds the client data form's buttons as constant data and hands out a read-only view of them; no
 * button is created and no key handled here. Each row names its fields, so a field left out keeps
 * the default from FormButtonRow, and the named fields must follow the order of their declaration
 * there. Captions come either as literal text or as a text number.
 */
#include "clients/cd_buttons.h"

#include "forms_dialog_ids.h"
#include "framework/ansi_literal.h"

namespace {

// Windows virtual key codes. A letter key's virtual code is its capital letter, so the table can
// write 'M' or 'K' directly.
constexpr UINT kPageUp = 33, kPageDown = 34, kF2 = 113, kF3 = 114;

// The diet form, the choice and the letter have no keys while the measured values fill the form.
constexpr FormButtonRow kButtons[] = {
    {.id = IDC_CD_MEASURED_VALUES,
     .faces = "BTN_BLANK_LSSH",
     .caption = "Messwerte >>",
     .hint = 15202006,
     .keys = {{'M', true}}},
    {.id = IDC_CD_DIET_FORM,
     .faces = "BTN_BLANK2",
     .caption_text = 15102001,
     .hint = 15202000,
     .keys = {{kF2}, {'K', true}},
     .label_text = 15102012,
     .keys_need_details = true},
    {.id = IDC_CD_PROTOCOL_CHOICE,
     .faces = "BTN_BLANK2_XS",
     .caption_text = 15102000,
     .hint = 15202005,
     .keys = {{kF3}, {'S', true}},
     .label_text = 15102013,
     .keys_need_details = true},
    {.id = IDC_CD_SELECTION_1, .faces = "BTN_BLANK_LLSH", .caption_text = 15102021},
    {.id = IDC_CD_SELECTION_2, .faces = "BTN_BLANK_LLSH", .caption_text = 15102022},
    {.id = IDC_CD_SELECTION_3, .faces = "BTN_BLANK_LLSH", .caption_text = 15102023},
    {.id = IDC_CD_SELECTION_4, .faces = "BTN_BLANK_LLSH", .caption_text = 15102024},
    {.id = IDC_CD_PREVIOUS_CLIENT, .faces = "BTN_HOME2_XS", .disabled_face = true},
    {.id = IDC_CD_PREVIOUS_SESSION, .faces = "BTN_PREV2_XS", .disabled_face = true, .keys = {{kPageUp, true}}},
    {.id = IDC_CD_NEXT_SESSION, .faces = "BTN_NEXT2_XS", .disabled_face = true, .keys = {{kPageDown, true}}},
    {.id = IDC_CD_NEXT_CLIENT, .faces = "BTN_END2_XS", .disabled_face = true},
    {.id = IDC_CD_WORD,
     .faces = "BTN_WORD_XL",
     .caption = "Drucken\nals Brief",
     .caption_left = 20,
     .hint = 15002091,
     .keys = {{'W', true}},
     .key_label = true,
     .keys_need_details = true},
    {.id = IDC_CD_UNDO,
     .faces = "BTN_UNDO_45_42",
     .disabled_face = true,
     .hint = 15002092,
     .keys = {{'Z', true}},
     .key_label = true},
    {.id = IDC_CD_REDO,
     .faces = "BTN_REDO_45_42",
     .disabled_face = true,
     .hint = 15002093,
     .keys = {{'Y', true}},
     .key_label = true},
};

}  // namespace

// The table has static storage, so the view stays valid for the whole run. Its length follows the
// array, and a new row needs no count changed.
std::span<const FormButtonRow> ClientDataButtons() { return kButtons; }
