#include "clients/cd_buttons.h"

#include "framework/ansi_literal.h"

namespace {

constexpr UINT kPageUp = 33, kPageDown = 34, kF2 = 113, kF3 = 114;

// The diet form, the choice and the letter have no keys while the measured values fill the form.
constexpr ButtonSpec kButtons[] = {
    {.id = 1300, .faces = "BTN_BLANK_LSSH", .caption = "Messwerte >>", .hint = 15202006, .keys = {{'M', true}}},
    {.id = 1097,
     .faces = "BTN_BLANK2",
     .caption_text = 15102001,
     .hint = 15202000,
     .keys = {{kF2}, {'K', true}},
     .label_text = 15102012,
     .keys_need_details = true},
    {.id = 1100,
     .faces = "BTN_BLANK2_XS",
     .caption_text = 15102000,
     .hint = 15202005,
     .keys = {{kF3}, {'S', true}},
     .label_text = 15102013,
     .keys_need_details = true},
    {.id = 1151, .faces = "BTN_BLANK_LLSH", .caption_text = 15102021},
    {.id = 1152, .faces = "BTN_BLANK_LLSH", .caption_text = 15102022},
    {.id = 1153, .faces = "BTN_BLANK_LLSH", .caption_text = 15102023},
    {.id = 1154, .faces = "BTN_BLANK_LLSH", .caption_text = 15102024},
    {.id = 1269, .faces = "BTN_HOME2_XS", .disabled_face = true},
    {.id = 1270, .faces = "BTN_PREV2_XS", .disabled_face = true, .keys = {{kPageUp, true}}},
    {.id = 1271, .faces = "BTN_NEXT2_XS", .disabled_face = true, .keys = {{kPageDown, true}}},
    {.id = 1272, .faces = "BTN_END2_XS", .disabled_face = true},
    {.id = 1383,
     .faces = "BTN_WORD_XL",
     .caption = "Drucken\nüber Word"_ansi,
     .caption_left = 20,
     .hint = 15002091,
     .keys = {{'W', true}},
     .key_label = true,
     .keys_need_details = true},
    {.id = 1381,
     .faces = "BTN_UNDO_45_42",
     .disabled_face = true,
     .hint = 15002092,
     .keys = {{'Z', true}},
     .key_label = true},
    {.id = 1382,
     .faces = "BTN_REDO_45_42",
     .disabled_face = true,
     .hint = 15002093,
     .keys = {{'Y', true}},
     .key_label = true},
};

}  // namespace

std::span<const ButtonSpec> ClientDataButtons() { return kButtons; }
